// Carrying the TARN/VELL-C1 grid between its two protocols: the range speed string, the
// speed rows split and joined, the range row and the rows that move; and a confirmed switch
// reaching a simulated controller through newly made driver and axis objects.
#include "ui/controller_settings/ProtocolSwitch.h"

#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "stage/AxisCtlClass.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"
#include "ui/controller_settings/ControllerEnvDialog.h"
#include "ui/controller_settings/DeviceControllerDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quenlo::ui::ctl {
namespace {

TEST(ProtocolSwitch, RangeSpeedStringTakesItsDigitFromTheFirstString) {
    struct Case {
        const char *a;
        const char *b;
        const char *joined;
    } const cases[] = {
        {"S100F1000R100", "S200F2000R200", "2S100F1000R100S200F2000R200"},
        {"S10F1000R100", "S200F2000R200", "1S10F1000R100S200F2000R200"},
        {"S50F10000R5000", "", "2S50F10000R5000"},
        {"S50F10001R10", "S1F1R1", "1S50F10001R10S1F1R1"},
        {"S100F1000R5001", "x", "1S100F1000R5001x"},
        {"100", "S1F2R3", "100S1F2R3"},         // not the S…F…R form: joined as it is
        {"S100R10", "S1F2R3", "S100R10S1F2R3"}, // no F
        {"S100F10", "S1F2R3", "S100F10S1F2R3"}, // no R after F
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToRangeSpeedString(c.a, c.b), c.joined) << c.a;
}

GridCells c1Grid() {
    GridCells g(17, 4);
    g.setColumn(2, {"使用する", "X", "0.5", "μｍ", "正転", "S100F1000R100", "S1F2R3", "abc",
                    "S5F6R7", "50", "10000", "5000", "1", "10", "1", "する"});
    g.setColumn(3, {"使用しない", "Y", "1", "パルス", "反転", "S200F2000R200", "S8F9R10", "def", "",
                    "60", "70", "80", "2", "20", "2", "しない"});
    return g;
}

TEST(ProtocolSwitch, C1ToJ5SharesTheSpeedRowsAndAddsTheRange) {
    const GridCells j5 = J5CellsFromC1(c1Grid());
    EXPECT_EQ(j5.rows(), 18);
    for (int c : {2, 3}) {
        EXPECT_EQ(j5.text(6, c), "2S100F1000R100S200F2000R200");
        EXPECT_EQ(j5.text(7, c), "1S1F2R3S8F9R10");
        EXPECT_EQ(j5.text(8, c), "abcdef");
        EXPECT_EQ(j5.text(9, c), "1S5F6R7");
        EXPECT_EQ(j5.text(13, c), "2"); // 50, 10000 and 5000 allow range 2
    }
    EXPECT_EQ(j5.text(1, 3), "使用しない");
    EXPECT_EQ(j5.text(4, 3), "パルス");
    EXPECT_EQ(j5.text(11, 3), "70");
    EXPECT_EQ(j5.text(14, 2), "1"); // pitch moves down past the range row
    EXPECT_EQ(j5.text(15, 3), "20");
    EXPECT_EQ(j5.text(16, 3), "2");
    EXPECT_EQ(j5.text(17, 3), "しない");

    GridCells slow = c1Grid();
    slow.setText(10, 2, "49");
    EXPECT_EQ(J5CellsFromC1(slow).text(13, 3), "1");
}

TEST(ProtocolSwitch, J5ToC1SplitsAtTheSAndDropsTheRange) {
    GridCells j5(18, 4);
    for (int c : {2, 3}) {
        j5.setColumn(c, {"使用する", "X", "0.001", c == 2 ? "度" : "Degree", "正転",
                         "2S100F1000R100S200F2000R200", "1S100F1000R100", "120", "", "50", "100",
                         "10", "2", "5", "50", "2", "する"});
    }
    j5.setText(6, 3, "ignored: only axis 1's cell is read");
    const GridCells c1 = C1CellsFromJ5(j5);
    EXPECT_EQ(c1.rows(), 17);
    EXPECT_EQ(c1.text(6, 2), "S100F1000R100");
    EXPECT_EQ(c1.text(6, 3), "S200F2000R200");
    EXPECT_EQ(c1.text(7, 2), "S100F1000R100");
    EXPECT_EQ(c1.text(7, 3), "");
    EXPECT_EQ(c1.text(8, 2), "120");
    EXPECT_EQ(c1.text(8, 3), "120");
    EXPECT_EQ(c1.text(13, 2), "5"); // the range row is gone: pitch moves up
    EXPECT_EQ(c1.text(14, 3), "50");
    EXPECT_EQ(c1.text(16, 3), "する");
    // No angle unit in the C1 protocol.
    EXPECT_EQ(c1.text(4, 2), "μｍ");
    EXPECT_EQ(c1.text(3, 2), "0.5");
    EXPECT_EQ(c1.text(4, 3), "Micron");
    EXPECT_EQ(c1.text(3, 3), "0.5");
}

TEST(ProtocolSwitch, ARoundTripGivesEachAxisItsOwnStringsBack) {
    const GridCells before = c1Grid();
    const GridCells after = C1CellsFromJ5(J5CellsFromC1(before));
    for (int r = 1; r <= 16; ++r)
        for (int c : {2, 3}) {
            if (r == 8 || r == 9)
                continue; // strings without the S…F…R form do not come back apart
            EXPECT_EQ(after.text(r, c), before.text(r, c)) << r << "," << c;
        }
    EXPECT_EQ(after.text(8, 2), "abcdef"); // no "S": both axes get the whole text
    EXPECT_EQ(after.text(8, 3), "abcdef");
    EXPECT_EQ(after.text(9, 2), "S5F6R7");
    EXPECT_EQ(after.text(9, 3), "");
}

// The TARN/VELL-C1 on a pseudo-terminal, registered as device 1 with environment 1.
class C1Bench {
public:
    static constexpr int kPort = 1;

