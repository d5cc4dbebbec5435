// The pseudo-terminal device: one thread polls the master side and a wake-up descriptor,
// logs and cuts what arrives, and writes queued output when it falls due.
#include "simbench/PtyDevice.h"

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace simbench {

// Opens both ends of the pseudo-terminal and starts the thread last, when every descriptor run()
// uses is ready. Throws if the pair cannot be opened.
PtyDevice::PtyDevice() {
    // Non-blocking, so that a full buffer never holds up the thread in a write.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("simbench: no pseudo-terminal");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("simbench: no pseudo-terminal name");
    slavePath_ = QString::fromLocal8Bit(name);
    // Raw from the start: the settings the program restores when it closes the port must not
    // echo the device's output back to it.
    slaveKeep_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Our own slave end stays open until a hang-up or destruction. Without it the master would
    // report a hang-up whenever the program has its port closed.
    if (slaveKeep_ < 0)
        throw std::runtime_error("simbench: cannot open the pseudo-terminal's slave");
    termios tio{};
    ::tcgetattr(slaveKeep_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slaveKeep_, TCSANOW, &tio);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

// The thread has to end before its descriptors are closed. After a hang-up master_ and slaveKeep_
// are -1, so neither is closed twice.
PtyDevice::~PtyDevice() {
    stop();
    if (master_ >= 0)
        ::close(master_);
    if (slaveKeep_ >= 0)
        ::close(slaveKeep_);
    ::close(wakeFd_);
}

// A second call returns at once. Must not be called from onLine or onBytes, because they run on
// the very thread that is joined here.
void PtyDevice::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        stopping_ = true;
    }
    wake();
    if (thread_.joinable())
        thread_.join();
}

// Port 3, for instance, sets QUENLO_COM3 to the slave's path, for the whole process.
void PtyDevice::attachAsComPort(int commPort) const {
    qputenv(qPrintable(QStringLiteral("QUENLO_COM%1").arg(commPort)), slavePath_.toLocal8Bit());
}

void PtyDevice::detachComPort(int commPort) {
    qunsetenv(qPrintable(QStringLiteral("QUENLO_COM%1").arg(commPort)));
}

// An empty terminator means that lines end at CR or LF. Bytes already held as a partial line are
// cut by the new rule when more arrive.
void PtyDevice::setTerminator(const QByteArray &terminator) {
    std::lock_guard lock(mutex_);
    terminator_ = terminator;
}

// The delay counts from the last queued item if that is still to come, otherwise from now. Two
// calls at time 0 with 20 ms each fall due at 20 and 40 ms.
void PtyDevice::send(const QByteArray &bytes, int delayMs) {
    {
        std::lock_guard lock(mutex_);
        const Clock::time_point now = Clock::now();
        const Clock::time_point from = lastDue_ > now ? lastDue_ : now;
        lastDue_ = from + std::chrono::milliseconds(delayMs);
        queue_.push_back({lastDue_, bytes, false});
    }
    wake();
}

void PtyDevice::sendAt(const QByteArray &bytes, std::chrono::steady_clock::time_point due) {
    {
        std::lock_guard lock(mutex_);
        // A time before now or before the last queued item is moved up to the later of them. The
        // queue thus stays in order of due time, and run() need only look at its front.
        lastDue_ = std::max({lastDue_, due, Clock::now()});
        queue_.push_back({lastDue_, bytes, false});
    }
    wake();
}

void PtyDevice::hangUp(int delayMs) {
    {
        std::lock_guard lock(mutex_);
        const Clock::time_point now = Clock::now();
        const Clock::time_point from = lastDue_ > now ? lastDue_ : now;
        lastDue_ = from + std::chrono::milliseconds(delayMs);
        // The hang-up travels through the same queue as the output, so it keeps its place behind
        // earlier sends.
        queue_.push_back({lastDue_, QByteArray(), true});
    }
    wake();
}

bool PtyDevice::hungUp() const {
    std::lock_guard lock(mutex_);
    return hungUp_;
}

