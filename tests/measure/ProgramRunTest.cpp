// Whole program-instructed runs on the simulated bench: the grid of points, Prepare and After
// positions, nested controllers, repeat counts, the manual mode across STARTs, the result file
// byte for byte, the controllers' move sequences, and STOP in every kind of wait.
#include "measure/ProgramRun.h"

#include "RunBench.h"
#include "WorkbookReadBack.h"
#include "files/FileCommands.h"
#include "measure/ExcelAutomation.h"
#include "measure/ProgramOutput.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/RunSettings.h"
#include "model/TextTable.h"
#include "simbench/PtyDevice.h"
#include "stage/AxisCtlClass.h"
#include "stage/StageObjects.h"
#include "support/FifoWithoutReader.h"
#include "support/FileSizeLimit.h"
#include "support/SilentStop.h"
#include "support/When.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quenlo::measure::testing {
namespace {

using platform::MsgIcon;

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

constexpr char kXoff = 0x13;
constexpr char kXon = 0x11;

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
    EXPECT_EQ(bench.responder.messageTexts(), QStringList{model::TextTable(1053)});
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
    model::RunSet().Mes_VellLink = true;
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
    model::RunSet().Mes_Cnt = 2;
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
    model::RunSettings &set = model::RunSet();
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
    EXPECT_EQ(bench.responder.messageTexts(), QStringList{"計測が終了しました。"})
        << "the cycles end quietly; STOP ends the run with its message";
}

TEST(ProgramRun, ManualStartAfterAnAutomaticRunOpensItsOwnOutput) {
    RunBench bench;
    bench.position(2, {{kDmm, 0}});
    model::RunSet().Mes_Mode = 2;
    EXPECT_TRUE(StartProgramRun());
    model::RunSet().Mes_Mode = 1;
    EXPECT_TRUE(StartProgramRun());
    model::RunSet().Mes_Mode = 2;
    EXPECT_TRUE(StartProgramRun());
    EXPECT_TRUE(ResultFileOpen());
    StopProgramRun();

    EXPECT_EQ(bench.responder.messageTexts(), QStringList(2, model::TextTable(1053)))
        << "one at the end of the automatic run, one at STOP";
    const QList<QByteArray> lines = bench.maskedOutput().split('\n');
    EXPECT_EQ(lines.size(), 1 + 1 + 4 + 1) << "the last START's file: its header, one row, the end";
}

// STOP in each kind of wait, and in a controller's write the handshake holds back (freed 300 ms
// after STOP, so that the stop command goes out): the run ends long before the wait would have,
// the stage stands still, the result file is closed with its closing lines, and nothing reports
// a failure.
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
        // A command STOP cut off is the stop, not a failed controller.
        {"a controller's first write, held by the handshake",
         [](RunBench &b) {
             const auto control = b.port(kStageA)->RSCommOBJ();
             b.port(kStageA)->setTimeOut(60);
             control->setHandshaking(1);
             ASSERT_TRUE(holdLineWithXoff(b.stageLine(kStageA), *control));
         },
         [](RunBench &b) { return b.port(kStageA)->RSCommOBJ()->OutBufferCount() > 0; }},
        {"a controller's step, held by the handshake",
         [](RunBench &b) {
             b.port(kStageA)->setTimeOut(60);
             b.port(kStageA)->RSCommOBJ()->setHandshaking(1);
             // Time to hold the line once the first reading is asked for.
             model::EnvKeisoku().setRead_Wait(1, 1);
         },
         [held = false](RunBench &b) mutable {
             const auto control = b.port(kStageA)->RSCommOBJ();
             if (!held && b.dmm().lines().size() == 1)
                 held = holdLineWithXoff(b.stageLine(kStageA), *control);
             return held && control->OutBufferCount() > 0;
         }},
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
        QObject freeTimers;
        quenlo::testing::When freeLine(
            [&] { return stop.stopped() && bench.port(kStageA)->RSCommOBJ()->Handshaking() != 0; },
            [&] {
                QTimer::singleShot(300, &freeTimers,
                                   [&] { bench.stageLine(kStageA).send(QByteArray(1, kXon)); });
            });
        EXPECT_TRUE(StartProgramRun());

        ASSERT_TRUE(stop.stopped());
        EXPECT_LT(stop.msSinceStop(), 2000) << "the run ends at once, not when the wait would";
        EXPECT_FALSE(bench.stage(kStageA).anyMoving());
        EXPECT_FALSE(ResultFileOpen());
        EXPECT_TRUE(bench.maskedOutput().endsWith("Measurement end time:<DATE>\r\n"));
        EXPECT_EQ(bench.responder.messageTexts(), QStringList{model::TextTable(1053)});
        EXPECT_TRUE(bench.shutter().lines().isEmpty()) << "the After position does nothing";
    }
}

