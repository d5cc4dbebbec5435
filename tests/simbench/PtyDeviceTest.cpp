// The pseudo-terminal device under output the program does not read: it stays responsive,
// and it can always be destroyed.
#include "simbench/PtyDevice.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

using simbench::PtyDevice;

namespace {

// Far more than any pseudo-terminal buffers.
const QByteArray kFlood = [] {
    QByteArray bytes(6 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}();

template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 10000) {
    return QTest::qWaitFor(condition, timeoutMs);
}

// Runs `action` on a thread of its own; false if it has not returned after timeoutMs. A call
// that never returns is left behind, so the test fails instead of hanging.
bool returnsWithin(std::function<void()> action, int timeoutMs = 30000) {
    std::packaged_task<void()> task(std::move(action));
    std::future<void> done = task.get_future();
    std::thread(std::move(task)).detach();
    return done.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
}

class Slave {
public:
    explicit Slave(const QString &path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~Slave() { ::close(fd_); }
    bool write(const QByteArray &bytes) {
        return ::write(fd_, bytes.data(), bytes.size()) == bytes.size();
    }
    // Reads until `count` bytes have come, the other end is gone, or nothing came for 5 s.
    QByteArray read(qsizetype count) {
        QByteArray got;
        std::vector<char> buf(65536);
        while (got.size() < count) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                break;
            const ssize_t n = ::read(fd_, buf.data(), buf.size());
            if (n > 0)
                got.append(buf.data(), n);
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                break;
        }
        return got;
    }

private:
    int fd_;
};

TEST(PtyDevice, OutputNobodyReadsBlocksNeitherTheCallersNorTheDestructor) {
    auto *device = new PtyDevice;
    Slave slave(device->slavePath());
    ASSERT_TRUE(returnsWithin([&] { device->send(kFlood); }));
    ASSERT_TRUE(waitUntil([&] { return !device->sent().isEmpty(); }));

    EXPECT_TRUE(returnsWithin([&] { device->send("more"); }));
    bool sentAll = true;
    EXPECT_TRUE(returnsWithin([&] { sentAll = device->waitUntilSent(100); }));
    EXPECT_FALSE(sentAll);
    EXPECT_LT(device->sent().size(), kFlood.size());
    EXPECT_TRUE(kFlood.startsWith(device->sent()));

    // Still listening while its output waits for room.
    ASSERT_TRUE(slave.write("PING\r"));
    EXPECT_TRUE(device->waitForLines(1));
    EXPECT_EQ(device->lines(), QList<QByteArray>{"PING"});

    EXPECT_TRUE(returnsWithin([&] { delete device; })) << "the destructor never returned";
}

TEST(PtyDevice, LargeOutputArrivesWholeAndInOrderAndAHangUpWaitsForIt) {
    PtyDevice device;
    Slave slave(device.slavePath());
    device.send(kFlood);
    device.send("END");
    EXPECT_EQ(slave.read(kFlood.size() + 3), kFlood + "END");
    EXPECT_TRUE(device.waitUntilSent());
    EXPECT_EQ(device.sent(), kFlood + "END");

    // The hang-up may cut off what the reader has not taken yet, but never what is unwritten.
    device.clearLogs();
    device.send(kFlood);
    device.hangUp();
    EXPECT_TRUE(kFlood.startsWith(slave.read(kFlood.size())));
    EXPECT_TRUE(waitUntil([&] { return device.hungUp(); }));
    EXPECT_EQ(device.sent(), kFlood);
}

} // namespace
