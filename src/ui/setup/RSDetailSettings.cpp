// The RS-232C detail settings dialog.
#include "ui/setup/RSDetailSettings.h"

#include "comm/RS232CClass.h"
#include "platform/forms/FieldValidation.h"
#include "platform/forms/FormFont.h"
#include "ui/setup/RS232CSettings.h"
#include "ui/setup/SetupTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

namespace quenlo::ui {

// Edits one port object, the one RS232CSettings::RSobj gives when the dialog is constructed. Each
// accepted edit goes straight into that object: radio buttons store on a click, the text fields
// and the delimiter list through validators. The constructor builds the widgets, hooks up the
// handlers and then calls DspDetailSetting to fill everything from the object. SetCmd only
// validates and closes with accept, since the values are already stored; Cancel closes with reject
// and leaves the object as it stands. The two delimiter functions convert between the line-end
// text kept in the object and the position in the list.
int delimiterIndex(const QString &delimiter) {
    if (delimiter == QLatin1String("\r\n"))
        return 0;
    if (delimiter == QLatin1String("\r"))
        return 1;
    if (delimiter == QLatin1String("\n"))
        return 2;
    // Any other text, the empty one included, is shown as the last entry, "None".
    return 3;
}

QString delimiterOf(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("\r\n");
    case 1:
        return QStringLiteral("\r");
    case 2:
        return QStringLiteral("\n");
    // Covers "None" (3) and also -1, which a combo box reports when nothing is selected; both give
    // an empty delimiter.
    default:
        return {};
    }
}

