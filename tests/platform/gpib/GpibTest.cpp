// The GPIB binding against the simulated GPIB library (loaded by dlopen, as the program does),
// and without any library.
#include "platform/gpib/Gpib.h"

#include "simbench/SimGpib.h"

#include <QByteArray>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace gpib = quenlo::platform::gpib;
using simbench::SimGpib;

namespace {

// Fixture for the tests that talk to a simulated instrument at address 5. SetUp points the program
// at the simulator before it drops the binding, and TearDown clears the variable before it does
// the same, so the next call binds by the current setting and no test inherits the library of the
// one before.
class GpibTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimGpib::useForProgram();
        gpib::resetBinding();
        sim.addInstrument(5);
        sim.setTimeoutScale(0.01); // 1 s time-outs last 10 ms
    }
    void TearDown() override {
        qunsetenv("QUENLO_GPIB_LIBRARY");
        gpib::resetBinding();
    }

    // Reads with 64-byte buffers the way the read loop does, until END or an error.
    QByteArray readAll(int ud, int *lastStatus) {
        QByteArray all;
        // Twenty turns of 64 bytes allow 1280 bytes in all. The limit ends the loop when neither
        // END nor ERR shows up.
        for (int turn = 0; turn < 20; ++turn) {
            char buffer[64] = {};
            *lastStatus = gpib::ibrd(ud, buffer, 64);
            // The bytes are added before the status is looked at, so a read that timed out still
            // contributes what it got. The count comes from the library because a full buffer has
            // no terminating zero.
            all.append(buffer, gpib::lastCount());
            if (*lastStatus & (gpib::END | gpib::ERR))
                break;
        }
        return all;
    }

    SimGpib sim;
};

TEST_F(GpibTest, WriteAndReadAReplyEndedByEoi) {
    sim.on(5, "READ?", "+1.5E+00\n");
    ASSERT_TRUE(gpib::libraryLoaded()) << gpib::libraryDescription().toStdString();
    // Board 0, primary address 5, no secondary address, time-out code 11, EOI with the last byte
    // of a write and no end-of-string character.
    const int ud = gpib::ibdev(0, 5, 0, 11, 1, 0);
    ASSERT_GE(ud, 0);
    EXPECT_EQ(gpib::lastStatus() & gpib::ERR, 0);

    const QByteArray command("READ?\r\n");
    EXPECT_EQ(gpib::ibwrt(ud, command.constData(), command.size()) & gpib::ERR, 0);
    // Five characters of "READ?" plus CR and LF.
    EXPECT_EQ(gpib::lastCount(), 7);

    char buffer[64] = {};
    const int sta = gpib::ibrd(ud, buffer, 64);
    // The mask leaves out the other status bits: the whole word is 0x2100 in the log below, while
    // END alone is 0x2000.
    EXPECT_EQ(sta & (gpib::END | gpib::ERR | gpib::TIMO), gpib::END);
    EXPECT_EQ(gpib::lastCount(), 9);
    // This constructor stops at the first zero byte. That works because the buffer was zeroed and
    // the nine bytes do not fill it.
    EXPECT_EQ(QByteArray(buffer), QByteArray("+1.5E+00\n"));

    EXPECT_EQ(gpib::ibonl(ud, 0) & gpib::ERR, 0);
    // The log pins order, arguments and status of the whole exchange. It spells out descriptor 32,
    // so a change in how the simulator numbers descriptors shows up here.
    EXPECT_EQ(sim.log(), (QStringList{
                             "ibdev(0,5,0,11,1,0) -> 32 sta=0x0100",
                             "ibwrt(32,\"READ?\\r\\n\",7) sta=0x0100",
                             "ibrd(32,64) \"+1.5E+00\\n\" sta=0x2100",
                             "ibonl(32,0) sta=0x0100",
                         }));
}

