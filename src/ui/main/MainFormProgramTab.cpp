// The program-instructed tab of the main window: the execution-procedure list with its
// information frames and commands, the entry into the tab, and START and STOP of a run.
#include "ui/main/MainForm.h"

#include "comm/StdCommModule.h"
#include "measure/ExcelRun.h"
#include "measure/MeasCycle.h"
#include "measure/ProgramRun.h"
#include "model/Decimal.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "model/NumberText.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/forms/VbColor.h"
#include "stage/AxisCtlClass.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"
#include "ui/main/DeviceUseDialog.h"
#include "ui/setup/EnvDialog.h"
#include "ui/setup/ShowDevEnvDialog.h"
#include "view/PlanCommands.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <exception>
#include <optional>
#include <set>

namespace quenlo::ui {

using model::JapaneseMode;
using model::TextTable;
using platform::Dialogs;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

using model::jpOrEn;

// One dialog serves every Add; it keeps the position and wait chosen last.
DeviceUseDialog *useDialog(QWidget *parent) {
    // The QPointer turns null when Qt destroys the dialog along with its parent, so the next call
    // builds a new one instead of returning a dead pointer. The parent argument counts only on a
    // call that builds the dialog.
    static QPointer<DeviceUseDialog> dialog;
    if (!dialog)
        dialog = new DeviceUseDialog(parent);
    return dialog;
}

// The colour is packed blue, green, red from the high byte down: 0x00FF00 is green, and 0x0080FF
// is red 255 with green 128, an orange. The lamp shows it only because buildProgramTab turned on
// autoFillBackground; without that the Window colour of a label is not painted.
void setLamp(QLabel *lamp, uint32_t bgr) {
    QPalette pal = lamp->palette();
    pal.setColor(QPalette::Window, platform::fromBgr(bgr));
    lamp->setPalette(pal);
}

// A unit matches either by its fixed spelling or by the current wording of text table entries 195
// and 590, so a unit stored in either form is recognised. nm counts only when the caller asks for
// it.
bool isPitchUnit(const QString &unit, bool nmToo) {
    return unit == QStringLiteral("μｍ") || unit == QStringLiteral("度") ||
           unit == TextTable(195) || unit == TextTable(590) ||
           (nmToo && unit == QStringLiteral("nm"));
}

// Tells whether the pitch is a whole number of pulses. The division is done in decimal because
// binary doubles would spoil it: 0.3 / 0.1 gives 2.9999999999999996 as doubles but 3 as decimals.
bool pitchIsMultiple(double pitch, double pulseRate) {
    // A travel per pulse of 0 (only a loaded file can hold it) makes no pitch a multiple.
    if (pulseRate == 0)
        return false;
    try {
        const model::Decimal q =
            model::Decimal::fromDouble(pitch) / model::Decimal::fromDouble(pulseRate);
        // Whole means that the printed quotient has neither a decimal point nor a negative
        // exponent. A pitch of 0.3 at 0.1 per pulse prints 3 and passes; 0.25 at 0.1 prints 2.5
        // and fails. The exponent test catches a tiny quotient printed without a point, such as
        // 1E-05, and toUpper lets it match either case of the letter.
        const QString text = model::NumberToText(q.toDouble()).toUpper();
        return !text.contains(u'.') && !text.contains(QStringLiteral("E-"));
    } catch (const std::exception &) {
        // A value that the decimal conversion or the division rejects with an exception counts as
        // not a multiple, so CheckMovePitch reports the axis instead of letting the exception out
        // of a click handler.
        return false;
    }
}

// Use-list row `row` as the execution procedure holds it: procedure k, entry i, device dev.
// Empty when the row stands for no entry.
struct UseEntry {
    int k, i, dev;
};
std::optional<UseEntry> useEntryOf(int row) {
    // The flag picks which half of the pair comes back: true gives the procedure, false the entry
    // within it. Both count from 1, so a 0 in either means that there is nothing to read from the
    // tables.
    const int k = measure::GetExeProcIndex(row, true);
    const int i = measure::GetExeProcIndex(row, false);
    if (k == 0 || i == 0)
        return std::nullopt;
    return UseEntry{k, i, model::ExeProc(k).Exe_Tbl(i)};
}

// Asks `question`; false when the operator cancels, and when a stage screen or terminal is
// open, which `refusal` then tells: they hold device numbers the list may lose.
bool confirmWhileIdle(const QString &question, const QString &refusal) {
    if (Dialogs::MsgBox(question, MsgIcon::Exclamation, MsgButtons::OKCancel) == MsgResult::Cancel)
        return false;
    // The ports and screens are tested after the answer, so the test sees the state at the moment
    // the caller goes on to change the tables, not the state when the question opened.
    if (comm::IsAnyPortBusy() || model::IsAnyStageFormOpen()) {
        Dialogs::MsgBox(refusal, MsgIcon::Critical);
        return false;
    }
    return true;
}

} // namespace

