// The controllers on the real USB bus, through libusb-1.0.
#pragma once

#include "MatchList.h"
#include "UsbBackend.h"

#include <atomic>
#include <libusb.h>
#include <thread>

namespace quenlo::wzusb {

class LibusbBackend : public UsbBackend {
public:
    explicit LibusbBackend(std::vector<MatchEntry> matches);
    ~LibusbBackend() override;

    std::vector<PresentDevice> presentDevices() override;
    std::unique_ptr<UsbHandle> open(const std::string &path) override;
    std::string identity(const std::string &path) override;
    bool hasHotplug() override;
    void startHotplug(HotplugSink sink) override;
    void stopHotplug() override;

private:
    static int LIBUSB_CALL onHotplug(libusb_context *, libusb_device *device,
                                     libusb_hotplug_event event, void *self);
    const MatchEntry *match(libusb_device *device) const;

    libusb_context *context_ = nullptr;
    std::vector<MatchEntry> matches_;
    HotplugSink sink_;
    libusb_hotplug_callback_handle hotplugHandle_ = 0;
    bool hotplugRegistered_ = false;
    std::atomic<bool> stopEvents_{false};
    std::thread eventThread_;
};

// The slot key of a device: its bus and port chain as the kernel names it ("usb:1-2.3"), the
// same after re-plugging into the same socket and across a sleep.
std::string devicePath(libusb_device *device);

} // namespace quenlo::wzusb
