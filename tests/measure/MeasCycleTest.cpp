// The measuring cycle's own rules (passes, rows, waits, time-out messages, entries that cannot
// reach their device, STOP between entries) and the routines of the controller step table.
#include "measure/MeasCycle.h"

#include "RunBench.h"
#include "measure/ProgramOutput.h"
#include "measure/RunFlags.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/ExeProc.h"
#include "model/RunSettings.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::measure::testing {
namespace {

// The list runs through the entries of all positions in one sequence. With two, three and one
// entries, rows 1 and 2 belong to position 1, rows 3 to 5 to position 2 and row 6 to position 3;
// row 5 is therefore entry 3 of position 2. Rows outside 1 to 6 give 0.
TEST(StepTable, ListRowsMapToPositionsAndEntries) {
    RunBench bench;
    bench.position(1, {{kShutter, 0}, {kDmm, 0}});
    bench.position(2, {{kStageA, 0}, {kDmm, 0}, {kStageB, 0}});
    bench.position(3, {{kShutter, 0}});
    // The order is the reverse of the entries' order, so the expected index is the place in this
    // table: StageB 1, StageA 2, and 0 for a device that is not in it.
    bench.stepTable({kStageB, kStageA});
    struct Case {
        int row, pos, entry, vellIndex;
    };
    // A vellIndex of -1 means that the index is not checked for that row.
    const Case cases[] = {
        {1, 1, 1, 0}, {2, 1, 2, 0}, {3, 2, 1, 2},  {4, 2, 2, 0},
        {5, 2, 3, 1}, {6, 3, 1, 0}, {7, 0, 0, -1}, {0, 0, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(GetExeProcIndex(c.row, true), c.pos);
        EXPECT_EQ(GetExeProcIndex(c.row, false), c.entry);
        if (c.vellIndex >= 0)
            EXPECT_EQ(GetVellIndex(c.row), c.vellIndex);
    }
}

TEST(StepTable, StatesOfControllersBeforeAnEntry) {
    RunBench bench;
    // StageB appears twice in the table: only its first entry counts.
    bench.stepTable({kStageA, kStageB, kStageB});
    bench.position(2, {{kStageA, 0}, {kDmm, 0}, {kStageB, 0}, {kShutter, 0}});
    // State 0 stands for a controller that is done and -1 for one still to be finished; IsVellStat
    // tells whether any is left.
    SetVellStatAll(0);
    EXPECT_FALSE(IsVellStat());
    SetVellStat(kStageB, -1);
    EXPECT_EQ(model::Vell_Stat(2), -1);
    EXPECT_EQ(model::Vell_Stat(3), 0);
    EXPECT_EQ(GetVellStat(kStageB), -1);
    EXPECT_EQ(GetVellStat(kDmm), 0) << "a device outside the table";
    EXPECT_TRUE(IsVellStat());

    EXPECT_FALSE(IsVellBefore(3)) << "only StageA comes before entry 3, and it is done";
    // Entry 4 has StageB before it, at entry 3, and StageB was set to -1 above.
    EXPECT_TRUE(IsVellBefore(4));
    SetVellStatAll(0);
    // Marks the table's controllers found in entries 1 to 3. The instrument between them is passed
    // over, as it is not in the table.
    SetVellBefore(4);
    EXPECT_EQ(GetVellStat(kStageA), -1);
    EXPECT_EQ(GetVellStat(kStageB), -1);
    SetVellStatAll(0);
    SetVellBefore(3);
    EXPECT_EQ(GetVellStat(kStageB), 0) << "entry 3 itself is not before entry 3";
}

TEST(StepTable, ResetExeCountStartsTheAxesAfresh) {
    RunBench bench;
    model::EnvControllerClass &e = model::EnvController();
    // Every value differs from what a reset gives (direction true, current 1, bits 0), so an
    // untouched controller can be told from a reset one.
    const auto dirty = [&e](int env) {
        e.setExeDir(env, 3, false);
        e.setExeCurrent(env, 3, 5);
        e.setExeBit(env, 7);
        e.setExeCPos(env, 3, 1.5);
    };
    struct Case {
        int env;
        bool first, second;
    };
    // Zero resets all controllers and a valid number only that one; 33 and -1 lie outside the
    // range and must change nothing.
    const Case cases[] = {
        {0, true, true}, {2, false, true}, {33, false, false}, {-1, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.env);
        // Both are set again for each case, or the reset made by the first case would hide a
        // missing one later.
        dirty(1);
        dirty(2);
        ResetExeCount(c.env);
        for (int env : {1, 2}) {
            const bool reset = env == 1 ? c.first : c.second;
            EXPECT_EQ(e.ExeDir(env, 3), reset);
            EXPECT_EQ(e.ExeCurrent(env, 3), reset ? 1 : 5);
            EXPECT_EQ(e.ExeBit(env), reset ? 0 : 7);
            EXPECT_EQ(e.ExeCPos(env, 3), 1.5) << "the running position is left alone";
        }
    }
}

TEST(MeasCycle, PassesAndRows) {
    struct Case {
        const char *what;
        std::function<void(RunBench &)> arrange;
        bool result;
        double rows;
        int readings;
    };
    const Case cases[] = {
        {"an empty Measure position: nothing at all", [](RunBench &b) { b.position(2, {}); }, true,
         0, 0},
        {"no controller in the step table: one pass, one row",
         [](RunBench &b) {
             b.position(2, {{kStageA, 0}, {kDmm, 0}});
         },
         true, 1, 1},
        {"an entry that cannot reach its device ends the cycle before any row",
         [](RunBench &b) {
             b.position(2, {{kDmm, 0}, {kShutter, 0}});
             // Takes the shutter's interface away. The instrument stands before it in the position
             // and has already been read when the cycle fails, hence one reading but no row.
             model::DeviceList().setDev_IF(kShutter, 0);
         },
         false, 0, 1},
        {"the manual mode: one row where the stages stand",
         [](RunBench &b) {
             model::RunSet().Mes_Mode = 2;
             b.grid(1, 1, 10, 20);
             b.position(2, {{kStageA, 0}, {kDmm, 0}});
             // A controller in the step table would normally be moved through its steps; the
             // manual mode must ignore that, which the check for no stage moves confirms.
             b.stepTable({kStageA});
         },
         true, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        c.arrange(bench);
        // The output has to be made ready before the cycle, as in each test here that runs
        // MeasCycle.
        ASSERT_TRUE(ReadyOutput());
        // The row count is shared and would otherwise carry over from the previous case.
        MeasRowCount = 0;
        EXPECT_EQ(MeasCycle(2), c.result);
        EXPECT_EQ(MeasRowCount, c.rows);
        EXPECT_EQ(bench.dmm().lines().size(), c.readings);
        EXPECT_TRUE(bench.responder.messages().empty());
        EXPECT_TRUE(bench.moves(kStageA).isEmpty());
    }
}

TEST(MeasCycle, TimeOutMessagesStopAtTheFirstInstrumentThatRetries) {
    RunBench bench;
    // Gives instrument 1, the meter in the middle entry, one retry. The entry before it keeps its
    // time-out message; the meter and the entry after it do not.
    model::EnvKeisoku().setRetry_Num(1, 1);
    bench.position(2, {{kShutter, 0}, {kDmm, 0}, {kStageA, 0}});
    ASSERT_TRUE(ReadyOutput());
    EXPECT_TRUE(MeasCycle(2));
    EXPECT_TRUE(bench.port(kShutter)->IO_TmMsg());
    EXPECT_FALSE(bench.port(kDmm)->IO_TmMsg());
    EXPECT_FALSE(bench.port(kStageA)->IO_TmMsg()) << "and every entry after it";
}

TEST(MeasCycle, LinkedControllersLeaveInstrumentsWithoutWaits) {
    RunBench bench;
    model::RunSet().Mes_VellLink = true;
    // The wait is counted in tenths of a second, so 10 is one second, the limit checked below.
    bench.position(2, {{kDmm, 10}});
    ASSERT_TRUE(ReadyOutput());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(MeasCycle(2));
    EXPECT_LT(clock.elapsed(), 1000) << "the one-second wait of the instrument was skipped";
}

// STOP in the wait after an entry: a pass that has not served all its entries gives no row;
// one whose last entry was served still gives its row.
TEST(MeasCycle, StopInTheWaitAfterAnEntry) {
    struct Case {
        const char *what;
        bool dmmLast;
        double rows;
    };
    const Case cases[] = {{"the wait of an entry before the last", false, 0},
                          {"the wait of the last entry", true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        // A wait of 600 is a full minute, far longer than the test should take, so it is STOP that
        // ends it. Only the order of the two entries differs between the cases.
        if (c.dmmLast)
            bench.position(2, {{kShutter, 0}, {kDmm, 600}});
        else
            bench.position(2, {{kDmm, 600}, {kShutter, 0}});
        ASSERT_TRUE(ReadyOutput());
        MeasRowCount = 0;
        QTimer poll;
        // The timer can fire only while the cycle handles events, which it does during its waits.
        // The reading 12.5 shows that the meter has answered, so STOP falls after its entry and
        // not before.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The reading is in: the cycle is in the entry's wait.
            if (model::EnvKeisoku().Red_Str(1) == QLatin1String("12.5")) {
                poll.stop();
                Mes_Stop = true;
            }
        });
        poll.start(2);
        // STOP is not a failure: the cycle still returns true, unlike with a device that cannot be
        // reached, and only the row count tells the two cases apart.
        EXPECT_TRUE(MeasCycle(2));
        EXPECT_EQ(MeasRowCount, c.rows);
        // With the meter last, the shutter was already served and its command is waited for, as it
        // may arrive a little later. With the meter first, STOP must keep the shutter from getting
        // any command.
        if (c.dmmLast)
            EXPECT_TRUE(bench.shutter().waitForLines(1)) << "the shutter was served";
        else
            EXPECT_TRUE(bench.shutter().lines().isEmpty());
    }
}

} // namespace
} // namespace quenlo::measure::testing
