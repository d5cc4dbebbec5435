// Scripting the simulated GPIB library: delayed replies, end-of-string bytes, secondary
// addresses, scaled time-outs and the call log, seen through the program's GPIB binding.
#include "simbench/SimGpib.h"

#include "platform/gpib/Gpib.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace gpib = quenlo::platform::gpib;
using simbench::SimGpib;

namespace {

class SimGpibTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The simulated library is chosen before the binding is reset, so that a test's calls do
        // not go through a binding left over from earlier.
        SimGpib::useForProgram();
        gpib::resetBinding();
    }
    void TearDown() override {
        qunsetenv("QUENLO_GPIB_LIBRARY");
        gpib::resetBinding();
    }
    SimGpib sim;
};

// The clock starts after the write has set off the 80 ms delay, so the bound of 75 ms leaves 5 ms
// for that gap. The script is keyed by the command without its CR LF.
TEST_F(SimGpibTest, ADelayedReplyIsWaitedForWithinTheTimeOut) {
    sim.addInstrument(3);
    sim.on(3, "MEAS?", "42\n", true, 80);
    const int ud = gpib::ibdev(0, 3, 0, 11, 1, 0);
    gpib::ibwrt(ud, "MEAS?\r\n", 7);
    QElapsedTimer clock;
    clock.start();
    char buffer[64] = {};
    EXPECT_EQ(gpib::ibrd(ud, buffer, 64) & (gpib::END | gpib::ERR), gpib::END);
    EXPECT_GE(clock.elapsed(), 75);
    EXPECT_EQ(QByteArray(buffer), QByteArray("42\n"));
}

// No reply is queued, so the read can only end by time-out; both ERR and TIMO must be set.
TEST_F(SimGpibTest, TheTimeOutCodeTimesTheScale) {
    sim.addInstrument(3);
    sim.setTimeoutScale(0.1); // code 11 (1 s) lasts 100 ms
    const int ud = gpib::ibdev(0, 3, 0, 11, 1, 0);
    QElapsedTimer clock;
    clock.start();
    char buffer[64] = {};
    EXPECT_EQ(gpib::ibrd(ud, buffer, 64) & (gpib::ERR | gpib::TIMO), gpib::ERR | gpib::TIMO);
    EXPECT_GE(clock.elapsed(), 95);
}

TEST_F(SimGpibTest, AnEndOfStringByteEndsTheReadWhenAskedFor) {
    sim.addInstrument(3);
    sim.setTimeoutScale(0);
    // 0x400 asks for reads to end at the byte in the low eight bits, here 0x0A. The four reply
    // bytes then come as two reads of two bytes.
    const int reos = 0x400 | '\n';
    const int ud = gpib::ibdev(0, 3, 0, 11, 1, reos);
    sim.queueReply(3, "A\nB\n", false);
    char buffer[64] = {};
    EXPECT_EQ(gpib::ibrd(ud, buffer, 64) & (gpib::END | gpib::ERR), gpib::END);
    EXPECT_EQ(QByteArray(buffer, gpib::lastCount()), QByteArray("A\n"));
    EXPECT_EQ(gpib::ibrd(ud, buffer, 64) & (gpib::END | gpib::ERR), gpib::END);
    EXPECT_EQ(QByteArray(buffer, gpib::lastCount()), QByteArray("B\n"));
}

// 0x60 + 2 is 0x62, the value the right descriptor passes; 0 stands for no secondary address. The
// mismatch is looked for at the first write, not at ibdev.
TEST_F(SimGpibTest, TheSecondaryAddressMustMatch) {
    sim.addInstrument(4, 0x60 + 2);
    const int wrong = gpib::ibdev(0, 4, 0, 11, 1, 0);
    const int right = gpib::ibdev(0, 4, 0x62, 11, 1, 0);
    EXPECT_EQ(gpib::ibwrt(wrong, "X\n", 2) & gpib::ERR, gpib::ERR);
    EXPECT_EQ(gpib::lastError(), gpib::ENOL);
    EXPECT_EQ(gpib::ibwrt(right, "X\n", 2) & gpib::ERR, 0);
}

TEST_F(SimGpibTest, InjectedFailuresHitOnlyTheirCallOnce) {
    sim.addInstrument(3);
    sim.failNext("ibwrt", 3, gpib::EBUS);
    const int ud = gpib::ibdev(0, 3, 0, 11, 1, 0);
    EXPECT_EQ(gpib::ibclr(ud) & gpib::ERR, 0);
    EXPECT_EQ(gpib::ibwrt(ud, "X\n", 2) & (gpib::ERR | gpib::TIMO), gpib::ERR);
    EXPECT_EQ(gpib::lastError(), gpib::EBUS);
    EXPECT_EQ(gpib::ibwrt(ud, "X\n", 2) & gpib::ERR, 0);
}

TEST_F(SimGpibTest, ResetForgetsInstrumentsDescriptorsAndTheLog) {
    sim.addInstrument(3);
    const int ud = gpib::ibdev(0, 3, 0, 11, 1, 0);
    // Z is no hexadecimal digit, so the escape ends at 01 and the four bytes are 0x01, Z, a quote
    // and LF, which the log shows escaped.
    gpib::ibwrt(ud, "\x01Z\"\n", 4);
    EXPECT_EQ(sim.log().last(), QStringLiteral("ibwrt(32,\"\\x01Z\\\"\\n\",4) sta=0x0100"));
    sim.reset();
    EXPECT_TRUE(sim.log().isEmpty());
    // The old descriptor is tried before ibdev hands out 32 again, or it would name the new one.
    EXPECT_EQ(gpib::ibwrt(ud, "X\n", 2) & gpib::ERR, gpib::ERR); // descriptor gone
    EXPECT_EQ(gpib::ibdev(0, 3, 0, 11, 1, 0), 32);               // numbering starts again
}

} // namespace
