// The device-settings dialog.
#include "ui/setup/DeviceSetDialog.h"

#include "comm/StdCommModule.h"
#include "model/ControllerTypes.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/StartSwitches.h"
#include "model/SystemInfo.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/DialogKeys.h"
#include "platform/forms/FormFont.h"
#include "stage/StageObjects.h"
#include "ui/setup/CommTestDialog.h"
#include "ui/setup/GPIBSettings.h"
#include "ui/setup/RS232CSettings.h"
#include "ui/setup/ShowDevEnvDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quenlo::ui::setup {

using model::TextTable;
using platform::Dialogs;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

using model::jpOrEn;

// Edits one registered device: its name, controller model, interface and port, with access to the
// communication settings, the operation settings and a communication test. Form_Load copies the
// list entry of devNum_ into the widgets and into curIF_, curNo_ and curType_. The combo and radio
// handlers keep those three current, and OK writes them back to the device list. Programmatic
// selections run the same combo handlers as the operator's, so lists are filled with signals
// blocked and a row is chosen afterwards. Model defaults and confirmed test settings go straight
// to the environment objects without waiting for OK.
template <typename W> W *named(W *w, const char *name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// The communication settings of interface IF (1 RS-232C, 2 GPIB, 3 USB), their dialog given
// SelNo = no and shown modally; nothing is read back.
void openCommSettings(short IF, short no, QWidget *parent) {
    switch (IF) {
    case 1:
        RS232CSettings::ShowFor(no, parent);
        break;
    case 2:
        GPIBSettings::ShowFor(no, parent);
        break;
    case 3:
        USBSettings::ShowFor(no, parent);
        break;
    default:
        break;
    }
}

// The ports of an interface: COM1-COM8, Address0-Address30 or ID1-ID8.
struct PortList {
    // Both ends are included. first is also the distance between a port number and its combo row:
    // 0 for GPIB, 1 for the other two.
    const char *word;
    int first;
    int last;
};

// An interface of 0, meaning none set, falls to the COM ports, which matches the RS-232C choice
// Form_Load makes for it.
PortList portListOf(short IF) {
    switch (IF) {
    case 2:
        return {"Address", 0, 30};
    case 3:
        return {"ID", 1, 8};
    default:
        return {"COM", 1, 8};
    }
}

} // namespace