// Needs the widgets, the menu actions and Timer1 to exist, so it has to run after buildMenus and
// buildTabs. Call it once: a second call would connect the buttons again and run their handlers
// twice per click.
void MainForm::connectProgramTab() {
    connect(AddCommand, &QPushButton::clicked, this, &MainForm::AddCommand_Click);
    connect(DelCommand, &QPushButton::clicked, this, &MainForm::DelCommand_Click);
    connect(ClearCommand, &QPushButton::clicked, this, &MainForm::ClearCommand_Click);
    connect(CommandEnv, &QPushButton::clicked, this, &MainForm::CommandEnv_Click);
    connect(CommandStage, &QPushButton::clicked, this, &MainForm::CommandStage_Click);
    connect(CommandRefFile, &QPushButton::clicked, this, &MainForm::CommandRefFile_Click);
    // List rows are passed on counted from 1, one more than the Qt index, which leaves 0 free to
    // mean that nothing is selected.
    connect(ListViewUse, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        ListViewUse_ItemClick(ListViewUse->indexOfTopLevelItem(item) + 1);
    });
    // No row is passed here: the first click of a double click has already gone through
    // itemClicked and set SelUseRow, which CommandEnv_Click reads.
    connect(ListViewUse, &QTreeWidget::itemDoubleClicked, this, [this] { CommandEnv_Click(); });
    connect(StartMes, &QPushButton::clicked, this, &MainForm::StartMes_Click);
    connect(StopMes, &QPushButton::clicked, this, &MainForm::StopMes_Click);
    connect(Mnu_Env, &QAction::triggered, this, &MainForm::Mnu_Env_Click);
    Timer1->setInterval(500);
    // Drops an earlier connection of the timer to this window, so that one tick runs Timer1_Timer
    // once. Two calls per tick would flip BlinkPhase twice and the label would stop blinking.
    disconnect(Timer1, &QTimer::timeout, this, nullptr);
    connect(Timer1, &QTimer::timeout, this, &MainForm::Timer1_Timer);
}

// --- The list and its information frames ----------------------------------------------------

void MainForm::refreshUseList() {
    clearListViewUse();
    DspUseList();
    HideUseInfo();
    FrameInfo[3]->show();
    // The selection is a row number, and after a rebuild the same number can stand for another
    // entry. It is therefore dropped, and frame 3, the one without a device, takes the place of
    // the details.
    SelUseRow = 0;
}

