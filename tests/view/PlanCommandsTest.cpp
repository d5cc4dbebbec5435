// The spreadsheet-instructed plan's clear and the start check's refusals in their order.
#include "view/PlanCommands.h"

#include "model/DevListClass.h"
#include "model/Plan.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

#include "support/ReadyPlan.h"

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::view {
namespace {

using quenlo::testing::planDevice;
using quenlo::testing::readyPlan;

using model::Plan;
using model::PlanDispErrFlg;
using model::PlanInstStartMsgFlg;
using model::PlanRecord;
using platform::MsgIcon;
using platform::ScriptedResponder;

// Checks what clearing the plan leaves behind and which message the start check gives when it
// refuses. The plan, its flags, the device list and the language are global state, so the fixture
// resets them before and after each test. The tests change that state directly, run the check and
// read its answer from the scripted responder.
class PlanCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::setJapaneseMode(false);
        model::DeviceList().Class_Initialize();
        ClearPlan();
    }
    void TearDown() override {
        model::DeviceList().Class_Initialize();
        ClearPlan();
        model::setJapaneseMode(false);
    }

    ScriptedResponder responder_;
};

TEST_F(PlanCommandsTest, ClearGivesTheDefaults) {
    PlanRecord &p = Plan();
    p.Type = 2;
    p.MTsCount = 3;
    // Slot 31 lies beyond the count of 3 set above, so a clear that went only through the counted
    // entries would leave it dirty and fail.
    p.MT[31] = {5, 5};
    p.Axis[256] = {1, 1, 1};
    p.Comment = "x";
    p.ReturnToStartPosition = false;
    // Both flags start opposite to the values expected after the clear, so a leftover value cannot
    // pass.
    PlanDispErrFlg() = false;
    PlanInstStartMsgFlg() = true;
    ClearPlan();
    EXPECT_EQ(p.Type, 1);
    EXPECT_EQ(p.MTsCount, 0);
    EXPECT_EQ(p.MT[31].DevIx, -1);
    EXPECT_EQ(p.Axis[256].AxisIx, -1);
    EXPECT_TRUE(p.Comment.isEmpty());
    EXPECT_TRUE(p.ReturnToStartPosition);
    EXPECT_EQ(p.MarkDevice, -1);
    EXPECT_TRUE(PlanDispErrFlg());
    EXPECT_FALSE(PlanInstStartMsgFlg());
    // The cleared plan has no measuring instrument either, but the single message asks for the
    // file: the check ends at its first refusal.
    EXPECT_FALSE(CheckExcelMeas());
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text, "Specify an Excel instruction file");
}

TEST_F(PlanCommandsTest, StartCheckRefusesInOrder) {
    struct Case {
        const char *what;
        std::function<void()> spoil;
        QString english;
        QString japanese;
    };
    const Case cases[] = {
        {"no columns", [] { Plan().AxesCount = 0; },
         "The form of /data/inst.xlsx is not right.\r\nRechoose an instruction file.",
         "/data/inst.xlsx\r\nの形式が不正です。\r\n指示ファイルを選択し直してください。"},
        {"a column without a device", [] { Plan().Axis[1].DevIx = -1; },
         "Specify a correspondence device.", "対応機器を指定してください。"},
        {"no tool", [] { Plan().MTsCount = 0; }, "Specify a measuring instrument.",
         "計測器を指定してください。"},
        {"a device not connected", [] { model::DeviceList().setDev_State(2, 0); },
         "There is a device which has not made communication connection.",
         "通信できない機器が存在します。"},
    };
    for (bool japanese : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            model::setJapaneseMode(japanese);
            ClearPlan();
            // Each case spoils one thing in a plan that is otherwise ready, so the message can
            // come only from that spoil.
            readyPlan();
            c.spoil();
            // Messages pile up in the responder, and the count of one below must cover this check
            // alone.
            responder_.clear();
            EXPECT_FALSE(CheckExcelMeas());
            ASSERT_EQ(responder_.messages().size(), 1u);
            EXPECT_EQ(responder_.messages()[0].text, japanese ? c.japanese : c.english);
            EXPECT_EQ(responder_.messages()[0].icon, MsgIcon::Critical);
        }
    }
    ClearPlan();
    // The last case left device 2 disconnected, so passing here also needs readyPlan to bring it
    // back.
    readyPlan();
    responder_.clear();
    EXPECT_TRUE(CheckExcelMeas());
    EXPECT_TRUE(responder_.messages().empty());
}

} // namespace
} // namespace quenlo::view
