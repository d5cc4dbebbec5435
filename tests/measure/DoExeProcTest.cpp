// Prepare and After positions on simulated controllers, the readying of the stepped controllers
// and their return to where the run started them.
#include "measure/DoExeProc.h"

#include "RunBench.h"
#include "measure/MeasCycle.h"
#include "measure/RunFlags.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/RunSettings.h"
#include "model/TextTable.h"

#include <gtest/gtest.h>

namespace quenlo::measure::testing {
namespace {

// Sends controllers and instruments to the positions of the position table, and readies and
// returns the controllers of the step table, checking results, commands and dialogs. The entries
// of a position are worked through in order, so a device placed after another one shows whether
// the run went on. Run settings, the stop flag and the controller environment are global and are
// set before the call under test. ReadyMeasDevice comes before ReturnIniPos, which goes back to
// the positions the first one recorded.
TEST(DoExeProc, ControllerGoesToItsOriginAndOnePitch) {
    struct Case {
        const char *what;
        double pitch;
        bool together;
        bool origin;
        QStringList moves;
    };
    const Case cases[] = {
        {"a pitch of 0.5 mm against the return direction",
         0.5,
         false,
         true,
         {"H:1", "M:1-P10", "G:"}},
        {"pitch 0: the origin only", 0, false, true, {"H:1"}},
        {"pitch 0, axes together: the zero move is sent",
         0,
         true,
         true,
         {"H:W", "M:W+P0+P0+P0+P0", "G:"}},
        {"no origin return asked", 0.5, false, false, {"M:1-P10", "G:"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        model::EnvControllerClass &e = model::EnvController();
        e.setConnect(1, 2, false);
        e.setUnit(1, 0, QStringLiteral("mm"));
        // At 0.05 mm a pulse the pitch of 0.5 mm becomes the 10 pulses of M:1-P10.
        e.setPulseRate(1, 0, 0.05);
        e.setPitch(1, 1, c.pitch);
        e.setSetPos(1, 1, false);
        e.setHokan(1, c.together);
        bench.rebindAxes();
        model::RunSet().Return_Org = c.origin;
        bench.position(1, {{kStageA, 0}});
        EXPECT_TRUE(DoExeProc(1));
        EXPECT_EQ(bench.moves(kStageA), c.moves);
    }
}

TEST(DoExeProc, FailedEntryReportsAndEnds) {
    RunBench bench;
    // No retries, so the one silent reading is enough to fail the entry.
    model::EnvKeisoku().setRetry_Num(1, 0);
    bench.port(kDmm)->setIO_TmMsg(true);
    bench.dmm().on("READ?", simbench::Response::silent());
    bench.position(1, {{kDmm, 0}, {kShutter, 0}});
    EXPECT_FALSE(DoExeProc(1));
    const std::vector<platform::ShownDialog> shown = bench.responder.messages();
    // An ASSERT, because both dialogs are indexed below.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, model::TextTable(1105));
    EXPECT_EQ(shown[1].text, model::TextTable(1069));
    EXPECT_EQ(shown[1].icon, platform::MsgIcon::Critical);
    // The shutter stands after the failed meter in the same position and must not have been sent
    // anything.
    EXPECT_TRUE(bench.shutter().lines().isEmpty());
}

TEST(DoExeProc, StopLeavesTheRemainingEntries) {
    RunBench bench;
    bench.position(1, {{kDmm, 0}, {kShutter, 0}});
    Mes_Stop = true;
    // A stop counts as a regular end and gives true, even though neither entry was carried out;
    // false is what a failed entry gives.
    EXPECT_TRUE(DoExeProc(1));
    EXPECT_TRUE(bench.dmm().lines().isEmpty());
    EXPECT_TRUE(bench.shutter().lines().isEmpty());
}

TEST(ReadyMeasDevice, RecordsWhereTheAxesStartAndReturnIniPosGoesBack) {
    RunBench bench;
    bench.stepTable({kStageA});
    bench.stage(kStageA).setPosition(1, 130);
    bench.stage(kStageA).setPosition(2, -20);
    // A leftover running position, put there to show that readying sets it back to 0.
    model::EnvController().setExeCPos(1, 1, 99);
    ASSERT_TRUE(ReadyMeasDevice());
    EXPECT_EQ(model::EnvController().ExeIniPos(1, 1), 130);
    EXPECT_EQ(model::EnvController().ExeIniPos(1, 2), -20);
    EXPECT_EQ(model::EnvController().ExeCPos(1, 1), 0);

    // Stands in for the movement of a run. From 200 back to 130 is 70 pulses in the minus
    // direction; axis 2 never left -20, so no command for it is expected.
    bench.stage(kStageA).setPosition(1, 200);
    ASSERT_TRUE(ReturnIniPos());
    EXPECT_EQ(bench.moves(kStageA), QStringList({"M:1-P70", "G:"}));
    EXPECT_EQ(bench.at(kStageA, 1), 130);
    EXPECT_EQ(bench.at(kStageA, 2), -20);
}

TEST(ReadyMeasDevice, EmptyStepTableTouchesNothing) {
    RunBench bench;
    bench.stepTable({});
    // The stage does appear in a position, which shows that only the step table decides what is
    // readied and returned.
    bench.position(2, {{kStageA, 0}});
    EXPECT_TRUE(ReadyMeasDevice());
    EXPECT_TRUE(ReturnIniPos());
    // The whole command log is checked, not just the moves, so a mere query to the stage would
    // fail the test as well.
    EXPECT_TRUE(bench.stage(kStageA).commandLog().isEmpty());
}

TEST(ReadyMeasDevice, ControllerThatNeverBecomesReadyFails) {
    RunBench bench;
    bench.stepTable({kStageA});
    // Lowered so that waiting for a stage that never reports ready ends soon.
    model::EnvController().setCmdTimeOut(1, 1);
    bench.stage(kStageA).setNeverReady(true);
    EXPECT_FALSE(ReadyMeasDevice());
}

} // namespace
} // namespace quenlo::measure::testing
