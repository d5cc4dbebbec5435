// Holding a simulated device's serial line with XOFF, the way a controller that is busy holds
// back what the port writes.
#pragma once

#include "platform/serial/CommControl.h"
#include "simbench/PtyDevice.h"

#include <QByteArray>

namespace quenlo::testing {

// XON/XOFF on, and the device sends XOFF: the line is held once the marker sent behind it has
// arrived, so what the port writes now cannot leave. False when the marker did not come.
inline bool holdLineWithXoff(simbench::PtyDevice &device, platform::CommControl &control) {
    constexpr char kXoff = 0x13;
    control.setHandshaking(1);
    device.send(QByteArray(1, kXoff) + "M");
    if (!device.waitUntilSent())
        return false;
    while (control.InBufferCount() == 0)
        if (!control.waitForInput(5000))
            return false;
    return control.Input() == "M";
}

} // namespace quenlo::testing
