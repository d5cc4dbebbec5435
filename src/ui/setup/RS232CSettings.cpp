// The RS-232C settings dialog and the copying between interface objects and working copies.
#include "ui/setup/RS232CSettings.h"

#include "comm/RS232CSettings.h"
#include "comm/StdCommModule.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FormFont.h"
#include "ui/setup/RSDetailSettings.h"
#include "ui/setup/SetupTexts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace quenlo::ui {

using setup::caption;

namespace {

// One serial port's rate, parity, data bits, stop bits and flow control are edited through radio
// buttons that write into a working copy at each click. Constructing the dialog copies all eight
// interface objects into the copies and checks the buttons that match the selected one; OK copies
// that one back if its port is closed, then calls SetMSComm. Selection and copies are static, so
// the port has to be set before construction, and 0 means none was chosen. Detail passes the same
// copy to a second dialog through RSobj.
short selNo = 0;

// Port 1 is slot 0 and port 8 is slot 7. Slots start empty and are filled by WorkingCopy.
std::array<std::unique_ptr<comm::RS232CClass>, 8> &copies() {
    static std::array<std::unique_ptr<comm::RS232CClass>, 8> table;
    return table;
}

// Writes through a setter that may meet a damaged settings text; the working copy then keeps
// its text.
template <typename F> void tryWrite(F write) {
    // Absorbs only what derives from std::exception. The callable runs before the function
    // returns, so it may capture the caller's locals by reference.
    try {
        write();
    } catch (const std::exception &) {
    }
}

// Every serial parameter, through the setters of `to`. The settings text travels whole: its
// four fields are what the rate, parity, data and stop buttons edit, and a field that no
// button offers (a rate of 115200 read from a file) must reach the port unchanged.
void copySerial(comm::RS232CClass &to, const comm::RS232CClass &from) {
    to.setComPort(from.ComPort());
    // The whole text has to go in before the field setters below. Copied after them, it would
    // overwrite the fields they have just brought to their usual form.
    to.setSettings(from.Settings());
    // Then through the field setters, which write their field in its usual form (parity in
    // upper case); a field they refuse keeps its stored text.
    tryWrite([&] { to.setBaudrate(from.Baudrate()); });
    // Each field has its own tryWrite, so a refused rate does not keep parity, data bits or stop
    // bits from being handled. The read from the source happens inside the call as well, so a
    // failure there is absorbed too.
    tryWrite([&] { to.setParity(from.Parity()); });
    tryWrite([&] { to.setDataBit(from.DataBit()); });
    tryWrite([&] { to.setStopBit(from.StopBit()); });
    // Of the values from here on, this dialog's buttons edit only the handshaking. The others have
    // to travel too, because the detail dialog is given this same copy and OK writes it back
    // through this function.
    to.setHandshaking(from.Handshaking());
    to.setDTREnable(from.DTREnable());
    to.setRTSEnable(from.RTSEnable());
    to.setEOFEnable(from.EOFEnable());
    to.setNullDiscard(from.NullDiscard());
    to.setInBufferSize(from.InBufferSize());
    to.setOutBufferSize(from.OutBufferSize());
    to.setInputLen(from.InputLen());
    to.setParityReplace(from.ParityReplace());
    to.setInputMode(from.InputMode());
    to.setRThreshold(from.RThreshold());
    to.setSThreshold(from.SThreshold());
    to.setDelimiter(from.Delimiter());
    to.setTimeOut(from.TimeOut());
}

// A field of a settings text that does not hold four fields reads as nothing: the display
// then selects the group's default button.
template <typename F> auto fieldOr(F read, decltype(read()) fallback) {
    // The callable runs once; the decltype in the signature only takes its type. That type is also
    // the result type, so the fallback is converted to it.
    try {
        return read();
    } catch (const std::exception &) {
        return fallback;
    }
}

// Setting the layout makes its buttons children of this box. Radio buttons exclude each other
// among siblings, so a separate box for each group lets a rate and a parity be checked at the same
// time.
QGroupBox *group(const QString &title, const char *tip, QBoxLayout *layout) {
    auto *box = new QGroupBox(title);
    box->setToolTip(QString::fromUtf8(tip));
    box->setLayout(layout);
    return box;
}

} // namespace

