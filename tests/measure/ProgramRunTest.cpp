// Whole program-instructed runs on the simulated bench: the grid of points, Prepare and After
// positions, nested controllers, repeat counts, the manual mode across STARTs, the result file
// byte for byte, the controllers' move sequences, and STOP in every kind of wait.
#include "measure/ProgramRun.h"

#include "RunBench.h"
#include "files/FileCommands.h"
#include "measure/ProgramOutput.h"
#include "measure/RunFlags.h"
#include "measure/RunSettings.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/TextTable.h"
#include "simbench/PtyDevice.h"
#include "stage/AxisCtlClass.h"
#include "stage/StageObjects.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::measure::testing {
namespace {

using platform::MsgIcon;

QStringList messageTexts(const platform::ScriptedResponder &responder) {
    QStringList out;
    for (const platform::ShownDialog &d : responder.messages())
        out << d.text;
    return out;
}

// Calls StopProgramRun once `condition` holds, looking every few milliseconds while the run
// keeps the event loop turning; records when it stopped.
class StopWhen {
public:
    explicit StopWhen(std::function<bool()> condition) : condition_(std::move(condition)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!condition_())
                return;
            timer_.stop();
            stoppedAt_.start();
            StopProgramRun();
        });
        timer_.start(2);
    }
    bool stopped() const { return stoppedAt_.isValid(); }
    qint64 msSinceStop() const { return stoppedAt_.elapsed(); }

private:
    std::function<bool()> condition_;
    QTimer timer_;
    QElapsedTimer stoppedAt_;
};

QStringList moveAndGo(const QString &move) {
    return {move, QStringLiteral("G:")};
}

TEST(ProgramRun, GridReturnsToItsStartAfterEachSweep) {
    RunBench bench;
    bench.grid(1, 1, 100, 200); // X: 3 points
    bench.grid(1, 2, 50, 50);   // Y: 2 points
    bench.position(2, {{kStageA, 0}, {kDmm, 0}, {kShutter, 0}});
    bench.stepTable({kStageA});

    EXPECT_TRUE(StartProgramRun());

    EXPECT_EQ(bench.maskedOutput(), RunBench::fixture("grid-return.txt"));
    QStringList expected;
    expected << moveAndGo("M:1+P100") << moveAndGo("M:1+P100") << moveAndGo("M:1-P200")
             << moveAndGo("M:2+P50") << moveAndGo("M:1+P100") << moveAndGo("M:1+P100")
             << moveAndGo("M:1-P200") << moveAndGo("M:2-P50");
    EXPECT_EQ(bench.moves(kStageA), expected);
    EXPECT_EQ(messageTexts(bench.responder), QStringList{model::TextTable(1053)});
    EXPECT_EQ(bench.responder.messages().front().icon, MsgIcon::Information);
    EXPECT_EQ(bench.view.labels.last(), "6");
    EXPECT_FALSE(ResultFileOpen());
}

TEST(ProgramRun, SerpentineAxisReversesWhereItStands) {
    RunBench bench;
    bench.grid(1, 1, 100, 200);
    bench.grid(1, 2, 50, 50);
    model::EnvController().setSetPos(1, 1, false);
    bench.position(2, {{kStageA, 0}, {kDmm, 0}, {kShutter, 0}});
    bench.stepTable({kStageA});

    EXPECT_TRUE(StartProgramRun());

    EXPECT_EQ(bench.maskedOutput(), RunBench::fixture("grid-serpentine.txt"));
    QStringList expected;
    expected << moveAndGo("M:1+P100") << moveAndGo("M:1+P100") << moveAndGo("M:2+P50")
             << moveAndGo("M:1-P100") << moveAndGo("M:1-P100") << moveAndGo("M:2-P50");
    EXPECT_EQ(bench.moves(kStageA), expected);
}

TEST(ProgramRun, NestedControllersOfTwoDialectsStepLikeTheDigitsOfACounter) {
    RunBench bench;
    RunSet().Mes_VellLink = true;
    model::EnvControllerClass &e = model::EnvController();
    bench.grid(1, 1, 100, 200); // StageA: X alone, 3 points
    e.setConnect(1, 2, false);
    bench.grid(2, 1, 10, 10); // StageB: both axes together, 2 points
    bench.grid(2, 2, 20, 20);
    e.setHokan(2, true);
    bench.position(2, {{kStageA, 0}, {kStageB, 0}, {kDmm, 0}});
    bench.stepTable({kStageA, kStageB});

    EXPECT_TRUE(StartProgramRun());

    QByteArray expected = RunBench::fixture("nested.txt");
    EXPECT_EQ(bench.maskedOutput(), expected);
    QStringList a;
    a << moveAndGo("M:1+P100") << moveAndGo("M:1+P100") << moveAndGo("M:1-P200")
      << moveAndGo("M:1+P100") << moveAndGo("M:1+P100") << moveAndGo("M:1-P200");
    EXPECT_EQ(bench.moves(kStageA), a);
    // The basic dialect drives with "G" and moves both axes in one command.
    EXPECT_EQ(bench.moves(kStageB), QStringList({"M:W+P10+P20", "G", "M:W-P10-P20", "G"}));
}

