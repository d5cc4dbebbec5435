// One instruction row on the simulated bench: coordinate cells and stage commands, the
// measuring column's waits and tools, the error choice for each kind of device failure, and the
// abort flag ending a row.
#include "measure/ExcelRun.h"

#include "RunBench.h"
#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunState.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/EnvSeigyoClass.h"
#include "model/Plan.h"
#include "model/TextTable.h"
#include "stage/AxisCtlClass.h"
#include "view/PlanCommands.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::measure::testing {
namespace {

using platform::MsgResult;

QString withDevice(model::TextId id, const char *device) {
    return model::TextTable(id) + QStringLiteral("\r\n(") + QLatin1String(device) +
           QLatin1Char(')');
}

// The error choice's full text for a message.
QString choice(const QString &message) {
    return message + QStringLiteral("\r\n\r\n") + model::TextTable(1108) + QStringLiteral("\r\n") +
           model::TextTable(1109) + QStringLiteral("\r\n") + model::TextTable(1110);
}

// The bench with the run prepared as the continuous run prepares it: columns X of StageA (in
// mm, a thousand pulses to the mm), Y of StageB and the shutter; tools the DMM and the meter,
// whose reply splits into two values.
void prepare(RunBench &bench) {
    bench.addMeter();
    bench.meter().on("MEAS?", simbench::Response::answer("1.5,2.5"));
    model::EnvKeisoku().setData_Div(2, 2);
    model::EnvController().setUnit(1, 1, QStringLiteral("mm"));
    model::EnvController().setPulseRate(1, 1, 0.001);
    bench.rebindAxes();
    view::ClearPlan();
    model::PlanRecord &plan = model::Plan();
    plan.Type = 1;
    plan.AxesCount = 3;
    plan.Axis[0] = {kStageA, 1, 1};
    plan.Axis[1] = {kStageB, 2, 2};
    plan.Axis[2] = {kShutter, 1, -1};
    plan.MTsCount = 2;
    plan.MT[0] = {kDmm, 1};
    plan.MT[1] = {kMeter, 2};
    model::PlanDispErrFlg() = true;
    ASSERT_TRUE(ReadyExcel());
    ASSERT_TRUE(BeforeMeasMain());
    ExcelRunState &run = RunState();
    run.ColumnIOobj = {nullptr, nullptr, DeviceCommObj(kShutter)};
    run.ToolIOobj.fill(nullptr);
    run.ToolIOobj[0] = DeviceCommObj(kDmm);
    run.ToolIOobj[1] = DeviceCommObj(kMeter);
    run.ExcelMeasAbort = false;
    ASSERT_TRUE(GetAllPosition());
}

// Runs one row as the row loop does; the row becomes the previous one afterwards.
bool row(const QStringList &cells) {
    ExcelRunState &run = RunState();
    run.AxisValues = cells;
    for (QString &v : run.DataValues)
        v.clear();
    run.RowMeasured = false;
    const bool ok = DoMeas();
    run.PrevAxisValues = run.AxisValues;
    return ok;
}

class DoMeasTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(bench); }
    void TearDown() override {
        RunState().ExcelMeasAbort = false;
        view::ClearPlan();
    }

    // Forgets the previous row and the logs: the next row executes every cell.
    void fresh() {
        for (QString &v : RunState().PrevAxisValues)
            v.clear();
        bench.stage(kStageA).clearLog();
        bench.stage(kStageB).clearLog();
        bench.responder.clear();
    }

    RunBench bench;
};