// Null until Detail first gets past its checks. Afterwards it keeps pointing at the copy last
// opened there, which stays in place because filled slots are not replaced.
comm::RS232CClass *RS232CSettings::RSobj = nullptr;

short RS232CSettings::SelNo() {
    return selNo;
}

void RS232CSettings::setSelNo(int port) {
    // An ignored value leaves the earlier port selected, so ShowFor(9) after port 2 opens on port
    // 2 again.
    if (port >= 1 && port <= 8)
        selNo = static_cast<short>(port);
}

comm::RS232CClass &RS232CSettings::WorkingCopy(int port) {
    // Port 0 becomes a huge unsigned index and at() throws std::out_of_range, so code that may run
    // without a selection tests selNo first.
    auto &slot = copies().at(port - 1);
    if (!slot)
        slot = std::make_unique<comm::RS232CClass>();
    return *slot;
}

void RS232CSettings::GetRSobj() {
    // Refills all eight copies, which also discards edits left behind by a cancelled dialog.
    for (int i = 1; i <= 8; ++i)
        copySerial(WorkingCopy(i), *comm::RSobj(i));
}

void RS232CSettings::SetRSobj() {
    if (selNo < 1)
        return;
    const auto obj = comm::RSobj(selNo);
    if (!obj->IO_Open_State())
        copySerial(*obj, WorkingCopy(selNo));
}

void RS232CSettings::ShowFor(int port, QWidget *parent) {
    setSelNo(port);
    RS232CSettings dialog(parent);
    dialog.exec();
}