// Builds the window with Japanese captions and no device data; SetEnglishCaption replaces the
// captions at load time. The handlers are connected last, so that building the widgets runs none
// of them.
DeviceSetDialog::DeviceSetDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DeviceSetDialog"));
    setWindowTitle(QStringLiteral("機器の設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Frame2 = named(new QGroupBox(QStringLiteral("機種"), this), "Frame2");
    auto *f2 = new QHBoxLayout(Frame2);
    ComboDev = named(new QComboBox(Frame2), "ComboDev");
    ComboDev->setMinimumWidth(170);
    TextDev = named(new QLineEdit(Frame2), "TextDev");
    TextDev->setMinimumWidth(250);
    f2->addWidget(ComboDev);
    f2->addWidget(TextDev);

    Frame6 = named(new QGroupBox(QStringLiteral("名称"), this), "Frame6");
    auto *f6 = new QHBoxLayout(Frame6);
    TextController = named(new QLineEdit(Frame6), "TextController");
    TextController->setMinimumWidth(170);
    f6->addWidget(TextController);

    Frame3 = named(new QGroupBox(QStringLiteral("ｲﾝﾀｰﾌｪｲｽ"), this), "Frame3");
    auto *f3 = new QVBoxLayout(Frame3);
    const char *ifNames[3] = {"RS232C", "GPIB", "USB"};
    // The three radio buttons exclude each other because they share Frame3 as parent.
    for (int i = 0; i < 3; ++i) {
        IFOption[i] = new QRadioButton(QLatin1String(ifNames[i]), Frame3);
        IFOption[i]->setObjectName(QStringLiteral("IFOption(%1)").arg(i));
        f3->addWidget(IFOption[i]);
        // clicked is emitted for the operator's clicks but not for setChecked, so
        // selectInterfaceOption can mark a button without starting IFOption_Click.
        connect(IFOption[i], &QRadioButton::clicked, this, [this, i] { IFOption_Click(i); });
    }

    Frame4 = named(new QGroupBox(QStringLiteral("接続先"), this), "Frame4");
    auto *f4 = new QVBoxLayout(Frame4);
    ComboComm = named(new QComboBox(Frame4), "ComboComm");
    ComboComm->setMinimumWidth(110);
    f4->addWidget(ComboComm);
    f4->addStretch();

    Frame5 = named(new QGroupBox(QStringLiteral("通信状態"), this), "Frame5");
    auto *lampHolder = new QWidget(Frame5);
    auto *f5 = new QVBoxLayout(Frame5);
    f5->addWidget(lampHolder);
    f5->addStretch();
    PictureState = makeLampPictures(lampHolder);

    CommandComm = named(new QPushButton(QStringLiteral("通信設定"), this), "CommandComm");
    CommandSet = named(new QPushButton(QStringLiteral("動作設定"), this), "CommandSet");
    CommandTest = named(new QPushButton(QStringLiteral("通信テスト"), this), "CommandTest");
    OKButton = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    CancelButton = named(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this), "CancelButton");

    auto *grid = new QGridLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(Frame2);
    top->addWidget(Frame6);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 4);
    grid->addWidget(Frame3, 1, 0);
    grid->addWidget(Frame4, 1, 1);
    grid->addWidget(Frame5, 1, 2);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {CommandComm, CommandSet, CommandTest})
        side->addWidget(b);
    side->addStretch();
    grid->addLayout(side, 1, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(OKButton);
    bottom->addWidget(CancelButton);
    grid->addLayout(bottom, 2, 0, 1, 4);

    // currentIndexChanged also fires when code changes the row, but not when the same row is set
    // again. Both lists are therefore left at row -1 after filling, so that the next selection,
    // row 0 included, runs the handler.
    connect(ComboComm, &QComboBox::currentIndexChanged, this, [this] { ComboComm_Click(); });
    connect(ComboDev, &QComboBox::currentIndexChanged, this, [this] { ComboDev_Click(); });
    connect(CommandComm, &QPushButton::clicked, this, &DeviceSetDialog::CommandComm_Click);
    connect(CommandSet, &QPushButton::clicked, this, &DeviceSetDialog::CommandSet_Click);
    connect(CommandTest, &QPushButton::clicked, this, &DeviceSetDialog::CommandTest_Click);
    connect(OKButton, &QPushButton::clicked, this, &DeviceSetDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &DeviceSetDialog::CancelButton_Click);
    platform::setDialogButtons(this, nullptr, nullptr);
}

// A device of unknown kind is reported by Form_Load and gives Rejected without the window being
// shown.
int DeviceSetDialog::exec() {
    if (!Form_Load())
        return QDialog::Rejected;
    return QDialog::exec();
}

// Needs devNum_ set beforehand. The order matters: the USB bar comes before the stored interface
// is read, curIF_ before the port list, and the port list before the row is chosen, since
// ComboComm_Click works out the port from curIF_.
bool DeviceSetDialog::Form_Load() {
    answer_ = false;
    model::DevListClass &list = model::DeviceList();
    const short kind = list.Dev_kind(devNum_);
    if (!model::JapaneseMode())
        SetEnglishCaption(kind);

    usbBarred_ = model::Get_OSName() == QStringLiteral("95");
    if (usbBarred_) {
        IFOption[2]->setEnabled(false);
        // Changes the list entry itself, before OK, so the read of storedIF below already sees 0
        // and falls back to RS-232C.
        if (list.Dev_IF(devNum_) == 3)
            list.setDev_IF(devNum_, 0);
    }

    const short storedIF = list.Dev_IF(devNum_);
    // selectInterfaceOption and the port conversions need 1 to 3; a stored 0 or a stray 7 becomes
    // 1.
    curIF_ = storedIF >= 1 && storedIF <= 3 ? storedIF : 1;
    selectInterfaceOption(curIF_);
    SetIFEnable(kind, list.Dev_Vell(devNum_));
    // setEnable_ set to true locks the fields. Disabling the frame blocks its radio buttons as a
    // group, while enabling it leaves those barred by SetIFEnable disabled.
    Frame3->setEnabled(!setEnable_);

    SetCommList(storedIF);
    // A port number the list lacks (none yet, or one from a file beyond the table) selects
    // the first entry.
    const short storedNo = list.Dev_No(devNum_);
    const int entry = storedNo >= 0 ? portEntry(curIF_, storedNo) : -1;
    ComboComm->setCurrentIndex(entry >= 0 ? entry : 0); // runs the port change
    ComboComm->setEnabled(!setEnable_);

    // The name is edited in one of two places: TextDev for kinds 2 and 3, TextController for kind
    // 1, where Frame2 holds the model list instead. OKButton_Click reads by the same split.
    switch (kind) {
    case 2:
    case 3:
        ComboDev->hide();
        Frame6->hide();
        TextDev->show();
        TextDev->setText(list.Dev_Name(devNum_));
        TextDev->setEnabled(!setEnable_);
        break;
    case 1: {
        ComboDev->show();
        TextDev->hide();
        Frame6->show();
        TextController->setText(list.Dev_Name(devNum_));
        fillModelList();
        const short code = list.Dev_Vell(devNum_);
        // Both are set before a row is chosen. With a stored code of 12, ComboDev_Click would find
        // 12 in both and leave the environment alone; otherwise merely opening the dialog would
        // reset the controller's settings to defaults.
        curType_ = lastType_ = code;
        // Here lastType_ is 0 as well, so choosing the row counts as a change of model and
        // ComboDev_Click loads the defaults.
        if (code == 0) {
            // A controller not set up yet starts as a TARN/VELL-D2, its environment reset
            // to that model's defaults at once.
            ComboDev->setCurrentIndex(4);
        } else {
            // A code without a row (DWEL-H5, the "/B" models without the switch, an unknown
            // code from a file) shows no model and keeps its code.
            const auto it = std::find(rowCodes_.begin(), rowCodes_.end(), code);
            // With no match the combo stays at row -1, ComboDev_Click does not run, and curType_
            // still holds the stored code for OK to write back.
            if (it != rowCodes_.end())
                ComboDev->setCurrentIndex(int(it - rowCodes_.begin()));
        }
        ComboDev->setEnabled(!setEnable_);
        TextController->setEnabled(!setEnable_);
        break;
    }
    default:
        Dialogs::MsgBox(jpOrEn("機器が不明です。", 1025), MsgIcon::Critical, MsgButtons::OK);
        return false;
    }

    if (model::JapaneseMode())
        platform::SetFormFont(this);
    return true;
}