TEST_F(DoMeasTest, CoordinateCellsMoveByOneNumberRule) {
    struct Case {
        const char *cell;
        QStringList moves;
        bool error; // the 1107 choice, answered with ignore
    };
    const Case cases[] = {
        {"12.5", {"M:1+P12500", "G:"}, false},
        // A computed value as the cell gives it: moved to, whatever its length.
        {"0.333333333333333", {"M:1+P333", "G:"}, false},
        {"-1.50000000000", {"M:1-P1500", "G:"}, false},
        {"1E-3", {"M:1+P1", "G:"}, false},
        {"", {}, false},
        {"1,000", {}, true},
        {"12mm", {}, true},
        {"h", {}, true},
        {"stop", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        fresh();
        bench.stage(kStageA).setPosition(1, 0);
        if (c.error)
            bench.responder.queueAnswer(MsgResult::Ignore);
        EXPECT_TRUE(row({QString::fromLatin1(c.cell), "", "", "#1"}));
        EXPECT_EQ(bench.moves(kStageA), c.moves);
        EXPECT_EQ(bench.responder.messageTexts(),
                  c.error ? QStringList{choice(model::TextTable(1107))} : QStringList{});
        // Passed over or not, the row goes on to its measuring column.
        EXPECT_TRUE(RunState().RowMeasured);
        EXPECT_EQ(RunState().DataValues, QStringList({"12.5", "", ""}));
    }
}

TEST_F(DoMeasTest, CellThatIsNoCoordinateCanAbortTheRow) {
    bench.responder.queueAnswer(MsgResult::Abort);
    EXPECT_FALSE(row({"1,000", "", "", "#1"}));
    EXPECT_FALSE(RunState().RowMeasured) << "the row stops before its measuring column";
    EXPECT_TRUE(bench.dmm().lines().isEmpty());
}

TEST_F(DoMeasTest, StageCommandsAndTheStartCoordinate) {
    struct Case {
        const char *cell;
        bool clearStart;
        QStringList moves;
        QString start; // the column's start coordinate afterwards
    };
    const Case cases[] = {
        {"H", false, {"H:1"}, "0"},
        {"R", false, {"R:1"}, "0"},
        {"R", true, {"R:1"}, "0"},
        // Back to the logical zero: the axis moves by minus where it stands.
        {"RH", false, {"M:1-P5000", "G:"}, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cell) + (c.clearStart ? " clearing" : ""));
        fresh();
        model::Plan().ClearStartPosFlg = c.clearStart;
        RunState().StartPosValues[0] = QStringLiteral("7");
        bench.stage(kStageA).setPosition(1, 5000);
        EXPECT_TRUE(row({QString::fromLatin1(c.cell), "", "", "-"}));
        EXPECT_EQ(bench.moves(kStageA), c.moves);
        EXPECT_EQ(RunState().StartPosValues[0],
                  c.clearStart ? QStringLiteral("0") : QStringLiteral("7"));
        EXPECT_TRUE(bench.responder.messageTexts().isEmpty());
        EXPECT_FALSE(RunState().RowMeasured) << "a dash measures nothing";
    }
}

TEST_F(DoMeasTest, UnchangedCellsRunOnceAndTheMeasuringColumnEveryTime) {
    EXPECT_TRUE(row({"1", "20", "OPEN", ""}));
    EXPECT_TRUE(row({"1", "20", "OPEN", ""}));
    EXPECT_TRUE(row({"2", "20", "CLOSE", "#2"}));
    EXPECT_EQ(bench.moves(kStageA), QStringList({"M:1+P1000", "G:", "M:1+P1000", "G:"}));
    EXPECT_EQ(bench.moves(kStageB), QStringList({"M:2+P20", "G"}));
    EXPECT_TRUE(bench.shutter().waitForLines(2));
    EXPECT_EQ(bench.shutter().lines(), QList<QByteArray>({"OPEN", "CLOSE"}));
    EXPECT_EQ(bench.dmm().lines().size(), 2) << "the empty measuring cells read every tool";
    EXPECT_EQ(bench.meter().lines().size(), 3);
    EXPECT_EQ(RunState().DataValues, QStringList({"", "1.5", "2.5"}));
}

