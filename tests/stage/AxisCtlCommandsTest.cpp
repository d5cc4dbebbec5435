// What each axis operation sends to a simulated controller of every dialect, in order, and
// what it returns. Repeated status polls count once in the logs.
#include "AxisCtlBench.h"

#include "stage/DriverTable.h"

#include <gtest/gtest.h>

#include <functional>

namespace quenlo::stage::testing {
namespace {

using Setup = std::function<void(AxisBench &)>;
using Op = std::function<bool(AxisCtlClass &)>;

// Sets how amounts on one axis of device 1 become commands. pulseRate is the amount one pulse
// moves, so 10 mm at 0.002 go out as 5000 pulses; with lsLev false a real-amount controller gets
// the amount itself. The axis number starts at 1, unlike a slot.
void unitOf(AxisBench &b, int axis, const char *unit, double pulseRate, bool lsLev) {
    b.env().setUnit(1, axis, QString::fromUtf8(unit));
    b.env().setPulseRate(1, axis, pulseRate);
    b.env().setLsLev(1, axis, lsLev);
}

struct Case {
    const char *what;
    int type;
    // Slots 0 to 3 hold single axes, numbered 1 to 4 in full-dialect commands; slot 4 is the
    // object for all axes, which that dialect addresses as W.
    int slot;
    Setup setup;
    Op op;
    bool result;
    // Compared as a whole and in order, so an extra command fails the case as well. An empty list
    // means that not even a status poll went out.
    QStringList log;
};

const Setup none = [](AxisBench &) {};
const Setup pulses = [](AxisBench &b) {
    for (int a = 1; a <= 4; ++a)
        unitOf(b, a, "Pulse", 1, true);
};

// The order in the loop matters: setup may change the tables, the simulated controller or the
// driver, and rebind() must follow it so that the axis objects work with the changed values. A new
// bench for each case keeps settings and logged commands from reaching the next one.
void runCases(const Case *begin, const Case *end) {
    for (const Case *c = begin; c != end; ++c) {
        SCOPED_TRACE(c->what);
        AxisBench bench(c->type);
        bench.instant();
        c->setup(bench);
        bench.rebind();
        EXPECT_EQ(c->op(bench.axis(c->slot)), c->result);
        // No wait with received() is needed: an expected log that is not empty ends in a status
        // poll, and the line keeps the order, so the commands before it have arrived too.
        EXPECT_EQ(bench.log(), c->log);
    }
}

// The usual course is a poll until the controller is ready, the amount, the drive command and a
// poll until the stage stops. The UBEX types need no drive command, so the last poll follows the
// move directly.
TEST(AxisCtlCommands, MovesOnEveryDialect) {
    // Rounding goes half to even: 2.5 and 1.5 are both sent as 2. A real-amount controller skips
    // it when LsLev is false, and the all-axes move of type 33 sends 1.5, -2.25 and 0.5 unrounded
    // even with LsLev true. The TARN-B case sends 150 for 0.0015 at a rate of 0.01, where plain
    // division would give 0.15.
    const Case cases[] = {
        {"full dialect: wait, move, drive, wait for ready and stop",
         24,
         0,
         pulses,
         [](AxisCtlClass &a) { return a.Move(1000); },
         true,
         {"Q:", "M:1+P1000", "G:", "Q:"}},
        {"a pulse axis rounds half to even",
         24,
         0,
         pulses,
         [](AxisCtlClass &a) { return a.Move(2.5); },
         true,
         {"Q:", "M:1+P2", "G:", "Q:"}},
        {"a real-amount controller without LsLev sends the real amount",
         10,
         0,
         [](AxisBench &b) { unitOf(b, 1, "mm", 0.001, false); },
         [](AxisCtlClass &a) { return a.Move(1.5); },
         true,
         {"Q:", "M:1+P1.5", "G:", "Q:"}},
        {"a mm axis converts to pulses",
         24,
         0,
         [](AxisBench &b) { unitOf(b, 1, "mm", 0.002, true); },
         [](AxisCtlClass &a) { return a.Move(10); },
         true,
         {"Q:", "M:1+P5000", "G:", "Q:"}},
        {"without the ready check the move goes out at once",
         24,
         0,
         pulses,
         [](AxisCtlClass &a) { return a.Move(10, 0, 0, 0, false); },
         true,
         {"M:1+P10", "G:", "Q:"}},
        {"a real-amount controller with LsLev rounds a single axis",
         10,
         0,
         pulses,
         [](AxisCtlClass &a) { return a.Move(1.5); },
         true,
         {"Q:", "M:1+P2", "G:", "Q:"}},
        {"all axes of a real-amount controller go in real amounts whatever LsLev says",
         33,
         4,
         pulses,
         [](AxisCtlClass &a) { return a.MoveAllAxis(1.5, -2.25, 0.5); },
         true,
         {"Q:", "M:W+P1.5-P2.25+P0.5", "G:", "Q:"}},
        {"a zero move of one axis sends nothing",
         24,
         1,
         pulses,
         [](AxisCtlClass &a) { return a.Move(0); },
         true,
         {}},
        {"the all-axes object sends a zero move all the same",
         24,
         4,
         pulses,
         [](AxisCtlClass &a) { return a.MoveAllAxis(0, 0, 0, 0); },
         true,
         {"Q:", "M:W+P0+P0+P0+P0", "G:", "Q:"}},
        {"each axis converts with its own settings",
         24,
         4,
         [](AxisBench &b) {
             // Amount over pulse rate, axis by axis: 1 / 0.01 = 100, 2 / 1 = 2, 3 / 0.5 = 6 and 4
             // / 1 = 4. With rates this different, using one axis' settings for another would
             // show.
             unitOf(b, 1, "mm", 0.01, true);
             unitOf(b, 2, "Pulse", 1, true);
             unitOf(b, 3, "mm", 0.5, true);
             unitOf(b, 4, "Pulse", 1, true);
         },
         [](AxisCtlClass &a) { return a.MoveAllAxis(1, 2, 3, 4); },
         true,
         {"Q:", "M:W+P100+P2+P6+P4", "G:", "Q:"}},
        {"two-axis full dialect",
         6,
         4,
         pulses,
         [](AxisCtlClass &a) { return a.MoveAllAxis(-7, 8); },
         true,
         {"Q:", "M:W-P7+P8", "G:", "Q:"}},
        {"basic dialect drives with G",
         1,
         0,
         pulses,
         [](AxisCtlClass &a) { return a.Move(10); },
         true,
         {"Q:", "M:1+P10", "G", "Q:"}},
        {"basic dialect in its own protocol drives with G:",
         5,
         1,
         pulses,
         [](AxisCtlClass &a) { return a.Move(-3); },
         true,
         {"Q:", "M:2-P3", "G:", "Q:"}},
        {"KESH",
         15,
         0,
         pulses,
         [](AxisCtlClass &a) { return a.Move(5); },
         true,
         {"Q:", "M:1+P5", "G:", "Q:"}},
        {"piezo",
         33,
         2,
         [](AxisBench &b) { unitOf(b, 3, "um", 1, false); },
         [](AxisCtlClass &a) { return a.Move(2.5); },
         true,
         {"Q:", "M:3+P2.5", "G:", "Q:"}},
        {"TARN-B moves in scale counts",
         62,
         0,
         [](AxisBench &b) { unitOf(b, 1, "mm", 0.01, true); },
         [](AxisCtlClass &a) { return a.Move(0.0015); },
         true,
         {"Q:", "M:1+P150", "G", "Q:"}},
        {"UBEX-M2: the move starts by itself and there is no stop wait",
         50,
         0,
         pulses,
         [](AxisCtlClass &a) { return a.Move(100); },
         true,
         {"Q1", "M1:+100", "Q1"}},
        {"UBEX-M4: group 2",
         52,
         2,
         pulses,
         [](AxisCtlClass &a) { return a.Move(-20); },
         true,
         {"2Q", "2M1:-20", "2Q"}},
        {"UBEX-M2Q all axes wait on both groups",
         51,
         4,
         pulses,
         [](AxisCtlClass &a) { return a.MoveAllAxis(30, -40); },
         true,
         {"Q1", "Q2", "M3:+30,-40", "Q1", "Q2"}},
        {"absolute move",
         24,
         0,
         pulses,
         [](AxisCtlClass &a) { return a.MoveAbs(5); },
         true,
         {"Q:", "A:1+P5", "G:", "Q:"}},
        {"UBEX absolute move starts by itself",
         50,
         1,
         pulses,
         [](AxisCtlClass &a) { return a.MoveAbs(-5); },
         true,
         {"Q2", "A2:-5", "Q2"}},
        {"the basic dialect has no absolute move",
         1,
         0,
         pulses,
         [](AxisCtlClass &a) { return a.MoveAbs(5); },
         false,
         {"Q:"}},
        {"logical-origin return moves back by the amount",
         24,
         0,
         pulses,
         [](AxisCtlClass &a) { return a.ReturnLogicalOrigin(12); },
         true,
         {"Q:", "M:1-P12", "G:", "Q:"}},
        {"logical-origin return of a mm axis",
         24,
         0,
         [](AxisBench &b) { unitOf(b, 1, "mm", 0.5, true); },
         [](AxisCtlClass &a) { return a.ReturnLogicalOrigin(12.5); },
         true,
         {"Q:", "M:1-P25", "G:", "Q:"}},
    };
    // A zero move of a single axis returns true without a poll, while the all-axes object still
    // sends P0 for its axes. An absolute move on the basic dialect fails only after the first
    // poll, so readiness is checked before the command is found missing. The logical-origin return
    // turns the sign and converts like a move: 12.5 at 0.5 per pulse becomes M:1-P25.
    runCases(std::begin(cases), std::end(cases));
}

// Origin returns and resets act by themselves, so no G: follows. Where a controller takes a
// direction, the setting picks it: true gives minus and false gives plus.
TEST(AxisCtlCommands, OriginsAndPositionResets) {
    const Case cases[] = {
        {"origin return has no drive command",
         24,
         0,
         none,
         [](AxisCtlClass &a) { return a.ReturnOrigin(); },
         true,
         {"Q:", "H:1", "Q:"}},
        {"a RILO axis returns against its origin selection",
         1,
         0,
         [](AxisBench &b) { b.env().setRevOrigin(1, 1, true); },
         [](AxisCtlClass &a) { return a.ReturnOrigin(); },
         true,
         {"Q:", "H:1-", "Q:"}},
        {"every RILO axis keeps its own direction",
         1,
         4,
         [](AxisBench &b) {
             // With different flags, H:W-+ shows the order of the signs too; equal flags would
             // hide a swap.
             b.env().setRevOrigin(1, 1, true);
             b.env().setRevOrigin(1, 2, false);
         },
         [](AxisCtlClass &a) { return a.ReturnOrigin(); },
         true,
         {"Q:", "H:W-+", "Q:"}},
        {"TARN/VELL-C1 as a whole: one direction flag for both axes",
         5,
         4,
         [](AxisBench &b) { b.env().setRevOrigin(1, 1, false); },
         [](AxisCtlClass &a) { return a.ReturnOrigin(); },
         true,
         {"Q:", "H:W+", "Q:"}},
        {"DWEL-H5 has no origin direction",
         4,
         1,
         none,
         [](AxisCtlClass &a) { return a.ReturnOrigin(); },
         true,
         {"Q:", "H:2", "Q:"}},
        {"TARN-B origin return",
         65,
         3,
         none,
         [](AxisCtlClass &a) { return a.ReturnOrigin(); },
         true,
         {"Q:", "H:4", "Q:"}},
        {"UBEX origin return",
         52,
         4,
         none,
         [](AxisCtlClass &a) { return a.ReturnOrigin(); },
         true,
         {"1Q", "1H3", "1Q"}},
        {"position reset",
         24,
         1,
         none,
         [](AxisCtlClass &a) { return a.ResetPosition(); },
         true,
         {"Q:", "R:2", "Q:"}},
        {"UBEX position reset",
         50,
         1,
         none,
         [](AxisCtlClass &a) { return a.ResetPosition(); },
         true,
         {"Q2", "R2", "Q2"}},
    };
    runCases(std::begin(cases), std::end(cases));
}

// SetSpeed takes up to four groups of three values, S, F and R in the full dialect, then the range
// as thirteenth argument. Other controllers use parts of them: the piezo the first value, TARN-B
// the second as speed and the third as acceleration, and UBEX the first as an index into its speed
// table.
TEST(AxisCtlCommands, SpeedsTriggersAndOutputs) {
    // Bad values are handled in two ways. A first value of 0 makes the full dialect return false
    // after the ready poll, though TARN-B accepts the same 0 because it does not send it. An
    // output value of 16 goes out as O:0 and still returns true.
    const Case cases[] = {
        {"one axis takes the first group; the others pass their defaults",
         24,
         0,
         none,
         [](AxisCtlClass &a) { return a.SetSpeed(100, 1000, 50); },
         true,
         {"Q:", "D:1S100F1000R50", "Q:"}},
        {"all axes write every group",
         24,
         4,
         none,
         [](AxisCtlClass &a) { return a.SetSpeed(100, 1000, 50); },
         true,
         {"Q:", "D:WS100F1000R50S500F5000R200S750F7500R200S1000F10000R200", "Q:"}},
        {"the groups left out take their defaults while the range is given",
         1,
         0,
         none,
         [](AxisCtlClass &a) {
             // Two groups given, six values left out, then the range: 3 + 3 + 6 + 1 = 13
             // arguments. The command carries just the two groups that were given.
             return a.SetSpeed(50, 100, 10, 60, 110, 20, {}, {}, {}, {}, {}, {}, 1);
         },
         true,
         {"Q:", "D:1S50F100R10S60F110R20", "Q:"}},
        {"DWEL-H5 takes the speed class as its range",
         4,
         0,
         none,
         [](AxisCtlClass &a) {
             // Only 10 and 20 appear in the command, both after an F; the 5 is not sent.
             return a.SetSpeed(10, 20, 5, {}, {}, {}, {}, {}, {}, {}, {}, {}, 1);
         },
         true,
         {"Q:", "D:1F10F20", "Q:"}},
        {"TARN/VELL-C1 in the DWEL-J5 protocol writes both groups after the range",
         5,
         0,
         [](AxisBench &b) {
             // The answer mode is held in three places: the table, the simulated controller and
             // the driver, which the bench has already made for the default mode. All three change
             // together, or the program would speak one protocol and the controller answer in the
             // other.
             b.env().setAnsMode(1, false);
             b.sim().setAnswerMode(false);
             createControllerDriver(1, 5, false);
         },
         [](AxisCtlClass &a) {
             return a.SetSpeed(100, 1000, 50, 200, 2000, 60, {}, {}, {}, {}, {}, {}, 1);
         },
         true,
         {"Q:", "D:1S100F1000R50S200F2000R60", "Q:"}},
        {"KESH",
         15,
         0,
         none,
         [](AxisCtlClass &a) { return a.SetSpeed(100, 1000, 50); },
         true,
         {"Q:", "D:1S100F1000R50", "Q:"}},
        {"piezo takes the drive step count",
         33,
         1,
         none,
         [](AxisCtlClass &a) { return a.SetSpeed(100, 1000, 50); },
         true,
         {"Q:", "D:2100S", "Q:"}},
        {"an invalid speed sends nothing",
         24,
         0,
         none,
         [](AxisCtlClass &a) { return a.SetSpeed(0, 1000, 50); },
         false,
         {"Q:"}},
        {"TARN-B takes speed and acceleration",
         62,
         0,
         none,
         [](AxisCtlClass &a) { return a.SetSpeed(0, 5000, 100); },
         true,
         {"Q:", "D:1F5000", "ACC:1 100", "Q:"}},
        {"TARN-B speed alone",
         65,
         1,
         none,
         [](AxisCtlClass &a) { return a.SetZephSpeed(5000); },
         true,
         {"Q:", "D:2F5000", "Q:"}},
        {"UBEX speed table index",
         50,
         0,
         none,
         [](AxisCtlClass &a) { return a.SetSpeed(5, 0, 0); },
         true,
         {"Q1", "D:5", "Q1"}},
        {"trigger",
         24,
         0,
         none,
         [](AxisCtlClass &a) { return a.Trigger(); },
         true,
         {"Q:", "T:M", "Q:"}},
        {"the older piezo has no trigger",
         14,
         0,
         none,
         [](AxisCtlClass &a) { return a.Trigger(); },
         false,
         {"Q:"}},
        {"I/O output",
         24,
         0,
         none,
         [](AxisCtlClass &a) { return a.OutputIO(3); },
         true,
         {"Q:", "O:3", "Q:"}},
        {"an I/O value out of range outputs 0",
         24,
         0,
         none,
         [](AxisCtlClass &a) { return a.OutputIO(16); },
         true,
         {"Q:", "O:0", "Q:"}},
        {"KESH I/O output",
         15,
         0,
         none,
         [](AxisCtlClass &a) { return a.OutputIO(15); },
         true,
         {"Q:", "O:15", "Q:"}},
        {"KESH has no trigger",
         15,
         0,
         none,
         [](AxisCtlClass &a) { return a.Trigger(); },
         false,
         {"Q:"}},
        {"free/hold",
         24,
         0,
         none,
         [](AxisCtlClass &a) { return a.FreeHold(true); },
         true,
         {"Q:", "C:11", "Q:"}},
        {"track mode on the older piezo",
         14,
         0,
         none,
         [](AxisCtlClass &a) { return a.KTrackMode(true); },
         true,
         {"Q:", "K:0", "Q:"}},
        {"track mode is a piezo matter",
         24,
         0,
         none,
         [](AxisCtlClass &a) { return a.KTrackMode(true); },
         true,
         {}},
    };
    // An operation the controller cannot do returns false after the ready poll, as Trigger does on
    // types 14 and 15. KTrackMode on type 24 differs: it returns true and sends nothing.
    runCases(std::begin(cases), std::end(cases));
}

// GetVolt sends V: without a ready poll and gives back text. The reply passes through a number, so
// ERR becomes 0. A type without voltage also gives 0 but sends nothing; the 12.5 set for it would
// show up if a reply were read.
TEST(AxisCtlCommands, VoltageReadsTheReplyAsANumber) {
    struct VoltCase {
        const char *what;
        int type;
        const char *reply;
        const char *result;
        QStringList log;
    };
    const VoltCase cases[] = {
        {"piezo voltage", 33, "12.5", "12.5", {"V:1"}},
        {"a reply that is no number", 33, "ERR", "0", {"V:1"}},
        {"no voltage on a full-dialect controller", 24, "12.5", "0", {}},
    };
    for (const VoltCase &c : cases) {
        SCOPED_TRACE(c.what);
        AxisBench bench(c.type);
        bench.sim().setVoltReply(QString::fromLatin1(c.reply));
        EXPECT_EQ(bench.axis(0).GetVolt(), c.result);
        EXPECT_EQ(bench.log(), c.log);
    }
}

// A refused G: makes Move return false at once: the log ends there, without the poll that waits
// for the stop. With the answer mode off the same refusal goes unnoticed.
TEST(AxisCtlCommands, AcknowledgementMustSayOk) {
    AxisBench bench(24);
    bench.instant();
    bench.sim().refuseCommand(QStringLiteral("G:"));
    EXPECT_FALSE(bench.axis(0).Move(10));
    EXPECT_EQ(bench.log(), QStringList({"Q:", "M:1+P10", "G:"}));

    // Both benches stand for device 1 on port 1, and this one registers itself over the first, so
    // the first must be finished with before it is made.
    AxisBench quiet(24, false);
    quiet.instant();
    quiet.sim().refuseCommand(QStringLiteral("G:"));
    EXPECT_TRUE(quiet.axis(0).Move(10)) << "without the answer mode no reply is read";
}

// SetZephSpeed sends D: and then ACC: when an acceleration is given. The first call shows that
// both are accepted normally, so the later failure comes from the refused ACC: alone.
TEST(AxisCtlCommands, TarnBSpeedReadsItsAcknowledgement) {
    AxisBench bench(62, true);
    bench.instant();
    EXPECT_TRUE(bench.axis(0).SetZephSpeed(5000, 100));
    // The refusal goes by the beginning of a command: ACC: stands for what is sent as ACC:1 100.
    bench.sim().refuseCommand(QStringLiteral("ACC:"));
    EXPECT_FALSE(bench.axis(0).SetZephSpeed(5000, 100));
}

} // namespace
} // namespace quenlo::stage::testing