// For a controller Frame2 is titled as the model and Frame6 as the name. For the other kinds
// Frame6 is hidden and Frame2 takes the name title, as it then holds the name field.
void DeviceSetDialog::SetEnglishCaption(short kind) {
    setWindowTitle(TextTable(201));
    Frame2->setTitle(kind == 1 ? TextTable(276) : TextTable(202));
    Frame6->setTitle(TextTable(202));
    Frame3->setTitle(TextTable(203));
    Frame4->setTitle(TextTable(204));
    Frame5->setTitle(TextTable(205));
    CommandComm->setText(TextTable(206));
    CommandSet->setText(TextTable(207));
    CommandTest->setText(TextTable(208));
    CancelButton->setText(TextTable(144));
}

// IF must be 1 to 3, because IF - 1 indexes the buttons without a check.
void DeviceSetDialog::selectInterfaceOption(short IF) {
    const QSignalBlocker quiet(IFOption[IF - 1]);
    IFOption[IF - 1]->setChecked(true);
}

// Rebuilds the combo and rowCodes_ together; row n of one belongs to entry n of the other, so a
// type has to be added to both or to neither.
void DeviceSetDialog::fillModelList() {
    // The first item added to an empty combo becomes current. Unblocked, that would run
    // ComboDev_Click and could overwrite the environment with that model's defaults.
    const QSignalBlocker quiet(ComboDev);
    ComboDev->clear();
    rowCodes_.clear();
    for (const model::ControllerType &t : model::ControllerTypes()) {
        // Skipped types leave no gap in the rows, so a row number depends on the switch and must
        // be turned into a code through codeOfRow.
        if (t.listRow < 0 || (t.needsBSwitch && !model::BSwitch()))
            continue;
        ComboDev->addItem(QString::fromLatin1(t.modelText));
        rowCodes_.push_back(t.code);
    }
    ComboDev->setCurrentIndex(-1);
}

// Gives 0, the code of a controller not set up yet, for a row outside the list, including -1.
short DeviceSetDialog::codeOfRow(int row) const {
    return row >= 0 && row < int(rowCodes_.size()) ? rowCodes_[size_t(row)] : 0;
}

// Leaves no port selected; the caller has to choose a row afterwards, which sets curNo_ and the
// lamp.
void DeviceSetDialog::SetCommList(short IF) {
    const QSignalBlocker quiet(ComboComm);
    ComboComm->clear();
    const PortList ports = portListOf(IF);
    for (int n = ports.first; n <= ports.last; ++n)
        ComboComm->addItem(QLatin1String(ports.word) + QString::number(n));
    ComboComm->setCurrentIndex(-1);
}

