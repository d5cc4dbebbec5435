// Controller stepping on simulated controllers: the carry through the nesting order, the end of
// a sweep (return or serpentine), the trigger and I/O outputs, the interpolated form, the
// two-group controllers, and running positions that stay exact.
#include "measure/CtlStep.h"

#include "RunBench.h"
#include "measure/MeasCycle.h"
#include "model/EnvControllerClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quenlo::measure::testing {
namespace {

// Steps simulated controllers through their sweeps and checks two things together: the value
// returned by each call and the commands the stage received. Axis settings and running positions
// live in the one global EnvController, which this shortcut returns. A test therefore creates its
// RunBench first, then sets up the axes, then calls ResetExeCount, and steps only after that. A
// result of -1 marks the end of a sweep; otherwise a single-axis step reports its pitch as a whole
// number, and axes stepped together report 0.
model::EnvControllerClass &env() {
    return model::EnvController();
}

struct StepCase {
    const char *what;
    std::function<void(RunBench &)> arrange;
    // The length of this list also sets how many times the controller is stepped.
    std::vector<int> results;
    QStringList moves;
};

// A fresh bench per case keeps the command log to that case alone. The flag chooses CtlStepAll,
// which steps the axes as one, over CtlStep.
void runSteps(const StepCase &c, bool together = false) {
    SCOPED_TRACE(c.what);
    RunBench bench;
    c.arrange(bench);
    ResetExeCount(0);
    std::vector<int> results;
    for (size_t i = 0; i < c.results.size(); ++i)
        results.push_back(together ? CtlStepAll(kStageA, 1) : CtlStep(kStageA, 1));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(bench.moves(kStageA), c.moves);
}

TEST(CtlStep, CarriesThroughTheNestingOrder) {
    // The last two arguments of grid are pitch and distance, so 1 and 2 make two steps. The third
    // call finds the distance used up, sends the axis back by 2 and returns -1.
    const StepCase cases[] = {
        {"one axis of pitch 1 and two steps returns after its last point",
         [](RunBench &b) { b.grid(1, 1, 1, 2); },
         {1, 1, -1},
         {"M:1+P1", "G:", "M:1+P1", "G:", "M:1-P2", "G:"}},
        {"without return the axis reverses where it stands and comes back",
         [](RunBench &b) {
             b.grid(1, 1, 1, 2);
             // With the return off, the third call sends nothing: it only turns the direction
             // round and gives -1. That is why five calls leave four moves.
             env().setSetPos(1, 1, false);
         },
         {1, 1, -1, 1, 1},
         {"M:1+P1", "G:", "M:1+P1", "G:", "M:1-P1", "G:", "M:1-P1", "G:"}},
        {"axis 2 of order 1 runs first, axis 1 steps each time axis 2 has returned",
         [](RunBench &b) {
             b.grid(1, 1, 10, 10);
             b.grid(1, 2, 5, 5);
             // Axis 2 has a single step of 5. The second call therefore brings it back and moves
             // axis 1 by 10 in the same call, and reports the 10. In the fourth call both are at
             // their end, so both return and the sweep is over.
             env().setTurn(1, 2, 1);
             env().setTurn(1, 1, 2);
         },
         {5, 10, 5, -1},
         {"M:2+P5", "G:", "M:2-P5", "G:", "M:1+P10", "G:", "M:2+P5", "G:", "M:2-P5",
          "G:", "M:1-P10", "G:"}},
        {"an unused axis of order 1 holds nothing up",
         [](RunBench &b) {
             b.grid(1, 1, 10, 20);
             b.grid(1, 2, 5, 10);
             env().setConnect(1, 1, false);
         },
         {5, 5, -1},
         {"M:2+P5", "G:", "M:2+P5", "G:", "M:2-P10", "G:"}},
        {"a pitch that rounds to no whole number still steps and reports 0",
         [](RunBench &b) {
             b.grid(1, 1, 0.4, 0.4);
             env().setUnit(1, 1, QStringLiteral("mm"));
             // At 0.1 mm a pulse the pitch of 0.4 mm is 4 pulses, so the axis does move although
             // 0.4 is reported as 0. The axes are rebound after the unit and rate have changed.
             env().setPulseRate(1, 1, 0.1);
             b.rebindAxes();
         },
         {0, -1},
         {"M:1+P4", "G:", "M:1-P4", "G:"}},
    };
    for (const StepCase &c : cases)
        runSteps(c);
}

TEST(CtlStep, InterpolatedAxesStepTogetherAsOftenAsTheShortest) {
    // The distances give 4 / 1 = 4 and 12 / 2 = 6 steps, and the shorter count rules. The way back
    // is what was really travelled, 4 and 4 * 2 = 8, not the full 12 of axis 2.
    const StepCase cases[] = {
        {"4 and 6 steps: four together, then back",
         [](RunBench &b) {
             b.grid(1, 1, 1, 4);
             b.grid(1, 2, 2, 12);
         },
         {0, 0, 0, 0, -1},
         {"M:W+P1+P2+P0+P0", "G:", "M:W+P1+P2+P0+P0", "G:", "M:W+P1+P2+P0+P0",
          "G:", "M:W+P1+P2+P0+P0", "G:", "M:W-P4-P8+P0+P0", "G:"}},
        {"not returning: the sweep comes back instead of running on past its distance",
         [](RunBench &b) {
             b.grid(1, 1, 1, 1);
             b.grid(1, 2, 2, 2);
             // Turning the return off on axis 1 alone keeps both axes from returning: the second
             // call gives -1 without a move, and the third takes both back together.
             env().setSetPos(1, 1, false);
         },
         {0, -1, 0},
         {"M:W+P1+P2+P0+P0", "G:", "M:W-P1-P2+P0+P0", "G:"}},
    };
    for (const StepCase &c : cases)
        runSteps(c, true);
}

TEST(CtlStep, TriggerAndIOOutputsFollowEveryStep) {
    // In the counting case the second call moves both axes but puts out one value, O:2, after the
    // last move. In the fixed case the log has O:0 first, then the move, T:M and O:3. The call
    // that ends the sweep puts out nothing in either case.
    const StepCase cases[] = {
        {"increasing I/O value counts the steps of all axes: 1, 2, 3, 1",
         [](RunBench &b) {
             b.grid(1, 1, 1, 1);
             b.grid(1, 2, 1, 1);
             env().setIOsign(1, 3);
             env().setIOmode(1, false);
         },
         {1, 1, 1, -1},
         {"M:1+P1", "G:", "O:1", "M:1-P1", "G:", "M:2+P1", "G:", "O:2", "M:1+P1", "G:", "O:3",
          "M:1-P1", "G:", "M:2-P1", "G:"}},
        {"fixed I/O value: 0 before the move, the value after it, then the trigger order",
         [](RunBench &b) {
             b.grid(1, 1, 1, 1);
             env().setIOsign(1, 3);
             env().setIOmode(1, true);
             env().setTrigger(1, true);
         },
         {1, -1},
         {"O:0", "M:1+P1", "G:", "T:M", "O:3", "M:1-P1", "G:"}},
    };
    for (const StepCase &c : cases)
        runSteps(c);
}

TEST(CtlStep, TwoGroupControllerMovesGroupByGroup) {
    RunBench bench(52);
    model::EnvControllerClass &e = env();
    for (int a = 1; a <= 4; ++a) {
        // Axis 2 is left out, so group 1 (axes 1 and 2) has one axis in use and group 2 (axes 3
        // and 4) has two.
        e.setConnect(2, a, a != 2);
        bench.grid(2, a, 10, 10);
    }
    ResetExeCount(0);
    EXPECT_EQ(CtlStepAll(kStageB, 2), 0);
    EXPECT_EQ(CtlStepAll(kStageB, 2), -1);
    // Group 1 has one axis in use: it moves alone. Group 2 moves both axes in one command.
    EXPECT_EQ(bench.moves(kStageB),
              QStringList({"1M1:+10", "2M3:+10,+10", "1M1:-10", "2M3:-10,-10"}));
}

TEST(CtlStep, RunningPositionsOfATenthOfAMillimetreStayExact) {
    RunBench bench;
    model::EnvControllerClass &e = env();
    e.setUnit(1, 1, QStringLiteral("mm"));
    // At 0.001 mm a pulse a step of 0.1 mm is 100 pulses, and the ten steps make the 1000 pulses
    // of the return move.
    e.setPulseRate(1, 1, 0.001);
    bench.rebindAxes();
    bench.grid(1, 1, 0.1, 1);
    ResetExeCount(0);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(CtlStep(kStageA, 1), 0);
    // Compared for exact equality on purpose; a tolerance would hide the drift this test looks
    // for.
    EXPECT_EQ(e.ExeCPos(1, 1), 1.0) << "ten binary sums of 0.1 give 0.9999999999999999";
    EXPECT_EQ(CtlStep(kStageA, 1), -1);
    // The ten steps logged two commands each, so the return move starts at entry 20.
    EXPECT_EQ(bench.moves(kStageA).mid(20), QStringList({"M:1-P1000", "G:"}));
    EXPECT_EQ(e.ExeCPos(1, 1), 0.0);
    EXPECT_EQ(bench.at(kStageA, 1), 0);
}

TEST(CtlStep, FailedMoveEndsTheStepWithAFailure) {
    RunBench bench;
    bench.grid(1, 1, 1, 2);
    bench.stage(kStageA).refuseCommand(QStringLiteral("M:1"));
    ResetExeCount(0);
    // The counters are read after the refused move: neither the step count nor the running
    // position may advance for a move that was not made.
    EXPECT_EQ(CtlStep(kStageA, 1), kStepFailed);
    EXPECT_EQ(env().ExeCurrent(1, 1), 1) << "the axis did not count the step it failed";
    EXPECT_EQ(env().ExeCPos(1, 1), 0.0);
}

} // namespace
} // namespace quenlo::measure::testing
