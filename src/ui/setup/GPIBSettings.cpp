// The GPIB and USB settings dialogs.
#include "ui/setup/GPIBSettings.h"

#include "comm/StdCommModule.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FieldValidation.h"
#include "platform/forms/FormFont.h"
#include "ui/setup/RSDetailSettings.h"
#include "ui/setup/SetupTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace quenlo::ui {

namespace {

// Two modal dialogs edit the settings of one GPIB address or one USB position. The selection and
// the working copies are statics, so they outlast a dialog object, and the selection has to be set
// before construction, which ShowFor does. A constructor refills all copies from the interface
// objects and then fills its widgets from the selected one. Edits go into that copy alone, and OK
// copies it back to its object unless the port is open. Cancel writes nothing back; the edited
// copy remains until the next construction overwrites it.
short gpSelNo = 0;
// Zero means that no position has been chosen, because setSelNo admits only 1-8, and the USB code
// tests for it before it looks up a copy. For gpSelNo above, zero is a real address, so the GPIB
// code has no such test.
short usbSelNo = 0;

// The address is the index, 0-30. The table is built on the first call with empty slots, which
// WorkingCopy fills.
std::array<std::unique_ptr<comm::GPIBClass>, 31> &gpCopies() {
    static std::array<std::unique_ptr<comm::GPIBClass>, 31> table;
    return table;
}

// Slot 0 belongs to position 1, so the index is the position less one.
std::array<std::unique_ptr<comm::USBClass>, 8> &usbCopies() {
    static std::array<std::unique_ptr<comm::USBClass>, 8> table;
    return table;
}

// Serves both directions, object to copy and copy to object. A setting added to the dialog has to
// be added here too, or it would neither be shown as stored nor reach the object on OK.
void copyGpib(comm::GPIBClass &to, const comm::GPIBClass &from) {
    to.setAddress(from.Address());
    to.setAddress2(from.Address2());
    to.setDelimiter(from.Delimiter());
    to.setEOI(int(from.EOI()));
    to.setEOS(from.EOS());
    to.setindex(from.index());
    to.setTimeOut(from.TimeOut());
}

// The dialog edits only the time-out; the ID, state and descriptor return to the object as they
// were last read. The delimiter is not carried, so the disabled delimiter list shows the value the
// working copy itself holds.
void copyUsb(comm::USBClass &to, const comm::USBClass &from) {
    to.setID(from.ID());
    to.setTimeOut(from.TimeOut());
    to.setState(from.State());
    to.setDescriptor(from.Descriptor());
}

// The layout makes both widgets children of the new box. Two radio buttons framed together are
// therefore siblings and exclude each other: checking Enable clears Disable without further code.
QGroupBox *framed(const QString &title, QWidget *a, QWidget *b = nullptr) {
    auto *box = new QGroupBox(title);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(a);
    if (b)
        layout->addWidget(b);
    return box;
}

// Disabled, so it can neither be typed in nor take the focus; the dialogs put the selected number
// here.
QLineEdit *displayBox(const QString &name) {
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setEnabled(false);
    box->setAlignment(Qt::AlignCenter);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    box->setMaximumWidth(60);
    return box;
}

QLabel *boldLabel(const QString &text) {
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("Label1"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The order of the entries is a contract with delimiterIndex and delimiterOf, which translate
// between list position and delimiter value. Reordering the list alone would store the wrong
// delimiter.
QComboBox *delimiterList() {
    auto *list = new QComboBox;
    list->setObjectName(QStringLiteral("DlmList"));
    list->addItems({QStringLiteral("CR+LF"), QStringLiteral("CR"), QStringLiteral("LF"),
                    QStringLiteral("None")});
    return list;
}

// OK and Cancel at the bottom right; Cancel leaves a field unchecked. The dialog opens with
// the focus on Cancel.
QHBoxLayout *okCancel(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel) {
    // The references are the dialog's own member pointers. They are assigned here, so this
    // function has to run before the caller connects OK, names the dialog buttons or sets the tab
    // order. The OK handler is left to the caller because each dialog has its own.
    ok = new QPushButton(setup::caption("設定", 142));
    cancel = new QPushButton(setup::caption("取消", 144));
    ok->setObjectName(QStringLiteral("SetCmd"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    platform::FieldValidation::setCausesValidation(cancel, false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// Links neighbours pair by pair: {Cancel, TimOut, SetCmd} gives Cancel to TimOut, then TimOut to
// SetCmd. Qt wants both widgets of a pair in the same window, so the call comes after the layouts
// have put them into the dialog.
void focusOrder(std::initializer_list<QWidget *> chain) {
    const QWidget *previous = nullptr;
    for (QWidget *w : chain) {
        if (previous)
            QWidget::setTabOrder(const_cast<QWidget *>(previous), w);
        previous = w;
    }
}

void warnInUse(QWidget *parent) {
    platform::Dialogs::MsgBox(setup::caption("使用中のデバイスは設定できませんでした。", 1035),
                              platform::MsgIcon::Exclamation, platform::MsgButtons::OK, {}, parent);
}

} // namespace

// ---- GPIB ----------------------------------------------------------------------------------

short GPIBSettings::SelNo() {
    return gpSelNo;
}

void GPIBSettings::setSelNo(int address) {
    // A value outside the range leaves the earlier selection standing: after 5, a call with 31
    // still leaves 5 selected, and ShowFor then opens on address 5.
    if (address >= 0 && address <= 30)
        gpSelNo = static_cast<short>(address);
}

void GPIBSettings::ShowFor(int address, QWidget *parent) {
    setSelNo(address);
    // The dialog lives on the stack and exec blocks until it closes, so its widgets are gone on
    // return. The caller is not told whether OK or Cancel ended it.
    GPIBSettings dialog(parent);
    dialog.exec();
}

comm::GPIBClass &GPIBSettings::WorkingCopy(int address) {
    // An address outside 0-30 makes at() throw std::out_of_range. A copy is created at its first
    // use and its slot is not replaced afterwards, so the returned reference stays good for later
    // calls.
    auto &slot = gpCopies().at(address);
    if (!slot)
        slot = std::make_unique<comm::GPIBClass>();
    return *slot;
}

void GPIBSettings::GetGPobj() {
    // Dereferences the result for each address 0-30, so an interface object has to exist for all
    // 31.
    for (int i = 0; i <= 30; ++i)
        copyGpib(WorkingCopy(i), *comm::GPobj(i));
}

void GPIBSettings::SetGPobj() {
    const auto obj = comm::GPobj(gpSelNo);
    // An open port keeps the settings it was opened with; the edits then stay in the working copy
    // until the next refill.
    if (!obj->IO_Open_State())
        copyGpib(*obj, WorkingCopy(gpSelNo));
}

QString GPIBSettings::TimeOutCaption(int code) {
    // The position in this table is the time-out code, and the list is filled in the same order,
    // so a list index can be stored as the code directly. A code beyond 17 makes at() throw.
    static const std::array<const char *, 18> seconds = {
        "0",   "0.00001", "0.00003", "0.0001", "0.0003", "0.001", "0.003", "0.01", "0.03",
        "0.1", "0.3",     "1",       "3",      "10",     "30",    "100",   "300",  "1000"};
    const QString text = QString::fromLatin1(seconds.at(code));
    // Counts the characters before the decimal point, and the padding brings that part to four,
    // the length of "1000". "0.003" has one and gets three blanks; "30" has two and gets two;
    // "1000" gets none. The whole parts thus end in the same column in a fixed-width font.
    const qsizetype whole = text.indexOf(u'.') < 0 ? text.size() : text.indexOf(u'.');
    return QString(4 - whole, u' ') + text;
}

GPIBSettings::GPIBSettings(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("GPIB Settings"));
    setObjectName(QStringLiteral("GPIBSettings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    const bool jp = model::JapaneseMode();

    auto *Label1 = boldLabel(jp ? QStringLiteral("Address:") : model::TextTable(257));
    AdText = displayBox(QStringLiteral("AdText"));
    AdList0 = new QComboBox;
    AdList2 = new QComboBox;
    AdList0->setObjectName(QStringLiteral("AdList0"));
    AdList2->setObjectName(QStringLiteral("AdList2"));
    for (int i = 0; i <= 30; ++i) {
        // Pads to two characters, " 0" to "30". Entries run from 0 without gaps, so the list index
        // equals the number shown and the handlers can store currentIndex as it is.
        const QString entry = QStringLiteral("%1").arg(i, 2);
        AdList0->addItem(entry);
        AdList2->addItem(entry);
    }
    OpEOIY = new QRadioButton(QStringLiteral("Enable"));
    OpEOIN = new QRadioButton(QStringLiteral("Disable"));
    OpEOIY->setObjectName(QStringLiteral("OpEOIY"));
    OpEOIN->setObjectName(QStringLiteral("OpEOIN"));
    OpEOIN->setChecked(true);
    EOS = new QLineEdit;
    EOS->setObjectName(QStringLiteral("EOS"));
    // Five characters are enough for 32767, the upper limit of the check below; 99999 still fits
    // and is left to that check.
    EOS->setMaxLength(5);
    EOS->setAlignment(Qt::AlignRight);
    DlmList = delimiterList();
    DlmList->setToolTip(QStringLiteral("ﾃﾞﾘﾐﾀを指定します"));
    TimList = new QComboBox;
    TimList->setObjectName(QStringLiteral("TimList"));
    TimList->setToolTip(QStringLiteral("ﾀｲﾑｱｳﾄ時間を指定します"));
    for (int code = 0; code <= 17; ++code)
        TimList->addItem(TimeOutCaption(code));

    // The lists take effect when they lose the focus (or when OK commits the focused one).
    platform::FieldValidation::setValidate(AdList0, [this] {
        // Handlers look up the copy by gpSelNo when they run, not when they are installed. There
        // is nothing to reject in a choice from a fixed list, so they report success in each case.
        WorkingCopy(gpSelNo).setindex(AdList0->currentIndex());
        return true;
    });
    platform::FieldValidation::setValidate(AdList2, [this] {
        WorkingCopy(gpSelNo).setAddress2(AdList2->currentIndex());
        return true;
    });
    platform::FieldValidation::setValidate(TimList, [this] {
        WorkingCopy(gpSelNo).setTimeOut(TimList->currentIndex());
        return true;
    });
    platform::FieldValidation::setValidate(DlmList, [this] {
        WorkingCopy(gpSelNo).setDelimiter(delimiterOf(DlmList->currentIndex()));
        return true;
    });
    // The signal is clicked, not toggled: setChecked does not emit it, so filling the buttons from
    // the copy does not write back into the copy. Unlike the lists, these buttons store at once.
    connect(OpEOIY, &QRadioButton::clicked, this, [] { WorkingCopy(gpSelNo).setEOI(true); });
    connect(OpEOIN, &QRadioButton::clicked, this, [] { WorkingCopy(gpSelNo).setEOI(false); });
    setup::setWholeFieldCheck(EOS, 0, 32767, QStringLiteral("EOS = 0 - 32767"),
                              [](int v) { WorkingCopy(gpSelNo).setEOS(v); });

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(AdText);
    top->addStretch();
    auto *eoiFrame = framed(QStringLiteral("EOI"), OpEOIY, OpEOIN);
    eoiFrame->setToolTip(QStringLiteral("EOIの送出を指定します"));
    auto *grid = new QGridLayout;
    grid->addWidget(framed(QStringLiteral("Index of access board"), AdList0), 0, 0);
    grid->addWidget(eoiFrame, 1, 0);
    grid->addWidget(framed(QStringLiteral("Delimiter"), DlmList), 2, 0);
    grid->addWidget(framed(QStringLiteral("Secondary Address"), AdList2), 0, 1);
    grid->addWidget(framed(QStringLiteral("EOS"), EOS), 1, 1);
    grid->addWidget(framed(QStringLiteral("TimeOut(S)"), TimList), 2, 1);
    // Most widgets above were created without a parent; adding the sub-layouts to the dialog's own
    // layout makes the dialog their owner.
    auto *root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(grid);
    root->addLayout(okCancel(this, SetCmd, Cancel));
    connect(SetCmd, &QPushButton::clicked, this, &GPIBSettings::SetCmd_Click);
    platform::setDialogButtons(this, SetCmd, Cancel);
    focusOrder({Cancel, SetCmd, OpEOIY, OpEOIN, DlmList, TimList, EOS, AdList2, AdList0});

    AdText->setText(QString::number(gpSelNo));
    // The refill has to come before the display, which reads the working copy. The other way round
    // the widgets would show what the last showing left there.
    GetGPobj();
    DspGPSetting();
    if (jp)
        platform::SetFormFont(this);
    Cancel->setFocus();
}

void GPIBSettings::DspGPSetting() {
    const comm::GPIBClass &copy = WorkingCopy(gpSelNo);
    AdList0->setCurrentIndex(copy.index());
    AdList2->setCurrentIndex(copy.Address2());
    (copy.EOI() != 0 ? OpEOIY : OpEOIN)->setChecked(true);
    EOS->setText(QString::number(copy.EOS()));
    DlmList->setCurrentIndex(delimiterIndex(copy.Delimiter()));
    TimList->setCurrentIndex(copy.TimeOut());
}

void GPIBSettings::SetCmd_Click() {
    // The focused control's edit counts, also when Enter pressed OK without leaving it.
    if (!platform::FieldValidation::validateFor(SetCmd))
        return;
    // The warning does not stop the handler: SetGPobj tests the open state itself and skips the
    // write, and the dialog closes as accepted. An accepted result therefore does not prove that
    // the settings were stored.
    if (comm::GPobj(gpSelNo)->IO_Open_State())
        warnInUse(this);
    SetGPobj();
    accept();
}

// ---- USB -----------------------------------------------------------------------------------

short USBSettings::SelNo() {
    return usbSelNo;
}

void USBSettings::setSelNo(int position) {
    if (position >= 1 && position <= 8)
        usbSelNo = static_cast<short>(position);
}

void USBSettings::ShowFor(int position, QWidget *parent) {
    setSelNo(position);
    USBSettings dialog(parent);
    dialog.exec();
}

comm::USBClass &USBSettings::WorkingCopy(int position) {
    // Position 1 maps to slot 0 and 8 to slot 7. Position 0 turns into a huge unsigned index, for
    // which at() throws, hence the tests of usbSelNo before the calls.
    auto &slot = usbCopies().at(position - 1);
    if (!slot)
        slot = std::make_unique<comm::USBClass>();
    return *slot;
}

void USBSettings::GetUSBobj() {
    for (int i = 1; i <= 8; ++i)
        copyUsb(WorkingCopy(i), *comm::USBobj(i));
}

void USBSettings::SetUSBobj() {
    // With no position chosen there is neither an object nor a copy to use, so OK only closes the
    // dialog.
    if (usbSelNo < 1)
        return;
    const auto obj = comm::USBobj(usbSelNo);
    if (!obj->IO_Open_State())
        copyUsb(*obj, WorkingCopy(usbSelNo));
}

USBSettings::USBSettings(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("USB Settings"));
    setObjectName(QStringLiteral("USBSettings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    const bool jp = model::JapaneseMode();

    auto *Label1 = boldLabel(jp ? QStringLiteral("ID:") : model::TextTable(258));
    IDText = displayBox(QStringLiteral("IDText"));
    TimOut = new QLineEdit;
    TimOut->setObjectName(QStringLiteral("TimOut"));
    TimOut->setMaxLength(3);
    TimOut->setAlignment(Qt::AlignRight);
    TimOut->setToolTip(QStringLiteral("ﾀｲﾑｱｳﾄ時間（秒）を設定します。"));
    DlmList = delimiterList();
    DlmList->setToolTip(QStringLiteral("ﾃﾞﾘﾐﾀを設定します。"));
    DlmList->setEnabled(false);
    setup::setWholeFieldCheck(TimOut, 0, 600, QStringLiteral("TimeOut = 0 - 600"), [](int v) {
        // The dialog can be constructed before any position is chosen; a typed time-out then has
        // no copy to go to and is dropped.
        if (usbSelNo >= 1)
            WorkingCopy(usbSelNo).setTimeOut(v);
    });

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(IDText);
    top->addStretch();
    auto *delimiterFrame = framed(QStringLiteral("Delimiter"), DlmList);
    delimiterFrame->setToolTip(QStringLiteral("ﾃﾞﾘﾐﾀはCR固定です。"));
    auto *frames = new QHBoxLayout;
    frames->addWidget(framed(QStringLiteral("TimeOut(S)"), TimOut));
    frames->addWidget(delimiterFrame);
    auto *root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(frames);
    root->addLayout(okCancel(this, SetCmd, Cancel));
    connect(SetCmd, &QPushButton::clicked, this, &USBSettings::SetCmd_Click);
    platform::setDialogButtons(this, SetCmd, Cancel);
    focusOrder({Cancel, TimOut, SetCmd});

    IDText->setText(QString::number(usbSelNo));
    GetUSBobj();
    // Without a selection the ID box reads 0 and the time-out box stays empty.
    if (usbSelNo >= 1) {
        const comm::USBClass &copy = WorkingCopy(usbSelNo);
        TimOut->setText(QString::number(copy.TimeOut()));
        DlmList->setCurrentIndex(delimiterIndex(copy.Delimiter()));
    }
    if (jp)
        platform::SetFormFont(this);
    Cancel->setFocus();
}

void USBSettings::SetCmd_Click() {
    if (!platform::FieldValidation::validateFor(SetCmd))
        return;
    // The selection is tested first, so the object lookup is not made for position 0. As in the
    // GPIB dialog, an open port brings a warning and then a close without a write.
    if (usbSelNo >= 1 && comm::USBobj(usbSelNo)->IO_Open_State())
        warnInUse(this);
    SetUSBobj();
    accept();
}

} // namespace quenlo::ui
