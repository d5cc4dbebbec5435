// The device registration tab on the running main window: adding, deleting and initializing
// devices, their settings and communication test against the simulated bench, and the checks
// of the Stage and Terminal buttons, with the exact texts of every message box.
#include "MainFormFixture.h"

#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/Plan.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "stage/AxisCtlClass.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"
#include "ui/ModalScript.h"
#include "ui/setup/CommTestDialog.h"
#include "ui/setup/DeviceAddDialog.h"
#include "ui/setup/DeviceSetDialog.h"
#include "ui/stage_screens/AxisCtlForm.h"
#include "ui/stage_screens/GraphicAxisCtlForm.h"
#include "view/PlanCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace quenlo::ui::testing {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using setup::CommTestDialog;
using setup::DeviceAddDialog;
using setup::DeviceSetDialog;

// Drives the real main window with mouse clicks and compares the rows, the counters, the message
// texts and the model tables behind them. Devices get in either through the add dialog or directly
// through registerDevice followed by showRegistered, and clickRow then makes one current for the
// buttons. A click that opens a modal dialog returns only when that dialog closes, so the
// ModalScript that operates it has to exist before the click. The tables, ports and busy flags are
// shared by the process, so SetUp empties the tables and TearDown closes the ports and drops the
// terminal flags.
class DeviceTab : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        // Tests expect device and environment numbers to start at 1, so entries left by an earlier
        // test would shift the expected numbers.
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        model::EnvKeisoku().Class_Initialize();
        model::EnvSeigyo().Class_Initialize();
        model::GraphicAxisCtl().Class_Initialize();
        view::ClearPlan();
        model::Del_ExeProc(0, 0);
        model::Del_VellTbl(0, 0);
    }
    void TearDown() override {
        // A test that stopped halfway may leave a port open or a terminal marked busy, and a busy
        // terminal makes later deletions and initializations refuse.
        for (int i = 1; i <= 8; ++i) {
            comm::RSobj(i)->WZIOClose();
            comm::RSTermBusy(i) = false;
        }
        comm::GPTermBusy(0) = false;
        stage::ClearDeviceObjects();
        MainFormTest::TearDown();
    }

    MainForm &startIn(bool japanese) {
        return start(japanese ? QStringList{"/JP"} : QStringList{});
    }

    // Adds a device of `kind` through the add button and its dialog.
    void addThroughDialog(int kind) {
        ModalScript<DeviceAddDialog> script([kind](DeviceAddDialog &d) {
            // Kinds count from 1 and the option buttons from 0, so kind 2 clicks DeviceOption[1].
            QTest::mouseClick(d.DeviceOption[size_t(kind - 1)], Qt::LeftButton);
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(form_->CommandAdd, Qt::LeftButton);
        ASSERT_TRUE(script.ran());
    }

    // A device registered directly in the tables, then shown as a loaded setup shows it.
    static short registerDevice(short kind, const QString &name, short iface, short no,
                                short code = 0) {
        model::DevListClass &list = model::DeviceList();
        const int n = list.Get_DevList();
        // The device's settings live in a table of its kind, with its own numbering. The entry
        // number found here goes into Dev_Env below and links the two tables.
        int env = kind == 1   ? model::EnvController().Get_Num()
                  : kind == 2 ? model::EnvKeisoku().Get_Num()
                              : model::EnvSeigyo().Get_Num();
        // A controller's code is kept twice, in its environment entry and as Dev_Vell in the
        // device list, and both have to agree.
        if (kind == 1) {
            model::EnvController().Set_Data(env, code);
            model::EnvController().setEnable(env, true);
        }
        list.setEnable(n, true);
        list.setDev_kind(n, kind);
        list.setDev_Vell(n, code);
        list.setDev_Name(n, name);
        list.setDev_IF(n, iface);
        list.setDev_No(n, no);
        list.setDev_Env(n, short(env));
        return short(n);
    }
    void showRegistered() {
        // The old rows go before the list is filled again, as DeleteRefusals calls this repeatedly
        // on one window and expects two rows each time.
        form_->clearListView1();
        form_->DspDevList();
        form_->DspDevCnt();
    }

    // Selects the device by a real click in the middle of its row, with n counting from 1. The
    // last assertion matters because the buttons act on SelDevNo, not on the row itself.
    void clickRow(int n) {
        QTreeWidgetItem *item = form_->ListView1->topLevelItem(n - 1);
        ASSERT_TRUE(item);
        const QRect r = form_->ListView1->visualItemRect(item);
        QTest::mouseClick(form_->ListView1->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(form_->SelDevNo(), n);
    }

    // Gives name, interface, port and state of a row. A missing row gives an empty list, so the
    // comparison fails with a readable message instead of crashing.
    QStringList row(int n) const {
        QStringList texts;
        if (QTreeWidgetItem *item = form_->ListView1->topLevelItem(n - 1))
            for (int c = 0; c < 4; ++c)
                texts << item->text(c);
        return texts;
    }
    // The order is total and connected for controllers, instruments and control devices, then the
    // three interface counts. Those last three count connected devices only: one connected
    // instrument on a COM port gives 0 0 1 1 0 0 1 0 0.
    QStringList counters() const {
        QStringList texts;
        for (QLineEdit *box :
             {form_->TextCntVell, form_->TextCntEnableVell, form_->TextCntKeisoku,
              form_->TextCntEnableKeisoku, form_->TextCntSeigyo, form_->TextCntEnableSeigyo,
              form_->TextCntRS232C, form_->TextCntGPIB, form_->TextCntUSB})
            texts << box->text();
        return texts;
    }
    QStringList shownTexts() const { return responder_.messageTexts(); }
};

TEST_F(DeviceTab, AddNamesTheDeviceByItsKindInTheLanguageOfTheStart) {
    struct Case {
        bool japanese;
        QStringList names;
    };
    const Case cases[] = {
        {true, {"ｺﾝﾄﾛｰﾗ", "計測器", "制御器"}},
        {false, {"Stage-Controller", "Measuring Instrument", "Control Device"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.japanese ? "JP" : "EN");
        // Each language needs a newly started window, so the pass calls SetUp and TearDown itself.
        // The test framework calls them once more around the whole test, so both must bear being
        // run twice in a row.
        SetUp();
        responder_.clear();
        startIn(c.japanese);
        // The counters hold a placeholder until something refreshes them; the add button does so
        // even when its dialog is cancelled.
        EXPECT_EQ(form_->TextCntVell->text(), "---");
        // A cancelled dialog adds nothing, yet the counters are filled.
        {
            ModalScript<DeviceAddDialog> script([](DeviceAddDialog &d) {
                QTest::mouseClick(d.DeviceOption[0], Qt::LeftButton);
                QTest::mouseClick(d.CancelButton, Qt::LeftButton);
            });
            QTest::mouseClick(form_->CommandAdd, Qt::LeftButton);
            ASSERT_TRUE(script.ran());
        }
        EXPECT_EQ(form_->ListView1->topLevelItemCount(), 0);
        EXPECT_EQ(counters(), QStringList({"0", "0", "0", "0", "0", "0", "0", "0", "0"}));
        for (int kind = 1; kind <= 3; ++kind)
            addThroughDialog(kind);
        const model::DevListClass &list = model::DeviceList();
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(row(n), QStringList({c.names[n - 1], "Unknown", "Unknown", "Disable"}));
            EXPECT_EQ(list.Dev_Name(n), c.names[n - 1]);
            EXPECT_EQ(list.Dev_kind(n), n);
            EXPECT_EQ(list.Dev_Env(n), 1) << "each kind's first environment entry";
            EXPECT_EQ(list.Dev_IF(n), 0);
            // A new device has interface 0 and number -1, which the row shows as "Unknown" for
            // both; number 0 cannot serve as the unset mark because it is a valid GPIB address.
            EXPECT_EQ(list.Dev_No(n), -1);
            EXPECT_EQ(list.Dev_Vell(n), 0);
        }
        EXPECT_TRUE(model::EnvController().Enable(1));
        EXPECT_EQ(counters(), QStringList({"1", "0", "1", "0", "1", "0", "0", "0", "0"}));
        // A new device is not connected: the Stage button says so.
        clickRow(1);
        QTest::mouseClick(form_->CommandCtl, Qt::LeftButton);
        EXPECT_EQ(shownTexts(),
                  QStringList(c.japanese ? QStringLiteral("通信が接続状態ではありません。")
                                         : QStringLiteral("Communication is not connected.")));
        TearDown();
    }
}

TEST_F(DeviceTab, AddRefusesTheThirtyThirdDevice) {
    startIn(false);
    for (int i = 1; i <= 32; ++i)
        registerDevice(2, QStringLiteral("m%1").arg(i), 1, 1);
    showRegistered();
    // The script only closes the dialog, so that a dialog opened by mistake would fail the test
    // and not block it.
    ModalScript<DeviceAddDialog> script([](DeviceAddDialog &d) { d.close(); });
    QTest::mouseClick(form_->CommandAdd, Qt::LeftButton);
    EXPECT_FALSE(script.ran()) << "no dialog";
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, "You cannot add a device any more.");
    EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(form_->ListView1->topLevelItemCount(), 32);
}

TEST_F(DeviceTab, DeleteAsksThenRenumbersTheProcedureStepTableAndPlan) {
    startIn(false);
    // Device 2 is the one deleted, so 3 becomes 2 and 4 becomes 3, while 1 keeps its number.
    registerDevice(1, "xy", 1, 1, 24);
    registerDevice(2, "meter", 1, 2);
    registerDevice(3, "shutter", 1, 3);
    registerDevice(2, "meter2", 2, 5);
    showRegistered();
    const short xyEnv = model::DeviceList().Dev_Env(1);
    model::ExePosition &measure = model::ExeProc(2);
    // The procedure, the step table and the plan refer to devices 1, 3 and 4 but not to 2, because
    // a reference to 2 would make the deletion refuse.
    measure.Exe_Tbl(1) = 3;
    measure.Exe_Tbl(2) = 4;
    measure.Exe_Cnt = 2;
    model::ExeProc(1).Exe_Tbl(1) = 1;
    model::ExeProc(1).Exe_Cnt = 1;
    model::Vell_Tbl(1) = 1;
    model::Vell_Cnt() = 1;
    model::PlanRecord &plan = model::Plan();
    plan.MTsCount = 1;
    // The first value is the device number: 4 has to become 3 here, and the axis below goes from 3
    // to 2.
    plan.MT[0] = {4, 2};
    plan.AxesCount = 1;
    plan.Axis[0] = {3, 1, -1};

    clickRow(2);
    // The answer is queued before the click, since the message box opens and is answered while the
    // click is still being handled.
    responder_.queueAnswer(MsgResult::Cancel);
    QTest::mouseClick(form_->CommandDel, Qt::LeftButton);
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, "Delete OK?");
    EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(responder_.messages()[0].buttons, MsgButtons::OKCancel);
    EXPECT_EQ(form_->ListView1->topLevelItemCount(), 4) << "Cancel deletes nothing";

    responder_.clear();
    QTest::mouseClick(form_->CommandDel, Qt::LeftButton);
    EXPECT_EQ(shownTexts(), QStringList("Delete OK?"));
    ASSERT_EQ(form_->ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(row(2), QStringList({"shutter", "RS232C", "COM3", "Disable"}));
    EXPECT_EQ(row(3), QStringList({"meter2", "GPIB", "Address5", "Disable"}));
    // The selection is cleared, so the next device does not silently take the place of the deleted
    // one under the buttons.
    EXPECT_EQ(form_->SelDevNo(), 0);
    EXPECT_EQ(measure.Exe_Tbl(1), 2);
    EXPECT_EQ(measure.Exe_Tbl(2), 3);
    EXPECT_EQ(model::ExeProc(1).Exe_Tbl(1), 1);
    EXPECT_EQ(model::Vell_Tbl(1), 1);
    EXPECT_EQ(plan.MT[0].DevIx, 3);
    EXPECT_EQ(plan.Axis[0].DevIx, 2);
    EXPECT_TRUE(stage::CtlObj().driver(xyEnv)) << "other controllers keep their objects";
    // The remaining devices have COM and GPIB ports, yet the interface counts are 0 because none
    // of them is connected.
    EXPECT_EQ(counters(), QStringList({"1", "0", "1", "0", "1", "0", "0", "0", "0"}));
}

TEST_F(DeviceTab, DeleteRefusals) {
    struct Case {
        const char *what;
        std::function<void()> arrange;
        const char *english;
    };
    const char *busy = "Since 'Axis control' or 'Terminal' is in use, you cannot delete it.";
    const char *used = "Since the device is in use, you cannot delete it.";
    // The busy cases do not touch the device being deleted, which is number 2 on COM2: the
    // terminals are on port 7 and GPIB address 0, and the stage screen belongs to controller 1.
    // The other cases each refer to device 2 from one place only, so each check is tested by
    // itself.
    const Case cases[] = {
        {"a terminal on a serial port", [] { comm::RSTermBusy(7) = true; }, busy},
        {"a terminal on GPIB address 0", [] { comm::GPTermBusy(0) = true; }, busy},
        {"a stage screen of another controller", [] { model::StageFormOpen(1) = true; }, busy},
        {"in the procedure",
         [] {
             model::ExeProc(3).Exe_Tbl(1) = 2;
             model::ExeProc(3).Exe_Cnt = 1;
         },
         used},
        {"a measuring tool of the plan",
         [] {
             model::Plan().MTsCount = 1;
             model::Plan().MT[0] = {2, 1};
         },
         used},
        {"an axis of the plan",
         [] {
             model::Plan().AxesCount = 2;
             model::Plan().Axis[1] = {2, 1, 1};
         },
         used},
        {"the mark device only", [] { model::Plan().MarkDevice = 2; }, used},
    };
    startIn(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The window started above stays in use; only the tables and the plan are emptied, so that
        // the two devices get numbers 1 and 2 again.
        SetUp();
        registerDevice(1, "xy", 1, 1, 24);
        registerDevice(2, "meter", 1, 2);
        showRegistered();
        c.arrange();
        responder_.clear();
        clickRow(2);
        QTest::mouseClick(form_->CommandDel, Qt::LeftButton);
        // The question comes first, and the use of the device is checked only after it has been
        // answered with OK.
        EXPECT_EQ(shownTexts(), QStringList({"Delete OK?", QLatin1String(c.english)}));
        EXPECT_EQ(responder_.messages().back().icon, MsgIcon::Critical);
        EXPECT_EQ(form_->ListView1->topLevelItemCount(), 2);
        EXPECT_EQ(model::DeviceList().Dev_Name(2), "meter");
        // These flags are put back by hand; otherwise the next case would be refused for this
        // case's reason.
        comm::RSTermBusy(7) = false;
        comm::GPTermBusy(0) = false;
        model::StageFormOpen(1) = false;
    }
}

TEST_F(DeviceTab, DeletingAConnectedDeviceClosesItsSharedPort) {
    simbench::SimInstrument device;
    device.attachAsComPort(3);
    startIn(true);
    // "a" and "b" share COM3, while "c" sits on a port that is never opened.
    registerDevice(2, "a", 1, 3);
    registerDevice(2, "b", 1, 3);
    registerDevice(2, "c", 1, 4);
    // Registering a device does not connect it, so the port is opened and the two states are set
    // by hand.
    ASSERT_TRUE(comm::RSobj(3)->WZIOOpen());
    for (short n : {1, 2})
        model::DeviceList().setDev_State(n, 1);
    showRegistered();
    EXPECT_EQ(row(2)[3], "接続中");
    clickRow(1);
    QTest::mouseClick(form_->CommandDel, Qt::LeftButton);
    EXPECT_EQ(shownTexts(), QStringList("削除しますか？"));
    EXPECT_FALSE(comm::RSobj(3)->IO_Open_State());
    // "b" has moved up to row 1 and lost its connection too, because the port it shared was closed
    // along with "a".
    EXPECT_EQ(row(1), QStringList({"b", "RS232C", "COM3", "Disable"}));
    EXPECT_EQ(form_->TextCntEnableKeisoku->text(), "0");
    simbench::PtyDevice::detachComPort(3);
}

TEST_F(DeviceTab, InitializeAsksRefusesWhileInUseAndClearsEverything) {
    startIn(false);
    QTest::mouseClick(form_->CommandClear, Qt::LeftButton);
    EXPECT_TRUE(responder_.messages().empty()) << "an empty list asks nothing";

    registerDevice(1, "xy", 1, 1, 24);
    registerDevice(2, "meter", 2, 0);
    showRegistered();
    struct Case {
        const char *what;
        std::function<void()> arrange;
        const char *refusal;
    };
    // The plan axis case sets entry 200 without raising AxesCount, so the check has to search the
    // table itself and may not stop at the count.
    const Case cases[] = {
        {"procedure entries",
         [] {
             model::ExeProc(2).Exe_Tbl(1) = 2;
             model::ExeProc(2).Exe_Cnt = 1;
         },
         "Since devices are in use, you cannot initialize them."},
        {"a stage screen", [] { model::StageFormOpen(1) = true; },
         "Since 'Axis control' or 'Terminal' is in use, you cannot initialize settings."},
        {"a terminal on GPIB address 0", [] { comm::GPTermBusy(0) = true; },
         "Since 'Axis control' or 'Terminal' is in use, you cannot initialize settings."},
        {"a plan axis", [] { model::Plan().Axis[200].DevIx = 1; },
         "Since devices are in use, you cannot initialize them."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        responder_.clear();
        QTest::mouseClick(form_->CommandClear, Qt::LeftButton);
        EXPECT_EQ(shownTexts(), QStringList({"Initialize OK?", QLatin1String(c.refusal)}));
        EXPECT_EQ(form_->ListView1->topLevelItemCount(), 2);
        // Both devices stay registered through the loop, so each case's use is undone here and the
        // last press below meets no refusal.
        model::Del_ExeProc(0, 0);
        model::StageFormOpen(1) = false;
        comm::GPTermBusy(0) = false;
        view::ClearPlan();
    }
    // Shows that the driver exists beforehand, so its absence after the initialization means
    // something.
    EXPECT_TRUE(stage::CtlObj().driver(1));
    responder_.clear();
    comm::GPobj(0)->setTimeOut(3);
    QTest::mouseClick(form_->CommandClear, Qt::LeftButton);
    EXPECT_EQ(shownTexts(), QStringList("Initialize OK?"));
    EXPECT_EQ(form_->ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(model::DeviceList().Enable(1));
    EXPECT_FALSE(model::EnvController().Enable(1));
    EXPECT_FALSE(model::EnvKeisoku().Enable(1));
    EXPECT_FALSE(stage::CtlObj().driver(1));
    EXPECT_FALSE(stage::AxisCtlObj(1, 0));
    EXPECT_EQ(comm::GPobj(0)->TimeOut(), 3) << "the interface objects keep their settings";
    EXPECT_EQ(counters(), QStringList({"0", "0", "0", "0", "0", "0", "0", "0", "0"}));
}

// The whole road of one instrument: added, opened by double click, given its port and name,
// tested against the simulated bench and confirmed.
TEST_F(DeviceTab, SettingsAndTestConnectTheInstrument) {
    simbench::SimInstrument meter;
    meter.attachAsComPort(3);
    meter.on("*IDN?", simbench::Response::answer("SIM METER"));
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(japanese ? "JP" : "EN");
        SetUp();
        responder_.clear();
        startIn(japanese);
        addThroughDialog(2);
        // The scripts are nested like the dialogs: this one exists before the double click, and
        // the inner one is made before CommandTest is clicked, because either call returns only
        // when its dialog has closed.
        ModalScript<DeviceSetDialog> settings([](DeviceSetDialog &s) {
            EXPECT_EQ(s.ComboComm->currentText(), "COM1");
            // Index 2 is COM3, the port the simulated instrument is attached to.
            s.ComboComm->setCurrentIndex(2);
            s.TextDev->setText(QStringLiteral("Meter"));
            ModalScript<CommTestDialog> test([](CommTestDialog &t) {
                // The option's index is the stored check mode: option 2 is checked here and
                // Check_Mode reads 2 at the end.
                EXPECT_TRUE(t.OptionTest[2]->isChecked());
                EXPECT_FALSE(t.OptionTest[0]->isEnabled());
                t.TextWrt->setText(QStringLiteral("*IDN?"));
                QTest::mouseClick(t.TestButton, Qt::LeftButton);
                EXPECT_EQ(t.TextRed->text(), "SIM METER");
                QTest::mouseClick(t.OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(s.CommandTest, Qt::LeftButton);
            EXPECT_TRUE(test.ran());
            // Confirming the test dialog lights the lamp in the settings dialog, which is still
            // open.
            EXPECT_EQ(setup::shownLamp(s.PictureState), 1);
            QTest::mouseClick(s.OKButton, Qt::LeftButton);
        });
        // A double click on the row.
        emit form_->ListView1->itemDoubleClicked(form_->ListView1->topLevelItem(0), 0);
        ASSERT_TRUE(settings.ran());
        EXPECT_EQ(form_->SelDevNo(), 1);
        EXPECT_EQ(row(1),
                  QStringList({"Meter", "RS232C", "COM3",
                               japanese ? QStringLiteral("接続中") : QStringLiteral("OK")}));
        // The instrument now counts as connected, and with that the COM count rises from 0 to 1.
        EXPECT_EQ(counters(), QStringList({"0", "0", "1", "1", "0", "0", "1", "0", "0"}));
        EXPECT_EQ(model::EnvKeisoku().Test_Str(1), "*IDN?");
        EXPECT_EQ(model::EnvKeisoku().Check_Mode(1), 2);
        EXPECT_TRUE(responder_.messages().empty());
        TearDown();
    }
    // Detached only after both languages, since the two passes use the same simulated instrument.
    simbench::PtyDevice::detachComPort(3);
}

TEST_F(DeviceTab, SettingsOnAControllerRecreatesItsObjectsOrRestoresItsEntryOnCancel) {
    startIn(false);
    registerDevice(1, "xy", 1, 1, 24);
    showRegistered();
    // The axis name and the point are set apart from the defaults, so that a Cancel which failed
    // to restore the entry would show.
    model::EnvController().setAxisName(1, 2, QStringLiteral("Theta"));
    model::EnvController().setExePoint(1, 3, 17);
    const auto before = stage::CtlObj().driver(1);
    clickRow(1);
    ModalScript<DeviceSetDialog> cancel([](DeviceSetDialog &s) {
        s.ComboDev->setCurrentIndex(0); // RILO-G52: its defaults at once
        QTest::mouseClick(s.CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(form_->CommandSet, Qt::LeftButton);
    ASSERT_TRUE(cancel.ran());
    EXPECT_EQ(model::EnvController().ControllerType(1), 24);
    EXPECT_EQ(model::EnvController().AxisName(1, 2), "Theta");
    EXPECT_EQ(model::EnvController().ExePoint(1, 3), 17);
    // Still the same driver object: Cancel restores the entry without building the controller's
    // objects anew.
    EXPECT_EQ(stage::CtlObj().driver(1), before);

    ModalScript<DeviceSetDialog> ok([](DeviceSetDialog &s) {
        // The list position is not the controller code: item 22 stands for code 60, which must
        // reach the new driver, the device list and the environment entry alike.
        s.ComboDev->setCurrentIndex(22); // TARN-A2
        QTest::mouseClick(s.OKButton, Qt::LeftButton);
    });
    QTest::mouseClick(form_->CommandSet, Qt::LeftButton);
    ASSERT_TRUE(ok.ran());
    ASSERT_TRUE(stage::CtlObj().driver(1));
    EXPECT_NE(stage::CtlObj().driver(1), before);
    EXPECT_EQ(stage::CtlObj().driver(1)->VellType(), 60);
    EXPECT_EQ(model::DeviceList().Dev_Vell(1), 60);
    EXPECT_EQ(model::EnvController().ControllerType(1), 60);
}

TEST_F(DeviceTab, InUseDeviceOpensWithItsIdentityFixed) {
    startIn(false);
    registerDevice(2, "meter", 1, 2);
    showRegistered();
    // Being the plan's mark device is enough to count as in use, without any procedure entry, axis
    // or measuring tool.
    model::Plan().MarkDevice = 1;
    clickRow(1);
    ModalScript<DeviceSetDialog> script([](DeviceSetDialog &s) {
        EXPECT_FALSE(s.TextDev->isEnabled());
        EXPECT_FALSE(s.ComboComm->isEnabled());
        QTest::mouseClick(s.CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(form_->CommandSet, Qt::LeftButton);
    EXPECT_TRUE(script.ran());
}

TEST_F(DeviceTab, StageAndTerminalChecks) {
    startIn(true);
    registerDevice(1, "xy", 1, 5, 24);
    registerDevice(2, "meter", 1, 5);
    showRegistered();
    clickRow(2);
    QTest::mouseClick(form_->CommandTerm, Qt::LeftButton);
    // The connection is checked before the kind of device: unconnected, the instrument gets a
    // message from Stage; connected, it gets neither message nor screen further down.
    QTest::mouseClick(form_->CommandCtl, Qt::LeftButton);
    EXPECT_EQ(shownTexts(),
              QStringList({"通信が接続されていません。", "通信が接続状態ではありません。"}));

    responder_.clear();
    // Only the states are set and no port is opened, which is enough because the presses below
    // stop before any communication.
    model::DeviceList().setDev_State(1, 1);
    model::DeviceList().setDev_State(2, 1);
    QTest::mouseClick(form_->CommandCtl, Qt::LeftButton); // an instrument: nothing
    EXPECT_FALSE(model::StageFormOpen(2));
    // The flag belongs to the port, not to a device, so the terminal of device 1 on the same COM5
    // is refused too.
    comm::RSTermBusy(5) = true;
    clickRow(1);
    QTest::mouseClick(form_->CommandTerm, Qt::LeftButton);
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, "起動済みです");
    EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Exclamation);
    // A controller whose code has no driver has nothing to open.
    responder_.clear();
    model::DeviceList().setDev_Vell(1, 0);
    QTest::mouseClick(form_->CommandCtl, Qt::LeftButton);
    EXPECT_TRUE(responder_.messages().empty());
    EXPECT_FALSE(model::StageFormOpen(1));
}

// Stage on a connected controller of the simulated bench opens one per-axis screen.
TEST_F(DeviceTab, StageOpensOneScreenPerController) {
    // The simulated controller speaks for code 24, the same code the device is registered with
    // below.
    simbench::SimControllerDevice controller(24);
    controller.attachAsComPort(5);
    startIn(false);
    registerDevice(1, "xy", 1, 5, 24);
    model::EnvController().setCmdTimeOut(1, 5);
    model::EnvController().setStopTimeOut(1, 5);
    showRegistered();
    ASSERT_TRUE(comm::RSobj(5)->WZIOOpen());
    model::DeviceList().setDev_State(1, 1);
    clickRow(1);
    // Collects the open screens. Hidden ones are left out, because a closed window can stay among
    // the top-level widgets until its deferred deletion.
    auto screens = [] {
        QList<AxisCtlForm *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<AxisCtlForm *>(w); f && f->isVisible())
                found << f;
        return found;
    };
    QTest::mouseClick(form_->CommandCtl, Qt::LeftButton);
    ASSERT_EQ(screens().size(), 1);
    EXPECT_TRUE(model::StageFormOpen(1));
    QTest::mouseClick(form_->CommandCtl, Qt::LeftButton);
    EXPECT_EQ(screens().size(), 1) << "a second press does nothing";
    // While it is open the device cannot be deleted.
    QTest::mouseClick(form_->CommandDel, Qt::LeftButton);
    EXPECT_EQ(shownTexts().last(),
              "Since 'Axis control' or 'Terminal' is in use, you cannot delete it.");
    screens().first()->close();
    // The open flag may drop only after close has returned, so the event loop runs until it does.
    EXPECT_TRUE(QTest::qWaitFor([] { return !model::StageFormOpen(1); }));
    // Deferred deletions are carried out now, so the screen is gone before its port is closed and
    // the simulated controller is detached.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    comm::RSobj(5)->WZIOClose();
    simbench::PtyDevice::detachComPort(5);
}

// A controller set to the graphic screen opens that screen instead, once.
TEST_F(DeviceTab, StageOpensTheGraphicScreenWhenTheControllerIsSetToIt) {
    simbench::SimControllerDevice controller(24);
    controller.attachAsComPort(5);
    startIn(false);
    registerDevice(1, "xy", 1, 5, 24);
    model::EnvController().setCmdTimeOut(1, 5);
    model::EnvController().setStopTimeOut(1, 5);
    // This switch alone decides which screen Stage opens; the lines below give its two places, 0
    // and 1, the controller's axes 1 and 2.
    model::GraphicAxisCtl().setAxisCtlType(1, true);
    model::GraphicAxisCtl().setAxis(1, 0, 1);
    model::GraphicAxisCtl().setAxis(1, 1, 2);
    showRegistered();
    ASSERT_TRUE(comm::RSobj(5)->WZIOOpen());
    model::DeviceList().setDev_State(1, 1);
    clickRow(1);
    QTest::mouseClick(form_->CommandCtl, Qt::LeftButton);
    // There is one graphic screen for the whole program, so the second press is checked by
    // comparing this pointer and not by counting windows.
    GraphicAxisCtlForm *screen = GraphicAxisCtlForm::instance();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->ErrState());
    EXPECT_EQ(screen->ListNum(), 1);
    EXPECT_TRUE(model::StageFormOpen(1));
    QTest::mouseClick(form_->CommandCtl, Qt::LeftButton);
    EXPECT_EQ(GraphicAxisCtlForm::instance(), screen) << "a second press does nothing";
    // As with the per-axis screen, the window is closed and deleted first, and the port and the
    // simulated controller follow.
    screen->close();
    EXPECT_TRUE(QTest::qWaitFor([] { return !model::StageFormOpen(1); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    comm::RSobj(5)->WZIOClose();
    simbench::PtyDevice::detachComPort(5);
}

} // namespace
} // namespace quenlo::ui::testing
