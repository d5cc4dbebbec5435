// A simulated serial device on a pseudo-terminal: the program opens the slave side as its serial
// port, the device answers on the master side from a thread of its own.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace simbench {

// Opens a pty pair in raw mode and serves it until destroyed. Received bytes are logged and
// cut into lines; each line goes to onLine() on the device's thread, where a subclass answers
// with send(). Tests read the logs, wait for traffic, and point QUENLO_COM<N> at the slave.
class PtyDevice {
public:
    PtyDevice();
    virtual ~PtyDevice();
    PtyDevice(const PtyDevice &) = delete;
    PtyDevice &operator=(const PtyDevice &) = delete;

    // The path the program opens (/dev/pts/N).
    QString slavePath() const { return slavePath_; }
    // Sets QUENLO_COM<commPort> to the slave path, so serial port commPort is this device.
    void attachAsComPort(int commPort) const;
    static void detachComPort(int commPort);

    // How received bytes are cut into lines: an empty terminator (the default) ends a line at
    // CR or LF, skipping empty lines, so CR, LF and CR LF all work; otherwise that exact text.
    void setTerminator(const QByteArray &terminator);

    // Queues bytes for the program, delayMs after the last queued output is out (so a
    // sequence of sends with delays arrives in pieces). Any thread.
    void send(const QByteArray &bytes, int delayMs = 0);
    // Queues bytes for the program, not before `due` nor before the output queued earlier.
    void sendAt(const QByteArray &bytes, std::chrono::steady_clock::time_point due);
    // Closes the master side after delayMs (after the output queued before it): the program's
    // port sees the other end hang up. The device stays silent from then on.
    void hangUp(int delayMs = 0);
    bool hungUp() const;

    // Everything received so far, exactly; the lines cut from it; everything sent.
    QByteArray received() const;
    QList<QByteArray> lines() const;
    QByteArray sent() const;
    void clearLogs();

    // Waits (without events) until `count` lines have arrived, or the received bytes contain
    // `needle`; false after timeoutMs.
    bool waitForLines(int count, int timeoutMs = 5000) const;
    bool waitForReceived(const QByteArray &needle, int timeoutMs = 5000) const;
    // Waits until every queued output has been written to the master. Never blocks longer
    // than timeoutMs, even when nobody reads the port.
    bool waitUntilSent(int timeoutMs = 5000) const;

    // Whether this system's pseudo-terminals keep the frame bits `cflag` (CSIZE, CSTOPB,
    // PARENB, PARODD, CMSPAR): newer kernels force 8 data bits without parity on them.
    static bool carriesFrame(unsigned int cflag);

    // The terminal settings the program put on the port (cflag/iflag of the slave).
    unsigned int slaveCflag() const;
    unsigned int slaveIflag() const;

protected:
    // Called on the device's thread for every received line (without its terminator).
    virtual void onLine(const QByteArray &line);
    // Called on the device's thread for every received chunk, before it is cut into lines.
    virtual void onBytes(const QByteArray &bytes);
    // Stops the thread; a subclass whose onLine uses its own members calls it first in its
    // destructor, so no callback runs into a half-destroyed object.
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point due;
        QByteArray bytes;
        bool hangUp = false;
    };

    void run();
    void writeSome();
    void cutLines(const QByteArray &bytes);
    void wake();

    int master_ = -1;
    int slaveKeep_ = -1; // keeps the slave side alive while the program has it closed
    int wakeFd_ = -1;
    QString slavePath_;
    QByteArray terminator_;
    QByteArray partial_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Pending> queue_;
    // Due output the pseudo-terminal has not taken yet, from outAt_ on; the device's thread
    // alone changes it, under the lock so that the other threads see a consistent state.
    QByteArray outgoing_;
    qsizetype outAt_ = 0;
    bool writing_ = false;
    Clock::time_point lastDue_{};
    QByteArray received_;
    QList<QByteArray> lines_;
    QByteArray sent_;
    bool hungUp_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace simbench