// STOP, once or twice 150 ms apart, during a move, the return to the start between cycles or
// the After position's move, while the controller's line is free, held and freed 300 ms after
// STOP, or held past the port's time-out, and the stop command answered "OK", "NG" or not at
// all. A stop that reached the controller ends the run as completed, its stage at rest; one
// that did not is reported as the controller's error and the run's, never as completed.
TEST(ProgramRun, StopCommandThatFailsIsReported) {
    enum class Phase { Move, Return, After };
    enum class Line { Free, FreedAfter300ms, HeldPastTheTimeOut };
    enum class Answer { OK, NG, None };
    struct Case {
        const char *what;
        Phase phase;
        int stops;
        Line line;
        Answer answer;
        QStringList messages;
    };
    const QStringList completed = {model::TextTable(1053)};
    const QStringList failed = {model::TextTable(1030), model::TextTable(1054)};
    const QStringList unanswered = {model::TextTable(1105), model::TextTable(1030),
                                    model::TextTable(1054)};
    const Case cases[] = {
        {"move, twice, freed later", Phase::Move, 2, Line::FreedAfter300ms, Answer::OK, completed},
        {"move, held past the time-out", Phase::Move, 1, Line::HeldPastTheTimeOut, Answer::OK,
         failed},
        {"move, refused", Phase::Move, 2, Line::Free, Answer::NG, failed},
        {"return, twice, freed later", Phase::Return, 2, Line::FreedAfter300ms, Answer::OK,
         completed},
        {"return, not answered", Phase::Return, 1, Line::Free, Answer::None, unanswered},
        {"After position, twice", Phase::After, 2, Line::Free, Answer::OK, completed},
        {"After position, held past the time-out", Phase::After, 1, Line::HeldPastTheTimeOut,
         Answer::OK, failed},
    };
    const QString stop = QStringLiteral("L:E");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        model::EnvControllerClass &e = model::EnvController();
        e.setMaxSpeed(1, 1, 500); // a move of 1000 takes two seconds
        e.setMinSpeed(1, 1, 100);
        bench.grid(1, 1, 1000, 1000);
        model::RunSet().Return_Org = false;
        bench.position(2, {{kStageA, 0}, {kDmm, 0}});
        bench.stepTable({kStageA});
        QString move = QStringLiteral("M:1+P1000");
        int moves = 1;
        if (c.phase == Phase::Return) {
            model::RunSet().Mes_Cnt = 2;
            e.setSetPos(1, 1, false); // the cycle ends away from the start
            move = QStringLiteral("M:1-P1000");
        } else if (c.phase == Phase::After) {
            bench.position(3, {{kStageA, 0}});
            moves = 2; // the cycle's step, then the After position's pitch
        }
        simbench::SimController &a = bench.stage(kStageA);
        if (c.answer == Answer::NG)
            a.refuseCommand(stop);
        else if (c.answer == Answer::None)
            a.dropReplyTo(stop);
        const auto control = bench.port(kStageA)->RSCommOBJ();
        bench.port(kStageA)->setTimeOut(1);
        control->setHandshaking(1);
        const bool held = c.line != Line::Free;
        QObject timers; // no STOP of this case reaches the next one

        const auto inPhase = [&] { return a.isMoving(1) && a.commandLog().count(move) == moves; };
        quenlo::testing::When hold([&] { return held && inPhase(); },
                                   [&] { bench.stageLine(kStageA).send(QByteArray(1, kXoff)); });
        quenlo::testing::When press(
            [&] { return held ? hold.done() && control->OutBufferCount() > 0 : inPhase(); },
            [&] {
                for (int k = 0; k < c.stops; ++k)
                    QTimer::singleShot(150 * k, &timers, [] { StopProgramRun(); });
                if (c.line == Line::FreedAfter300ms)
                    QTimer::singleShot(300,
                                       [&] { bench.stageLine(kStageA).send(QByteArray(1, kXon)); });
            });
        const bool ok = StartProgramRun();

        ASSERT_TRUE(press.done());
        EXPECT_EQ(bench.responder.messageTexts(), c.messages);
        EXPECT_EQ(ok, c.messages == completed);
        EXPECT_FALSE(ResultFileOpen());
        if (c.line == Line::HeldPastTheTimeOut) {
            EXPECT_FALSE(a.commandLog().contains(stop)) << "dropped at the time-out";
            EXPECT_TRUE(a.isMoving(1)) << "which is what the messages say";
        } else {
            EXPECT_EQ(a.commandLog().count(stop), 1);
            EXPECT_FALSE(a.isMoving(1));
        }
        bench.stageLine(kStageA).send(QByteArray(1, kXon));
        control->setHandshaking(0);
    }
}