// Returns false in one case only: the operator agreed to the reset but a port or stage screen was
// in use. ProgConnectCheck is a one-time request for the connection question and is cleared on
// every path out.
bool MainForm::enterProgramTab() {
    Mnu_DeviceFile_Save->setEnabled(false);
    Mnu_DeviceFile_Load->setEnabled(false);
    if (ProgConnectCheck && model::IsExeProcConnected())
        ProgConnectCheck = false;
    if (ProgConnectCheck) {
        const MsgResult answer = Dialogs::MsgBox(
            jpOrEn("通信接続していない機器があります。", 1045) + QStringLiteral("\r\n") +
                jpOrEn("ﾌﾟﾛｸﾞﾗﾑ指示計測の設定を初期化しますか？", 1046),
            MsgIcon::Exclamation, MsgButtons::YesNo);
        // Answering No keeps the procedure as it is and still enters the tab; a device that cannot
        // communicate is then caught by startProgramMeasurement.
        if (answer == MsgResult::Yes) {
            const bool portBusy = comm::IsAnyPortBusy();
            const bool stageOpen = model::IsAnyStageFormOpen();
            if (portBusy || stageOpen) {
                Dialogs::MsgBox(
                    jpOrEn("ステージ操作画面またはターミナルが使用中のため初期化できません。",
                           1047),
                    MsgIcon::Critical);
                ProgConnectCheck = false;
                return false;
            }
            clearListViewUse();
            HideUseInfo();
            FrameInfo[3]->show();
            SelUseRow = 0;
            // Zeros for both arguments clear the whole table, where CheckDelUse passes the numbers
            // of a single entry. Both tables are cleared together because a controller in position
            // 2 has an entry in each.
            model::Del_ExeProc(0, 0);
            model::Del_VellTbl(0, 0);
        }
    }
    ProgConnectCheck = false;
    refreshUseList();
    return true;
}

void MainForm::ListViewUse_ItemClick(int row) {
    SelUseRow = short(row);
    DspUseInfo();
}

// The frames are hidden first, so a row without an entry, or a device of an unknown kind, leaves
// no details of the previously chosen device on show.
void MainForm::DspUseInfo() {
    HideUseInfo();
    const std::optional<UseEntry> entry = useEntryOf(SelUseRow);
    if (!entry)
        return;
    const auto [k, i, dev] = *entry;
    const model::DevListClass &list = model::DeviceList();
    const int kind = list.Dev_kind(dev);
    const int env = list.Dev_Env(dev);
    // The kind also selects the frame: 1 controller, 2 measuring instrument and 3 control device
    // use FrameInfo[0] to FrameInfo[2]. This test keeps the index kind - 1 used below within those
    // three.
    if (kind < 1 || kind > 3)
        return;
    if (kind == 2) {
        const model::EnvKeisokuClass &m = model::EnvKeisoku();
        TextSokutei->setText(m.Wrt_Str(env));
        TextReTryNum->setText(QString::number(m.Retry_Num(env)));
        TextReTryS->setText(QString::number(m.Retry_Interval(env)));
        TextDummy->setText(QString::number(m.Dummy_Num(env)));
        TextDataDiv->setText(QString::number(m.Data_Div(env)));
        TextDataEdit->setText(m.Edit_Enable(env) ? jpOrEn("する", 140) : jpOrEn("しない", 141));
        TextEditStart->setText(QString::number(m.Edit_Start(env)));
        TextEditLength->setText(QString::number(m.Edit_Length(env)));
    } else if (kind == 3) {
        const model::EnvSeigyoClass &c = model::EnvSeigyo();
        TextSeigyo->setText(c.Wrt_Str(env));
        TextKakunin->setText(c.Red_Str(env));
        TextTaiki->setText(QString::number(c.Wait_Time(env)));
    } else {
        const model::EnvControllerClass &e = model::EnvController();
        const int type = e.ControllerType(env);
        // Controllers of types 50 to 53 show MinSpeed alone as a plain number, for example 3. The
        // others show three speeds in one text: 500, 5000 and 200 become S500F5000R200.
        const bool speedIndex = type >= 50 && type <= 53;
        // A double, because the product soon leaves the integer range: four axes with 2147483647
        // points each give 2 to the power 124, about 2.13E+37. Adding 1.0 below likewise keeps the
        // sum in floating point.
        double points = 1;
        int connected = 0;
        for (int a = 1; a <= 4; ++a) {
            if (!e.Connect(env, a)) {
                const QString none(15, u'-');
                TextSpeed[a - 1]->setText(none);
                // Clears the tool tip too, or the speed of the device shown before would still
                // appear over the dashes.
                TextSpeed[a - 1]->setToolTip(QString());
                TextMove[a - 1]->setText(none);
                TextPitch[a - 1]->setText(none);
                continue;
            }
            ++connected;
            const QString speed = speedIndex ? QString::number(e.MinSpeed(env, a))
                                             : QStringLiteral("S%1F%2R%3")
                                                   .arg(e.MinSpeed(env, a))
                                                   .arg(e.MaxSpeed(env, a))
                                                   .arg(e.RateSpeed(env, a));
            // The box keeps room for the speeds a controller page accepts; a settings file can
            // hold any 32-bit speed, and room for the widest would widen the window. The start
            // of a longer text shows, and its tool tip shows the whole of it.
            TextSpeed[a - 1]->setText(speed);
            TextSpeed[a - 1]->setToolTip(speed);
            TextSpeed[a - 1]->setCursorPosition(0);
            TextMove[a - 1]->setText(model::NumberToText(e.Dist(env, a)));
            TextPitch[a - 1]->setText(model::NumberToText(e.Pitch(env, a)));
            if (e.ExePoint(env, a) != 0)
                points *= e.ExePoint(env, a) + 1.0;
        }
        // Position 2 shows the product of the points plus one over the connected axes; the other
        // positions show how many axes are connected. With two axes connected and 4 and 9 points,
        // position 2 shows 5 * 10 = 50 and positions 1 and 3 show 2.
        TextMesNum->setText(model::NumberToText(k == 2 ? points : double(connected)));
        static const std::set<int> trgTypes{6, 7, 9, 10, 11, 15, 24, 60, 61};
        const bool trg = trgTypes.contains(type);
        // The lamps and the I/O value are refreshed only for the types that show them. For other
        // types they keep old values, which stay out of sight with the hidden frame.
        FrameTrgIO->setVisible(trg);
        if (trg) {
            setLamp(ShapeTrg, e.Trigger(env) ? 0x00FF00 : 0x0080FF);
            setLamp(ShapeIO, e.IOsign(env) != 0 ? 0x00FF00 : 0x0080FF);
            TextIO->setText(QString::number(e.IOsign(env)));
        }
    }
    FrameInfo[kind - 1]->setTitle(list.Dev_Name(dev));
    FrameInfo[kind - 1]->show();
}

