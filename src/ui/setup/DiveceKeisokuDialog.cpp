// The measuring instrument's operation-settings dialog.
#include "ui/setup/DiveceKeisokuDialog.h"

#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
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
#include <QRadioButton>
#include <QVBoxLayout>

namespace quenlo::ui::setup {

using model::TextTable;
using platform::FieldValidation;

namespace {

// Edits one instrument's measuring settings, held as plain members that the caller sets beforehand
// and reads afterwards. The constructor builds the controls and attaches a check to each text
// field; exec runs Form_Load, which copies the members into the controls, and then the modal loop.
// A check that passes writes its field back to the member at once, and the two radio handlers do
// the same for the edit switch, so OK has just the interval left to fetch. Cancel does not restore
// the members, so the caller must use them only when Answer() is true.
template <typename W> W *named(W *w, const char *name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// The caption comes in as a narrow UTF-8 literal, hence fromUtf8. The parent owns the label from
// the start.
QLabel *label(QWidget *parent, const char *name, const char *caption) {
    return named(new QLabel(QString::fromUtf8(caption), parent), name);
}

// The message of a refused field: the Japanese label, or the English text with the range.
QString fieldMessage(const char *japanese, model::TextId english, int low, int high) {
    return model::JapaneseMode() ? QString::fromUtf8(japanese) + rangeText(low, high)
                                 : TextTable(english) + rangeText(low, high);
}

} // namespace

// Widgets get their parent when created, so each belongs to the dialog or to one of its frames.
// The properties are not shown yet; that waits for Form_Load, so values set after construction
// still count.
DiveceKeisokuDialog::DiveceKeisokuDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DiveceKeisokuDialog"));
    setWindowTitle(QStringLiteral("計測器の動作設定"));
    // CustomizeWindowHint drops the default decorations, so the title bar has just what is listed
    // after it: a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Frame5 = named(new QGroupBox(QStringLiteral("測定命令"), this), "Frame5");
    TextKeisoku = named(new QLineEdit(Frame5), "TextKeisoku");
    (new QVBoxLayout(Frame5))->addWidget(TextKeisoku);

    Frame2 = named(new QGroupBox(QStringLiteral("ﾃﾞｰﾀ分割数(Excel出力時)"), this), "Frame2");
    TextDiv = numberBox(Frame2, "TextDiv", 3);
    (new QVBoxLayout(Frame2))->addWidget(TextDiv);

    Frame1 = named(new QGroupBox(QStringLiteral("区切り文字"), this), "Frame1");
    TextSep = named(new QLineEdit(Frame1), "TextSep");
    limitTyping(TextSep, 1);
    TextSep->setAlignment(Qt::AlignCenter);
    TextSep->setMaximumWidth(70);
    (new QVBoxLayout(Frame1))->addWidget(TextSep);

    Frame4 = named(new QGroupBox(QStringLiteral("取得データの編集"), this), "Frame4");
    auto *f4 = new QHBoxLayout(Frame4);
    auto *choice = new QVBoxLayout;
    OptionDisable = named(new QRadioButton(QStringLiteral("しない"), Frame4), "OptionDisable");
    OptionEnable = named(new QRadioButton(QStringLiteral("する "), Frame4), "OptionEnable");
    // Agrees with editEnable_, which starts as false. Form_Load makes the final choice.
    OptionDisable->setChecked(true);
    choice->addWidget(OptionDisable);
    choice->addWidget(OptionEnable);
    f4->addLayout(choice);
    FrameEdit = named(new QGroupBox(Frame4), "FrameEdit");
    auto *fe = new QGridLayout(FrameEdit);
    Label7 = label(FrameEdit, "Label7", "開始位置：");
    TextStart = numberBox(FrameEdit, "TextStart", 3);
    Label8 = label(FrameEdit, "Label8", "長さ：");
    TextLength = numberBox(FrameEdit, "TextLength", 3);
    fe->addWidget(Label7, 0, 0);
    fe->addWidget(TextStart, 0, 1);
    fe->addWidget(Label8, 1, 0);
    fe->addWidget(TextLength, 1, 1);
    f4->addWidget(FrameEdit);

    Frame6 = named(new QGroupBox(QStringLiteral("測定のリトライ"), this), "Frame6");
    auto *f6 = new QGridLayout(Frame6);
    Label4 = label(Frame6, "Label4", "リトライ回数：");
    TextReTry = numberBox(Frame6, "TextReTry", 3);
    Label1 = label(Frame6, "Label1", "回");
    Label5 = label(Frame6, "Label5", "リトライ間隔：");
    TextReTryS = numberBox(Frame6, "TextReTryS", 3);
    Label3 = label(Frame6, "Label3", "秒");
    Label6 = label(Frame6, "Label6", "ダミー測定：");
    TextDummy = numberBox(Frame6, "TextDummy", 3);
    Label2 = label(Frame6, "Label2", "回");
    // Row r holds caption, box and unit. The label numbers do not follow the screen order: row 1,
    // for example, is Label5, TextReTryS and Label3.
    QLabel *retryLabels[3][2] = {{Label4, Label1}, {Label5, Label3}, {Label6, Label2}};
    QLineEdit *retryBoxes[3] = {TextReTry, TextReTryS, TextDummy};
    for (int r = 0; r < 3; ++r) {
        f6->addWidget(retryLabels[r][0], r, 0);
        f6->addWidget(retryBoxes[r], r, 1);
        f6->addWidget(retryLabels[r][1], r, 2);
    }
    // Row 3 holds nothing and takes the spare height, which keeps the three filled rows together
    // at the top.
    f6->setRowStretch(3, 1);

