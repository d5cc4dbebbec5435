// The simulated stage controllers: command parsing per dialect, motion over time, status
// layouts and the faults a test can script. Time is stepped by hand.
#include "simbench/SimController.h"

#include <gtest/gtest.h>

using simbench::SimController;

namespace {

struct ManualClock {
    double now = 100;
    SimController::Clock fn() {
        return [this] { return now; };
    }
};

QString reply(SimController &sim, const char *line) {
    return sim.handleLine(QString::fromLatin1(line)).value_or(QStringLiteral("<none>"));
}

} // namespace

TEST(SimController, StatusLayoutsHaveTheirLengthAndReadyColumn) {
    struct Case {
        const char *what;
        int code;
        const char *query;
        int length;
        // Counted from 1. It is the last column except in the two UBEX layouts, where three more
        // characters follow it.
        int readyColumn;
        char ready;
    };
    const Case cases[] = {
        {"four-axis full dialect", 24, "Q:", 49, 49, 'R'},
        {"two-axis full dialect", 6, "Q:", 27, 27, 'R'},
        {"three-axis piezo", 33, "Q:", 38, 38, 'R'},
        {"one-axis piezo", 31, "Q:", 16, 16, 'R'},
        {"older piezo, two axes", 14, "Q:", 27, 27, 'R'},
        {"KESH", 15, "Q:", 16, 16, 'R'},
        {"basic dialect", 1, "Q:", 27, 27, 'R'},
        {"UBEX-M2, one axis", 50, "Q2", 13, 10, 'N'},
        {"UBEX-M4, one group", 52, "2Q", 22, 19, 'N'},
        {"TARN-B2", 62, "Q:", 32, 32, 'R'},
        {"TARN-B4", 65, "Q:", 56, 56, 'R'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SimController sim(c.code);
        const QString r = reply(sim, c.query);
        // Stops the test on a short reply, before at() could read past its end.
        ASSERT_EQ(r.size(), c.length) << r.toStdString();
        EXPECT_EQ(r.at(c.readyColumn - 1), QLatin1Char(c.ready));
    }
}

TEST(SimController, FullDialectMoveTakesTimeAtItsSpeed) {
    ManualClock clock;
    SimController sim(24, clock.fn());
    EXPECT_EQ(reply(sim, "D:1S100F1000R100"), "OK");
    EXPECT_EQ(reply(sim, "M:1+P1000"), "OK");
    EXPECT_FALSE(sim.anyMoving()) << "a move waits for the drive command";
    EXPECT_EQ(reply(sim, "G:"), "OK");

    // Half a second at speed 1000 gives 500, so the position is expected to grow evenly, with no
    // ramp from the R100 setting.
    clock.now += 0.5;
    EXPECT_EQ(reply(sim, "Q:"), "+000000500,+000000000,+000000000,+000000000,K,X,B");
    // 1.1 s at 1000 would reach 1100, but the move ends at its target of 1000 and the last fields
    // turn from X,B to K,R.
    clock.now += 0.6;
    EXPECT_EQ(reply(sim, "Q:"), "+000001000,+000000000,+000000000,+000000000,K,K,R");
    EXPECT_EQ(sim.commandLog(), QStringList({"D:1S100F1000R100", "M:1+P1000", "G:", "Q:", "Q:"}));
}

TEST(SimController, AllAxesFormsMoveEveryAxis) {
    struct Case {
        const char *what;
        int code;
        QStringList commands;
        double pos1, pos2;
    };
    const Case cases[] = {
        {"full, four values", 24, {"M:W+P100-P200+P0+P50", "G:"}, 100, -200},
        {"two-axis full", 6, {"M:W-P7+P8", "G:"}, -7, 8},
        {"basic with the plain drive command", 1, {"M:W+P10-P20", "G"}, 10, -20},
        {"TARN-B real amounts", 62, {"M:W+P1.5-P2", "G"}, 1.5, -2},
        {"UBEX-M2Q starts by itself", 51, {"M3:+100,-0.5"}, 100, -0.5},
        {"UBEX-M4 group 1", 52, {"1M3:+30,-40"}, 30, -40},
        {"absolute move", 24, {"A:W+P5+P6+P0+P0", "G:"}, 5, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SimController sim(c.code);
        // With speed 0 a move is at its target as soon as it starts, so these cases need no clock.
        sim.setSpeed(1, 0);
        sim.setSpeed(2, 0);
        for (const QString &cmd : c.commands)
            sim.handleLine(cmd);
        EXPECT_DOUBLE_EQ(sim.position(1), c.pos1);
        EXPECT_DOUBLE_EQ(sim.position(2), c.pos2);
    }
}

TEST(SimController, UbexGroupsMoveApart) {
    SimController sim(53);
    for (int a = 1; a <= 4; ++a)
        sim.setSpeed(a, 0);
    // Group 2 begins at axis 3, so its first axis moves axis 3 and leaves axis 1 alone; the 2Q
    // reply below likewise starts with axis 3.
    sim.handleLine(QStringLiteral("2M1:+70"));
    EXPECT_DOUBLE_EQ(sim.position(3), 70);
    EXPECT_DOUBLE_EQ(sim.position(1), 0);
    EXPECT_EQ(reply(sim, "2Q"), "+00070,+00000,B,C,N,XY");
    EXPECT_EQ(reply(sim, "Q:"), "<none>") << "UBEX answers nothing to a foreign command";
}

TEST(SimController, AnswerModeDecidesTheAcknowledgement) {
    SimController sim(62); // TARN-B answers nothing by default
    EXPECT_EQ(reply(sim, "D:1F5000"), "<none>");
    sim.setAnswerMode(true);
    EXPECT_EQ(reply(sim, "ACC:1 100"), "OK");
    EXPECT_EQ(reply(sim, "ZZ"), "NG") << "an unknown command is refused";
}

TEST(SimController, JogRunsUntilStopped) {
    ManualClock clock;
    SimController sim(24, clock.fn());
    sim.setSpeed(2, 100);
    sim.handleLine(QStringLiteral("J:2-"));
    sim.handleLine(QStringLiteral("G:"));
    clock.now += 3;
    EXPECT_TRUE(sim.isMoving(2));
    // Three seconds at speed 100 in the minus direction.
    EXPECT_DOUBLE_EQ(sim.position(2), -300);
    sim.handleLine(QStringLiteral("L:2"));
    // Time goes on after the stop, so an axis still running would show -600 below.
    clock.now += 3;
    EXPECT_FALSE(sim.isMoving(2));
    EXPECT_DOUBLE_EQ(sim.position(2), -300);

    SimController tarn(62, clock.fn());
    tarn.setSpeed(2, 10);
    EXPECT_EQ(reply(tarn, "JY:2 +1"), "<none>");
    clock.now += 1;
    EXPECT_DOUBLE_EQ(tarn.position(2), 10) << "the TARN-B jog starts without a drive command";
}

TEST(SimController, OriginReturnsMoveToZero) {
    ManualClock clock;
    SimController sim(1, clock.fn());
    sim.setPosition(1, 500);
    sim.setSpeed(1, 1000);
    sim.handleLine(QStringLiteral("H:1+"));
    // 500 units at speed 1000 take half a second, so one second is enough. No drive command is
    // sent: H: starts the motion itself, as R: does below.
    clock.now += 1;
    EXPECT_DOUBLE_EQ(sim.position(1), 0);
    sim.setPosition(2, -40);
    sim.handleLine(QStringLiteral("R:2"));
    clock.now += 1;
    EXPECT_DOUBLE_EQ(sim.position(2), 0);
}

TEST(SimController, StopStateTellsHowAMoveEnded) {
    ManualClock clock;
    SimController sim(65, clock.fn());
    sim.setLimits(1, -10, 10);
    sim.setSpeed(1, 100);
    sim.handleLine(QStringLiteral("M:1+P50"));
    sim.handleLine(QStringLiteral("G"));
    // The second that follows would allow 100 units and the target is 50, but the upper limit
    // holds the axis at 10.
    clock.now += 1;
    const QString limited = reply(sim, "Q:");
    // Index 40 is column 41, the stop state of axis 1; index 55 is column 56, the ready column of
    // this layout.
    EXPECT_EQ(limited.at(40), QLatin1Char('L')) << limited.toStdString();
    EXPECT_EQ(limited.at(55), QLatin1Char('R'));
    EXPECT_DOUBLE_EQ(sim.position(1), 10);

    sim.handleLine(QStringLiteral("M:1-P5"));
    sim.handleLine(QStringLiteral("G"));
    // The clock has not moved since the drive command, so the stop meets a move still under way
    // and the state changes from L to E.
    sim.handleLine(QStringLiteral("L:E"));
    EXPECT_EQ(reply(sim, "Q:").at(40), QLatin1Char('E'));
}

TEST(SimController, FaultsAScriptCanSet) {
    ManualClock clock;
    SimController sim(24, clock.fn());

    sim.setStalled(true);
    sim.handleLine(QStringLiteral("M:1+P10"));
    sim.handleLine(QStringLiteral("G:"));
    clock.now += 100;
    EXPECT_EQ(reply(sim, "Q:").right(5), "K,X,B") << "a stalled stage stays busy";
    // Ends the held move before the stall is lifted; otherwise the axis would still have a move to
    // finish and not read K,K,R.
    sim.handleLine(QStringLiteral("L:1"));
    sim.setStalled(false);
    EXPECT_EQ(reply(sim, "Q:").right(5), "K,K,R");

    // No axis is moving here, so the B comes from the fault alone.
    sim.setNeverReady(true);
    EXPECT_EQ(reply(sim, "Q:").right(1), "B");
    sim.setNeverReady(false);

    sim.setReadyWhileMoving(true);
    sim.handleLine(QStringLiteral("M:1+P10"));
    sim.handleLine(QStringLiteral("G:"));
    EXPECT_EQ(reply(sim, "Q:").right(5), "K,X,R") << "ready, but the stop field says moving";
    sim.handleLine(QStringLiteral("L:1"));
    sim.setReadyWhileMoving(false);

    // Tied to one command: the M: sent in between is still answered, and the first G: uses the
    // drop up.
    sim.dropReplyTo(QStringLiteral("G:"));
    EXPECT_EQ(reply(sim, "M:1+P1"), "OK");
    EXPECT_EQ(reply(sim, "G:"), "<none>");
    EXPECT_EQ(reply(sim, "G:"), "OK") << "only one reply is dropped";

    // Counts replies whatever the command: Q: and the first O:3 use up the two, and the next O:3
    // is answered.
    sim.dropReplies(2);
    EXPECT_EQ(reply(sim, "Q:"), "<none>");
    EXPECT_EQ(reply(sim, "O:3"), "<none>");
    EXPECT_EQ(reply(sim, "O:3"), "OK");

    // Matches by the start of the line, so "T:" also refuses "T:M".
    sim.refuseCommand(QStringLiteral("T:"));
    EXPECT_EQ(reply(sim, "T:M"), "NG");

    // Returned exactly as given, even though this text has one position and the layout of code 24
    // has four.
    sim.setStatusOverride(QStringLiteral("+000001000,K,K,R"));
    EXPECT_EQ(reply(sim, "Q:"), "+000001000,K,K,R");
}

TEST(SimController, StopDelayKeepsTheAxisMovingForAWhile) {
    ManualClock clock;
    SimController sim(24, clock.fn());
    sim.setStopDelay(0.5);
    sim.setSpeed(1, 100);
    sim.handleLine(QStringLiteral("J:1+"));
    sim.handleLine(QStringLiteral("G:"));
    clock.now += 1;
    sim.handleLine(QStringLiteral("L:E"));
    // 0.25 s after the stop is within the delay of 0.5 s; the next step makes it 0.75 s, past the
    // delay, and the stop field then shows E.
    clock.now += 0.25;
    EXPECT_EQ(reply(sim, "Q:").right(5), "K,X,B") << "still decelerating";
    clock.now += 0.5;
    EXPECT_EQ(reply(sim, "Q:").right(5), "K,E,R");
    EXPECT_FALSE(sim.isMoving(1));
}

TEST(SimController, PiezoAnswersVoltage) {
    SimController sim(33);
    EXPECT_EQ(reply(sim, "V:1"), "12.5");
    // The text is passed on unchanged, so a test can also feed its caller an answer that is not a
    // number.
    sim.setVoltReply(QStringLiteral("abc"));
    EXPECT_EQ(reply(sim, "V:W"), "abc");
    EXPECT_EQ(reply(sim, "K:0"), "OK");
}
