// The simulated instrument on its pseudo-terminal, driven through a plain descriptor on the
// slave side: line cutting, scripted responses, garbage and hang-up.
#include "simbench/SimInstrument.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

using simbench::Response;
using simbench::SimInstrument;

namespace {

// The program's side of the line, without Qt.
class Line {
public:
    // O_NOCTTY keeps the terminal from becoming the test process's controlling one; O_NONBLOCK
    // leaves the waiting to poll, so read() can keep its own time limit.
    explicit Line(const QString &path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~Line() { ::close(fd_); }
    void write(const QByteArray &bytes) {
        // A fatal assertion here leaves only write(), not the test that called it.
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), bytes.size());
    }
    // Reads until `count` bytes have come, the other end is gone, or 5 s pass.
    QByteArray read(int count, bool *hungUp = nullptr) {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < count && clock.elapsed() < 5000) {
            // Short waits of 50 ms let the loop look at the clock again; if nothing came, the read
            // gives EAGAIN and the loop goes on.
            pollfd p{fd_, POLLIN, 0};
            ::poll(&p, 1, 50);
            char buf[256];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                got.append(buf, n);
            } else if ((n < 0 && errno != EAGAIN) || (n == 0 && (p.revents & POLLHUP))) {
                // A hung-up terminal reads EIO or end of file, and polls POLLHUP.
                if (hungUp)
                    *hungUp = true;
                break;
            }
        }
        return got;
    }

private:
    int fd_;
};

// An empty terminator accepts CR, LF or CR LF; the blank line between the two CR LF gives no
// entry, and neither does the unfinished D. With a terminator set, other line ends stay in the
// text, as in Y with its CR.
TEST(SimInstrument, CutsLinesAtAnyLineEndOrItsTerminator) {
    struct Case {
        const char *what;
        QByteArray terminator;
        QByteArray input;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {"CR, LF and CR LF all end a line", "", "A\rB\nC\r\n\r\nD", {"A", "B", "C"}},
        {"an exact terminator", ";", "X;Y\r;Z", {"X", "Y\r"}},
        {"CR LF as terminator keeps a lone CR", "\r\n", "P\rQ\r\n", {"P\rQ"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SimInstrument device;
        device.setTerminator(c.terminator);
        Line line(device.slavePath());
        line.write(c.input);
        // The write can return before the device has read the bytes, so the lines are looked at
        // only once the input is in.
        ASSERT_TRUE(device.waitForReceived(c.input));
        EXPECT_EQ(device.lines(), c.lines);
        EXPECT_EQ(device.received(), c.input);
    }
}

TEST(SimInstrument, AnswersByScriptWithItsDelimiter) {
    SimInstrument device("\r");
    device.on("V?", Response::answer("1.0"));
    device.once("V?", Response::answer("first"));
    device.otherwise(Response::answer("ERR"));
    Line line(device.slavePath());

    struct Step {
        QByteArray command;
        QByteArray reply;
    };
    const Step steps[] = {
        {"V?\r\n", "first\r"}, // the one-time response comes before the standing one
        {"V?\r\n", "1.0\r"},
        {"W?\n", "ERR\r"},
    };
    // The LF after V? and its CR must not count as an empty command: that would get ERR, which the
    // next step would read in place of its own reply.
    for (const Step &s : steps) {
        line.write(s.command);
        EXPECT_EQ(line.read(s.reply.size()), s.reply);
    }
    device.setDelimiter("");
    line.write("V?\r");
    EXPECT_EQ(line.read(3), QByteArray("1.0"));
}

TEST(SimInstrument, PiecesArriveInOrderAfterTheirDelays) {
    SimInstrument device;
    // The delays add up to 0 + 60 + 60 = 120 ms. The default delimiter CR LF follows the last
    // piece even though that is empty: 2 + 3 + 0 + 2 = 7 bytes.
    device.on("M", Response::inPieces({{"12", 0}, {"34\r", 60}, {"", 60}}));
    Line line(device.slavePath());
    QElapsedTimer clock;
    clock.start();
    line.write("M\r");
    EXPECT_EQ(line.read(7), QByteArray("1234\r\r\n"));
    EXPECT_GE(clock.elapsed(), 120);
    // The reader can see the last bytes before the device has logged them.
    EXPECT_TRUE(device.waitUntilSent());
    EXPECT_EQ(device.sent(), QByteArray("1234\r\r\n"));
}

TEST(SimInstrument, GarbageIsFixedAndHasNoLineEnds) {
    const QByteArray g = SimInstrument::garbageBytes(200);
    EXPECT_EQ(g.size(), 200);
    EXPECT_EQ(g, SimInstrument::garbageBytes(200));
    // Without line ends, a reader that waits for one cannot take garbage for a finished line.
    EXPECT_FALSE(g.contains('\r') || g.contains('\n') || g.contains('\0'));

    SimInstrument device;
    device.on("G", Response::garbage(32));
    Line line(device.slavePath());
    line.write("G\r");
    EXPECT_EQ(line.read(32), SimInstrument::garbageBytes(32));
}

TEST(SimInstrument, SilenceAndHangUp) {
    SimInstrument device;
    device.on("Q", Response::silent());
    device.on("BYE", Response::hangUp());
    Line line(device.slavePath());
    line.write("Q\r");
    // Waiting for the command first gives the empty sent() below its meaning: the device has the
    // line and kept quiet.
    ASSERT_TRUE(device.waitForLines(1));
    EXPECT_TRUE(device.waitUntilSent());
    EXPECT_TRUE(device.sent().isEmpty());

    line.write("BYE\r");
    bool hungUp = false;
    // One byte is asked for and none comes, so the loop runs until the hang-up shows; without
    // that, it would take 5 s and leave hungUp false.
    EXPECT_TRUE(line.read(1, &hungUp).isEmpty());
    EXPECT_TRUE(hungUp); // the line has nobody behind it
    EXPECT_TRUE(device.hungUp());
}

TEST(SimInstrument, AttachesAsASerialPortNumber) {
    SimInstrument device;
    device.attachAsComPort(6);
    EXPECT_EQ(qEnvironmentVariable("QUENLO_COM6"), device.slavePath());
    SimInstrument::detachComPort(6);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QUENLO_COM6"));
}

} // namespace