    C1Bench() : device_(5) {
        stage::ClearDeviceObjects();
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        device_.attachAsComPort(kPort);
        model::DevListClass &list = model::DeviceList();
        list.setEnable(1, true);
        list.setDev_kind(1, 1);
        list.setDev_Vell(1, 5);
        list.setDev_IF(1, 1);
        list.setDev_No(1, kPort);
        list.setDev_Env(1, 1);
        list.setDev_State(1, 1);
        model::EnvControllerClass &env = model::EnvController();
        env.Set_Data(1, 5);
        env.setEnable(1, true);
        env.setAnsMode(1, true);
        env.setCmdTimeOut(1, 5);
        env.setStopTimeOut(1, 5);
        device_.controller().setAnswerMode(true);

        control_ = std::make_shared<platform::CommControl>();
        control_->setCommPort(kPort);
        rs_ = comm::RSobj(kPort);
        rs_->Class_Initialize();
        rs_->setComPort(kPort);
        rs_->setRSCommOBJ(control_);
        rs_->setTimeOut(2);
        rs_->setIO_TmMsg(false);
        EXPECT_TRUE(rs_->WZIOOpen());
        recreate();
    }
    ~C1Bench() {
        rs_->WZIOClose();
        rs_->setRSCommOBJ(nullptr);
        simbench::PtyDevice::detachComPort(kPort);
        stage::ClearDeviceObjects();
    }

    // The driver and axis objects made anew from the environment, as registering does.
    void recreate() { stage::CreateControllerObj(1); }
    simbench::SimController &sim() { return device_.controller(); }
    stage::AxisCtlClass &axis() { return *stage::AxisCtlObj(1, 0); }
    // Waits until the controller has received `command`.
    bool received(const QString &command) {
        return QTest::qWaitFor([&] { return sim().commandLog().contains(command); }, 5000);
    }

private:
    simbench::SimControllerDevice device_;
    std::shared_ptr<platform::CommControl> control_;
    std::shared_ptr<comm::RS232CClass> rs_;
};

TEST(ProtocolSwitch, AConfirmedSwitchReachesTheController) {
    platform::ScriptedResponder responder;
    C1Bench bench;
    ASSERT_TRUE(bench.axis().Move(100, 0, 0, 0, false));
    EXPECT_TRUE(bench.received("G:")); // the controller's own protocol, acknowledged

    DeviceControllerDialog dialog;
    FillControllerDialog(dialog, 1, false, 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.CmbAnsMode->setCurrentIndex(1); // DWEL-J5
    ASSERT_EQ(dialog.CurrentPage(), 6);
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    for (const platform::ShownDialog &m : responder.messages())
        ADD_FAILURE() << m.text.toStdString();
    ASSERT_TRUE(dialog.Answer());
    StoreControllerDialog(dialog, 1);
    EXPECT_FALSE(model::EnvController().AnsMode(1));
    EXPECT_EQ(model::EnvController().Range(1, 1), 2);

    // The controller is set to the same protocol; the program's objects follow the entry.
    bench.sim().setAnswerMode(false);
    bench.sim().clearLog();
    bench.recreate();
    EXPECT_EQ(stage::CtlObj().driver(1)->VellType(), 40);
    ASSERT_TRUE(bench.axis().Move(100, 0, 0, 0, false));
    EXPECT_TRUE(bench.received("G"));
    EXPECT_FALSE(bench.sim().commandLog().contains("G:"));
}

} // namespace
} // namespace quenlo::ui::ctl