// The logs are handed out as copies made under the lock, since the thread may append to them at
// any moment.
QByteArray PtyDevice::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

QList<QByteArray> PtyDevice::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

QByteArray PtyDevice::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

// The partial line and the queued output stay, so a line half received before the call is still
// completed after it.
void PtyDevice::clearLogs() {
    std::lock_guard lock(mutex_);
    received_.clear();
    lines_.clear();
    sent_.clear();
}

// Counts all lines since the last clearLogs(), not just new ones, and so returns at once if enough
// are there. False means the time ran out.
bool PtyDevice::waitForLines(int count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return lines_.size() >= count; });
}

// Searches the whole log, so the needle is found even when it arrived in several reads.
bool PtyDevice::waitForReceived(const QByteArray &needle, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return received_.contains(needle); });
}

// An empty queue is not enough: due bytes leave it before they are written, and writing_ covers
// that stretch. Output the terminal refused for good also counts as finished.
bool PtyDevice::waitUntilSent(int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return queue_.empty() && !writing_; });
}

// Terminal settings belong to the pseudo-terminal, not to one descriptor, so our slave end shows
// what the program has set. After a hang-up the result is 0.
unsigned int PtyDevice::slaveCflag() const {
    std::lock_guard lock(mutex_);
    termios tio{};
    return ::tcgetattr(slaveKeep_, &tio) == 0 ? tio.c_cflag : 0;
}

unsigned int PtyDevice::slaveIflag() const {
    std::lock_guard lock(mutex_);
    termios tio{};
    return ::tcgetattr(slaveKeep_, &tio) == 0 ? tio.c_iflag : 0;
}

// Tries the frame bits on a separate, short-lived pseudo-terminal and reads them back. False also
// when that terminal cannot be set up.
bool PtyDevice::carriesFrame(unsigned int cflag) {
    const tcflag_t frame = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return false;
    bool kept = false;
    char name[128];
    if (::grantpt(master) == 0 && ::unlockpt(master) == 0 &&
        ::ptsname_r(master, name, sizeof name) == 0) {
        const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        if (slave >= 0 && ::tcgetattr(slave, &tio) == 0) {
            ::cfmakeraw(&tio);
            tio.c_cflag = (tio.c_cflag & ~frame) | (cflag & frame);
            // The read-back is needed because tcsetattr reports success even if only some of the
            // requested changes were made.
            kept = ::tcsetattr(slave, TCSANOW, &tio) == 0 && ::tcgetattr(slave, &tio) == 0 &&
                   (tio.c_cflag & frame) == (cflag & frame);
        }
        if (slave >= 0)
            ::close(slave);
    }
    ::close(master);
    return kept;
}

// Called on the device's thread with the mutex free, so an override may call send() or read the
// logs.
void PtyDevice::onLine(const QByteArray &) {}

void PtyDevice::onBytes(const QByteArray &) {}

// Several wake-ups before the thread reads merge into one, which is enough because run() looks at
// the whole state on each pass.
void PtyDevice::wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void PtyDevice::cutLines(const QByteArray &bytes) {
    QList<QByteArray> found;
    {
        std::lock_guard lock(mutex_);
        partial_ += bytes;
        if (terminator_.isEmpty()) {
            qsizetype start = 0;
            for (qsizetype i = 0; i < partial_.size(); ++i) {
                const char c = partial_[i];
                if (c != '\r' && c != '\n')
                    continue;
                // Empty pieces are skipped so that CR LF counts as one line end: "A\r\nB" gives
                // "A" and keeps "B" for the next bytes.
                if (i > start)
                    found.append(partial_.mid(start, i - start));
                start = i + 1;
            }
            partial_.remove(0, start);
        } else {
            qsizetype at;
            // With a set terminator empty lines do count: for ";" the input "A;;B" gives "A" and
            // an empty line, and keeps "B".
            while ((at = partial_.indexOf(terminator_)) >= 0) {
                found.append(partial_.left(at));
                partial_.remove(0, at + terminator_.size());
            }
        }
        lines_ += found;
    }
    changed_.notify_all();
    // Outside the lock, because a handler that calls send() takes the same mutex.
    for (const QByteArray &line : found)
        onLine(line);
}

