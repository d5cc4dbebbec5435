// The control device's operation-settings dialog.
#include "ui/setup/DeviceSeigyoDialog.h"

#include "model/TextTable.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FieldValidation.h"
#include "platform/forms/FormFont.h"
#include "ui/setup/FieldChecks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenlo::ui::setup {

using model::TextTable;
using platform::FieldValidation;

namespace {

// Edits one control device's command, expected reply, wait and interval in a copy held by the
// dialog. The caller sets the properties, exec loads them into the fields, and a validator on each
// of the first three fields writes its value back to the matching member. The interval is the
// exception: its validator only checks, and OK stores it. Because members can change before the
// dialog is confirmed, the caller should take them over only when Answer is true.
template <typename W> W *named(W *w, const char *name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

DeviceSeigyoDialog::DeviceSeigyoDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DeviceSeigyoDialog"));
    setWindowTitle(QStringLiteral("制御器の動作設定"));
    // CustomizeWindowHint turns off the default title bar hints, so only the title and the close
    // button named here are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Frame5 = named(new QGroupBox(QStringLiteral("制御命令"), this), "Frame5");
    TextSeigyo = named(new QLineEdit(Frame5), "TextSeigyo");
    (new QVBoxLayout(Frame5))->addWidget(TextSeigyo);
    Frame1 = named(new QGroupBox(QStringLiteral("確認文字列"), this), "Frame1");
    TextRead = named(new QLineEdit(Frame1), "TextRead");
    (new QVBoxLayout(Frame1))->addWidget(TextRead);
    Frame2 = named(new QGroupBox(QStringLiteral("待機時間(Excel指示計測で使用)"), this), "Frame2");
    auto *f2 = new QHBoxLayout(Frame2);
    TextWaitTime = numberBox(Frame2, "TextWaitTime", 4);
    // The label gives the unit as 100 ms: an entry of 25 stands for 2.5 s.
    Label1 = named(new QLabel(QStringLiteral("* 100ms"), Frame2), "Label1");
    f2->addWidget(TextWaitTime);
    f2->addWidget(Label1);
    f2->addStretch();
    FrameInterval = named(new QGroupBox(QStringLiteral("ｲﾝﾀｰﾊﾞﾙ"), this), "FrameInterval");
    auto *fi = new QHBoxLayout(FrameInterval);
    TextInterval = numberBox(FrameInterval, "TextInterval", 4);
    Label9 = named(new QLabel(QStringLiteral("* 100ms"), FrameInterval), "Label9");
    fi->addWidget(TextInterval);
    fi->addWidget(Label9);
    OKButton = named(new QPushButton(QStringLiteral("設定"), this), "OKButton");
    CancelButton = named(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this), "CancelButton");

    auto *grid = new QGridLayout(this);
    grid->addWidget(Frame5, 0, 0, 1, 3);
    grid->addWidget(Frame1, 1, 0, 1, 3);
    grid->addWidget(Frame2, 2, 0, 1, 3);
    // The buttons share this row but have their own cells, so they stay visible when Form_Load
    // hides the interval frame.
    grid->addWidget(FrameInterval, 3, 0);
    grid->addWidget(OKButton, 3, 1, Qt::AlignBottom);
    grid->addWidget(CancelButton, 3, 2, Qt::AlignBottom);
    TextSeigyo->setMinimumWidth(360);

    QWidget *order[] = {TextSeigyo, CancelButton, OKButton, TextRead, TextWaitTime, TextInterval};
    // setTabOrder links two widgets at a time, so six widgets take five calls, each starting from
    // the widget the previous call ended on. Tab goes from the command to Cancel and OK before the
    // remaining fields.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(OKButton, &QPushButton::clicked, this, &DeviceSeigyoDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &DeviceSeigyoDialog::CancelButton_Click);

    // Any text passes, empty included. OKButton_Click does not read this field, so the validator
    // must have run for an edit to reach wrtStr_.
    FieldValidation::setValidate(TextSeigyo, [this] {
        wrtStr_ = TextSeigyo->text();
        return true;
    });
    FieldValidation::setValidate(TextRead, [this] {
        redStr_ = TextRead->text();
        return true;
    });
    // waitTime_ is handed over as the place for the checked value; the text argument joins the
    // field's name in the current language with the allowed range.
    FieldValidation::setValidate(TextWaitTime, [this] {
        return checkWholeNumber(TextWaitTime, 0, 9999,
                                model::JapaneseMode()
                                    ? QStringLiteral("待機時間") + rangeText(0, 9999)
                                    : TextTable(274) + rangeText(0, 9999),
                                waitTime_);
    });
    // The interval is only checked here; OK takes its value.
    FieldValidation::setValidate(TextInterval, [this] {
        // The check needs somewhere to put its value; a local keeps interval_ untouched until OK.
        short ignored = 0;
        return checkWholeNumber(TextInterval, 0, 9999,
                                model::JapaneseMode()
                                    ? QStringLiteral("ｲﾝﾀｰﾊﾞﾙ") + rangeText(0, 9999)
                                    : TextTable(271) + rangeText(0, 9999),
                                ignored);
    });
    platform::setDialogButtons(this, nullptr, nullptr);
}

int DeviceSeigyoDialog::exec() {
    Form_Load();
    return QDialog::exec();
}

// Run by exec on each showing, so properties have to be set before exec. answer_ starts as false,
// which is also what the caller finds if the window is closed without OK.
void DeviceSeigyoDialog::Form_Load() {
    answer_ = false;
    TextSeigyo->setText(wrtStr_);
    TextRead->setText(redStr_);
    TextWaitTime->setText(QString::number(waitTime_));
    TextInterval->setText(QString::number(interval_));
    // Hiding the frame does not empty its field: with interval_ at 5 the hidden box still holds
    // "5", and that is what OK reads back.
    FrameInterval->setVisible(intervalEnable_);
    if (model::JapaneseMode()) {
        platform::SetFormFont(this);
    } else {
        setWindowTitle(TextTable(209));
        Frame5->setTitle(TextTable(168));
        Frame1->setTitle(TextTable(169));
        Frame2->setTitle(TextTable(210));
        FrameInterval->setTitle(TextTable(136));
        OKButton->setText(TextTable(142));
        CancelButton->setText(TextTable(144));
    }
    centreOnScreen(this);
    TextSeigyo->setFocus();
}

void DeviceSeigyoDialog::OKButton_Click() {
    // Text that gives no number leaves interval_ at the value it had before.
    if (const std::optional<double> v = numberOf(TextInterval->text()))
        interval_ = roundHalfEven(*v);
    answer_ = true;
    accept();
}

void DeviceSeigyoDialog::CancelButton_Click() {
    answer_ = false;
    reject();
}

} // namespace quenlo::ui::setup