// STOP during a move while the controller is silent in the middle of a status poll: the stop
// goes out at once, with no box before it, and is judged by its own reply, which comes behind
// the poll's once the controller speaks again. Within the port's time-out the stop holds and
// the run is completed; past it the stop failed, and the run says so as for a stop left
// unanswered; a port without a time-out waits for the reply.
TEST(ProgramRun, StopGoesOutAtOnceWhileTheControllerIsSilent) {
    const QStringList completed = {model::TextTable(1053)};
    const QStringList unanswered = {model::TextTable(1105), model::TextTable(1030),
                                    model::TextTable(1054)};
    for (const quenlo::testing::SilentStop &c : quenlo::testing::kSilentStops) {
        SCOPED_TRACE(c.what);
        RunBench bench;
        model::EnvController().setMaxSpeed(1, 1, 2000);
        model::EnvController().setMinSpeed(1, 1, 100);
        bench.grid(1, 1, 100000, 100000);
        bench.position(2, {{kStageA, 0}, {kDmm, 0}});
        bench.stepTable({kStageA});
        simbench::SimController &a = bench.stage(kStageA);
        quenlo::testing::StopWhileSilent stop(
            c, *bench.port(kStageA), bench.stageDevice(kStageA),
            [&] { return bench.responder.messageTexts(); }, [&] { return a.position(1) > 300; },
            StopProgramRun);

        const bool ok = StartProgramRun();

        stop.expectTheStop();
        EXPECT_EQ(bench.responder.messageTexts(), c.stopFailed ? unanswered : completed);
        EXPECT_EQ(ok, !c.stopFailed);
        EXPECT_FALSE(ResultFileOpen());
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
        bench.responder.messageTexts(),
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

// The disk fills up during the run: the row that could not be written is the last one tried,
// the run ends through its failure messages, and the rows before it stay on disk.
TEST(ProgramRun, ResultFileOnAFullDiskEndsTheRunWithTheRowsWrittenBefore) {
    RunBench bench;
    bench.grid(1, 1, 1, 100);
    model::EnvController().setConnect(1, 2, false);
    bench.position(2, {{kStageA, 0}, {kDmm, 0}});
    bench.stepTable({kStageA});
    {
        // Room for the title line and a few rows.
        const quenlo::test::ScopedFileSizeLimit fullDisk(300);
        EXPECT_FALSE(StartProgramRun());
    }
    EXPECT_EQ(bench.responder.messageTexts(),
              QStringList({model::TextTable(1071), model::TextTable(1054)}));
    EXPECT_FALSE(ResultFileOpen());
    const int rows = int(MeasRowCount);
    EXPECT_GE(rows, 1);
    EXPECT_LT(rows, 101) << "the run did not go on past the fault";
    EXPECT_EQ(bench.view.labels.last(), QString::number(rows)) << "only written rows count";
    const QList<QByteArray> lines = bench.maskedOutput().split('\n');
    ASSERT_GT(lines.size(), rows + 1);
    for (int i = 1; i <= rows; ++i)
        EXPECT_TRUE(lines[i].startsWith(QByteArray::number(i - 1) + ',')) << lines[i].toStdString();
}

// A result file that is no file: a pipe nobody reads would hold START for good, a device
// node would swallow the rows. Either ends the run at once, through its failure message.
TEST(ProgramRun, ResultFileThatIsNoFileEndsTheRunAtOnce) {
    RunBench bench;
    bench.grid(1, 1, 100, 200);
    bench.position(2, {{kStageA, 0}, {kDmm, 0}});
    bench.stepTable({kStageA});
    const QString fifo = QFileInfo(bench.outputPath()).dir().filePath(QStringLiteral("fifo.txt"));
    quenlo::test::FifoWithoutReader pipe(fifo);
    ASSERT_TRUE(pipe.made());
    for (const QString &path : {fifo, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(path.toStdString());
        bench.responder.clear();
        model::RunSet().OutputFile = path;
        EXPECT_FALSE(StartProgramRun());
        EXPECT_EQ(bench.responder.messageTexts(), QStringList({model::TextTable(1054)}));
        EXPECT_FALSE(ResultFileOpen());
        EXPECT_TRUE(bench.dmm().lines().isEmpty()) << "nothing was measured";
    }
    EXPECT_FALSE(pipe.readerCame()) << "the run waited for a reader";
}

TEST(ProgramRun, CancelledFileQuestionKeepsTheRunFromStarting) {
    RunBench bench;
    model::RunSet().OutputFile.clear();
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
    view::setMainView(&view);
    QTemporaryDir dir;

    ASSERT_TRUE(
        files::LoadSetupFile(QStringLiteral(QUENLO_SOURCE_DIR "/examples/bench.wzs"), view, true));
    for (int port = 1; port <= 4; ++port) {
        ASSERT_TRUE(comm::RSobj(port)->WZIOOpen());
        model::DeviceList().setDev_State(port, 1);
    }
    model::RunSet().OutputFile = dir.filePath(QStringLiteral("WZdata.txt"));

    EXPECT_TRUE(StartProgramRun());

    EXPECT_EQ(responder.messageTexts(), QStringList{model::TextTable(1053)});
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
    QFile result(model::RunSet().OutputFile);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = result.readAll().split('\n');
    EXPECT_EQ(lines.value(0), "XY stage:Axis1, XY stage:Axis2, Z stage:Axis1, Shutter, Meter, \r");
    EXPECT_EQ(lines.value(1),
              QByteArray("0,             0,             0,             OPEN,          "
                         "0.123,         \r"));
    EXPECT_EQ(lines.size(), 1 + 18 + 4 + 1);

    view::setMainView(nullptr);
    for (int port = 1; port <= 4; ++port) {
        comm::RSobj(port)->WZIOClose();
        simbench::PtyDevice::detachComPort(port);
    }
    for (int port = 1; port <= 8; ++port)
        comm::RSobj(port)->setRSCommOBJ(nullptr);
    comm::SetCommControlArray({});
    stage::ClearDeviceObjects();
    model::ResetRunSettings();
}

// --- Runs into a result workbook ----------------------------------------------------------

using platform::spreadsheet::SpreadsheetApp;
using platform::spreadsheet::xlMinimized;
using platform::spreadsheet::xlNormal;

// The workbook read back, with the moments of the run (and the elapsed times, when asked)
// masked.
QStringList dumpRun(const QString &file, bool elapsedColumn = false) {
    QStringList lines =
        runPython(QString::fromUtf8(kDumpWorkbook), {file}).split('\n', Qt::SkipEmptyParts);
    static const QRegularExpression moment(QStringLiteral("^(Title!B1[567]?) [^|]+"));
    static const QRegularExpression elapsed(QStringLiteral("^(Result!A[2-9]) [0-9.]+\\|n"));
    for (QString &line : lines) {
        line.replace(moment, QStringLiteral("\\1 <moment>"));
        if (elapsedColumn)
            line.replace(elapsed, QStringLiteral("\\1 <elapsed>|n"));
    }
    return lines;
}

// Makes the operator's own workbook, with a sheet of notes, for a run to write into.
void makeWorkbook(const QString &file) {
    makeFileOnce(QStringLiteral("import sys, openpyxl\n"
                                "wb = openpyxl.Workbook(); wb.active.title = 'Notes'\n"
                                "wb.active['A1'] = 'keep me'; wb.save(sys.argv[1])\n"),
                 file);
}

QString resultPath(const RunBench &bench, const QString &name) {
    return QFileInfo(bench.outputPath()).absolutePath() + QLatin1Char('/') + name;
}

// A 3 x 2 grid with the elapsed time, an instrument giving two values and a control device,
// into a new workbook that is saved and closed at the end; read back cell by cell.
TEST(ProgramRun, WholeRunWritesTheResultWorkbookInBothLanguages) {
    for (bool japanese : {false, true}) {
        SCOPED_TRACE(japanese);
        RunBench bench;
        model::setJapaneseMode(japanese);
        model::RunSettings &set = model::RunSet();
        set.OutputFormat = 2;
        set.OutputFile.clear();
        set.Time_Write = true;
        set.Excel_Close = true;
        set.Excel_CloseMsg = false;
        bench.grid(1, 1, 100, 200);
        bench.grid(1, 2, 50, 50);
        bench.position(2, {{kStageA, 0}, {kDmm, 0}, {kShutter, 0}});
        bench.stepTable({kStageA});
        model::EnvKeisoku().setData_Div(1, 2);
        model::EnvKeisoku().setSep_Str(1, QStringLiteral(","));
        bench.dmm().on("READ?", simbench::Response::answer("12.5,3"));
        const QString file = resultPath(bench, QStringLiteral("run.xlsx"));
        bench.responder.queueAnswer(platform::MsgResult::OK); // output to a new workbook
        bench.responder.queueFile(file);                      // its name when it is saved

        EXPECT_TRUE(StartProgramRun());

        const QStringList messages = bench.responder.messageTexts();
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0], japanese ? QStringLiteral("結果出力先のファイル名がありません。\r\n"
                                                         "ファイル[Book*]に出力しますか？")
                                        : model::TextTable(1072) + "\r\n" + model::TextTable(1073) +
                                              " [Book*] ?");
        EXPECT_EQ(messages[1],
                  japanese ? QStringLiteral("計測が終了しました。") : model::TextTable(1053));
        EXPECT_EQ(SpreadsheetApp::GetObject(), nullptr) << "the application quit";
        const QString head = QStringLiteral("|s|General|00FFCC99|thin+FF000000");
        const QString plain = QStringLiteral("|s|General|-|-");
        QStringList expected{"sheets Title,Result,Sheet1 active Result"};
        const QStringList labels =
            japanese ? QStringList{"測定日",       "設定ファイル名", "コメント",
                                   "測定開始時刻", "測定終了時刻",   "測定時間"}
                     : QStringList{"Measurement day",        "Setting file name",    "Comment",
                                   "Measurement start time", "Measurement end time", "Lapsed time"};
        expected << "Title!A1 " + labels[0] + plain << "Title!B1 <moment>|d|yyyy/m/d|-|-"
                 << "Title!A2 " + labels[1] + plain
                 << "Title!B2 " + QCoreApplication::applicationDirPath() + "/QUENLO.wzs" + plain
                 << "Title!A3 " + labels[2] + plain << "Title!A15 " + labels[3] + plain
                 << "Title!B15 <moment>|d|h:mm:ss|-|-"
                 << "Title!A16 " + labels[4] + plain << "Title!B16 <moment>|d|h:mm:ss|-|-"
                 << "Title!A17 " + labels[5] + plain << "Title!B17 <moment>|d|h:mm:ss|-|-"
                 << "Title width A 18.71"
                 << "Title width B 60.71";
        expected << "Result!A1 " + QString(japanese ? "経過時間(s)" : "Progress time (s)") + head
                 << "Result!B1 StageA:X" + head << "Result!C1 StageA:Y" + head
                 << "Result!D1 DMM:Data1" + head << "Result!E1 DMM:Data2" + head
                 << "Result!F1 Shutter" + head;
        const int xs[] = {0, 100, 200, 0, 100, 200};
        const int ys[] = {0, 0, 0, 50, 50, 50};
        for (int r = 0; r < 6; ++r) {
            const QString row = QString::number(r + 2);
            expected << "Result!A" + row + " <elapsed>|n|General|-|-"
                     << QStringLiteral("Result!B%1 %2|n|General|-|-").arg(row).arg(xs[r])
                     << QStringLiteral("Result!C%1 %2|n|General|-|-").arg(row).arg(ys[r])
                     << "Result!D" + row + " 12.5|n|General|-|-"
                     << "Result!E" + row + " 3|n|General|-|-"
                     << "Result!F" + row + " OPEN|s|General|-|-";
        }
        EXPECT_EQ(dumpRun(file, true), expected);
    }
}

// A STOP half-way into the operator's workbook, saved and closed without questions: every
// row written so far is in the file, with the Title sheet and the operator's own sheet.
TEST(ProgramRun, StoppedRunLeavesASavedWorkbookWithItsRows) {
    RunBench bench;
    const QString file = resultPath(bench, QStringLiteral("stopped.xlsx"));
    makeWorkbook(file);
    model::RunSettings &set = model::RunSet();
    set.OutputFormat = 2;
    set.OutputFile = file;
    set.Excel_Close = true;
    set.Excel_CloseMsg = false;
    bench.grid(1, 1, 1, 1000);
    model::EnvController().setConnect(1, 2, false);
    bench.position(2, {{kStageA, 0}, {kDmm, 0}});
    bench.stepTable({kStageA});

    StopWhen stop([&] { return MeasRowCount >= 4; });
    EXPECT_TRUE(StartProgramRun());

    ASSERT_TRUE(stop.stopped());
    const int rows = int(MeasRowCount);
    EXPECT_GE(rows, 4);
    EXPECT_LT(rows, 1001) << "the run did not go to its end";
    const QStringList lines = dumpRun(file);
    EXPECT_TRUE(lines.value(0).startsWith("sheets Notes,Title,Result "))
        << lines.value(0).toStdString();
    EXPECT_TRUE(lines.contains("Notes!A1 keep me|s|General|-|-"));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("Result!A%1 %2|n|General|-|-").arg(rows + 1).arg(rows - 1)))
        << "the last row written is there";
    EXPECT_FALSE(
        lines.contains(QStringLiteral("Result!A%1 %2|n|General|-|-").arg(rows + 2).arg(rows)));
    EXPECT_TRUE(lines.contains(QStringLiteral("Result!B%1 12.5|n|General|-|-").arg(rows + 1)));
    EXPECT_TRUE(lines.contains("Title!B15 <moment>|d|h:mm:ss|-|-"));
    EXPECT_EQ(bench.responder.messageTexts(), QStringList{model::TextTable(1053)});
}