    Frame3 = named(new QGroupBox(QStringLiteral("読込待ち時間"), this), "Frame3");
    auto *f3 = new QHBoxLayout(Frame3);
    TextWait = numberBox(Frame3, "TextWait", 3);
    Label10 = label(Frame3, "Label10", "s");
    f3->addWidget(TextWait);
    f3->addWidget(Label10);

    FrameInterval = named(new QGroupBox(QStringLiteral("ｲﾝﾀｰﾊﾞﾙ"), this), "FrameInterval");
    auto *fi = new QHBoxLayout(FrameInterval);
    TextInterval = numberBox(FrameInterval, "TextInterval", 4);
    Label9 = label(FrameInterval, "Label9", "×100ms");
    fi->addWidget(TextInterval);
    fi->addWidget(Label9);

    OKButton = named(new QPushButton(QStringLiteral("設定"), this), "OKButton");
    CancelButton = named(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this), "CancelButton");

    // The command across the top; data-divide and separator side by side with the data edit
    // under them at the left, the retries at the right; read wait, interval and the buttons
    // along the bottom.
    auto *grid = new QGridLayout(this);
    grid->addWidget(Frame5, 0, 0, 1, 4);
    grid->addWidget(Frame2, 1, 0);
    grid->addWidget(Frame1, 1, 1);
    grid->addWidget(Frame4, 2, 0, 1, 2);
    grid->addWidget(Frame6, 1, 2, 2, 2);
    grid->addWidget(Frame3, 3, 0);
    grid->addWidget(FrameInterval, 3, 1);
    grid->addWidget(OKButton, 3, 2, Qt::AlignBottom);
    grid->addWidget(CancelButton, 3, 3, Qt::AlignBottom);
    TextKeisoku->setMinimumWidth(420);

    QWidget *order[] = {TextKeisoku, CancelButton, OKButton,      TextReTry, TextReTryS,
                        TextDummy,   OptionEnable, OptionDisable, TextDiv,   TextStart,
                        TextLength,  TextInterval, TextSep,       TextWait};
    // Links neighbours from front to back: TextKeisoku to CancelButton, CancelButton to OKButton,
    // and so on to TextWait. Each call builds on the one before it, so the pairs must be set in
    // this order.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // clicked is not emitted by setChecked, so the two option handlers can check their own button
    // without being started again.
    connect(OptionEnable, &QRadioButton::clicked, this, &DiveceKeisokuDialog::OptionEnable_Click);
    connect(OptionDisable, &QRadioButton::clicked, this, &DiveceKeisokuDialog::OptionDisable_Click);
    connect(OKButton, &QPushButton::clicked, this, &DiveceKeisokuDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &DiveceKeisokuDialog::CancelButton_Click);

    // Field checks, as the focus leaves each field.
    FieldValidation::setValidate(TextKeisoku, [this] {
        // Whatever was typed is accepted, even nothing; the check just serves as the moment to
        // copy the text.
        wrtStr_ = TextKeisoku->text();
        return true;
    });
    FieldValidation::setValidate(TextSep, [this] {
        // Empty text has size 0 and is refused, which leaves sepChar_ at its last value. The size
        // counts UTF-16 units, so a character that needs two of them is refused as well.
        if (TextSep->text().size() != 1) {
            platform::Dialogs::MsgBox(model::JapaneseMode() ? QStringLiteral("区切り文字エラー")
                                                            : TextTable(1026),
                                      platform::MsgIcon::Critical);
            return false;
        }
        sepChar_ = TextSep->text();
        return true;
    });
    struct NumberField {
        QLineEdit *field;
        int low, high;
        const char *japanese;
        model::TextId english;
        short *stored;
    };
    // The upper bounds all fit a short, whose largest value is 32767. Start and length must be at
    // least 1 although their members begin at 0: Form_Load shows a 0 without testing it, and it is
    // refused only when the field's check runs.
    const NumberField numbers[] = {
        {TextDiv, 0, 128, "ﾃﾞｰﾀ分割数", 275, &dataDiv_},
        {TextStart, 1, 32767, "開始位置", 173, &editStart_},
        {TextLength, 1, 32767, "長さ", 174, &editLength_},
        {TextReTry, 0, 999, "ﾘﾄﾗｲ回数", 215, &retryNum_},
        {TextReTryS, 0, 999, "ﾘﾄﾗｲ間隔", 216, &retryInterval_},
        {TextDummy, 0, 999, "ﾀﾞﾐｰ回数", 217, &dummyNum_},
        {TextWait, 0, 999, "読込待ち時間", 211, &readWait_},
        // The interval is only checked here; OK takes its value.
        {TextInterval, 0, 9999, "ｲﾝﾀｰﾊﾞﾙ", 136, nullptr},
    };
    for (const NumberField &n : numbers) {
        // The row is captured by value because the table is local and gone when the constructor
        // returns. The copied pointer still leads to a member of this dialog. The message is put
        // together at each check, so it follows the language in force at that moment.
        FieldValidation::setValidate(n.field, [n] {
            // Takes the place of a member for the interval row, whose stored pointer is null and
            // must not be dereferenced.
            short ignored = 0;
            return checkWholeNumber(n.field, n.low, n.high,
                                    fieldMessage(n.japanese, n.english, n.low, n.high),
                                    n.stored ? *n.stored : ignored);
        });
    }
    platform::setDialogButtons(this, nullptr, nullptr);
}

