// The device exchange and set-up of a spreadsheet-instructed run on the simulated bench:
// instrument reads with dummy reads, retries, splitting and editing; control-device strings
// and their replies; controller speeds once per controller; the return to the start
// coordinates with its abort question.
#include "measure/ExcelRun.h"

#include "RunBench.h"
#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunState.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "measure/RunViews.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/Plan.h"
#include "model/TextTable.h"
#include "support/When.h"
#include "view/PlanCommands.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::measure::testing {
namespace {

using platform::MsgResult;
using ::quenlo::testing::When;

// Drives the device-level steps of a run against simulated instruments, stages and a shutter, then
// compares the device logs with the return values and the run state. The free-standing table tests
// build a new bench for each case, while the fixture shares one bench per test and runs
// preparePlan first. Speed tests filter a stage's log to the entries beginning with D:. Return
// tests call GetAllPosition before displacing the stages and then look at where AfterMeasMain
// leaves them. The run state and the plan are global, so the abort flag and the plan are reset
// around the cases.
QStringList speedCommands(RunBench &bench, int device) {
    QStringList out;
    for (const QString &command : bench.stage(device).commandLog())
        if (command.startsWith(QLatin1String("D:")))
            out << command;
    return out;
}

TEST(ReadMeasData, ReadsSplitsAndEditsTheReading) {
    struct Case {
        const char *what;
        std::function<void(RunBench &, model::EnvKeisokuClass &)> arrange;
        // Number of slots handed to ReadMeasData, which may differ from the number of fields in
        // the reply.
        int values;
        bool result;
        QStringList expected;
        // Queries the instrument must have received, dummy reads and retries included.
        int writes;
        bool abortOnFirstCommand = false;
    };
    const Case cases[] = {
        {"no command: nothing is sent",
         [](RunBench &, model::EnvKeisokuClass &k) { k.setWrt_Str(1, QString()); },
         1,
         true,
         {"kept"},
         0},
        {"the last of the dummy reads counts",
         [](RunBench &b, model::EnvKeisokuClass &k) {
             // Two dummy reads use up the answers 1 and 2; the third query gets the standing
             // answer 3, hence three writes.
             k.setDummy_Num(1, 2);
             b.dmm().once("READ?", simbench::Response::answer("1"));
             b.dmm().once("READ?", simbench::Response::answer("2"));
             b.dmm().on("READ?", simbench::Response::answer("3"));
         },
         1,
         true,
         {"3"},
         3},
        {"a retry after a silent attempt, back to back",
         [](RunBench &b, model::EnvKeisokuClass &k) {
             // The first query stays silent and the second gets the bench's standing answer 12.5,
             // so two writes are expected although the setting would allow more.
             k.setRetry_Num(1, 3);
             k.setRetry_Interval(1, 0);
             b.dmm().once("READ?", simbench::Response::silent());
         },
         1,
         true,
         {"12.5"},
         2},
        {"split into the data division",
         [](RunBench &b, model::EnvKeisokuClass &k) {
             // No separator is set here, so the split at the comma comes from the settings the
             // bench starts with.
             k.setData_Div(1, 2);
             b.dmm().on("READ?", simbench::Response::answer("+1.250,OK"));
         },
         2,
         true,
         {"+1.250", "OK"},
         1},
        {"fewer fields than values: the rest is kept",
         [](RunBench &b, model::EnvKeisokuClass &k) {
             // Three fields are asked for, but "1;2" holds two, so the third slot is not
             // overwritten.
             k.setData_Div(1, 3);
             b.dmm().on("READ?", simbench::Response::answer("1;2"));
             k.setSep_Str(1, QStringLiteral(";"));
         },
         3,
         true,
         {"1", "2", "kept"},
         1},
        {"edited, then a trailing .0 dropped",
         [](RunBench &b, model::EnvKeisokuClass &k) {
             // Start counts from 1: four characters from the second of "+12.0V" are "12.0", which
             // then loses its ".0" and becomes "12".
             k.setEdit_Enable(1, true);
             k.setEdit_Start(1, 2);
             k.setEdit_Length(1, 4);
             b.dmm().on("READ?", simbench::Response::answer("+12.0V"));
         },
         1,
         true,
         {"12"},
         1},
        {"unedited, the .0 stays",
         [](RunBench &b, model::EnvKeisokuClass &) {
             b.dmm().on("READ?", simbench::Response::answer("12.0"));
         },
         1,
         true,
         {"12.0"},
         1},
        {"silent: one empty field",
         [](RunBench &b, model::EnvKeisokuClass &) {
             // A failed read empties the first slot and leaves the second alone, so a caller can't
             // take an old first value for a new reading.
             b.dmm().on("READ?", simbench::Response::silent());
         },
         2,
         false,
         {"", "kept"},
         1},
        {"an abort after a dummy read: no reading, the dummy is none",
         [](RunBench &b, model::EnvKeisokuClass &k) {
             // The answer is delayed so that the abort, raised once the first query has arrived,
             // falls within the dummy read. The real query is then never sent: one write, and the
             // dummy's "1" must not appear as the value.
             k.setDummy_Num(1, 1);
             b.dmm().on("READ?", simbench::Response::answer("1", 100));
         },
         1,
         false,
         {""},
         1,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs the default instrument settings back; the empty command of the first
        // case or the two dummy reads of the second would otherwise upset the later write counts.
        RunBench bench;
        RunState().ExcelMeasAbort = false;
        model::EnvKeisokuClass &k = model::EnvKeisoku();
        c.arrange(bench, k);
        // The prefill makes a slot that ReadMeasData left untouched distinguishable from one it
        // emptied.
        QStringList values(c.values, QStringLiteral("kept"));
        // Armed in every case, but its condition can hold only where abortOnFirstCommand is set.
        quenlo::testing::When abort(
            [&] { return c.abortOnFirstCommand && bench.dmm().lines().size() == 1; },
            [] { RunState().ExcelMeasAbort = true; });
        EXPECT_EQ(ReadMeasData(DeviceCommObj(kDmm), 1, values), c.result);
        RunState().ExcelMeasAbort = false;
        EXPECT_EQ(values, c.expected);
        EXPECT_EQ(bench.dmm().lines().size(), c.writes);
        EXPECT_TRUE(bench.responder.messages().empty()) << "a time-out says nothing itself";
    }
}

TEST(ReadMeasData, MissingInterfaceObjectFails) {
    RunBench bench;
    QStringList values{QStringLiteral("kept")};
    // A null object fails without touching the values, unlike a time-out, which empties the first
    // one.
    EXPECT_FALSE(ReadMeasData(nullptr, 1, values));
    EXPECT_EQ(values, QStringList{"kept"});
}

TEST(SendCtlStr, SendsAndChecksTheExpectedReply) {
    struct Case {
        const char *what;
        const char *text;
        const char *expected; // the expected reply; "" reads none
        const char *reply;
        bool result;
        int lines;
    };
    // The reply is compared with regard to case: "ok" against "OK" fails, although the command
    // itself was sent and so still counts as one line.
    const Case cases[] = {
        {"empty text: nothing sent", "", "OK", "OK", true, 0},
        {"no expected reply: nothing read", "OPEN", "", "", true, 1},
        {"the expected reply", "OPEN", "OK", "OK", true, 1},
        {"a reply in other letters", "OPEN", "OK", "ok", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        RunState().ExcelMeasAbort = false;
        model::EnvSeigyo().setRed_Str(1, QString::fromLatin1(c.expected));
        bench.shutter().on("OPEN", simbench::Response::answer(c.reply));
        EXPECT_EQ(SendCtlStr(DeviceCommObj(kShutter), 1, QString::fromLatin1(c.text)), c.result);
        // Without a reply to read, SendCtlStr can return before the shutter has taken the line, so
        // wait for it before counting.
        if (c.lines > 0)
            EXPECT_TRUE(bench.shutter().waitForLines(c.lines));
        EXPECT_EQ(bench.shutter().lines().size(), c.lines);
        EXPECT_FALSE(DeviceCommObj(kShutter)->IO_TmMsg()) << "the run's objects stay silent";
    }
}

// Columns X and Y of StageA and X of StageB; the DMM as the one tool.
void preparePlan() {
    view::ClearPlan();
    model::PlanRecord &plan = model::Plan();
    plan.Type = 1;
    plan.AxesCount = 3;
    // Both StageA columns carry controller number 1, which the once-per-controller speed test
    // depends on.
    plan.Axis[0] = {kStageA, 1, 1};
    plan.Axis[1] = {kStageA, 1, 2};
    plan.Axis[2] = {kStageB, 2, 1};
    plan.MTsCount = 1;
    plan.MT[0] = {kDmm, 1};
    model::PlanDispErrFlg() = true;
    // ASSERT_TRUE needs a function returning void, so a failed set-up is reported through gtest
    // and not by a return value.
    ASSERT_TRUE(ReadyExcel());
    ASSERT_TRUE(BeforeMeasMain());
}

// As a member, bench exists before SetUp prepares the plan and outlives the clearing of the plan
// in TearDown.
class SetupTest : public ::testing::Test {
protected:
    void SetUp() override { preparePlan(); }
    void TearDown() override { view::ClearPlan(); }
    RunBench bench;
};

TEST_F(SetupTest, RowArraysAreSizedForThePlan) {
    const ExcelRunState &run = RunState();
    // With three axis columns, three of these arrays have one element more, 4, while OutAxisValues
    // has exactly 3. DataValues has one slot for the DMM's single value.
    EXPECT_EQ(run.AxisValues.size(), 4);
    EXPECT_EQ(run.PrevAxisValues.size(), 4);
    EXPECT_EQ(run.OutAxisValues.size(), 3);
    EXPECT_EQ(run.StartPosValues.size(), 4);
    EXPECT_EQ(run.DataValues.size(), 1);
    EXPECT_EQ(run.RunSheetCount, 1);
}

TEST_F(SetupTest, SpeedsGoOncePerControllerAndNeverToPiezoControllers) {
    // One direct call gives the reference list. A second send for StageA's other column would make
    // the list from SetPlanSpeed longer than this one.
    ASSERT_TRUE(SetCtlSpeed(kStageA, 1));
    const QStringList once = speedCommands(bench, kStageA);
    // Two empty lists would compare equal below and prove nothing.
    ASSERT_FALSE(once.isEmpty());
    bench.stage(kStageA).clearLog();
    EXPECT_TRUE(SetPlanSpeed());
    EXPECT_EQ(speedCommands(bench, kStageA), once) << "two columns, one controller";
    EXPECT_FALSE(bench.stage(kStageB).commandLog().isEmpty());

    bench.stage(kStageA).clearLog();
    bench.stage(kStageB).clearLog();
    // For these types the whole log must stay empty, not just its D: entries, and SetPlanSpeed
    // still reports success.
    model::EnvController().setControllerType(1, 12);
    model::EnvController().setControllerType(2, 13);
    EXPECT_TRUE(SetPlanSpeed());
    EXPECT_TRUE(bench.stage(kStageA).commandLog().isEmpty());
    EXPECT_TRUE(bench.stage(kStageB).commandLog().isEmpty());
}

// The abort while StageA's speeds are under way: the stop it leads to is taken, or refused
// (the stage may still move: said, naming the controller, nothing asked); either way no further
// controller is asked.
TEST_F(SetupTest, AbortDuringTheSpeedsEndsThemAndAStopThatFailedIsSaid) {
    struct Case {
        const char *what;
        bool refused;
    };
    // In this order: a refusal lasts for the bench's life.
    const Case cases[] = {{"the stop taken", false}, {"the stop refused", true}};
    ExcelMeasActive = true;
    // AbortRun is used here without StartMeas, so the test sets the active flag itself; the guard
    // clears it even when an ASSERT leaves the body early.
    const auto inactive = qScopeGuard([] { ExcelMeasActive = false; });
    const QString stop = QStringLiteral("L:E");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunState().ExcelMeasAbort = false;
        bench.responder.clear();
        bench.stage(kStageA).clearLog();
        bench.stage(kStageB).clearLog();
        // The slow reply keeps the port busy long enough for the abort's condition to catch a
        // speed command under way.
        bench.stage(kStageA).setReplyDelay(150);
        if (c.refused)
            bench.stage(kStageA).refuseCommand(stop);
        const auto port = bench.port(kStageA);
        When abort([&] { return port->IO_Busy(); }, [] { AbortRun(); });

        // Being cut short by an abort is no failure: the result is true when the stop was taken
        // and false only when it was refused.
        EXPECT_EQ(SetPlanSpeed(), !c.refused);

        ASSERT_TRUE(abort.done());
        EXPECT_EQ(bench.stage(kStageA).commandLog().count(stop), 1);
        EXPECT_TRUE(bench.stage(kStageB).commandLog().isEmpty());
        const QStringList said =
            c.refused ? QStringList{model::TextTable(1030) + QStringLiteral("\r\n(StageA)")}
                      : QStringList{};
        EXPECT_EQ(bench.responder.messageTexts(), said);
    }
    RunState().ExcelMeasAbort = false;
}

TEST_F(SetupTest, StartCoordinatesOfTheAxisColumns) {
    // Positions come back as a sign and nine digits, so -20 reads "-000000020". The fourth entry
    // belongs to no axis column and stays empty.
    bench.stage(kStageA).setPosition(1, 100);
    bench.stage(kStageA).setPosition(2, -20);
    bench.stage(kStageB).setPosition(1, 7);
    EXPECT_TRUE(GetAllPosition());
    // The texts as the controllers give them; control-device columns have none.
    EXPECT_EQ(RunState().StartPosValues,
              QStringList({"+000000100", "-000000020", "+000000007", ""}));
}

TEST(AfterMeasMain, FailedReturnAsksWhetherTheOtherAxesStillReturn) {
    struct Case {
        const char *what;
        bool showErrors;
        std::vector<MsgResult> answers;
        bool otherAxesReturn;
        int questions;
    };
    const Case cases[] = {
        {"abort answered", true, {MsgResult::Yes}, false, 1},
        {"go on answered", true, {MsgResult::No}, true, 1},
        {"errors not shown", false, {}, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        preparePlan();
        // Taken while the stages stand at 0, so the return has to undo the 30, 40 and 50 set next.
        ASSERT_TRUE(GetAllPosition());
        bench.stage(kStageA).setPosition(1, 30);
        bench.stage(kStageA).setPosition(2, 40);
        bench.stage(kStageB).setPosition(1, 50);
        // Axes return in column order: X reaches 0, Y is refused and stays at 40, and the answer
        // then decides whether StageB goes from 50 to 0.
        bench.stage(kStageA).refuseCommand(QStringLiteral("M:2"));
        // With errors not shown there is no question, and the return goes on as if No had been
        // answered.
        model::PlanDispErrFlg() = c.showErrors;
        for (MsgResult answer : c.answers)
            bench.responder.queueAnswer(answer);

        EXPECT_TRUE(AfterMeasMain()) << "the return's failures do not fail the run's end";

        EXPECT_EQ(bench.at(kStageA, 1), 0) << "returned before the failure";
        EXPECT_EQ(bench.at(kStageA, 2), 40);
        EXPECT_EQ(bench.at(kStageB, 1), c.otherAxesReturn ? 0 : 50);
        const auto shown = bench.responder.messages();
        ASSERT_EQ(int(shown.size()), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(shown.front().text,
                      model::TextTable(1097) + QStringLiteral("\r\n") + model::TextTable(1102));
            EXPECT_EQ(shown.front().buttons, platform::MsgButtons::YesNo);
        }
    }
    view::ClearPlan();
}

TEST_F(SetupTest, StepModeReturnsNothing) {
    ASSERT_TRUE(GetAllPosition());
    bench.stage(kStageA).setPosition(1, 30);
    // Changed only after the set-up and the recording of the start, so X staying at 30 is due to
    // the type alone.
    model::Plan().Type = 2;
    EXPECT_TRUE(AfterMeasMain());
    EXPECT_EQ(bench.at(kStageA, 1), 30);
}

} // namespace
} // namespace quenlo::measure::testing