TEST(ProgramRun, PrepareAndAfterPositionsFrameRepeatedCycles) {
    RunBench bench;
    RunSet().Mes_Cnt = 2;
    model::EnvControllerClass &e = model::EnvController();
    bench.grid(1, 1, 100, 100); // X: 2 points, serpentine, so a cycle ends away from start
    e.setSetPos(1, 1, false);
    e.setConnect(1, 2, false);
    bench.position(1, {{kStageA, 0}, {kShutter, 0}});
    bench.position(2, {{kStageA, 0}, {kDmm, 0}});
    bench.position(3, {{kStageA, 0}});
    bench.stepTable({kStageA});
    bench.stage(kStageA).setPosition(1, 700);

    EXPECT_TRUE(StartProgramRun());

    // Prepare: origin, then one pitch back (the axis does not return to its start). Each
    // cycle: one step; between the cycles the axis goes back where the run started it.
    // After: origin and the pitch again.
    QStringList expected;
    expected << "H:1" << moveAndGo("M:1-P100");
    expected << moveAndGo("M:1+P100");
    expected << moveAndGo("M:1-P100");
    expected << moveAndGo("M:1+P100");
    expected << "H:1" << moveAndGo("M:1-P100");
    EXPECT_EQ(bench.moves(kStageA), expected);
    EXPECT_TRUE(bench.shutter().waitForLines(1));
    EXPECT_EQ(bench.shutter().lines(), QList<QByteArray>{"OPEN"});
    EXPECT_EQ(bench.view.labels.last(), "4") << "two rows per cycle";
}

TEST(ProgramRun, ManualModeTakesOneRowPerStartUntilStop) {
    RunBench bench;
    model::setJapaneseMode(true);
    RunSettings &set = RunSet();
    set.Mes_Mode = 2;
    set.Time_Write = true;
    set.Text_Separator = QStringLiteral(";");
    set.Text_SpaceNum = 12;
    bench.grid(1, 1, 100, 200);
    bench.position(1, {{kShutter, 0}});
    bench.position(2, {{kStageA, 0}, {kDmm, 0}});
    bench.position(3, {{kShutter, 0}});
    bench.stepTable({kStageA});

    EXPECT_TRUE(StartProgramRun());
    EXPECT_TRUE(ResultFileOpen()) << "the output stays open between STARTs";
    bench.stage(kStageA).setPosition(1, 300);
    bench.stage(kStageA).setPosition(2, 40);
    EXPECT_TRUE(StartProgramRun());
    StopProgramRun();

    EXPECT_FALSE(ResultFileOpen());
    EXPECT_EQ(bench.maskedOutput(), RunBench::fixture("manual-jp.txt"));
    EXPECT_TRUE(bench.moves(kStageA).isEmpty()) << "nothing moves in the manual mode";
    EXPECT_TRUE(bench.shutter().lines().isEmpty()) << "no Prepare or After position";
    EXPECT_EQ(
        messageTexts(bench.responder),
        QStringList({"計測が終了しました。", "計測が終了しました。", "計測が終了しました。"}));
}

TEST(ProgramRun, ManualStartAfterAnAutomaticRunOpensItsOwnOutput) {
    RunBench bench;
    bench.position(2, {{kDmm, 0}});
    RunSet().Mes_Mode = 2;
    EXPECT_TRUE(StartProgramRun());
    RunSet().Mes_Mode = 1;
    EXPECT_TRUE(StartProgramRun());
    RunSet().Mes_Mode = 2;
    EXPECT_TRUE(StartProgramRun());
    EXPECT_TRUE(ResultFileOpen());
    StopProgramRun();

    for (const QString &text : messageTexts(bench.responder))
        EXPECT_EQ(text, model::TextTable(1053));
    const QList<QByteArray> lines = bench.maskedOutput().split('\n');
    EXPECT_EQ(lines.size(), 1 + 1 + 4 + 1) << "the last START's file: its header, one row, the end";
}