// Each pass moves due items from the queue to outgoing_ under the lock, then sleeps in poll()
// until a wake-up, input, room for output or the next due time.
void PtyDevice::run() {
    char buffer[4096];
    for (;;) {
        // Without a future item in the queue, poll() waits with no time limit.
        int timeoutMs = -1;
        bool changed = false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            const Clock::time_point now = Clock::now();
            while (!queue_.empty() && queue_.front().due <= now) {
                const Pending &p = queue_.front();
                if (p.hangUp) {
                    // The hang-up comes after the output queued before it is out.
                    if (outAt_ < outgoing_.size())
                        break;
                    if (!hungUp_) {
                        // Closing both of our sides leaves the program's port with nobody
                        // behind it.
                        ::close(master_);
                        ::close(slaveKeep_);
                        master_ = slaveKeep_ = -1;
                        hungUp_ = true;
                    }
                } else if (!hungUp_) {
                    // Reached only before a hang-up; bytes that fall due later are dropped.
                    outgoing_ += p.bytes;
                }
                queue_.pop_front();
                changed = true;
            }
            // Tells waiting callers, under the lock, whether output is left, as outgoing_ and
            // outAt_ are also read without it.
            writing_ = outAt_ < outgoing_.size();
            // A hang-up held back by unsent output is already due and sets no timeout; room for
            // that output wakes the loop instead.
            if (!queue_.empty() && queue_.front().due > now) {
                // Rounded up, so 0.4 ms becomes 1 ms. Rounding down to 0 would make the loop spin
                // until the item is due.
                const auto wait =
                    std::chrono::ceil<std::chrono::milliseconds>(queue_.front().due - now);
                timeoutMs = static_cast<int>(wait.count());
            }
        }
        if (changed)
            changed_.notify_all();

        // The pseudo-terminal takes only what its buffer holds; the rest waits for room while
        // the thread keeps reading and answering, and no lock is held meanwhile.
        const bool pendingOutput = outAt_ < outgoing_.size();
        // poll() ignores a negative descriptor, so after a hang-up only the wake-up descriptor
        // counts.
        pollfd fds[2] = {{wakeFd_, POLLIN, 0},
                         {hungUp_ ? -1 : master_,
                          static_cast<short>(POLLIN | (pendingOutput ? POLLOUT : 0)), 0}};
        if (::poll(fds, 2, timeoutMs) < 0 && errno != EINTR)
            return;
        // Reading resets the counter; otherwise the next poll() would return at once.
        if (fds[0].revents & POLLIN) {
            uint64_t n;
            [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &n, sizeof n);
        }
        // An error or hang-up also leads to the write, whose failure then discards the rest.
        if (pendingOutput && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)))
            writeSome();
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                const QByteArray bytes(buffer, n);
                {
                    std::lock_guard lock(mutex_);
                    received_ += bytes;
                }
                onBytes(bytes);
                cutLines(bytes);
            }
        }
    }
}

// Writes without the lock and books the result under it. If 6 of 10 bytes are taken, outAt_
// becomes 6, writing_ stays true, and the next call sends the last 4.
void PtyDevice::writeSome() {
    const ssize_t n = ::write(master_, outgoing_.constData() + outAt_, outgoing_.size() - outAt_);
    // Nothing was taken, so the state stays as it is and the next pass tries again.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    {
        std::lock_guard lock(mutex_);
        if (n > 0) {
            sent_ += QByteArrayView(outgoing_).sliced(outAt_, n);
            outAt_ += n;
        } else {
            // The pseudo-terminal refuses output for good: what is left is lost.
            outAt_ = outgoing_.size();
        }
        if (outAt_ >= outgoing_.size()) {
            outgoing_.clear();
            outAt_ = 0;
        }
        writing_ = outAt_ < outgoing_.size();
    }
    changed_.notify_all();
}

} // namespace simbench