TEST_F(DoMeasTest, MeasuringColumnTokens) {
    struct Case {
        const char *cell;
        QStringList data;
        bool measured;
        int errors; // 1107 choices, each answered with ignore
    };
    const Case cases[] = {
        {"", {"12.5", "1.5", "2.5"}, true, 0},
        {"#2#1", {"12.5", "1.5", "2.5"}, true, 0},
        {"#2", {"", "1.5", "2.5"}, true, 0},
        // A tool the plan does not have: the tokens after it still run.
        {"#3#1", {"12.5", "", ""}, true, 1},
        {"#0002", {"", "1.5", "2.5"}, true, 0},
        {"-", {"", "", ""}, false, 0},
        // Broken grammar: the tokens cut before the fault still run.
        {"#1 #2", {"", "", ""}, false, 1},
        // Its wait is refused, but the tools it implies were cut out already.
        {"W0", {"12.5", "1.5", "2.5"}, true, 1},
        // A wait over the hour is refused and, passed over, not waited; the tool still reads.
        {"W3601#1", {"12.5", "", ""}, true, 1},
        // Digits beyond any number a wait could take are refused as well, not read as one.
        {"W99999999999999999999999999999999999999999#1", {"12.5", "", ""}, true, 1},
        {"W0000000000000000000000000000000000000000001#1", {"12.5", "", ""}, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        fresh();
        for (int i = 0; i < c.errors; ++i)
            bench.responder.queueAnswer(MsgResult::Ignore);
        EXPECT_TRUE(row({"", "", "", QString::fromLatin1(c.cell)}));
        EXPECT_EQ(RunState().DataValues, c.data);
        EXPECT_EQ(RunState().RowMeasured, c.measured);
        EXPECT_EQ(bench.responder.messageTexts(),
                  QStringList(c.errors, choice(model::TextTable(1107))));
    }
}

TEST(DoMeas, ErrorChoiceForEachKindOfFailure) {
    struct Kind {
        const char *what;
        std::function<void(RunBench &, bool recovers)> fail;
        QString message;
    };
    const Kind kinds[] = {
        {"silent instrument",
         [](RunBench &b, bool recovers) {
             if (recovers) {
                 b.dmm().once("READ?", simbench::Response::silent());
             } else {
                 b.dmm().on("READ?", simbench::Response::silent());
             }
         },
         withDevice(1069, "DMM")},
        {"refused control-device reply",
         [](RunBench &b, bool recovers) {
             model::EnvSeigyo().setRed_Str(1, QStringLiteral("OK"));
             b.shutter().on("OPEN", simbench::Response::answer("OK"));
             if (recovers)
                 b.shutter().once("OPEN", simbench::Response::answer("ok"));
             else
                 b.shutter().on("OPEN", simbench::Response::answer("NG"));
         },
         withDevice(1070, "Shutter")},
        {"failing controller",
         [](RunBench &b, bool) { b.stage(kStageA).refuseCommand(QStringLiteral("M:1")); },
         withDevice(1030, "StageA")},
    };
    struct Answer {
        const char *what;
        std::vector<MsgResult> answers;
        bool result;
    };
    const Answer answers[] = {
        {"abort", {MsgResult::Abort}, false},
        {"retry", {MsgResult::Retry, MsgResult::Ignore}, true},
        {"ignore", {MsgResult::Ignore}, true},
    };
    for (const Kind &k : kinds) {
        for (const Answer &a : answers) {
            SCOPED_TRACE(std::string(k.what) + ", " + a.what);
            RunBench bench;
            prepare(bench);
            ExcelRunState &run = RunState();
            const bool retry = a.answers.front() == MsgResult::Retry;
            k.fail(bench, retry);
            for (MsgResult answer : a.answers)
                bench.responder.queueAnswer(answer);

            EXPECT_EQ(row({"1", "20", "OPEN", "#1"}), a.result);

            const QStringList shown = bench.responder.messageTexts();
            // A retry that recovers asks once; a lasting failure asks again after it.
            const bool recovered = retry && std::string(k.what) != "failing controller";
            EXPECT_EQ(shown, QStringList(recovered || !retry ? 1 : 2, choice(k.message)));
            EXPECT_EQ(bench.responder.messages().front().buttons,
                      platform::MsgButtons::AbortRetryIgnore);
            if (a.result)
                EXPECT_EQ(run.DataValues[0], recovered || k.message != withDevice(1069, "DMM")
                                                 ? QStringLiteral("12.5")
                                                 : QString());
            // A retry runs every changed cell of the row again: X, once there, needs no second
            // move; the shutter hears its string again.
            const bool controller = std::string(k.what) == "failing controller";
            EXPECT_EQ(bench.moves(kStageA).count("M:1+P1000"), controller && retry ? 2 : 1);
            if (retry && a.result && !controller) {
                EXPECT_TRUE(bench.shutter().waitForLines(2));
                EXPECT_EQ(bench.shutter().lines().size(), 2);
            }
        }
    }
}

TEST_F(DoMeasTest, WithoutTheErrorChoiceEveryErrorIsPassedOver) {
    model::PlanDispErrFlg() = false;
    bench.dmm().on("READ?", simbench::Response::silent());
    model::EnvSeigyo().setRed_Str(1, QStringLiteral("OK"));
    bench.shutter().on("OPEN", simbench::Response::answer("NG"));
    bench.stage(kStageA).refuseCommand(QStringLiteral("M:1"));

    EXPECT_TRUE(row({"5", "oops", "OPEN", "#9#1#2"}));

    EXPECT_TRUE(bench.responder.messages().empty());
    EXPECT_EQ(RunState().DataValues, QStringList({"", "1.5", "2.5"}));
    EXPECT_EQ(bench.moves(kStageA), QStringList({"M:1+P5000"}));
    EXPECT_TRUE(bench.moves(kStageB).isEmpty());
}

TEST_F(DoMeasTest, AbortDuringAWaitEndsTheRowKeepingItsReadings) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (RunState().DataValues[0] == QLatin1String("12.5"))
            RunState().ExcelMeasAbort = true;
    });
    timer.start(2);
    EXPECT_TRUE(row({"1", "", "", "#1W3600#2"}));
    EXPECT_EQ(RunState().DataValues, QStringList({"12.5", "", ""}));
    EXPECT_TRUE(bench.meter().lines().isEmpty());
    EXPECT_TRUE(RunState().RowMeasured);
}

TEST_F(DoMeasTest, AbortBeforeARowLeavesItUndone) {
    RunState().ExcelMeasAbort = true;
    EXPECT_TRUE(row({"1", "20", "OPEN", "#1"}));
    EXPECT_TRUE(bench.moves(kStageA).isEmpty());
    EXPECT_FALSE(RunState().RowMeasured);
}

} // namespace
} // namespace quenlo::measure::testing