// A run that fails half-way keeps its rows: a workbook with its own file is saved to it; a
// new one stays open, and the program's exit asks before discarding it.
TEST(ProgramRun, FailedRunKeepsItsRows) {
    for (bool ownFile : {true, false}) {
        SCOPED_TRACE(ownFile);
        RunBench bench;
        const QString file = resultPath(bench, QStringLiteral("failed.xlsx"));
        model::RunSettings &set = model::RunSet();
        set.OutputFormat = 2;
        set.ExcelDisplayMode = 2;
        set.OutputFile = ownFile ? file : QString();
        if (ownFile)
            makeWorkbook(file);
        else
            bench.responder.queueAnswer(platform::MsgResult::OK);
        bench.grid(1, 1, 1, 100);
        model::EnvController().setConnect(1, 2, false);
        bench.position(2, {{kStageA, 0}, {kDmm, 0}});
        bench.stepTable({kStageA});
        bench.dmm().on("READ?", simbench::Response::silent());
        for (int i = 0; i < 3; ++i)
            bench.dmm().once("READ?", simbench::Response::answer("7"));

        EXPECT_FALSE(StartProgramRun());

        EXPECT_EQ(bench.responder.messageTexts().last(), model::TextTable(1054));
        EXPECT_EQ(ExcelApp, nullptr) << "the reference is released";
        const auto app = SpreadsheetApp::GetObject();
        ASSERT_NE(app, nullptr) << "the visible application stays with the workbook";
        EXPECT_EQ(app->WindowState(), xlNormal) << "back from the icon, for the operator";
        ASSERT_EQ(app->Workbooks().Count(), 1);
        const auto book = app->Workbooks().Item(1);
        EXPECT_EQ(book->Worksheets().Item(QStringLiteral("Result"))->Cells(4, 2).ValueText(), "7");
        if (ownFile) {
            EXPECT_TRUE(book->Saved());
            const QStringList lines = dumpRun(file);
            EXPECT_TRUE(lines.contains("Result!A4 2|n|General|-|-"));
            EXPECT_TRUE(lines.contains("Result!B4 7|n|General|-|-"));
            EXPECT_TRUE(lines.contains("Notes!A1 keep me|s|General|-|-"));
            EXPECT_TRUE(QueryExcelExit()) << "nothing left to ask about";
            continue;
        }
        EXPECT_FALSE(book->Saved());
        bench.responder.clear();
        bench.responder.queueAnswer(platform::MsgResult::Cancel);
        EXPECT_FALSE(QueryExcelExit()) << "the operator keeps the program";
        ASSERT_EQ(bench.responder.messages().size(), 1u);
        EXPECT_EQ(bench.responder.messages()[0].buttons, platform::MsgButtons::YesNoCancel);
        EXPECT_TRUE(book->isOpen());
        bench.responder.queueAnswer(platform::MsgResult::Yes);
        bench.responder.queueFile(file);
        EXPECT_TRUE(QueryExcelExit());
        EXPECT_TRUE(dumpRun(file).contains("Result!B4 7|n|General|-|-")) << "saved on the way out";
    }
}