namespace {

// The layout belongs to the new box, so adding the widgets makes the box their parent. The box
// itself has no parent until the caller puts it into a layout of the dialog.
QGroupBox *framed(const QString &title, QWidget *a, QWidget *b = nullptr) {
    auto *box = new QGroupBox(title);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(a);
    if (b)
        layout->addWidget(b);
    return box;
}

// The length limit only bounds the typing: five characters still admit 99999, so the range is
// checked separately when the field is validated.
QLineEdit *field(const char *name, int maxLength) {
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

// The object pointer is taken once, so a later change of RSobj does not reach an open dialog. It
// may be null, which is why the handlers test it before storing.
RSDetailSettings::RSDetailSettings(QWidget *parent) : QDialog(parent), obj_(RS232CSettings::RSobj) {
    setWindowTitle(QStringLiteral("RS232C Detail Settings"));
    setObjectName(QStringLiteral("RSDetailSettings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    const std::array<const char *, 5> titles = {"DTR", "RTS", "EOF", "NullDiscard", "InputMode"};
    const std::array<std::array<const char *, 2>, 5> names = {
        {{"RS_D_DTR_Enable", "RS_D_DTR_Disable"},
         {"RS_D_RTS_Enable", "RS_D_RTS_Disable"},
         {"RS_D_EOF_Enable", "RS_D_EOF_Disable"},
         {"RS_D_NullEnable", "RS_D_NullDisable"},
         {"RS_D_ModeText", "RS_D_ModeBinarry"}}};
    auto *grid = new QGridLayout;
    // The index i ties together the titles, the object names, the grid row and the case in the
    // click handler, so a new or moved pair must change in all of them, and in DspDetailSetting
    // too.
    for (size_t i = 0; i < Pairs.size(); ++i) {
        const bool mode = i == 4;
        Pairs[i][0] = new QRadioButton(mode ? QStringLiteral("Text") : QStringLiteral("Enable"));
        Pairs[i][1] = new QRadioButton(mode ? QStringLiteral("Binary") : QStringLiteral("Disable"));
        for (int k = 0; k < 2; ++k) {
            Pairs[i][k]->setObjectName(QString::fromLatin1(names[i][k]));
            const bool first = k == 0;
            // The clicked signal comes from the user's action and not from setChecked, so filling
            // the dialog does not write back to the object. The loop variables are captured by
            // value because the handler runs long after the loop has ended.
            connect(Pairs[i][k], &QRadioButton::clicked, this, [this, i, first] {
                if (!obj_)
                    return;
                switch (i) {
                case 0:
                    obj_->setDTREnable(first);
                    break;
                case 1:
                    obj_->setRTSEnable(first);
                    break;
                case 2:
                    obj_->setEOFEnable(first);
                    break;
                case 3:
                    obj_->setNullDiscard(first);
                    break;
                // Index 4 is the input mode, stored as a number and not as a flag: Text is k = 0
                // and stores 0, Binary is k = 1 and stores 1.
                default:
                    obj_->setInputMode(first ? 0 : 1);
                }
            });
        }
        // Radio buttons exclude each other within one parent. A box per pair therefore keeps the
        // five choices independent; in one common parent only one of the ten could be checked.
        grid->addWidget(framed(QString::fromLatin1(titles[i]), Pairs[i][0], Pairs[i][1]), int(i),
                        0);
    }

    RS_D_InBufferSize = field("RS_D_InBufferSize", 5);
    RS_D_OutBufferSize = field("RS_D_OutBufferSize", 5);
    RS_D_InputLen = field("RS_D_InputLen", 5);
    RS_D_RThreshold = field("RS_D_RThreshold", 5);
    RS_D_SThreshold = field("RS_D_SThreshold", 5);
    RS_D_PartyReplace = field("RS_D_PartyReplace", 1);
    TimeOut = field("TimeOut", 3);
    Delimiter = new QComboBox;
    Delimiter->setObjectName(QStringLiteral("Delimiter"));
    Delimiter->addItems({QStringLiteral("CR+LF"), QStringLiteral("CR"), QStringLiteral("LF"),
                         QStringLiteral("None")});

    struct Numeric {
        QLineEdit *edit;
        const char *title;
        int low;
        int high;
        std::function<void(comm::RS232CClass &, int)> store;
    };
    // The bounds serve both the check and the message. The buffer sizes start at 1, while the
    // other numbers accept 0.
    const std::array<Numeric, 6> numerics = {{
        {RS_D_InBufferSize, "InBufferSize", 1, 32767,
         [](comm::RS232CClass &o, int v) { o.setInBufferSize(v); }},
        {RS_D_OutBufferSize, "OutBufferSize", 1, 32767,
         [](comm::RS232CClass &o, int v) { o.setOutBufferSize(v); }},
        {RS_D_InputLen, "InputLen", 0, 32767,
         [](comm::RS232CClass &o, int v) { o.setInputLen(v); }},
        {RS_D_RThreshold, "RThreshold", 0, 32767,
         [](comm::RS232CClass &o, int v) { o.setRThreshold(v); }},
        {RS_D_SThreshold, "SThreshold", 0, 32767,
         [](comm::RS232CClass &o, int v) { o.setSThreshold(v); }},
        {TimeOut, "TimeOut", 0, 600, [](comm::RS232CClass &o, int v) { o.setTimeOut(v); }},
    }};
    int row = 0;
    for (const Numeric &n : numerics) {
        const QString title = QString::fromLatin1(n.title);
        // The message is built once from the same bounds, for example "TimeOut = 0 - 600". The
        // store function is copied into the handler, since this table is gone when the constructor
        // returns.
        setup::setWholeFieldCheck(n.edit, n.low, n.high,
                                  QStringLiteral("%1 = %2 - %3").arg(title).arg(n.low).arg(n.high),
                                  [this, store = n.store](int v) {
                                      if (obj_)
                                          store(*obj_, v);
                                  });
        grid->addWidget(
            framed(title == QLatin1String("TimeOut") ? QStringLiteral("TimeOut(S)") : title,
                   n.edit),
            row++, 1);
    }
    // Rows 0 to 4 of the left column hold the radio pairs, so this takes row 5. The six numeric
    // fields fill rows 0 to 5 on the right and leave row at 6 for the delimiter list.
    grid->addWidget(framed(QStringLiteral("ParityReplace"), RS_D_PartyReplace), 5, 0);
    grid->addWidget(framed(QStringLiteral("Delimiter"), Delimiter), row, 1);
    // The single character is stored as typed, an empty field included; returning true means this
    // field is never refused.
    platform::FieldValidation::setValidate(RS_D_PartyReplace, [this] {
        if (obj_)
            obj_->setParityReplace(RS_D_PartyReplace->text());
        return true;
    });
    platform::FieldValidation::setValidate(Delimiter, [this] {
        if (obj_)
            obj_->setDelimiter(delimiterOf(Delimiter->currentIndex()));
        return true;
    });

    SetCmd = new QPushButton(setup::caption("設定", 142));
    Cancel = new QPushButton(setup::caption("取消", 144));
    SetCmd->setObjectName(QStringLiteral("SetCmd"));
    Cancel->setObjectName(QStringLiteral("Cancel"));
    platform::FieldValidation::setCausesValidation(Cancel, false);
    // Neither button is the window's default or cancel button; the close box still works.
    for (QPushButton *b : {SetCmd, Cancel})
        b->setAutoDefault(false);
    connect(SetCmd, &QPushButton::clicked, this, [this] {
        // The focused field's edit counts even when it was not left by a click.
        if (platform::FieldValidation::validateFor(SetCmd))
            accept();
    });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SetCmd);
    buttons->addWidget(Cancel);
    auto *root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);

    // Must come after all widgets exist, because it sets each of them without a null check.
    DspDetailSetting();
    if (model::JapaneseMode())
        platform::SetFormFont(this);
}

void RSDetailSettings::DspDetailSetting() {
    if (!obj_)
        return;
    // The order here must match the first four rows of Pairs. A true flag selects index 0, the
    // Enable button, and a false one index 1.
    const std::array<bool, 4> flags = {obj_->DTREnable(), obj_->RTSEnable(), obj_->EOFEnable(),
                                       obj_->NullDiscard()};
    for (size_t i = 0; i < flags.size(); ++i)
        Pairs[i][flags[i] ? 0 : 1]->setChecked(true);
    // Any mode other than 0 is shown as Binary.
    Pairs[4][obj_->InputMode() == 0 ? 0 : 1]->setChecked(true);
    RS_D_InBufferSize->setText(QString::number(obj_->InBufferSize()));
    RS_D_OutBufferSize->setText(QString::number(obj_->OutBufferSize()));
    RS_D_InputLen->setText(QString::number(obj_->InputLen()));
    RS_D_RThreshold->setText(QString::number(obj_->RThreshold()));
    RS_D_SThreshold->setText(QString::number(obj_->SThreshold()));
    TimeOut->setText(QString::number(obj_->TimeOut()));
    RS_D_PartyReplace->setText(obj_->ParityReplace());
    Delimiter->setCurrentIndex(delimiterIndex(obj_->Delimiter()));
}

} // namespace quenlo::ui
