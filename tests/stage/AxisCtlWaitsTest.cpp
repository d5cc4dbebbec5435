// The axis object's waits on a simulated controller: ready and stop, time-outs, stop requests
// from the screens, the busy guards and what happens after a failure.
#include "AxisCtlBench.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace quenlo::stage::testing {
namespace {

void pulseAxes(AxisBench &b) {
    for (int a = 1; a <= 4; ++a) {
        b.env().setUnit(1, a, QStringLiteral("Pulse"));
        b.env().setLsLev(1, a, true);
    }
    b.rebind();
}

TEST(AxisCtlWaits, ControllerThatNeverBecomesReadyFailsWithinCmdTimeOut) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.env().setCmdTimeOut(1, 1);
    bench.sim().setNeverReady(true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(bench.axis(0).Move(10));
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(bench.log(), QStringList({"Q:"})) << "nothing is sent to a busy controller";
}

TEST(AxisCtlWaits, FailedWaitAfterAMoveStopsTheStage) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.env().setCmdTimeOut(1, 1);
    bench.sim().setStalled(true);
    EXPECT_FALSE(bench.axis(0).Move(10));
    EXPECT_EQ(bench.log(), QStringList({"Q:", "M:1+P10", "G:", "Q:", "L:1"}));
    EXPECT_FALSE(bench.sim().anyMoving());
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
        QTimer::singleShot(300, [&] { axis.StopFlg = true; });
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(axis.Move(1000));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(bench.sim().commandLog().contains(QString::fromLatin1(c.stop)));
        EXPECT_FALSE(bench.sim().anyMoving());
        EXPECT_FALSE(axis.StopFlg);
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
    QTimer::singleShot(200, [&] { axis.StopFlg = true; });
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

TEST(AxisCtlWaits, JogRunsUntilTheButtonIsReleased) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.sim().setSpeed(1, 100);
    AxisCtlClass &axis = bench.axis(0);
    QTimer::singleShot(300, [&] { axis.StopFlg = true; });
    EXPECT_TRUE(axis.JogDrive(true));
    EXPECT_EQ(bench.log(), QStringList({"Q:", "J:1+", "G:", "Q:", "L:E", "Q:"}));
    EXPECT_GT(bench.sim().position(1), 0);
    EXPECT_FALSE(bench.sim().anyMoving());
}

TEST(AxisCtlWaits, BusyObjectAnswersAtOnce) {
    AxisBench bench(24);
    pulseAxes(bench);
    bench.sim().setSpeed(1, 1000);
    AxisCtlClass &axis = bench.axis(0);
    QString position = QStringLiteral("unset");
    bool moved = false;
    bool ready = true;
    QTimer::singleShot(100, [&] {
        position = axis.GetPosition();
        moved = axis.Move(5);
        ready = axis.Check_Ready();
    });
    EXPECT_TRUE(axis.Move(500));
    EXPECT_EQ(position, "");
    EXPECT_TRUE(moved) << "a busy operation reports success";
    EXPECT_FALSE(ready);
    EXPECT_EQ(bench.sim().commandLog().count(QStringLiteral("M:1+P500")), 1);
    EXPECT_FALSE(bench.sim().commandLog().contains(QStringLiteral("M:1+P5")));
    EXPECT_EQ(axis.GetPosition(), "+000000500") << "the guard is free again";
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
