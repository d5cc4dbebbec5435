// The axis object's waits on a simulated controller: ready and stop, time-outs, stop requests
// from the screens, the busy guards and what happens after a failure.
#include "AxisCtlBench.h"
#include "model/TimeUp.h"
#include "support/FastTickClock.h"
#include "support/When.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace quenlo::stage::testing {
namespace {

void pulseAxes(AxisBench &b) {
    for (int a = 1; a <= 4; ++a) {
        b.env().setUnit(1, a, QStringLiteral("Pulse"));
        b.env().setLsLev(1, a, true);
    }
    b.rebind();
}

TEST(AxisCtlWaits, WaitsFailAfterTheirTimeOutOnTheWaitClock) {
    struct Case {
        const char *what;
        std::function<void(AxisBench &)> script;
        QStringList log;
    };
    const Case cases[] = {
        {"a controller that never becomes ready fails within CmdTimeOut; nothing is sent to it",
         [](AxisBench &b) {
             b.env().setCmdTimeOut(1, 1);
             b.sim().setNeverReady(true);
         },
         {"Q:"}},
        {"a move that never ends fails within StopTimeOut, the stage stopped first",
         [](AxisBench &b) {
             b.env().setStopTimeOut(1, 1);
             b.sim().setSpeed(1, 10);
             b.sim().setReadyWhileMoving(true);
         },
         {"Q:", "M:1+P1000", "G:", "Q:", "L:1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(24);
        pulseAxes(bench);
        c.script(bench);
        // The one-second time-outs pass in 50 ms.
        const quenlo::testing::FastTickClock fast(20);
        const qint64 started = model::CurrentTick();
        EXPECT_FALSE(bench.axis(0).Move(1000));
        const qint64 tookMs = (model::CurrentTick() - started) / 1000000;
        EXPECT_GE(tookMs, 1000);
        // A wait timed on the real clock would take 20,000 ticks here; the bound leaves a
        // loaded machine half a real second of scheduling delay, which this clock magnifies.
        EXPECT_LT(tookMs, 10000);
        EXPECT_EQ(bench.log(), c.log);
        EXPECT_FALSE(bench.sim().anyMoving());
    }
}

TEST(AxisCtlWaits, FailedWaitAfterAMoveStopsTheStage) {
    struct Case {
        const char *what;
        int type;
        int slot;
        QStringList log;
    };
    const Case cases[] = {
        {"full dialect: deceleration stop of the axis",
         24,
         0,
         {"Q:", "M:1+P10", "G:", "Q:", "L:1"}},
        {"TARN/VELL-C1 as a whole has no deceleration stop: the immediate one",
         5,
         4,
         {"Q:", "M:W+P10+P10", "G:", "Q:", "L:E"}},
        {"TARN-B", 62, 0, {"Q:", "M:1+P10", "G", "Q:", "L:1"}},
        {"UBEX", 50, 0, {"Q1", "M1:+10", "Q1", "L1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(c.type);
        pulseAxes(bench);
        bench.env().setCmdTimeOut(1, 1);
        bench.sim().setStalled(true);
        const quenlo::testing::FastTickClock fast(20); // the one-second time-out in 50 ms
        EXPECT_FALSE(bench.axis(c.slot).MoveAllAxis(10, 10));
        EXPECT_FALSE(bench.axis(c.slot).stopFailed()) << "no stop was asked for";
        EXPECT_TRUE(bench.received(c.log.last()));
        EXPECT_EQ(bench.log(), c.log);
        EXPECT_FALSE(bench.sim().anyMoving());
    }
}

TEST(AxisCtlWaits, ZeroTimeOutsSkipThePolls) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.instant();
    bench.env().setCmdTimeOut(1, 0);
    bench.env().setStopTimeOut(1, 0);
    EXPECT_TRUE(bench.axis(0).Move(10));
    EXPECT_EQ(bench.log(), QStringList({"M:1+P10", "G:"}));
}

TEST(AxisCtlWaits, LimitStopEndsTheStopWait) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.instant();
    bench.sim().setLimits(1, -500, 500);
    EXPECT_TRUE(bench.axis(0).Move(1000));
    EXPECT_EQ(bench.axis(0).CurrentPosition(), 500);
}

TEST(AxisCtlWaits, MoveWaitsUntilTheControllerHasArrived) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.sim().setSpeed(1, 2000);
    EXPECT_TRUE(bench.axis(0).Move(400));
    EXPECT_EQ(bench.sim().position(1), 400);
    EXPECT_EQ(bench.axis(0).CurrentPosition(), 400);
    EXPECT_GT(bench.sim().commandLog().count(QStringLiteral("Q:")), 2) << "busy, then ready";
}

TEST(AxisCtlWaits, FailedStatusReadEndsTheWait) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.port()->setTimeOut(1);
    bench.sim().dropReplyTo(QStringLiteral("Q:"));
    const quenlo::testing::FastTickClock fast(20);
    EXPECT_FALSE(bench.axis(0).Move(10));
    EXPECT_EQ(bench.log(), QStringList({"Q:"}));
}

TEST(AxisCtlWaits, StopRequestDuringAWaitStopsTheStage) {
    struct Case {
        const char *what;
        int type;
        const char *stop;
    };
    const Case cases[] = {
        {"full dialect: emergency stop", 24, "L:E"},
        {"piezo: deceleration stop", 33, "L:1"},
        {"TARN-B: deceleration stop, then a wait for ready", 62, "L:1"},
        {"UBEX: deceleration stop of the axis", 50, "L1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(c.type);
        pulseAxes(bench);
        bench.env().setUnit(1, 1, QStringLiteral("Pulse"));
        bench.sim().setSpeed(1, 10);
        AxisCtlClass &axis = bench.axis(0);
        bench.stopAfterPolls(axis);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(axis.Move(1000));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(bench.sim().commandLog().contains(QString::fromLatin1(c.stop)));
        EXPECT_FALSE(bench.sim().anyMoving());
        EXPECT_FALSE(axis.StopFlg);
    }
}

// Each operation sends one stop; the next one, a wait called on its own included, starts
// without the stopped state of the one before and acts on its own stop request.
TEST(AxisCtlWaits, AStoppedOperationLeavesNoStopToTheNext) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.sim().setSpeed(1, 10);
    AxisCtlClass &axis = bench.axis(0);
    bench.stopAfterPolls(axis);
    EXPECT_TRUE(axis.Move(1000));
    EXPECT_EQ(bench.log(), QStringList({"Q:", "M:1+P1000", "G:", "Q:", "L:E", "Q:"}));

    bench.clearLog();
    bench.env().setCmdTimeOut(1, 1);
    bench.sim().setNeverReady(true);
    quenlo::testing::When stop([&] { return !bench.sim().commandLog().isEmpty(); },
                               [&] { axis.StopFlg = true; });
    EXPECT_TRUE(axis.Wait_Ready()) << "the stop ends the wait, not its time-out";
    EXPECT_TRUE(stop.done());
    EXPECT_EQ(bench.sim().commandLog().count(QStringLiteral("L:E")), 1);
    EXPECT_FALSE(axis.StopFlg);
}

// A controller that reports ready while it still moves: the stop wait sees the stop request.
// The stop wait of the piezo and TARN-B controllers sends the deceleration stop, the others the
// immediate stop; either needs its "OK", and a stop that failed is not sent again.
TEST(AxisCtlWaits, StopRequestDuringTheStopWait) {
    struct Case {
        const char *what;
        int type;
        const char *refused; // a command the controller answers "NG" to, or nullptr
        bool result;
        QStringList log;
    };
    const Case cases[] = {
        {"full dialect: immediate stop", 24, nullptr, true, {"Q:", "M:1+P1000", "G:", "Q:", "L:E"}},
        {"full dialect: a refused immediate stop fails the move",
         24,
         "L:E",
         false,
         {"Q:", "M:1+P1000", "G:", "Q:", "L:E"}},
        {"TARN-B: deceleration stop", 62, nullptr, true, {"Q:", "M:1+P1000", "G", "Q:", "L:1"}},
        {"TARN-B: a refused deceleration stop fails the move",
         62,
         "L:",
         false,
         {"Q:", "M:1+P1000", "G", "Q:", "L:1"}},
        {"piezo: deceleration stop", 33, nullptr, true, {"Q:", "M:1+P1000", "G:", "Q:", "L:1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(c.type, true);
        pulseAxes(bench);
        bench.sim().setSpeed(1, 10);
        bench.sim().setReadyWhileMoving(true);
        if (c.refused)
            bench.sim().refuseCommand(QString::fromLatin1(c.refused));
        AxisCtlClass &axis = bench.axis(0);
        // The ready wait's poll, then one of the stop wait.
        bench.stopAfterPolls(axis, 2);
        EXPECT_EQ(axis.Move(1000), c.result);
        EXPECT_EQ(axis.stopFailed(), !c.result);
        EXPECT_EQ(bench.log(), c.log);
        EXPECT_FALSE(bench.sim().anyMoving());
        EXPECT_FALSE(axis.StopFlg);
    }
}

// A stop sent on its own (a stage screen's STOP with no wait under way) waits for the
// decelerating stage to come to rest; a stop asked again meanwhile is the same stop.
TEST(AxisCtlWaits, AStopAskedAgainWhileTheStageSettlesIsTheSameStop) {
    struct Case {
        const char *what;
        int type;
        bool deceleration; // StopStage, else StopStageEmergency
        const char *stop;
    };
    const Case cases[] = {
        {"UBEX: the deceleration stop stands in for the immediate one", 50, false, "L1"},
        {"TARN-B: the deceleration stop stands in for the immediate one", 62, false, "L:1"},
        {"piezo: deceleration stop", 33, true, "L:1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(c.type);
        pulseAxes(bench);
        bench.env().setCmdTimeOut(1, 2);
        bench.sim().setNeverReady(true);
        AxisCtlClass &axis = bench.axis(0);
        const QString stop = QString::fromLatin1(c.stop);
        quenlo::testing::When again([&] { return bench.sim().commandLog().contains(stop); },
                                    [&] {
                                        axis.requestStop();
                                        bench.sim().setNeverReady(false);
                                    });
        EXPECT_TRUE(c.deceleration ? axis.StopStage() : axis.StopStageEmergency());
        EXPECT_TRUE(again.done());
        EXPECT_EQ(bench.sim().commandLog().count(stop), 1);
        EXPECT_FALSE(axis.StopFlg);
    }
}

// On a TARN-B controller the ready wait stops with the substitute of the immediate stop, which
// needs its "OK" like any stop: refused, it fails the move without a wait for the stage.
TEST(AxisCtlWaits, TarnBReadyWaitJudgesTheStopReply) {
    AxisBench bench(62, true);
    pulseAxes(bench);
    bench.sim().setSpeed(1, 10);
    bench.sim().refuseCommand(QStringLiteral("L:"));
    AxisCtlClass &axis = bench.axis(0);
    bench.stopAfterPolls(axis);
    EXPECT_FALSE(axis.Move(1000));
    EXPECT_EQ(bench.log(), QStringList({"Q:", "M:1+P1000", "G", "Q:", "L:1"}));
}

// The stop command is never cancelled: the controller may hold its line with XOFF (once the
// stage moves, or before the move command), the operator may ask for a stop several times,
// 150 ms apart; the stop command goes out whole once the line frees, exactly once, and only the
// port's time-out ends it. The move's result is the stop's: true when a controller took it,
// false when it never went out, came back "NG" or was not answered.
TEST(AxisCtlWaits, StopCommandIsWrittenWholeWhateverIsAskedMeanwhile) {
    enum class Line { Free, FreedAfter300ms, HeldPastTheTimeOut };
    enum class Answer { OK, NG, None };
    struct Case {
        const char *what;
        int requests;
        Line line;
        Answer answer;
        bool holdBeforeTheMove; // the move command itself is held, not a status poll
        bool result;
        int type = 24;
    };
    const Case cases[] = {
        {"one stop, free line", 1, Line::Free, Answer::OK, false, true},
        {"two stops, free line, refused", 2, Line::Free, Answer::NG, false, false},
        {"one stop, free line, no answer", 1, Line::Free, Answer::None, false, false},
        {"two stops cut a held poll; freed later", 2, Line::FreedAfter300ms, Answer::OK, false,
         true},
        {"three stops cut a held poll; freed later", 3, Line::FreedAfter300ms, Answer::OK, false,
         true},
        {"a held poll, freed later, the stop refused", 2, Line::FreedAfter300ms, Answer::NG, false,
         false},
        {"a held move command, freed later", 2, Line::FreedAfter300ms, Answer::OK, true, true},
        {"a poll held past the port's time-out", 2, Line::HeldPastTheTimeOut, Answer::OK, false,
         false},
        // The piezo controllers stop by decelerating and wait for the stage to stand still:
        // that wait sends no second stop.
        {"piezo: two stops cut a held poll; freed later", 2, Line::FreedAfter300ms, Answer::OK,
         false, true, 33},
        {"piezo: a held move command, freed later", 2, Line::FreedAfter300ms, Answer::OK, true,
         true, 33},
        {"piezo 12: a held move command, freed later", 2, Line::FreedAfter300ms, Answer::OK, true,
         true, 12},
        {"piezo: a held move command, freed later, the stop refused", 1, Line::FreedAfter300ms,
         Answer::NG, true, false, 33},
    };
    constexpr char kXoff = 0x13;
    constexpr char kXon = 0x11;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bool piezo = c.type != 24;
        const QString stop = piezo ? QStringLiteral("L:1") : QStringLiteral("L:E");
        AxisBench bench(c.type, true);
        pulseAxes(bench);
        bench.sim().setSpeed(1, 100);
        bench.port()->setTimeOut(1);
        const auto control = bench.port()->RSCommOBJ();
        control->setHandshaking(1);
        if (c.answer == Answer::NG)
            bench.sim().refuseCommand(stop);
        else if (c.answer == Answer::None)
            bench.sim().dropReplyTo(stop);
        AxisCtlClass &axis = bench.axis(0);
        const bool held = c.line != Line::Free;
        if (held && c.holdBeforeTheMove) {
            // Held once the marker behind XOFF has arrived.
            bench.line().send(QByteArray(1, kXoff) + "M");
            ASSERT_TRUE(bench.line().waitUntilSent());
            while (control->InBufferCount() == 0)
                ASSERT_TRUE(control->waitForInput(5000));
            ASSERT_EQ(control->Input(), "M");
        }
        quenlo::testing::When holdOnceMoving(
            [&] { return held && !c.holdBeforeTheMove && bench.sim().isMoving(1); },
            [&] { bench.line().send(QByteArray(1, kXoff)); });
        quenlo::testing::When stopOnce(
            [&] { return held ? control->OutBufferCount() > 0 : bench.sim().isMoving(1); },
            [&] {
                for (int k = 0; k < c.requests; ++k)
                    QTimer::singleShot(150 * k, bench.timers(), [&axis] { axis.requestStop(); });
                if (c.line == Line::FreedAfter300ms)
                    QTimer::singleShot(300, bench.timers(),
                                       [&] { bench.line().send(QByteArray(1, kXon)); });
            });
        EXPECT_EQ(axis.Move(1000, 0, 0, 0, !c.holdBeforeTheMove), c.result);
        EXPECT_EQ(axis.stopFailed(), !c.result) << "every failure here is the stop's";
        EXPECT_TRUE(stopOnce.done());
        EXPECT_FALSE(axis.StopFlg);
        if (c.line == Line::HeldPastTheTimeOut) {
            // The stop was dropped at the time-out: freeing the line afterwards sends nothing.
            bench.line().send(QByteArray(1, kXon));
            EXPECT_FALSE(bench.received(stop, 300));
            EXPECT_TRUE(bench.sim().anyMoving()) << "the failure is what the caller reports";
            continue;
        }
        EXPECT_EQ(bench.sim().commandLog().count(stop), 1);
        if (!piezo)
            EXPECT_FALSE(bench.sim().commandLog().contains(QStringLiteral("L:1")))
                << "no second stop after a failed one";
        EXPECT_FALSE(bench.sim().anyMoving());
        // A piezo controller's stop that was taken waits for the stage to stand still.
        QStringList afterStop{stop};
        if (piezo && c.result)
            afterStop << QStringLiteral("Q:");
        if (c.holdBeforeTheMove)
            EXPECT_EQ(bench.log(), afterStop) << "the held move was dropped";
        control->setHandshaking(0);
    }
}

// A stop request that comes while the controller answers a move command keeps that command's
// drive command back: nothing that moves leaves after a stop. The stage never starts, and the
// controller gets one stop, whose answer decides the operation.
TEST(AxisCtlWaits, StopWhileAMoveCommandIsAnsweredKeepsItsDriveBack) {
    const auto move = [](AxisCtlClass &a) { return a.Move(1000); };
    const auto jog = [](AxisCtlClass &a) { return a.JogDrive(true); };
    struct Case {
        const char *what;
        int type;
        std::function<bool(AxisCtlClass &)> op;
        const char *first; // the command answered when the stop comes
        QStringList log;
    };
    const Case cases[] = {
        {"full dialect move", 24, move, "M:1+P1000", {"Q:", "M:1+P1000", "L:E"}},
        {"full dialect jog", 24, jog, "J:1+", {"Q:", "J:1+", "L:E"}},
        {"basic dialect in its own protocol", 5, move, "M:1+P1000", {"Q:", "M:1+P1000", "L:E"}},
        {"TARN-B: its stop, then the wait for ready",
         62,
         move,
         "M:1+P1000",
         {"Q:", "M:1+P1000", "L:1", "Q:"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(c.type, true);
        pulseAxes(bench);
        bench.sim().setSpeed(1, 100);
        // Every answer comes 100 ms late: the stop arrives while the move command's is awaited.
        bench.sim().setReplyDelay(100);
        AxisCtlClass &axis = bench.axis(0);
        const QString first = QString::fromLatin1(c.first);
        // While the command's reply is still queued in the controller the next command cannot
        // have left.
        quenlo::testing::When stop(
            [&] {
                return bench.sim().commandLog().contains(first) && !bench.line().waitUntilSent(0);
            },
            [&] { axis.requestStop(); });
        EXPECT_TRUE(c.op(axis));
        EXPECT_TRUE(stop.done());
        EXPECT_EQ(bench.log(), c.log);
        EXPECT_FALSE(bench.sim().anyMoving());
        EXPECT_EQ(bench.sim().position(1), 0) << "the stage never started";
        EXPECT_FALSE(axis.StopFlg);
    }
}

// A controller that answers commands has its status reply read in full within the port's
// time-out; on a port without one, the stop request ends the read of a silent controller, which
// would never end, and the stop command goes out.
TEST(AxisCtlWaits, StopEndsASilentStatusReadOnAPortWithoutATimeOut) {
    AxisBench bench(24, true);
    pulseAxes(bench);
    bench.port()->setTimeOut(0);
    bench.sim().dropReplyTo(QStringLiteral("Q:"));
    AxisCtlClass &axis = bench.axis(0);
    quenlo::testing::When stop([&] { return bench.port()->IO_Busy(); },
                               [&] { axis.requestStop(); });
    EXPECT_TRUE(axis.Move(10));
    EXPECT_TRUE(stop.done());
    EXPECT_EQ(bench.log(), QStringList({"Q:", "L:E"})) << "no move after the stop";
}

// A stop request during a status poll of a controller that answers commands, which replies
// slowly: the stop cuts the poll's read and goes out at once, with a time-out on the port or
// without. The poll's reply, which comes first, is passed over: the stop is judged by its own
// reply, and the position is the one the poll's reply gave, not the one before it.
TEST(AxisCtlWaits, StopDuringASlowStatusPoll) {
    struct Case {
        const char *what;
        int portTimeOut;
    };
    const Case cases[] = {
        {"a port with a time-out", 1},
        {"a port without a time-out", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(24, true);
        pulseAxes(bench);
        bench.port()->setTimeOut(c.portTimeOut);
        // The stage does not get on by itself: the ready wait's poll finds it at 200, the stop
        // wait's first poll at 400, and the stop comes while that poll's reply is on its way.
        bench.sim().setPosition(1, 200);
        bench.sim().setStalled(true);
        bench.sim().setReadyWhileMoving(true);
        bench.sim().setReplyDelay(100);
        AxisCtlClass &axis = bench.axis(0);
        const auto pollsAfterTheDrive = [&] {
            const QStringList log = bench.sim().commandLog();
            const qsizetype drive = log.indexOf(QStringLiteral("G:"));
            return drive < 0 ? 0 : log.size() - drive - 1;
        };
        quenlo::testing::When onwards([&] { return pollsAfterTheDrive() >= 1; },
                                      [&] { bench.sim().setPosition(1, 400); });
        quenlo::testing::When stop([&] { return pollsAfterTheDrive() >= 2; },
                                   [&] { axis.requestStop(); });
        EXPECT_TRUE(axis.Move(1000, 0, 0, 0, false)) << "the stop reached a healthy controller";
        EXPECT_TRUE(stop.done());
        EXPECT_FALSE(axis.stopFailed());
        EXPECT_EQ(bench.log(), QStringList({"M:1+P1000", "G:", "Q:", "L:E"}));
        EXPECT_FALSE(bench.sim().anyMoving());
        EXPECT_EQ(axis.CurrentPosition(), 400);
    }
}

TEST(AxisCtlWaits, StopThatIsRefusedFailsTheWait) {
    AxisBench bench(33);
    pulseAxes(bench);
    bench.env().setLsLev(1, 1, false);
    bench.rebind();
    bench.sim().setSpeed(1, 10);
    bench.sim().refuseCommand(QStringLiteral("L:"));
    bench.env().setCmdTimeOut(1, 1);
    AxisCtlClass &axis = bench.axis(0);
    QTimer::singleShot(200, bench.timers(), [&] { axis.StopFlg = true; });
    EXPECT_FALSE(axis.Move(1000));
}

TEST(AxisCtlWaits, StopRequestBeforeTheMotionSendsNoMotion) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.instant();
    AxisCtlClass &axis = bench.axis(0);
    axis.StopFlg = true; // a press-and-hold button released before the jog began
    EXPECT_TRUE(axis.JogDrive(true));
    EXPECT_EQ(bench.log(), QStringList({"L:E"}));
    EXPECT_FALSE(axis.StopFlg);
    EXPECT_FALSE(bench.sim().anyMoving());
}

// A stop request left over from an earlier wait: an operation that moves nothing stops the
// idle stage once and goes on with its own command.
TEST(AxisCtlWaits, StaleStopRequestBeforeASettingStopsOnceAndGoesOn) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.instant();
    AxisCtlClass &axis = bench.axis(0);
    axis.StopFlg = true;
    EXPECT_TRUE(axis.SetSpeed(100, 1000, 50));
    EXPECT_EQ(bench.log(), QStringList({"L:E", "D:1S100F1000R50", "Q:"}));
    EXPECT_FALSE(axis.StopFlg);
}

TEST(AxisCtlWaits, JogRunsUntilTheButtonIsReleased) {
    struct Case {
        const char *what;
        int type;
        bool dir;
        bool result;
        QStringList log;
    };
    const Case cases[] = {
        {"full dialect: jog, drive, immediate stop",
         24,
         true,
         true,
         {"Q:", "J:1+", "G:", "Q:", "L:E", "Q:"}},
        {"basic dialect: minus jog and the plain drive command",
         1,
         false,
         true,
         {"Q:", "J:1-", "G", "Q:", "L:E", "Q:"}},
        {"piezo: deceleration stop", 33, true, true, {"Q:", "J:1+", "G:", "Q:", "L:1", "Q:"}},
        {"TARN-B: the jog starts without a drive command",
         62,
         true,
         true,
         {"Q:", "JY:1 +1", "Q:", "L:1", "Q:"}},
        {"UBEX has no jog", 50, true, false, {"Q1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(c.type);
        pulseAxes(bench);
        bench.sim().setSpeed(1, 100);
        AxisCtlClass &axis = bench.axis(0);
        bench.stopAfterPolls(axis);
        EXPECT_EQ(axis.JogDrive(c.dir), c.result);
        EXPECT_EQ(bench.log(), c.log);
        EXPECT_FALSE(bench.sim().anyMoving());
        if (c.result)
            EXPECT_GT(std::abs(bench.sim().position(1)), 0);
    }
}

// An operation called on an object while another of its operations runs (from a handler
// during the running one's waits) does nothing and says so: it never reports success, and a
// wait never reports "ready" for a stage that is still moving.
TEST(AxisCtlWaits, BusyObjectAnswersAtOnce) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.sim().setSpeed(1, 1000);
    AxisCtlClass &axis = bench.axis(0);
    QString position = QStringLiteral("unset");
    bool moved = true;
    bool ready = true;
    bool waited = true;
    bool stopped = true;
    QTimer::singleShot(100, bench.timers(), [&] {
        position = axis.GetPosition();
        moved = axis.Move(5);
        ready = axis.Check_Ready();
        waited = axis.Wait_Ready();
        stopped = axis.StopStage();
    });
    EXPECT_TRUE(axis.Move(500));
    EXPECT_EQ(position, "");
    EXPECT_FALSE(moved);
    EXPECT_FALSE(ready);
    EXPECT_FALSE(waited);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(bench.sim().commandLog().count(QStringLiteral("M:1+P500")), 1);
    EXPECT_FALSE(bench.sim().commandLog().contains(QStringLiteral("M:1+P5")));
    EXPECT_EQ(axis.GetPosition(), "+000000500") << "the guard is free again";
}

// A slow controller: another axis object of it, called from a handler while the first one
// waits for its status reply, finds the shared port busy and fails; its commands never go
// out between the query and the reply.
TEST(AxisCtlWaits, OtherAxisCalledDuringAReadOnTheSharedPortFails) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.instant();
    bench.sim().setPosition(1, 300);
    bench.sim().setPosition(2, 700);
    bench.sim().setReplyDelay(200);
    bench.clearLog();
    AxisCtlClass &first = bench.axis(0);
    AxisCtlClass &second = bench.axis(1);
    bool reading = false;
    QString position = QStringLiteral("unset");
    bool moved = true;
    QTimer::singleShot(0, bench.timers(), [&] {
        reading = bench.port()->IO_Busy();
        position = second.GetPosition();
        moved = second.Move(5);
    });
    EXPECT_EQ(first.GetPosition(), "+000000300");
    EXPECT_TRUE(reading);
    EXPECT_EQ(position, "0");
    EXPECT_FALSE(moved);
    EXPECT_EQ(bench.sim().commandLog(), QStringList({"Q:"}));
    EXPECT_EQ(second.GetPosition(), "+000000700") << "the port is free again";
}

// A stop sent from inside a wait leaves the interrupted operation holding its guard: while the
// stage decelerates, a second press on the same object is still refused.
TEST(AxisCtlWaits, StopFromAWaitKeepsTheOperationsGuard) {
    struct Case {
        const char *what;
        int type;
        const char *stop;
    };
    const Case cases[] = {
        {"immediate stop", 24, "L:E"},
        {"piezo deceleration stop", 33, "L:1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(c.type);
        pulseAxes(bench);
        bench.sim().setSpeed(1, 10);
        bench.sim().setStopDelay(1.5);
        AxisCtlClass &axis = bench.axis(0);
        bool second = false;
        QString position = QStringLiteral("unset");
        QTimer::singleShot(200, bench.timers(), [&] {
            axis.StopFlg = true;
            // Well inside the deceleration that follows the stop.
            QTimer::singleShot(300, bench.timers(), [&] {
                second = axis.Move(5);
                position = axis.GetPosition();
            });
        });
        EXPECT_TRUE(axis.Move(1000));
        EXPECT_TRUE(bench.sim().commandLog().contains(QString::fromLatin1(c.stop)));
        EXPECT_FALSE(second) << "a refused operation reports failure";
        EXPECT_EQ(position, "") << "the guard was still taken";
        EXPECT_FALSE(bench.sim().commandLog().contains(QStringLiteral("M:1+P5")));
        EXPECT_FALSE(bench.sim().anyMoving());
    }
}

TEST(AxisCtlWaits, OverflowFailsTheOperationAndFreesTheGuard) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.instant();
    EXPECT_FALSE(bench.axis(0).Move(1e12));
    EXPECT_TRUE(bench.axis(0).Move(10));

    AxisBench ubex(50);
    ubex.instant();
    EXPECT_FALSE(ubex.axis(0).SetSpeed(40000, 0, 0));
    EXPECT_TRUE(ubex.axis(0).SetSpeed(5, 0, 0));
}

} // namespace
} // namespace quenlo::stage::testing