// The reverse of the conversion in ComboComm_Click. COM3 is row 2 and Address5 is row 5; COM12 is
// beyond the list and gives -1.
int DeviceSetDialog::portEntry(short IF, short no) {
    const PortList ports = portListOf(IF);
    return no >= ports.first && no <= ports.last ? no - ports.first : -1;
}

// RS-232C is open to every device. A controller's model decides on GPIB and USB, while instruments
// and control devices get GPIB but no USB. usbBarred_ overrides the model, so Form_Load has to set
// it first.
void DeviceSetDialog::SetIFEnable(short kind, short code) {
    bool gpib = false, usb = false;
    if (kind == 1) {
        const model::OfferedInterfaces offered = model::offeredInterfaces(code);
        gpib = offered.gpib;
        usb = offered.usb;
    } else if (kind == 2 || kind == 3) {
        gpib = true;
    }
    IFOption[0]->setEnabled(true);
    IFOption[1]->setEnabled(gpib);
    IFOption[2]->setEnabled(usb && !usbBarred_);
}

bool DeviceSetDialog::Get_IOOpenState(short IF, short No) {
    const std::shared_ptr<comm::CommObject> io = comm::FindCommObj(IF, No);
    // A port without a communication object counts as closed.
    return io && io->IO_Open_State();
}

void DeviceSetDialog::ComboComm_Click() {
    const int index = ComboComm->currentIndex();
    if (index < 0)
        return;
    // Address0 is the first GPIB row, while COM and ID ports start at 1: row 2 is Address2 on GPIB
    // but COM3 on RS-232C.
    curNo_ = static_cast<short>(curIF_ == 2 ? index : index + 1);
    showLamp(PictureState, Get_IOOpenState(curIF_, curNo_) ? 1 : 0);
}

// curIF_ changes first, because choosing row 0 runs ComboComm_Click, which uses it for both the
// port number and the lamp. The port chosen earlier is not carried over to the new interface.
void DeviceSetDialog::IFOption_Click(int i) {
    curIF_ = static_cast<short>(i + 1);
    selectInterfaceOption(curIF_);
    SetCommList(curIF_);
    ComboComm->setCurrentIndex(0);
    curNo_ = curIF_ == 2 ? 0 : 1;
}

// Runs for the operator's choice and for the row set by Form_Load. Row -1 means no model and
// changes nothing.
void DeviceSetDialog::ComboDev_Click() {
    const int row = ComboDev->currentIndex();
    if (row < 0)
        return;
    const model::DevListClass &list = model::DeviceList();
    curType_ = codeOfRow(row);
    SetIFEnable(list.Dev_kind(devNum_), curType_);
    // lastType_ is the model the environment currently belongs to, so only a different code loads
    // defaults. Going from model A to B and back to A loads defaults twice, and A's earlier
    // settings do not return.
    if (curType_ != lastType_) {
        // A new model takes its defaults at once, without a question.
        const short env = list.Dev_Env(devNum_);
        // This writes to the shared environment object now, while the model code itself waits in
        // curType_ until OK.
        model::EnvController().Set_Data(env, curType_);
        model::EnvController().setEnable(env, true);
    }
    lastType_ = curType_;
}

void DeviceSetDialog::CommandComm_Click() {
    // Opens the settings of the port shown on screen, which may differ from the one still stored
    // in the list.
    openCommSettings(curIF_, curNo_, this);
}

void DeviceSetDialog::CommandSet_Click() {
    ShowDevEnvDialog(devNum_, false, 0, 0, this);
}

