// File commands and the load frame.
#include "files/FileCommands.h"

#include "comm/RS232CSettings.h"
#include "comm/StdCommModule.h"
#include "files/DeviceFile.h"
#include "files/SettingsFile.h"
#include "files/SetupFields.h"
#include "files/StoredText.h"
#include "model/ControllerTypes.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "model/RuntimeError.h"
#include "model/StartSwitches.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"
#include "view/MainView.h"
#include "view/PlanCommands.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quenlo::files {

using model::RunSet;
using model::RuntimeError;
using platform::Dialogs;
using platform::MsgButtons;
using platform::MsgIcon;
using view::MainView;

namespace {

// Runs one step of a command; a failing step is passed over and the command goes on.
template <class F> void step(F &&f) {
    try {
        f();
    } catch (const RuntimeError &) {
    }
}

// Runs one step of a load. A run-time error in it is shown as a load error naming the step,
// so a setup half applied is never left without a word; false after such an error.
template <class F> bool loadStep(const char *routine, F &&f) {
    try {
        f();
        return true;
    } catch (const RuntimeError &e) {
        Dialogs::MsgBox(
            TrappedErrorText(model::jpOrEn("設定ファイルの読み込みでエラーが発生しました。", 1061),
                             QString::fromLatin1(routine), e.Number(), e.Description()),
            MsgIcon::Critical, MsgButtons::OK, AppTitle());
        return false;
    }
}

// The folder of a remembered path, with its last "/"; "" when it holds none.
QString folderOf(const QString &path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString settingsFilter() {
    return model::jpOrEn("設定ファイル", 572) + QStringLiteral("(*.wzs)");
}
QString deviceFilter() {
    return model::jpOrEn("装置ファイル", "Device File") + QStringLiteral("(*.wzv)");
}

bool openPortOnly(comm::CommObject &io, const QString &, const QString &, short, short) {
    return io.IO_Open_State() || io.WZIOOpen();
}

ConnectTestFn &connectTest() {
    static ConnectTestFn test = openPortOnly;
    return test;
}

// What the communication test of one device sends and expects, from its kind's environment.
struct DeviceTest {
    QString test, check;
    short mode = 0, wait = 0;
};

// Raises the subscript error when the device names an environment entry its table lacks.
DeviceTest deviceTest(const SetupTables &setup, int i) {
    const int env = setup.devices.Dev_Env(i);
    DeviceTest t;
    switch (setup.devices.Dev_kind(i)) {
    case 1:
        t.test = setup.controllers.Test_Str(env);
        t.check = setup.controllers.Check_Str(env);
        t.mode = setup.controllers.Check_Mode(env);
        break;
    case 2:
        t.test = setup.instruments.Test_Str(env);
        t.check = setup.instruments.Check_Str(env);
        t.mode = setup.instruments.Check_Mode(env);
        t.wait = setup.instruments.Read_Wait(env);
        break;
    case 3:
        t.test = setup.controls.Test_Str(env);
        t.check = setup.controls.Check_Str(env);
        t.mode = setup.controls.Check_Mode(env);
        break;
    default:
        break;
    }
    return t;
}

} // namespace

RememberedFiles &Remembered() {
    static RememberedFiles files = [] {
        RememberedFiles f;
        const QString folder = QCoreApplication::applicationDirPath();
        const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
        f.SetFileTitle = QStringLiteral("QUENLO.wzs");
        f.SetFilePath = base + f.SetFileTitle;
        f.DevFileTitle = QStringLiteral("*.wzv");
        f.DevFilePath = base + f.DevFileTitle;
        return f;
    }();
    return files;
}

void InitRememberedFiles(const QString &programFolder) {
    const QString base = programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
    RememberedFiles &f = Remembered();
    f.SetFileTitle = QStringLiteral("QUENLO.wzs");
    f.SetFilePath = base + f.SetFileTitle;
    f.DevFileTitle = QStringLiteral("*.wzv");
    f.DevFilePath = base + f.DevFileTitle;
}

bool CheckUsableController(const SetupTables &setup) {
    bool usable = true;
    for (int i = 1; i <= model::DevListClass::kCount; ++i) {
        if (!setup.devices.Enable(i) || setup.devices.Dev_kind(i) != 1)
            continue;
        // A model outside the model list (DWEL-H5) never, one listed only with "/B" without it.
        const model::ControllerType *type =
            model::findControllerType(setup.controllers.ControllerType(setup.devices.Dev_Env(i)));
        if (type && (type->listRow < 0 || (type->needsBSwitch && !model::BSwitch())))
            usable = false;
    }
    return usable;
}

void setConnectTest(ConnectTestFn test) {
    connectTest() = test ? std::move(test) : ConnectTestFn(openPortOnly);
}

void OpenAllDevice(MainView &view) {
    if (!RunSet().Auto_Test) {
        view.setConnectChecks(true);
        return;
    }
    bool allPassed = true;
    model::DevListClass &list = model::DeviceList();
    const SetupTables live = LiveTables();
    for (int i = 1; i <= model::DevListClass::kCount; ++i) {
        if (!list.Enable(i))
            continue;
        const std::shared_ptr<comm::CommObject> io =
            comm::FindCommObj(list.Dev_IF(i), list.Dev_No(i));
        if (!io) {
            list.setDev_State(i, 0);
            allPassed = false;
            continue;
        }
        const DeviceTest t = deviceTest(live, i);
        if (!connectTest()(*io, t.test, t.check, t.mode, t.wait))
            allPassed = false;
    }
    // A later failed test closes a port an earlier device passed on: every device takes the
    // state its port has at the end.
    comm::SetDevStatesFromPorts();
    view.setConnectChecks(!allPassed);
}

void CheckDeviceTests(const SetupTables &setup) {
    if (!setup.autoTest)
        return;
    for (int i = 1; i <= model::DevListClass::kCount; ++i)
        if (setup.devices.Enable(i) &&
            comm::FindCommObj(setup.devices.Dev_IF(i), setup.devices.Dev_No(i)))
            deviceTest(setup, i);
}

void CheckSerialSettings(const SetupTables &setup) {
    for (const comm::RS232CClass *obj : setup.serial)
        if (obj)
            CheckSerialControl(*obj, obj->ComPort());
}

void ClearAllDevice(MainView &view) {
    for (int i = 1; i <= 8; ++i) {
        comm::RSobj(i)->WZIOClose();
        comm::RSobj(i)->setIO_Read_DoEvents(true);
    }
    for (int i = 0; i <= 30; ++i) {
        comm::GPobj(i)->WZIOClose();
        comm::GPobj(i)->setIO_Read_DoEvents(true);
    }
    for (int i = 1; i <= 8; ++i) {
        comm::USBobj(i)->WZIOClose();
        comm::USBobj(i)->setIO_Read_DoEvents(true);
    }
    view.clearListView1();
    view.setSelDevNo(0);
    model::DeviceList().Class_Initialize();
    model::EnvController().Class_Initialize();
    model::EnvSeigyo().Class_Initialize();
    model::EnvKeisoku().Class_Initialize();
    model::GraphicAxisCtl().Class_Initialize();
    stage::ClearDeviceObjects();
    for (int i = 1; i <= 8; ++i)
        comm::RSobj(i)->Class_Initialize();
    for (int i = 0; i <= 30; ++i)
        comm::GPobj(i)->Class_Initialize();
    for (int i = 1; i <= 8; ++i)
        comm::USBobj(i)->Class_Initialize();
    comm::InitCommObj();
    comm::InitRS232CControls(view.MSComm1());
    view.clearListViewUse();
    model::Del_ExeProc(0, 0);
    model::Del_VellTbl(0, 0);
    model::ResetRunSettings();
    view::ClearPlan();
}

void DspLoadedSettings(MainView &view) {
    model::RunSettings &rs = RunSet();
    const QString outputFile = rs.OutputFile;
    view.setComboFuncMainIndex(rs.KeisokuType);
    view.DspDevList();
    view.DspDevCnt();
    view.HideUseInfo();
    view.setFrameInfoVisible(3, true);
    // A format no option button stands for is taken as no output, so the refresh completes.
    if (rs.OutputFormat < 0 || rs.OutputFormat > 2)
        rs.OutputFormat = 0;
    view.setOptionForm(rs.OutputFormat);
    rs.OutputFile = outputFile;
    view.setTextFile(outputFile);
    view.setNextUseDefaults(2, 0);
    view.DspUseList();
    if (rs.Mes_Mode != 1 && rs.Mes_Mode != 2)
        rs.Mes_Mode = 1;
    view.setComboFuncIndex(rs.Mes_Mode == 2 ? 2 : (rs.Mes_VellLink ? 1 : 0));
    if (rs.Mes_Cnt < 1)
        rs.Mes_Cnt = 1;
    view.DspMesCnt();
    if (view.SSTab1Tab() == 2)
        view.ReadyExcelMeasTab();
    view.focusCommandEnd();
}

bool RefuseWhileInUse() {
    // Both are asked, as the operator may have both open.
    const bool ports = comm::IsAnyPortBusy();
    const bool screens = model::IsAnyStageFormOpen();
    if (!ports && !screens)
        return false;
    Dialogs::MsgBox(
        model::jpOrEn("ステージ操作画面またはターミナルが使用中のため初期化できません。", 1047),
        MsgIcon::Critical, MsgButtons::OK, AppTitle());
    return true;
}

namespace {

// Every check that can refuse a setup, in the order the load makes them, with their messages;
// nothing of the live setup is touched. True when the setup may be taken over.
bool acceptSetup(const SetupTables &setup) {
    bool usable = true;
    // A damaged file (a controller whose environment number is out of range) is a load
    // error, not a silent end of the load.
    if (!loadStep("CheckUsableController", [&] { usable = CheckUsableController(setup); }))
        return false;
    if (!usable) {
        Dialogs::MsgBox(model::jpOrEn("使用できない機器があるため読み込めません。", 1112),
                        MsgIcon::Exclamation, MsgButtons::OK, AppTitle());
        return false;
    }
    // A port setting the serial control refuses ends the load here, not after the setup it
    // would replace is gone.
    if (!loadStep("SetMSComm", [&] { CheckSerialSettings(setup); }))
        return false;
    // The automatic test looks up the environment entry of every device it tests: a device
    // without one is found here, not after the ports of the previous setup were closed.
    return loadStep("OpenAllDevice", [&] { CheckDeviceTests(setup); });
}

// The serial settings to the controls, the automatic test and the refresh of the window, for
// the setup just taken over; each step runs whatever came of the one before.
bool bringUpSetup(MainView &view) {
    return loadStep("SetMSComm", [] { comm::RS232CSettings::SetMSComm(); }) &
           loadStep("OpenAllDevice", [&] { OpenAllDevice(view); }) &
           loadStep("DspLoadedSettings", [&] { DspLoadedSettings(view); });
}

} // namespace

bool LoadSetupFile(const QString &path, MainView &view, bool clearFirst) {
    if (RefuseWhileInUse())
        return false;
    // The file is read whole, and checked, before anything of the current setup goes: a file
    // that fails to read or is refused leaves the setup, its open ports, the window and the
    // remembered file exactly as they were.
    const auto setup = StageSetFile(path);
    if (!setup || !acceptSetup(TablesOf(*setup))) {
        // At start-up the window has shown no setup yet: the empty one of a fresh start goes
        // through the rest of the load as an empty file would, so the window shows it, whether
        // the file could not be read or was refused.
        if (!clearFirst && acceptSetup(LiveTables()))
            bringUpSetup(view);
        return false;
    }
    if (clearFirst)
        step([&] { ClearAllDevice(view); });
    ApplySetFile(*setup);
    // From here the file's setup is the live one: the next save proposes its file.
    Remembered().SetFileTitle = QFileInfo(path).fileName();
    Remembered().SetFilePath = path;
    return bringUpSetup(view);
}

void Mnu_File_Save_Click(MainView &view) {
    bool cancel = false;
    view.TextCnt_Validate(cancel);
    RememberedFiles &f = Remembered();
    const QString path =
        Dialogs::GetSaveFileName(model::jpOrEn("設定ファイルの保存", 102),
                                 folderOf(f.SetFilePath) + f.SetFileTitle, settingsFilter());
    if (path.isEmpty())
        return;
    if (WriteSetFile(path)) {
        f.SetFileTitle = QFileInfo(path).fileName();
        f.SetFilePath = path;
    }
}

void Mnu_File_Load_Click(MainView &view) {
    if (RefuseWhileInUse())
        return;
    RememberedFiles &f = Remembered();
    const QString path =
        Dialogs::GetOpenFileName(model::jpOrEn("設定ファイルの読込", 103),
                                 folderOf(f.SetFilePath) + f.SetFileTitle, settingsFilter());
    if (path.isEmpty())
        return;
    view.setBusyPointer(true);
    view.setSSTab1Tab(0);
    LoadSetupFile(path, view, true);
    view.setBusyPointer(false);
}

void Mnu_DeviceFile_Save_Click(MainView &view) {
    bool cancel = false;
    view.TextCnt_Validate(cancel);
    const short devNo = view.SelDevNo();
    if (devNo < 1) {
        Dialogs::MsgBox(
            model::jpOrEn("保存する装置を選択してください。", "Choose the device to save."),
            MsgIcon::Exclamation, MsgButtons::OK, AppTitle());
        return;
    }
    RememberedFiles &f = Remembered();
    const QString path =
        Dialogs::GetSaveFileName(model::jpOrEn("装置ファイルの保存", "Save Device File As..."),
                                 folderOf(f.DevFilePath) + f.DevFileTitle, deviceFilter());
    if (path.isEmpty())
        return;
    WriteDeviceFile(path, devNo);
    f.DevFileTitle = QFileInfo(path).fileName();
    f.DevFilePath = path;
}

void Mnu_DeviceFile_Load_Click(MainView &view) {
    const auto refuseFull = [] {
        Dialogs::MsgBox(
            model::jpOrEn("これ以上機器を追加できません。", "Can not add the Device more."),
            MsgIcon::Critical, MsgButtons::OK, AppTitle());
    };
    if (view.ListView1Count() >= 32) {
        refuseFull();
        return;
    }
    RememberedFiles &f = Remembered();
    const QString path =
        Dialogs::GetOpenFileName(model::jpOrEn("装置ファイルの読込", "Load Device File"),
                                 folderOf(f.DevFilePath) + f.DevFileTitle, deviceFilter());
    if (path.isEmpty())
        return;
    if (path.right(4).compare(QLatin1String(".wzv"), Qt::CaseInsensitive) != 0) {
        Dialogs::MsgBox(model::jpOrEn("装置ファイルの形式が正しくありません",
                                      "The form of a device file is not right."),
                        MsgIcon::Critical, MsgButtons::OK, AppTitle());
        return;
    }
    f.DevFileTitle = QFileInfo(path).fileName();
    f.DevFilePath = path;

    model::DevListClass &list = model::DeviceList();
    const int n = list.Get_DevList();
    if (n == 0) {
        refuseFull();
        return;
    }
    if (!ReadDeviceFile(path, n))
        return;
    step([] { comm::RS232CSettings::SetMSComm(); });
    step([&] {
        if (const auto io = comm::GetCommObj(list.Dev_IF(n), list.Dev_No(n)))
            list.setDev_State(n, io->IO_Open_State() ? 1 : 0);
    });
    step([&] { model::Set_DevStateByPort(list.Dev_IF(n), list.Dev_No(n), list.Dev_State(n)); });
    step([&] { stage::CreateControllerObj(n); });
    step([&] { view.addListView1Row(list.Dev_kind(n)); });
    step([&] {
        const int rows = view.ListView1Count();
        for (int i = 1; i <= rows; ++i)
            view.DspDevListItem(static_cast<short>(i));
    });
    step([&] { view.DspDevCnt(); });
}

} // namespace quenlo::files
