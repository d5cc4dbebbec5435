// The device registration tab's buttons: add, delete and initialize devices, their settings,
// their stage screens and terminals.
#include "comm/StdCommModule.h"
#include "files/FileCommands.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/Plan.h"
#include "model/SystemInfo.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"
#include "ui/main/MainForm.h"
#include "ui/setup/DeviceAddDialog.h"
#include "ui/setup/DeviceSetDialog.h"
#include "ui/setup/TerminalForm.h"
#include "ui/stage_screens/AxisCtlForm.h"
#include "ui/stage_screens/GraphicAxisCtlForm.h"

#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace quenlo::ui {

using model::DeviceList;
using model::DevListClass;
using platform::Dialogs;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

using model::jpOrEn;

// A new environment entry of a device kind.
short newEnvironment(short kind) {
    switch (kind) {
    case 1:
        return short(model::EnvController().Get_Num());
    case 2:
        return short(model::EnvKeisoku().Get_Num());
    default:
        return short(model::EnvSeigyo().Get_Num());
    }
}

} // namespace

void MainForm::connectDeviceTab() {
    connect(CommandAdd, &QPushButton::clicked, this, &MainForm::CommandAdd_Click);
    connect(CommandDel, &QPushButton::clicked, this, &MainForm::CommandDel_Click);
    connect(CommandClear, &QPushButton::clicked, this, &MainForm::CommandClear_Click);
    connect(CommandSet, &QPushButton::clicked, this, &MainForm::CommandSet_Click);
    connect(CommandCtl, &QPushButton::clicked, this, &MainForm::CommandCtl_Click);
    connect(CommandTerm, &QPushButton::clicked, this, &MainForm::CommandTerm_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        ListView1_ItemClick(item);
        ListView1_DblClick();
    });
}

void MainForm::ListView1_ItemClick(QTreeWidgetItem *Item) {
    selDevNo_ = short(ListView1->indexOfTopLevelItem(Item) + 1);
}

void MainForm::ListView1_DblClick() {
    CommandSet_Click();
}

bool MainForm::IsDeviceInUse(short n) {
    for (int k = 1; k <= 3; ++k) {
        const model::ExePosition &pos = model::ExeProc(k);
        for (int i = 1; i <= pos.Exe_Cnt; ++i)
            if (pos.Exe_Tbl(i) == n)
                return true;
    }
    const model::PlanRecord &plan = model::Plan();
    for (int i = 0; i < plan.MTsCount && i < model::PlanRecord::kTools; ++i)
        if (plan.MT[size_t(i)].DevIx == n)
            return true;
    for (int i = 0; i < plan.AxesCount && i < model::PlanRecord::kColumns; ++i)
        if (plan.Axis[size_t(i)].DevIx == n)
            return true;
    return plan.MarkDevice == n;
}

void MainForm::CommandAdd_Click() {
    DevListClass &list = DeviceList();
    if (ListView1->topLevelItemCount() >= DevListClass::kCount || list.Get_DevList() == 0) {
        Dialogs::MsgBox(jpOrEn("これ以上機器を追加できません。", 1038), MsgIcon::Critical);
        return;
    }
    short kind = -1;
    {
        setup::DeviceAddDialog dialog(this);
        dialog.exec();
        kind = dialog.Set_Device();
    }
    if (kind >= 1 && kind <= 3) {
        addListView1Row(kind);
        const int n = list.Get_DevList();
        list.setEnable(n, true);
        list.setDev_Name(n, ListView1->topLevelItem(ListView1->topLevelItemCount() - 1)->text(0));
        list.setDev_kind(n, kind);
        list.setDev_State(n, 0);
        list.setDev_Env(n, newEnvironment(kind));
    }
    DspDevCnt();
}

void MainForm::CommandDel_Click() {
    const int rows = ListView1->topLevelItemCount();
    if (rows == 0 || selDevNo_ == 0)
        return;
    if (Dialogs::MsgBox(jpOrEn("削除しますか？", 1001), MsgIcon::Exclamation,
                        MsgButtons::OKCancel) != MsgResult::OK)
        return;
    // Any open stage screen or terminal refuses it: they hold device numbers and objects.
    if (comm::IsAnyPortBusy() || model::IsAnyStageFormOpen()) {
        Dialogs::MsgBox(
            jpOrEn("ステージ操作画面またはターミナルが使用中のため削除できません。", 1040),
            MsgIcon::Critical);
        return;
    }
    const short n = selDevNo_;
    if (IsDeviceInUse(n)) {
        Dialogs::MsgBox(jpOrEn("機器が使用中のため削除できません。", 1041), MsgIcon::Critical);
        return;
    }
    DevListClass &list = DeviceList();
    if (list.Dev_State(n) == 1) {
        // The port closes even when other devices share it; they turn "Disable" with it.
        if (const auto io = comm::FindCommObj(list.Dev_IF(n), list.Dev_No(n)))
            io->WZIOClose();
        model::Set_DevStateByPort(list.Dev_IF(n), list.Dev_No(n), 0);
    }
    if (list.Dev_kind(n) == 1) {
        const int env = list.Dev_Env(n);
        if (env >= 1 && env <= stage::kControllerEnvs) {
            stage::CtlObj().release(env);
            stage::ReleaseAxisCtlObjects(env);
        }
    }
    model::Renum_ExeProc(n);
    list.Del_DevList(n, rows);
    short deleted = n;
    model::RenumberPlanDevice(deleted);
    delete ListView1->takeTopLevelItem(n - 1);
    for (int i = 1; i <= ListView1->topLevelItemCount(); ++i)
        DspDevListItem(short(i));
    selDevNo_ = 0;
    ListView1->setCurrentItem(nullptr);
    ListView1->clearSelection();
    DspDevCnt();
}