// Loading is tied to exec, so showing the dialog in another way would leave the fields without the
// current properties.
int DiveceKeisokuDialog::exec() {
    Form_Load();
    return QDialog::exec();
}

void DiveceKeisokuDialog::Form_Load() {
    // Forgets the OK of an earlier showing. The title-bar button closes the dialog without going
    // through CancelButton_Click, so Answer() is false in that case because of this line.
    answer_ = false;
    TextKeisoku->setText(wrtStr_);
    TextDiv->setText(QString::number(dataDiv_));
    TextStart->setText(QString::number(editStart_));
    TextLength->setText(QString::number(editLength_));
    TextReTry->setText(QString::number(retryNum_));
    TextReTryS->setText(QString::number(retryInterval_));
    TextDummy->setText(QString::number(dummyNum_));
    TextInterval->setText(QString::number(interval_));
    TextSep->setText(sepChar_);
    TextWait->setText(QString::number(readWait_));
    // The handler is called directly because checking the button from code emits no clicked, and
    // the start and length fields would keep their old enabled state.
    if (editEnable_)
        OptionEnable_Click();
    else
        OptionDisable_Click();
    // A hidden frame still has its field filled, and OK reads it all the same: an interval of 20
    // is loaded as the text 20 and comes back as 20.
    FrameInterval->setVisible(intervalEnable_);
    if (model::JapaneseMode())
        platform::SetFormFont(this);
    else
        setEnglishCaption();
    // Comes after the font, the captions and the hiding of the interval frame, since these can
    // change the size of the window.
    centreOnScreen(this);
    TextKeisoku->setFocus();
}

void DiveceKeisokuDialog::setEnglishCaption() {
    setWindowTitle(TextTable(212));
    Frame5->setTitle(TextTable(168));
    Frame4->setTitle(TextTable(213));
    OptionDisable->setText(TextTable(141));
    OptionEnable->setText(TextTable(140));
    Label7->setText(TextTable(173));
    Label8->setText(TextTable(174));
    Frame6->setTitle(TextTable(214));
    Label4->setText(TextTable(215));
    Label5->setText(TextTable(216));
    Label6->setText(TextTable(217));
    // The retry rows have no unit in English. Label9 and Label10 are not touched, so the interval
    // and the read wait keep theirs.
    Label1->clear();
    Label2->clear();
    Label3->clear();
    Frame2->setTitle(TextTable(218));
    Frame1->setTitle(TextTable(219));
    Frame3->setTitle(TextTable(211));
    FrameInterval->setTitle(TextTable(136));
    OKButton->setText(TextTable(142));
    CancelButton->setText(TextTable(144));
}

void DiveceKeisokuDialog::OptionEnable_Click() {
    OptionEnable->setChecked(true);
    editEnable_ = true;
    FrameEdit->setEnabled(true);
    // Enabling the frame is not enough: a child that was disabled by its own call, as
    // OptionDisable_Click does, stays disabled until it is enabled by its own call.
    TextStart->setEnabled(true);
    TextLength->setEnabled(true);
}

// Only the switch and the enabled states change. editStart_ and editLength_ keep their values, so
// switching back on finds them again.
void DiveceKeisokuDialog::OptionDisable_Click() {
    OptionDisable->setChecked(true);
    editEnable_ = false;
    FrameEdit->setEnabled(false);
    TextStart->setEnabled(false);
    TextLength->setEnabled(false);
}

void DiveceKeisokuDialog::OKButton_Click() {
    // The interval's check stores nothing, so the value is fetched here. When numberOf gives no
    // value, interval_ stays as it was loaded.
    if (const std::optional<double> v = numberOf(TextInterval->text()))
        interval_ = roundHalfEven(*v);
    answer_ = true;
    accept();
}

void DiveceKeisokuDialog::CancelButton_Click() {
    answer_ = false;
    reject();
}

} // namespace quenlo::ui::setup
