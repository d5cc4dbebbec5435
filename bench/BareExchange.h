// The floor the benchmarks weigh the program's exchanges against: the same bytes written and
// the same reply read on the same pseudo-terminal with nothing but termios, write and poll,
// and the same status poll driven by a bare Qt event loop.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace quenlo::bench {

class BareExchange {
public:
    explicit BareExchange(const QString &path) {
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            return;
        termios raw{};
        tcgetattr(fd_, &raw);
        cfmakeraw(&raw);
        tcsetattr(fd_, TCSANOW, &raw);
    }
    ~BareExchange() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    BareExchange(const BareExchange &) = delete;
    BareExchange &operator=(const BareExchange &) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // Writes the request and reads until the reply ends with replyEnd; false on a time-out.
    bool exchange(const QByteArray &request, const QByteArray &replyEnd) {
        if (::write(fd_, request.constData(), size_t(request.size())) != request.size())
            return false;
        QByteArray reply;
        char buffer[256];
        while (!reply.endsWith(replyEnd)) {
            pollfd in{fd_, POLLIN, 0};
            if (::poll(&in, 1, 2000) <= 0)
                return false;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0)
                reply.append(buffer, n);
        }
        return true;
    }

    // Seconds per exchange over count exchanges; negative when one failed.
    double secondsPerExchange(const QByteArray &request, const QByteArray &replyEnd, int count) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            if (!exchange(request, replyEnd))
                return -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               count;
    }

    // A status poll every intervalMs for the given seconds, as the least a wait for a move
    // can cost.
    void pollFor(const QByteArray &request, const QByteArray &replyEnd, int intervalMs,
                 double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            exchange(request, replyEnd);
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
        }
    }

    // The same poll driven by a Qt event loop, as any Qt program waiting on a port would: a
    // timer sends the request intervalMs after each reply, a socket notifier reads the reply
    // and hands it to onReply, when given.
    void pollInEventLoop(const QByteArray &request, const QByteArray &replyEnd, int intervalMs,
                         double seconds,
                         const std::function<void(const QByteArray &)> &onReply = {}) {
        QEventLoop loop;
        QSocketNotifier readable(fd_, QSocketNotifier::Read);
        QTimer next;
        next.setSingleShot(true);
        next.setTimerType(Qt::PreciseTimer);
        next.setInterval(intervalMs);
        QByteArray reply;
        const auto send = [&] {
            reply.clear();
            (void)!::write(fd_, request.constData(), size_t(request.size()));
        };
        QObject::connect(&next, &QTimer::timeout, send);
        QObject::connect(&readable, &QSocketNotifier::activated, [&] {
            char buffer[256];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            reply.append(buffer, n);
            if (!reply.endsWith(replyEnd))
                return;
            if (onReply)
                onReply(reply);
            next.start();
        });
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        send();
        loop.exec();
    }

private:
    int fd_ = -1;
};

} // namespace quenlo::bench