void MainForm::CommandClear_Click() {
    if (ListView1->topLevelItemCount() == 0)
        return;
    if (Dialogs::MsgBox(jpOrEn("初期化しますか？", 1002), MsgIcon::Exclamation,
                        MsgButtons::OKCancel) != MsgResult::OK)
        return;
    // Closing the ports and freeing the objects would pull them from under an open stage
    // screen or terminal.
    if (files::RefuseWhileInUse())
        return;
    const model::PlanRecord &plan = model::Plan();
    bool used = plan.MTsCount != 0 || plan.MarkDevice != -1;
    for (const model::PlanColumn &c : plan.Axis)
        used = used || c.DevIx != -1;
    for (int k = 1; k <= 3; ++k)
        used = used || model::ExeProc(k).Exe_Cnt != 0;
    if (used) {
        Dialogs::MsgBox(jpOrEn("機器が使用中のため初期化できません。", 1037), MsgIcon::Critical);
        return;
    }
    // The program tab's clear has nothing to do here: the procedure is empty.
    for (int i = 1; i <= 8; ++i)
        comm::RSobj(i)->WZIOClose();
    for (int i = 0; i <= 30; ++i)
        comm::GPobj(i)->WZIOClose();
    for (int i = 1; i <= 8; ++i)
        comm::USBobj(i)->WZIOClose();
    ListView1->clear();
    selDevNo_ = 0;
    // The interface objects keep their settings.
    DeviceList().Class_Initialize();
    model::EnvController().Class_Initialize();
    model::EnvSeigyo().Class_Initialize();
    model::EnvKeisoku().Class_Initialize();
    model::GraphicAxisCtl().Class_Initialize();
    stage::ClearDeviceObjects();
    DspDevCnt();
}

void MainForm::CommandSet_Click() {
    if (ListView1->topLevelItemCount() == 0 || selDevNo_ == 0)
        return;
    const short n = selDevNo_;
    DevListClass &list = DeviceList();
    setup::DeviceSetDialog dialog(this);
    dialog.setDev_Num(n);
    dialog.setSetEnable(false);
    if (IsDeviceInUse(n))
        dialog.setSetEnable(true);
    // A controller's entry is kept aside: the dialog changes it before OK (a new model takes
    // its defaults at once), and Cancel puts it back.
    const int env = list.Dev_Env(n);
    std::unique_ptr<model::EnvControllerClass> backup;
    if (list.Dev_kind(n) == 1 && env >= 1 && env <= model::EnvControllerClass::kCount) {
        backup = std::make_unique<model::EnvControllerClass>();
        model::CopyEnvController(*backup, 1, model::EnvController(), env);
    }
    dialog.exec();
    if (dialog.Answer())
        model::Set_DevStateByPort(list.Dev_IF(n), list.Dev_No(n), list.Dev_State(n));
    else if (backup)
        model::CopyEnvController(model::EnvController(), env, *backup, 1);
    // A test in the dialog may have changed the state of any device, confirmed or not.
    for (int i = 1; i <= ListView1->topLevelItemCount(); ++i)
        DspDevListItem(short(i));
    ListView1->setFocus();
    DspDevCnt();
}

void MainForm::CommandCtl_Click() {
    if (ListView1->topLevelItemCount() == 0 || selDevNo_ == 0)
        return;
    const short n = selDevNo_;
    const DevListClass &list = DeviceList();
    if (list.Dev_State(n) != 1) {
        Dialogs::MsgBox(jpOrEn("通信が接続状態ではありません。", 1039), MsgIcon::Critical);
        return;
    }
    if (list.Dev_kind(n) != 1 || model::StageFormOpen(n) || list.Dev_Vell(n) == 0)
        return;
    // A controller whose code has no driver has no objects to drive.
    const int env = list.Dev_Env(n);
    if (env < 1 || env > stage::kControllerEnvs || !stage::CtlObj().driver(env))
        return;
    openStageScreen(n);
}

void MainForm::CommandTerm_Click() {
    if (ListView1->topLevelItemCount() == 0 || selDevNo_ == 0)
        return;
    const short n = selDevNo_;
    const DevListClass &list = DeviceList();
    if (list.Dev_State(n) != 1) {
        Dialogs::MsgBox(jpOrEn("通信が接続されていません。", 1039), MsgIcon::Critical);
        return;
    }
    const short iface = list.Dev_IF(n);
    const short no = list.Dev_No(n);
    if (iface == 3 && model::Get_OSName() == QStringLiteral("95")) {
        Dialogs::MsgBox(jpOrEn("このOSではUSBは使用できません。", 1042), MsgIcon::Critical);
        return;
    }
    if (!comm::FindCommObj(iface, no))
        return;
    const bool busy = iface == 1   ? comm::RSTermBusy(no)
                      : iface == 2 ? comm::GPTermBusy(no)
                                   : comm::USBTermBusy(no);
    if (busy) {
        Dialogs::MsgBox(jpOrEn("起動済みです", 1043), MsgIcon::Exclamation);
        return;
    }
    openTerminal(n);
}

void MainForm::openStageScreen(short n) {
    // The screen sets the controller's stage-window flag as it opens and clears it when it
    // closes, so a screen that never opens leaves no device locked.
    if (!model::GraphicAxisCtl().AxisCtlType(DeviceList().Dev_Env(n))) {
        AxisCtlForm::Open(n);
        return;
    }
    // One graphic screen at a time: while it is open for a controller it is raised instead.
    GraphicAxisCtlForm::Open(n);
}

void MainForm::openTerminal(short n) {
    // Modeless, on the port's interface object; the port's terminal flag is set as it opens
    // and cleared when it closes.
    TerminalForm::OpenForDevice(n);
}

} // namespace quenlo::ui
