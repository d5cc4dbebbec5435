// A simulated stage controller on a pseudo-terminal: each command line the program writes goes
// to the controller model, and its reply goes back with the line delimiter.
#pragma once

#include "simbench/PtyDevice.h"
#include "simbench/SimController.h"

#include <atomic>
#include <chrono>

namespace simbench {

class SimControllerDevice : public PtyDevice {
public:
    // delimiter: what ends each reply (CR LF as a serial port expects by default).
    explicit SimControllerDevice(int typeCode, QByteArray delimiter = QByteArrayLiteral("\r\n"));
    ~SimControllerDevice() override;

    SimController &controller() { return sim_; }
    const SimController &controller() const { return sim_; }
    // Waits (without events) until the controller has logged `count` commands.
    bool waitForCommands(int count, int timeoutMs = 5000) const;
    // The controller answers nothing for the next `milliseconds`, as one that hangs for a
    // while: what it is asked meanwhile is answered, in order, once the time is over.
    void silentFor(int milliseconds);

protected:
    void onLine(const QByteArray &line) override;

private:
    SimController sim_;
    QByteArray delimiter_;
    std::atomic<std::chrono::steady_clock::time_point> silentUntil_{};
};

} // namespace simbench