// --- Commands of the list ----------------------------------------------------------------

void MainForm::AddCommand_Click() {
    DeviceUseDialog *dialog = useDialog(this);
    dialog->setExePosition(LastExePosition);
    dialog->setInterval(LastInterval);
    dialog->showModal();
    // The position and wait are read back whether or not a device was chosen, so they are offered
    // again at the next Add.
    LastExePosition = dialog->ExePosition();
    LastInterval = dialog->Interval();
    const int dev = dialog->SelDevListNo();
    if (dev != 0) {
        const int k = LastExePosition;
        model::ExePosition &pos = model::ExeProc(k);
        // A controller in position 2 is entered twice: in the execution procedure and in the step
        // table. CheckDelUse has to remove both entries again.
        const bool stepEntry = k == 2 && model::DeviceList().Dev_kind(dev) == 1;
        // A full position or step table refuses the entry before anything is written.
        if (pos.Exe_Cnt >= model::ExePosition::kEntries || (stepEntry && model::Vell_Cnt() >= 32)) {
            Dialogs::MsgBox(JapaneseMode() ? QStringLiteral("これ以上追加できません。")
                                           : QStringLiteral("No more entries can be added."),
                            MsgIcon::Critical);
        } else {
            // The tables count from 1, so the new entry goes to count + 1 and the count is raised
            // only once the entry is filled. With Exe_Cnt at 3, entry 4 is written and the count
            // then becomes 4.
            pos.Exe_Tbl(pos.Exe_Cnt + 1) = short(dev);
            pos.Exe_Wait(pos.Exe_Cnt + 1) = LastInterval;
            ++pos.Exe_Cnt;
            if (stepEntry) {
                model::Vell_Tbl(model::Vell_Cnt() + 1) = short(dev);
                model::Vell_Stat(model::Vell_Cnt() + 1) = 0;
                ++model::Vell_Cnt();
            }
        }
    }
    // The rows are rebuilt from the tables, which keeps them in position order.
    refreshUseList();
}