// STOP in each kind of wait: the run ends long before the wait would have, the stage stands
// still, the result file is closed with its closing lines, and nothing reports a failure.
TEST(ProgramRun, StopEndsTheRunInAnyWait) {
    struct Case {
        const char *what;
        std::function<void(RunBench &)> arrange;
        std::function<bool(RunBench &)> underWay;
    };
    const Case cases[] = {
        {"a long move",
         [](RunBench &b) {
             model::EnvController().setMaxSpeed(1, 1, 100);
             model::EnvController().setMinSpeed(1, 1, 50);
             b.grid(1, 1, 100000, 100000);
         },
         [](RunBench &b) { return b.stage(kStageA).isMoving(1); }},
        {"the wait between writing and reading",
         [](RunBench &) { model::EnvKeisoku().setRead_Wait(1, 60); },
         [](RunBench &b) { return b.dmm().lines().size() == 1; }},
        {"a read of a silent instrument",
         [](RunBench &b) {
             b.dmm().on("READ?", simbench::Response::silent());
             b.port(kDmm)->setTimeOut(60);
         },
         [](RunBench &b) { return b.dmm().lines().size() == 1; }},
        {"the wait after an entry",
         [](RunBench &b) {
             b.position(2, {{kStageA, 0}, {kDmm, 600}});
         },
         [](RunBench &b) { return b.dmm().lines().size() == 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        bench.grid(1, 1, 100, 200);
        bench.position(2, {{kStageA, 0}, {kDmm, 0}});
        bench.position(3, {{kShutter, 0}});
        bench.stepTable({kStageA});
        c.arrange(bench);
        bench.stage(kStageA).clearLog();

        StopWhen stop([&] { return c.underWay(bench); });
        EXPECT_TRUE(StartProgramRun());

        ASSERT_TRUE(stop.stopped());
        EXPECT_LT(stop.msSinceStop(), 2000) << "the run ends at once, not when the wait would";
        EXPECT_FALSE(bench.stage(kStageA).anyMoving());
        EXPECT_FALSE(ResultFileOpen());
        EXPECT_TRUE(bench.maskedOutput().endsWith("Measurement end time:<DATE>\r\n"));
        EXPECT_EQ(messageTexts(bench.responder), QStringList{model::TextTable(1053)});
        EXPECT_TRUE(bench.shutter().lines().isEmpty()) << "the After position does nothing";
        EXPECT_EQ(bench.port(kDmm)->IO_Read_Stop(), false) << "no stop left on the port";
    }
}

TEST(ProgramRun, StopDuringAMoveStopsTheStageAtOnce) {
    RunBench bench;
    model::EnvController().setMaxSpeed(1, 1, 100);
    model::EnvController().setMinSpeed(1, 1, 50);
    bench.grid(1, 1, 100000, 100000);
    bench.position(2, {{kStageA, 0}, {kDmm, 0}});
    bench.stepTable({kStageA});

    StopWhen stop([&] { return bench.stage(kStageA).isMoving(1); });
    EXPECT_TRUE(StartProgramRun());

    EXPECT_TRUE(bench.moves(kStageA).contains("L:E"));
    EXPECT_LT(bench.at(kStageA, 1), 1000) << "the stage did not go on to its target";
    // The pass cut short by STOP gives no row: only the first one, at the start.
    EXPECT_EQ(bench.view.labels.last(), "1");
    EXPECT_FALSE(bench.stage(kStageA).isMoving(1));
    EXPECT_FALSE(RunAxis(1, 0)->StopFlg) << "no stop request is left on the axis";
}

TEST(ProgramRun, FailureReportsOnceAndClosesTheFile) {
    RunBench bench;
    bench.grid(1, 1, 100, 200);
    bench.position(2, {{kStageA, 0}, {kDmm, 0}});
    bench.stepTable({kStageA});
    bench.dmm().on("READ?", simbench::Response::silent());

    EXPECT_FALSE(StartProgramRun());

    // The instrument retries nothing, so its time-out speaks for itself first.
    EXPECT_EQ(
        messageTexts(bench.responder),
        QStringList({model::TextTable(1105), model::TextTable(1069), model::TextTable(1054)}));
    const std::vector<platform::ShownDialog> shown = bench.responder.messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(shown[1].icon, MsgIcon::Critical);
    EXPECT_EQ(shown[2].icon, MsgIcon::Critical);
    EXPECT_FALSE(ResultFileOpen());
    EXPECT_TRUE(bench.maskedOutput().endsWith("Measurement end time:<DATE>\r\n"))
        << "the rows before the failure stay readable";
}

TEST(ProgramRun, CancelledFileQuestionKeepsTheRunFromStarting) {
    RunBench bench;
    RunSet().OutputFile.clear();
    bench.position(2, {{kDmm, 0}});
    bench.responder.queueAnswer(platform::MsgResult::Cancel);

    EXPECT_FALSE(StartProgramRun());

    ASSERT_EQ(bench.responder.messages().size(), 2u);
    EXPECT_EQ(bench.responder.messages()[0].icon, MsgIcon::Question);
    EXPECT_TRUE(bench.dmm().lines().isEmpty()) << "nothing was measured";
    EXPECT_EQ(bench.responder.messages()[1].text, model::TextTable(1054));
}

// The example setup of the repository, loaded as the program loads it and run on simulated
// devices: two controllers of different command sets, the shutter and the meter, two cycles.
TEST(ProgramRun, ExampleSetupRunsOnTheSimulatedBench) {
    simbench::SimControllerDevice xy(6);
    simbench::SimControllerDevice z(1);
    simbench::SimInstrument meter;
    simbench::SimInstrument shutter;
    meter.on("READ?", simbench::Response::answer("0.123"));
    shutter.on("OPEN", simbench::Response::answer("OK"));
    xy.attachAsComPort(1);
    z.attachAsComPort(2);
    meter.attachAsComPort(3);
    shutter.attachAsComPort(4);
    comm::CommControlArray controls;
    for (int i = 0; i < 8; ++i) {
        controls[size_t(i)] = std::make_shared<platform::CommControl>();
        controls[size_t(i)]->setCommPort(i + 1);
    }
    comm::InitRS232CControls(controls);
    RecordingView view;
    platform::ScriptedResponder responder;
    setMainView(&view);
    QTemporaryDir dir;

    ASSERT_TRUE(
        files::LoadSetupFile(QStringLiteral(QUENLO_SOURCE_DIR "/examples/bench.wzs"), view, true));
    for (int port = 1; port <= 4; ++port) {
        ASSERT_TRUE(comm::RSobj(port)->WZIOOpen());
        model::DeviceList().setDev_State(port, 1);
    }
    RunSet().OutputFile = dir.filePath(QStringLiteral("WZdata.txt"));

    EXPECT_TRUE(StartProgramRun());

    EXPECT_EQ(messageTexts(responder), QStringList{model::TextTable(1053)});
    EXPECT_EQ(view.labels.last(), "18") << "3 x 3 points of the XY stage, two cycles";
    const QStringList zMoves = QStringList({"M:1+P1", "G", "M:1+P1", "G", "M:1-P2", "G"});
    QStringList expectedZ;
    for (int sweep = 0; sweep < 6; ++sweep)
        expectedZ << zMoves;
    QStringList zLog = z.controller().commandLog().filter(QRegularExpression("^[MG]"));
    EXPECT_EQ(zLog, expectedZ) << "the Z stage sweeps on while the XY stage has points left";
    const QStringList xyCycle = {"M:1+P1", "G:", "M:1+P1", "G:", "M:1-P2", "G:", "M:2+P1", "G:",
                                 "M:1+P1", "G:", "M:1+P1", "G:", "M:1-P2", "G:", "M:2+P1", "G:",
                                 "M:1+P1", "G:", "M:1+P1", "G:", "M:1-P2", "G:", "M:2-P2", "G:"};
    EXPECT_EQ(xy.controller().commandLog().filter(QRegularExpression("^[MG]")), xyCycle + xyCycle);
    QFile result(RunSet().OutputFile);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = result.readAll().split('\n');
    EXPECT_EQ(lines.value(0), "XY stage:Axis1, XY stage:Axis2, Z stage:Axis1, Shutter, Meter, \r");
    EXPECT_EQ(lines.value(1),
              QByteArray("0,             0,             0,             OPEN,          "
                         "0.123,         \r"));
    EXPECT_EQ(lines.size(), 1 + 18 + 4 + 1);

    setMainView(nullptr);
    for (int port = 1; port <= 4; ++port) {
        comm::RSobj(port)->WZIOClose();
        simbench::PtyDevice::detachComPort(port);
    }
    for (int port = 1; port <= 8; ++port)
        comm::RSobj(port)->setRSCommOBJ(nullptr);
    comm::SetCommControlArray({});
    stage::ClearDeviceObjects();
    ResetRunSettings();
}

} // namespace
} // namespace quenlo::measure::testing
