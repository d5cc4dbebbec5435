// A simulated stage controller on a pseudo-terminal.
#include "simbench/SimControllerDevice.h"

#include <chrono>
#include <thread>

namespace simbench {

// Passes each received line to the controller model and sends back what it answers, with the
// delimiter added. A reply normally goes out after the model's reply delay; during a silence set
// by silentFor it is held until that silence ends.
SimControllerDevice::SimControllerDevice(int typeCode, QByteArray delimiter)
    : sim_(typeCode), delimiter_(std::move(delimiter)) {}

// Stops the device while sim_ and delimiter_, which onLine uses, still exist; the base destructor
// runs only after they are gone.
SimControllerDevice::~SimControllerDevice() {
    stop();
}

bool SimControllerDevice::waitForCommands(int count, int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (sim_.commandLog().size() < count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void SimControllerDevice::onLine(const QByteArray &line) {
    const std::optional<QString> reply = sim_.handleLine(QString::fromLatin1(line));
    if (!reply)
        return;
    const QByteArray bytes = reply->toLatin1() + delimiter_;
    const auto silentUntil = silentUntil_.load();
    if (std::chrono::steady_clock::now() < silentUntil)
        sendAt(bytes, silentUntil);
    else
        send(bytes, sim_.replyDelay());
}

void SimControllerDevice::silentFor(int milliseconds) {
    silentUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

} // namespace simbench