// Removes the entry behind a row from the tables only; the caller takes the row out of the list,
// and must not do so when this returns false.
bool MainForm::CheckDelUse(int row) {
    const int k = measure::GetExeProcIndex(row, true);
    const int i = measure::GetExeProcIndex(row, false);
    if (k == 0 || i == 0) {
        Dialogs::MsgBox(jpOrEn("削除できません。", 1058), MsgIcon::Critical);
        return false;
    }
    if (k == 2) {
        // The step entry is looked up and deleted first, while the row still stands for this
        // entry; after Del_ExeProc the same row number would belong to the entry that follows. An
        // index of 0 means no step entry and must not reach Del_VellTbl, because 0, 0 there clears
        // the whole table.
        const int v = measure::GetVellIndex(row);
        if (v != 0)
            model::Del_VellTbl(v, 0);
    }
    model::Del_ExeProc(k, i);
    return true;
}

void MainForm::DelCommand_Click() {
    if (SelUseRow == 0)
        return;
    if (!confirmWhileIdle(
            jpOrEn("削除しますか？", 1001),
            jpOrEn("ステージ操作画面またはターミナルが使用中のため削除できません。", 1040)))
        return;
    if (!CheckDelUse(SelUseRow))
        return;
    // takeTopLevelItem hands ownership of the item to the caller, hence the delete. The rows below
    // move up by one, as their entries do in the tables, so no rebuild is needed.
    delete ListViewUse->takeTopLevelItem(SelUseRow - 1);
    HideUseInfo();
    FrameInfo[3]->show();
    // With no row selected, pressing the button again does nothing until the operator clicks
    // another row.
    SelUseRow = 0;
}

void MainForm::ClearCommand_Click() {
    if (ListViewUse->topLevelItemCount() == 0)
        return;
    if (!confirmWhileIdle(
            jpOrEn("初期化しますか？", 1002),
            jpOrEn("ステージ操作画面またはターミナルが使用中のため初期化できません。", 1047)))
        return;
    clearListViewUse();
    HideUseInfo();
    FrameInfo[3]->show();
    SelUseRow = 0;
    model::Del_ExeProc(0, 0);
    model::Del_VellTbl(0, 0);
}

void MainForm::CommandEnv_Click() {
    if (ListViewUse->topLevelItemCount() == 0 || SelUseRow == 0)
        return;
    const std::optional<UseEntry> entry = useEntryOf(SelUseRow);
    if (!entry)
        return;
    const auto [k, i, dev] = *entry;
    setup::ShowDevEnvDialog(short(dev), true, short(k), short(i), this);
    if (model::DeviceList().Dev_kind(dev) == 1) {
        const int env = model::DeviceList().Dev_Env(dev);
        // The axis objects of a controller carry its device number, which is set again after the
        // dialog closes. Slots run from 0 to 3, unlike the axis numbers 1 to 4 used elsewhere
        // here, and a slot without an object is skipped.
        for (int slot = 0; slot < 4; ++slot)
            if (const auto &axis = stage::AxisCtlObj(env, slot))
                axis->setDevListNo(dev);
    }
    refreshUseList();
    ListViewUse->setFocus();
}

void MainForm::CommandStage_Click() {
    if (ListViewUse->topLevelItemCount() == 0 || SelUseRow == 0)
        return;
    const std::optional<UseEntry> entry = useEntryOf(SelUseRow);
    if (!entry)
        return;
    const int dev = entry->dev;
    const model::DevListClass &list = model::DeviceList();
    if (list.Dev_kind(dev) != 1) {
        Dialogs::MsgBox(jpOrEn("選択された機器はコントローラではありません。", 1050),
                        MsgIcon::Critical);
        return;
    }
    // States 0 and 2 both count as not connected; any other state lets the screen open.
    if (list.Dev_State(dev) == 0 || list.Dev_State(dev) == 2) {
        Dialogs::MsgBox(jpOrEn("通信が接続状態ではありません。", 1039), MsgIcon::Critical);
        return;
    }
    // An open screen for this device, or a Dev_Vell of 0, ends the command without a message.
    if (model::StageFormOpen(dev) || list.Dev_Vell(dev) == 0)
        return;
    // A controller whose code has no driver has no objects to drive.
    const int env = list.Dev_Env(dev);
    // The range is tested first, so driver() is never asked for an environment number outside 1 to
    // kControllerEnvs.
    if (env < 1 || env > stage::kControllerEnvs || !stage::CtlObj().driver(env))
        return;
    // The screen of the controller's kind; it keeps the stage-window flag while open.
    openStageScreen(short(dev));
}