RS232CSettings::RS232CSettings(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("RS232C Settings"));
    setObjectName(QStringLiteral("RS232CSettings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    const bool jp = model::JapaneseMode();

    auto *Label1 = new QLabel(jp ? QStringLiteral("Port:") : model::TextTable(251));
    ComNameText = new QLineEdit;
    ComNameText->setReadOnly(true);
    ComNameText->setFocusPolicy(Qt::NoFocus);
    ComNameText->setMaximumWidth(80);

    auto *rateLayout = new QVBoxLayout;
    // Index i ties a rate to its button, and DspRSSetting relies on the same pairing. The loop
    // runs to the size of kRates, so Spd has to have as many places.
    for (size_t i = 0; i < kRates.size(); ++i) {
        Spd[i] = new QRadioButton(QString::number(kRates[i]));
        Spd[i]->setObjectName(QStringLiteral("Spd%1").arg(kRates[i]));
        rateLayout->addWidget(Spd[i]);
        // Qt emits clicked for the operator's click but not for setChecked, so displaying a copy
        // does not alter it. A stored rate of 115200, which has no button, survives until a rate
        // button is clicked.
        connect(Spd[i], &QRadioButton::clicked, this,
                [i] { tryWrite([i] { WorkingCopy(selNo).setBaudrate(kRates[i]); }); });
    }
    const std::array<std::pair<const char *, int>, 5> parities = {
        {{"なし", 252}, {"奇数", 253}, {"偶数", 254}, {"ﾏｰｸ", 255}, {"ｽﾍﾟｰｽ", 256}}};
    // The order has to match the captions above and the same letters in DspRSSetting: position 2
    // is the even-parity caption, the letter E and the button Prty[2].
    const char *parityLetters = "NOEMS";
    auto *parityLayout = new QHBoxLayout;
    for (size_t i = 0; i < Prty.size(); ++i) {
        Prty[i] = new QRadioButton(jp ? QString::fromUtf8(parities[i].first)
                                      : model::TextTableAt(parities[i].second));
        Prty[i]->setObjectName(QStringLiteral("Prty") + QChar::fromLatin1(parityLetters[i]));
        parityLayout->addWidget(Prty[i]);
        // Captured by value, because the click comes long after this loop and its locals are gone.
        const QString letter(QChar::fromLatin1(parityLetters[i]));
        connect(Prty[i], &QRadioButton::clicked, this,
                [letter] { tryWrite([&] { WorkingCopy(selNo).setParity(letter); }); });
    }
    auto *dataLayout = new QHBoxLayout;
    for (size_t i = 0; i < Data.size(); ++i) {
        // Index 0 stands for 4 data bits and index 4 for 8; DspRSSetting reverses this by
        // subtracting 4.
        const int bits = 4 + static_cast<int>(i);
        Data[i] = new QRadioButton(QString::number(bits));
        Data[i]->setObjectName(QStringLiteral("Data%1").arg(bits));
        dataLayout->addWidget(Data[i]);
        connect(Data[i], &QRadioButton::clicked, this,
                [bits] { tryWrite([bits] { WorkingCopy(selNo).setDataBit(bits); }); });
    }
    const std::array<double, 3> stops = {1, 1.5, 2};
    const std::array<const char *, 3> stopNames = {"Stp1", "Stp15", "Stp2"};
    auto *stopLayout = new QHBoxLayout;
    for (size_t i = 0; i < Stp.size(); ++i) {
        Stp[i] = new QRadioButton(QString::number(stops[i]));
        Stp[i]->setObjectName(QString::fromLatin1(stopNames[i]));
        stopLayout->addWidget(Stp[i]);
        const double stop = stops[i];
        connect(Stp[i], &QRadioButton::clicked, this,
                [stop] { tryWrite([stop] { WorkingCopy(selNo).setStopBit(stop); }); });
    }
    const std::array<const char *, 4> flowNames = {"FlwN", "FlwX", "FlwR", "FlwRX"};
    auto *flowLayout = new QHBoxLayout;
    for (size_t i = 0; i < Flw.size(); ++i) {
        const QString text = i == 0   ? (jp ? QStringLiteral("なし") : model::TextTable(252))
                             : i == 1 ? QStringLiteral("Xon/Xoff")
                             : i == 2 ? QStringLiteral("RTS/CTS")
                                      : QStringLiteral("RTS/XonOff");
        Flw[i] = new QRadioButton(text);
        Flw[i]->setObjectName(QString::fromLatin1(flowNames[i]));
        flowLayout->addWidget(Flw[i]);
        // The button's position is itself the handshaking value, 0 to 3, so reordering the
        // captions would change what is stored.
        const int flow = static_cast<int>(i);
        connect(Flw[i], &QRadioButton::clicked, this,
                [flow] { WorkingCopy(selNo).setHandshaking(flow); });
    }

    Detail = new QPushButton(caption("詳細(D)", 145));
    SetCmd = new QPushButton(caption("設定", 142));
    Cancel = new QPushButton(caption("取消", 144));
    Detail->setObjectName(QStringLiteral("Detail"));
    SetCmd->setObjectName(QStringLiteral("SetCmd"));
    Cancel->setObjectName(QStringLiteral("Cancel"));
    // The caption literal has no ampersand from which Qt could derive a mnemonic, so the key is
    // assigned explicitly. It follows the caption because setting a button's text resets its
    // shortcut.
    if (jp)
        Detail->setShortcut(QKeySequence(QStringLiteral("Alt+D")));

    auto *portLine = new QHBoxLayout;
    portLine->addWidget(Label1);
    portLine->addWidget(ComNameText);
    portLine->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(group(QStringLiteral("Parity"), "ﾊﾟﾘﾃｨを設定します。", parityLayout));
    right->addWidget(group(QStringLiteral("Data bits"), "ﾃﾞｰﾀﾋﾞｯﾄを設定します。", dataLayout));
    right->addWidget(group(QStringLiteral("Stop bits"), "ｽﾄｯﾌﾟﾋﾞｯﾄを設定します。", stopLayout));
    right->addWidget(group(QStringLiteral("Flow control"), "ﾌﾛｰ制御を設定します。", flowLayout));
    right->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(
        group(QStringLiteral("Bits per second"), "通信速度を設定します。", rateLayout));
    middle->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Detail);
    buttons->addWidget(SetCmd);
    buttons->addWidget(Cancel);
    auto *root = new QVBoxLayout(this);
    root->addLayout(portLine);
    root->addLayout(middle);
    root->addLayout(buttons);

    connect(Detail, &QPushButton::clicked, this, &RS232CSettings::Detail_Click);
    connect(SetCmd, &QPushButton::clicked, this, &RS232CSettings::SetCmd_Click);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    platform::setDialogButtons(this, SetCmd, Cancel);

    // The copies have to be refilled before the display reads them. The handlers are already
    // connected by now, which does no harm since checking a button in code does not emit clicked.
    GetRSobj();
    DspRSSetting();
    if (jp)
        platform::SetFormFont(this);
}