// The result workbook's own file on a full disk: the old file stays as it was and the run
// ends through its failure message, never "completed".
TEST(ProgramRun, ResultWorkbookOnAFullDiskKeepsTheOldFileAndFails) {
    RunBench bench;
    const QString file = resultPath(bench, QStringLiteral("full.xlsx"));
    makeWorkbook(file);
    const QByteArray old = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    model::RunSettings &set = model::RunSet();
    set.OutputFormat = 2;
    set.OutputFile = file;
    set.Excel_Close = true;
    set.Excel_CloseMsg = false;
    bench.grid(1, 1, 1, 3);
    model::EnvController().setConnect(1, 2, false);
    bench.position(2, {{kStageA, 0}, {kDmm, 0}});
    bench.stepTable({kStageA});
    {
        const quenlo::test::ScopedFileSizeLimit fullDisk(1000);
        EXPECT_FALSE(StartProgramRun());
    }
    const QStringList shown = bench.responder.messageTexts();
    EXPECT_FALSE(shown.contains(model::TextTable(1053))) << shown.join('\n').toStdString();
    EXPECT_EQ(shown.value(shown.size() - 1), model::TextTable(1054));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList({"*.xlsx*"}, QDir::Files),
              QStringList{"full.xlsx"});
}

// The display modes during a run: shown and scrolled so the newest row is in view, shown and
// not scrolled, or an icon until the end.
TEST(ProgramRun, DisplayModesDuringARun) {
    struct Case {
        short mode;
        bool scrolled;
        int stateDuringRun;
    };
    const Case cases[] = {{0, true, xlNormal}, {1, false, xlNormal}, {2, false, xlMinimized}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        RunBench bench;
        model::RunSettings &set = model::RunSet();
        set.OutputFormat = 2;
        set.OutputFile.clear();
        set.ExcelDisplayMode = c.mode;
        bench.responder.queueAnswer(platform::MsgResult::OK);
        bench.grid(1, 1, 1, 59);
        bench.position(2, {{kStageA, 0}});
        bench.stepTable({kStageA});
        QList<int> states;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (ExcelApp && MeasRowCount > 0)
                states << ExcelApp->WindowState();
        });
        look.start(1);

        EXPECT_TRUE(StartProgramRun());

        ASSERT_FALSE(states.isEmpty());
        EXPECT_TRUE(std::all_of(states.begin(), states.end(),
                                [&](int s) { return s == c.stateDuringRun; }));
        const auto app = SpreadsheetApp::GetObject();
        ASSERT_NE(app, nullptr);
        EXPECT_TRUE(app->Visible());
        EXPECT_EQ(app->WindowState(), c.mode == 2 ? xlNormal : xlNormal);
        const auto window = app->ActiveWindow();
        const int visible = window->VisibleRange().RowsCount;
        ASSERT_LT(visible, 61) << "more rows than the window shows";
        if (c.scrolled) {
            // From the row that reaches the bottom on, each row scrolls by one.
            EXPECT_EQ(window->ScrollRow(), 61 - visible + 2) << "the newest row is in view";
        } else {
            EXPECT_EQ(window->ScrollRow(), 1);
        }
    }
}

} // namespace
} // namespace quenlo::measure::testing