void MainForm::CommandRefFile_Click() {
    const short format = model::RunSet().OutputFormat;
    const QString filter =
        format == 2
            ? QStringLiteral("Excel(*.xls;*.xlsx;*.xlsm;*.xlsb) | *.xls;*.xlsx;*.xlsm;*.xlsb")
            : QStringLiteral("Text(*.txt) | *.txt");
    const QString path =
        Dialogs::GetOpenFileName(jpOrEn("開く", 575), TextFile->text(), filter, this);
    // An empty path means that the operator cancelled; the output file chosen before stays in
    // force.
    if (path.isEmpty())
        return;
    TextFile->setText(path);
    // The box cannot be typed into, so the setting has to be written along with it here to keep
    // the shown and the used file the same.
    model::RunSet().OutputFile = path;
}

void MainForm::Mnu_Env_Click() {
    setup::ShowEnvDialog(this);
}

// --- START and STOP ----------------------------------------------------------------------

bool MainForm::CheckMovePitch() {
    const model::DevListClass &list = model::DeviceList();
    // A set, so a controller used in several positions is tested once and its message cannot
    // appear twice. Only enabled controllers with a device number from 1 to 32 are collected.
    std::set<int> devices;
    for (int k = 1; k <= 3; ++k) {
        const model::ExePosition &pos = model::ExeProc(k);
        for (int i = 1; i <= pos.Exe_Cnt; ++i) {
            const int d = pos.Exe_Tbl(i);
            if (d >= 1 && d <= 32 && list.Enable(d) && list.Dev_kind(d) == 1)
                devices.insert(d);
        }
    }
    // The controller type decides the test. Types in this first list are tested for any pitch unit
    // but nm; types in the second only when LsLev is set for the axis, and then nm counts as well.
    // Types in neither list are not tested.
    static const std::set<int> plainTypes{1, 2, 3, 4, 5, 6, 7, 9, 24};
    static const std::set<int> openLoopTypes{10, 11, 12, 13, 14, 31, 32, 33, 34, 60, 61};
    const model::EnvControllerClass &e = model::EnvController();
    for (int d : devices) {
        const int env = list.Dev_Env(d);
        const int type = e.ControllerType(env);
        for (int a = 1; a <= e.AxisNum(env); ++a) {
            if (!e.Connect(env, a))
                continue;
            const QString unit = e.unit(env, a);
            bool tested = false;
            if (plainTypes.contains(type))
                tested = isPitchUnit(unit, false);
            else if (openLoopTypes.contains(type))
                tested = e.LsLev(env, a) && isPitchUnit(unit, true);
            // An axis that needs no test passes. The first one that fails is named in the message
            // and ends the check, so several wrong pitches are reported one START at a time.
            if (!tested || pitchIsMultiple(e.Pitch(env, a), e.PulseRate(env, a)))
                continue;
            Dialogs::MsgBox(jpOrEn("移動ﾋﾟｯﾁ：1ﾊﾟﾙｽ移動量の倍数", 1063) + QStringLiteral("\r\n(") +
                                list.Dev_Name(d) + u' ' + e.AxisName(env, a) + u')',
                            MsgIcon::Exclamation);
            return false;
        }
    }
    return true;
}

void MainForm::StartMes_Click() {
    // A stage screen or a terminal talks to the same ports as the run and would put its
    // commands between the run's command and reply: the operator closes it first.
    if (comm::IsAnyPortBusy() || model::IsAnyStageFormOpen()) {
        Dialogs::MsgBox(
            jpOrEn("ステージ操作画面またはターミナルが使用中のため計測を開始できません。", 1116),
            MsgIcon::Critical);
        return;
    }
    // Index 1 is the Excel-instructed measurement, by the order in which buildDeviceTab adds the
    // items; new items must not shift it.
    if (ComboFuncMain->currentIndex() == 1) {
        if (!view::CheckExcelMeas())
            return;
        // A step run never processes every instruction sheet.
        model::PlanRecord &plan = model::Plan();
        // MultiSheet is switched off only while StartMeas works and put back afterwards, so a step
        // run leaves the operator's choice in the plan unchanged.
        const bool multiSheet = plan.MultiSheet;
        if (plan.Type == 2)
            plan.MultiSheet = false;
        measure::StartMeas();
        if (plan.Type == 2)
            plan.MultiSheet = multiSheet;
        return;
    }
    startProgramMeasurement();
}

