// What the device table needs of the USB stack underneath: the present controllers, an exclusive
// open, IN and OUT transfers, and arrival and removal reports. Two backends: libusb and the
// simulated one of the tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenlo::wzusb {

// An open, claimed controller. Destroying it releases the device.
class UsbHandle {
public:
    virtual ~UsbHandle() = default;
    // Both return 0 or a libusb error code, and the bytes moved in transferred.
    virtual int read(unsigned char *data, int size, unsigned timeoutMs, int &transferred) = 0;
    virtual int write(const unsigned char *data, int size, unsigned timeoutMs,
                      int &transferred) = 0;
};

// A controller as a listing of the bus finds it: its socket, and the address the bus gave it
// when it was last plugged in. The bus gives every controller plugged in another address than
// the one there before, so a controller taken out and put back, or swapped with another, shows
// in its socket with another address even when no report told of it.
struct PresentDevice {
    std::string path;
    int address = 0; // 0: not known
};

// Called from whatever thread the stack reports on; it must only pass the news on.
using HotplugSink = std::function<void(bool arrived, const std::string &path)>;

class UsbBackend {
public:
    virtual ~UsbBackend() = default;
    // The controllers present now, in a stable order.
    virtual std::vector<PresentDevice> presentDevices() = 0;
    // nullptr when the device is gone, in use elsewhere or not accessible.
    virtual std::unique_ptr<UsbHandle> open(const std::string &path) = 0;
    // What the device at path reports of itself, in WZ_DeviceIdentity's form: its vendor and
    // product IDs, with its serial number when it has one; empty when it cannot be asked now.
    virtual std::string identity(const std::string &path) = 0;
    virtual bool hasHotplug() = 0;
    virtual void startHotplug(HotplugSink sink) = 0;
    // Returns only when no further report can reach the sink.
    virtual void stopHotplug() = 0;
    // How often the connecting thread looks for changes when there is no hot-plug.
    virtual int scanIntervalMs() { return 1000; }
};

// The simulated backend when QUENLO_USB_SIM is set (not "0"), else libusb.
std::unique_ptr<UsbBackend> makeBackend();

} // namespace quenlo::wzusb