TEST_F(GpibTest, ALongReplyComesIn64ByteTurnsWithEndOnTheLast) {
    // 148 + 2 = 150 bytes, which take 64 + 64 + 22. A reply that is a multiple of 64 long would
    // not show a short last turn.
    const QByteArray reply = QByteArray(148, 'x') + "\r\n";
    sim.on(5, "DUMP?", reply);
    const int ud = gpib::ibdev(0, 5, 0, 11, 1, 0);
    gpib::ibwrt(ud, "DUMP?\n", 6);
    QList<long> counts;
    QList<int> ends;
    QByteArray all;
    for (int turn = 0; turn < 3; ++turn) {
        char buffer[64] = {};
        const int sta = gpib::ibrd(ud, buffer, 64);
        counts << gpib::lastCount();
        ends << (sta & gpib::END);
        all.append(buffer, gpib::lastCount());
    }
    EXPECT_EQ(counts, (QList<long>{64, 64, 22}));
    // A full buffer without END means that more is to come; a reader must go on until END or an
    // error.
    EXPECT_EQ(ends, (QList<int>{0, 0, gpib::END}));
    EXPECT_EQ(all, reply);
}

TEST_F(GpibTest, TimeOutsKeepWhatArrivedAndFailuresSayWhy) {
    struct Case {
        const char *what;
        int pad;
        QByteArray reply; // queued after the write; empty: none
        bool eoi;
        const char *failCall; // injected failure, or nullptr
        int failError;
        int expectBits;  // of ERR, TIMO, END
        int expectError; // when ERR
        QByteArray expectData;
    };
    const Case cases[] = {
        {"silent instrument: TIMO with ERR", 5, "", true, nullptr, 0, gpib::ERR | gpib::TIMO,
         gpib::EABO, ""},
        {"reply without EOI: the bytes before TIMO are kept", 5, "12.5", false, nullptr, 0,
         gpib::ERR | gpib::TIMO, gpib::EABO, "12.5"},
        {"bus error: ERR without TIMO", 5, "X\n", true, "ibrd", gpib::EBUS, gpib::ERR, gpib::EBUS,
         ""},
        {"nobody at the address: the read times out", 9, "", true, nullptr, 0,
         gpib::ERR | gpib::TIMO, gpib::EABO, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int ud = gpib::ibdev(0, c.pad, 0, 11, 1, 0);
        ASSERT_GE(ud, 0);
        if (!c.reply.isEmpty())
            sim.queueReply(c.pad, c.reply, c.eoi);
        // The failure is armed after ibdev and named for one call, so it strikes the first ibrd.
        // The reply "X\n" is already queued by then, yet no byte of it may be returned.
        if (c.failCall != nullptr)
            sim.failNext(c.failCall, c.pad, c.failError);
        int sta = 0;
        const QByteArray data = readAll(ud, &sta);
        EXPECT_EQ(sta & (gpib::ERR | gpib::TIMO | gpib::END), c.expectBits);
        EXPECT_EQ(gpib::lastError(), c.expectError);
        EXPECT_EQ(data, c.expectData);
        // The reset takes the instrument and the time-out scale with it, so both are set again as
        // in SetUp. Without the scale the next silent read would last its full time.
        sim.reset();
        sim.addInstrument(5);
        sim.setTimeoutScale(0.01);
    }
}

TEST_F(GpibTest, WritesToNobodyAndBadArgumentsFail) {
    const int nobody = gpib::ibdev(0, 9, 0, 11, 1, 0);
    ASSERT_GE(nobody, 0); // opening does not ask the bus
    // A write needs a listener and fails with ENOL, whereas a read from the same empty address
    // runs into its time-out with EABO, as the test above shows.
    EXPECT_EQ(gpib::ibwrt(nobody, "X\n", 2) & gpib::ERR, gpib::ERR);
    EXPECT_EQ(gpib::lastError(), gpib::ENOL);

    struct Case {
        const char *what;
        int board, pad, sad, tmo;
        int error;
    };
    // Address 31 and time-out code 18 lie just past the last valid values, 30 and 17.
    const Case cases[] = {
        {"address 31", 0, 31, 0, 11, gpib::EARG},
        {"time-out code 18", 0, 5, 0, 18, gpib::EARG},
        {"secondary address not coded as 0x60 + n", 0, 5, 3, 11, gpib::EARG},
        {"no board 1", 1, 5, 0, 11, gpib::ENEB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(gpib::ibdev(c.board, c.pad, c.sad, c.tmo, 1, 0), 0);
        EXPECT_EQ(gpib::lastStatus() & gpib::ERR, gpib::ERR);
        EXPECT_EQ(gpib::lastError(), c.error);
    }
    // An unknown descriptor is refused by every call.
    EXPECT_EQ(gpib::ibonl(999, 0) & gpib::ERR, gpib::ERR);
    EXPECT_EQ(gpib::ibclr(999) & gpib::ERR, gpib::ERR);
}

TEST_F(GpibTest, DeviceClearDropsThePendingReply) {
    sim.on(5, "READ?", "1\n");
    const int ud = gpib::ibdev(0, 5, 0, 11, 1, 0);
    gpib::ibwrt(ud, "READ?\n", 6);
    // The clear comes between the write that makes the reply "1\n" pending and the read, which
    // therefore finds nothing and times out.
    EXPECT_EQ(gpib::ibclr(ud) & gpib::ERR, 0);
    EXPECT_EQ(sim.clearCount(5), 1);
    char buffer[64] = {};
    EXPECT_EQ(gpib::ibrd(ud, buffer, 64) & gpib::TIMO, gpib::TIMO);
}

TEST_F(GpibTest, ABareLibraryNameIsFoundBesideTheProgram) {
    // The tests run from the build's bin folder, where libsimgpib.so lies.
    qputenv("QUENLO_GPIB_LIBRARY", "libsimgpib.so");
    // The variable is set after SetUp has run, so the binding is dropped once more to have the
    // library looked up under the bare name.
    gpib::resetBinding();
    EXPECT_TRUE(gpib::libraryLoaded()) << gpib::libraryDescription().toStdString();
    EXPECT_GE(gpib::ibdev(0, 5, 0, 11, 1, 0), 0);
}

// A plain TEST without the fixture: no simulator is set up, so each case sets the variable and
// resets the binding itself, and the end of the test puts both back.
TEST(GpibWithoutLibrary, EveryCallAnswersWithErr) {
    struct Case {
        const char *what;
        const char *library;
    };
    // Two different failures: the first file cannot be loaded at all, the second loads but does
    // not have the GPIB functions.
    const Case cases[] = {
        {"no such file", "/nonexistent/libgpib-none.so"},
        {"a library without the call set", "libm.so.6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("QUENLO_GPIB_LIBRARY", c.library);
        gpib::resetBinding();
        EXPECT_FALSE(gpib::libraryLoaded());
        EXPECT_FALSE(gpib::libraryDescription().isEmpty());
        EXPECT_EQ(gpib::ibdev(0, 1, 0, 11, 1, 0), -1);
        // Compared without a mask: ERR must be the one bit set, so nobody waits for END or takes
        // the failure for a time-out.
        EXPECT_EQ(gpib::lastStatus(), gpib::ERR);
        char buffer[64] = {};
        EXPECT_EQ(gpib::ibwrt(0, "X", 1), gpib::ERR);
        EXPECT_EQ(gpib::ibrd(0, buffer, 64), gpib::ERR);
        EXPECT_EQ(gpib::ibclr(0), gpib::ERR);
        EXPECT_EQ(gpib::ibonl(0, 0), gpib::ERR);
        // A caller that appends lastCount() bytes after a read, as readAll does, must get nothing
        // from a failed one.
        EXPECT_EQ(gpib::lastCount(), 0);
    }
    qunsetenv("QUENLO_GPIB_LIBRARY");
    gpib::resetBinding();
}

} // namespace