void MainForm::startProgramMeasurement() {
    // Ignores a START that arrives while a cycle is under way. Between the cycles of a manual run
    // no cycle is active, so START passes and begins the next one.
    if (measure::ProgramRunActive())
        return;
    if (ListViewUse->topLevelItemCount() == 0) {
        Dialogs::MsgBox(jpOrEn("計測する機器が登録されていません。", 1051), MsgIcon::Critical);
        return;
    }
    if (!model::IsExeProcConnected()) {
        Dialogs::MsgBox(jpOrEn("通信できない機器が存在します。", 1052), MsgIcon::Critical);
        return;
    }
    if (!CheckMovePitch())
        return;

    // Cleared before the engine starts, because a STOP during the run sets it and endRunDisplay
    // reads it once StartProgramRun has returned.
    runStopRequested_ = false;
    StopMes->setEnabled(true);
    StartMes->setEnabled(false);
    Timer1->start();
    // No stage screen opens while a cycle runs; between a manual run's cycles it may.
    SetEditEnable(false, false);
    LabelMesTitle->show();
    LabelMesCnt->show();
    LabelMesCnt->setText(QStringLiteral("0"));
    // The engine keeps a manual run's output open between STARTs.
    const bool ok = measure::StartProgramRun();
    endRunDisplay(ok);
}

// Chooses between two resting states. A manual cycle that succeeded without a STOP leaves the run
// open: START and STOP both stay enabled and editing stays locked. Every other outcome returns to
// idle, with editing and START enabled and STOP disabled.
void MainForm::endRunDisplay(bool ok) {
    // Stopped before the label is hidden, so that a later tick cannot show it again.
    Timer1->stop();
    LabelMsg->hide();
    LabelMesTitle->hide();
    LabelMesCnt->hide();
    const bool manual = model::RunSet().Mes_Mode == 2;
    if (!ok || !manual || runStopRequested_) {
        // Idle: the run ended, failed, or STOP closed the manual run behind it.
        ManualRunOpen = false;
        SetEditEnable(true, true);
        StopMes->setEnabled(false);
        StartMes->setEnabled(true);
    } else {
        ManualRunOpen = true;
        SetEditEnable(false, true);
        StopMes->setEnabled(true);
        StartMes->setEnabled(true);
    }
    runStopRequested_ = false;
}

void MainForm::StopMes_Click() {
    Timer1->stop();
    LabelMsg->hide();
    LabelMesTitle->hide();
    LabelMesCnt->hide();
    // Read before StopProgramRun, since stopping can change the answer and the code below depends
    // on whether a cycle was running when STOP was pressed.
    const bool running = measure::ProgramRunActive();
    const bool manual = model::RunSet().Mes_Mode == 2;
    // The engine stops the run at its next step; in the manual mode it closes the output,
    // after the cycle under way when there is one.
    measure::StopProgramRun();
    if (running) {
        // With a cycle under way the buttons are left alone: endRunDisplay sets them when
        // StartProgramRun returns. The flag tells it to close a manual run instead of waiting for
        // the next START; an automatic run ends idle without it.
        runStopRequested_ = manual;
        return;
    }
    // Between manual cycles no StartProgramRun is pending that would lead to endRunDisplay, so the
    // return to idle is done here.
    if (manual) {
        ManualRunOpen = false;
        SetEditEnable(true, true);
        StopMes->setEnabled(false);
        StartMes->setEnabled(true);
    }
}

void MainForm::Timer1_Timer() {
    // Shows the label on one tick and hides it on the next; at 500 ms a tick, a full blink takes
    // one second.
    LabelMsg->setVisible(BlinkPhase);
    BlinkPhase = !BlinkPhase;
}

} // namespace quenlo::ui