void RS232CSettings::DspRSSetting() {
    // Without a selection this reads COM0, and the return below leaves all buttons unchecked.
    ComNameText->setText(QStringLiteral("COM%1").arg(selNo));
    if (selNo < 1)
        return;
    const comm::RS232CClass &copy = WorkingCopy(selNo);

    const int rate = fieldOr([&] { return copy.Baudrate(); }, 0);
    // Stands in when the rate cannot be read or matches no button. This is display only: the copy
    // keeps its own rate.
    QRadioButton *rateButton = Spd[3]; // 9600
    for (size_t i = 0; i < kRates.size(); ++i)
        if (kRates[i] == rate)
            rateButton = Spd[i];
    rateButton->setChecked(true);

    const QString parity = fieldOr([&] { return copy.Parity(); }, QString()).toUpper();
    // The first letter's position is the button index: "e" becomes "E", found at 2. An unknown
    // letter gives -1 and an empty text gives 0. Both end at button 0, as does a text longer than
    // one character, because the next line also asks for a size of exactly 1.
    const int parityIndex = QStringLiteral("NOEMS").indexOf(parity.left(1));
    Prty[parity.size() == 1 && parityIndex > 0 ? parityIndex : 0]->setChecked(true);

    const int bits = fieldOr([&] { return int(copy.DataBit()); }, 8);
    // Bits 4 to 7 map to buttons 0 to 3, so 7 checks Data[3]. 8 and any value out of range take
    // Data[4], the button for 8.
    Data[bits >= 4 && bits <= 7 ? bits - 4 : 4]->setChecked(true);

    const double stop = fieldOr([&] { return copy.StopBit(); }, 1.0);
    // Comparing doubles for equality works here because 1.5 and 2 have exact binary forms. Any
    // other value checks the button for 1.
    Stp[stop == 1.5 ? 1 : stop == 2 ? 2 : 0]->setChecked(true);

    const int flow = copy.Handshaking();
    Flw[flow >= 1 && flow <= 3 ? flow : 0]->setChecked(true);
}

void RS232CSettings::Detail_Click() {
    if (selNo < 1)
        return;
    // An open port is refused before the detail dialog appears, whereas OK only warns and goes on
    // to close. RSobj is left as it was.
    if (comm::RSobj(selNo)->IO_Open_State()) {
        platform::Dialogs::MsgBox(caption("デバイスは使用中です。", 1064),
                                  platform::MsgIcon::Critical, platform::MsgButtons::OK, {}, this);
        return;
    }
    // Has to be set before the detail dialog is constructed, since that dialog edits the copy
    // RSobj points to. Its changes land in the same copy as the button clicks, so Cancel in this
    // dialog abandons them as well.
    RSobj = &WorkingCopy(selNo);
    RSDetailSettings detail(this);
    detail.exec();
}

void RS232CSettings::SetCmd_Click() {
    // Only informs the operator: SetRSobj repeats the open test and skips the write, and the
    // dialog still closes as accepted.
    if (selNo >= 1 && comm::RSobj(selNo)->IO_Open_State())
        platform::Dialogs::MsgBox(caption("使用中のデバイスは設定できませんでした。", 1035),
                                  platform::MsgIcon::Exclamation, platform::MsgButtons::OK, {},
                                  this);
    SetRSobj();
    // Comes after SetRSobj so that it runs with the interface object already updated, and before
    // accept so that it is finished when ShowFor returns. It also runs when the port was open and
    // nothing was written.
    comm::RS232CSettings::SetMSComm();
    accept();
}

} // namespace quenlo::ui