// Reads the test settings from the environment object of the device's kind, runs the test on the
// port currently selected here, and stores the settings again if confirmed. The device states are
// refreshed at the end even after a cancel, because tests may have run before it.
void DeviceSetDialog::CommandTest_Click() {
    const model::DevListClass &list = model::DeviceList();
    const short kind = list.Dev_kind(devNum_);
    const short env = list.Dev_Env(devNum_);
    QString testStr, checkStr;
    short mode = 0;
    short readWait = 0;
    // Index i tells whether check mode i is offered. Control devices keep all four.
    std::array<bool, 4> modes{true, true, true, true};
    switch (kind) {
    case 3:
        testStr = model::EnvSeigyo().Test_Str(env);
        mode = model::EnvSeigyo().Check_Mode(env);
        checkStr = model::EnvSeigyo().Check_Str(env);
        break;
    case 2:
        testStr = model::EnvKeisoku().Test_Str(env);
        mode = model::EnvKeisoku().Check_Mode(env);
        checkStr = model::EnvKeisoku().Check_Str(env);
        readWait = model::EnvKeisoku().Read_Wait(env);
        // An instrument always answers: send-only is no test of it.
        modes = {false, true, true, true};
        // Mode 0 has just been barred, so a stored 0 starts the test dialog on mode 2.
        if (mode == 0)
            mode = 2;
        break;
    case 1:
        testStr = model::EnvController().Test_Str(env);
        mode = model::EnvController().Check_Mode(env);
        checkStr = model::EnvController().Check_Str(env);
        // A controller that answers may not use mode 0, and one that does not may keep it. Mode 1
        // is offered to neither.
        if (model::EnvController().AnsMode(env)) {
            modes = {false, false, true, true};
            if (mode == 0)
                mode = 2;
        } else {
            modes = {true, false, true, true};
        }
        break;
    default:
        return;
    }

    // The properties are set before exec because exec loads the test window from them.
    CommTestDialog test(this);
    test.setInterface(curIF_);
    test.setCommNo(curNo_);
    test.setRead_Wait(readWait);
    test.setWrt_Str(testStr);
    test.setCheck_Mode(mode);
    test.setCheck_Str(checkStr);
    for (int i = 0; i < 4; ++i)
        test.setMode_Enable(i, modes[size_t(i)]);
    // The result of exec is not used; Answer tells whether the settings were confirmed.
    test.exec();

    if (test.Answer()) {
        // Confirmed test settings are written at once, before this dialog's own OK.
        switch (kind) {
        case 3:
            model::EnvSeigyo().setTest_Str(env, test.Wrt_Str());
            model::EnvSeigyo().setCheck_Mode(env, test.Check_Mode());
            model::EnvSeigyo().setCheck_Str(env, test.Check_Str());
            break;
        case 2:
            model::EnvKeisoku().setTest_Str(env, test.Wrt_Str());
            model::EnvKeisoku().setCheck_Mode(env, test.Check_Mode());
            model::EnvKeisoku().setCheck_Str(env, test.Check_Str());
            break;
        // Only kind 1 gets here, as unknown kinds returned in the first switch.
        default:
            model::EnvController().setTest_Str(env, test.Wrt_Str());
            model::EnvController().setCheck_Mode(env, test.Check_Mode());
            model::EnvController().setCheck_Str(env, test.Check_Str());
            break;
        }
        const short result = test.TestResult();
        // A result of -1 means no test was run and leaves the lamp as it was. Otherwise the lamp
        // shows 0 for a closed port, 1 for passed or 2 for failed.
        if (result >= 0 && result <= 2)
            showLamp(PictureState, result == 0 ? 0 : result);
    }
    // The test opened or closed a port other devices may share: they all follow it now.
    comm::SetDevStatesFromPorts();
}

// The list entry is written first, because CreateControllerObj is given only the device number.
// The device state follows from whether the chosen port is open at this moment.
void DeviceSetDialog::OKButton_Click() {
    answer_ = true;
    model::DevListClass &list = model::DeviceList();
    list.setDev_IF(devNum_, curIF_);
    list.setDev_No(devNum_, curNo_);
    const short kind = list.Dev_kind(devNum_);
    if (kind == 2 || kind == 3) {
        list.setDev_Name(devNum_, TextDev->text());
    } else if (kind == 1) {
        list.setDev_Name(devNum_, TextController->text());
        list.setDev_Vell(devNum_, curType_);
        // A new model, port or answer mode reaches the driver and every axis object.
        stage::CreateControllerObj(devNum_);
    }
    list.setDev_State(devNum_, Get_IOOpenState(curIF_, curNo_) ? 1 : 0);
    // Only a warning: the settings are already stored and the dialog still closes. The interface
    // test comes before GPobj, so a COM or ID number is not used as a GPIB address.
    if (kind == 1 && (curType_ == 50 || curType_ == 52) && curIF_ == 2 &&
        comm::GPobj(curNo_)->TimeOut() > 8) {
        Dialogs::MsgBox(jpOrEn("UBEX-M2P、UBEX-M4PをGPIBで使用する場合は、通信設定のTimeOutを0."
                               "03以下に設定してください。",
                               1113),
                        MsgIcon::Exclamation, MsgButtons::OK);
    }
    accept();
}

// Drops the name, interface, port and model code chosen here. Environment defaults and confirmed
// test settings were written earlier and stay.
void DeviceSetDialog::CancelButton_Click() {
    answer_ = false;
    reject();
}

} // namespace quenlo::ui::setup
