// The simulated controllers that stand in for the USB bus in tests: present, plugged, unplugged,
// answering writes with 8-byte packets. The WZSim_ functions of wzusb_sim.h drive it.
#pragma once

#include "UsbBackend.h"
#include "wzusb_sim.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace quenlo::wzusb {

class SimUsbBus {
public:
    static constexpr int kPacketSize = 8;

    struct Device {
        std::string path;
        bool present = false;
        int address = 0; // given anew each time the device comes onto the bus
        std::deque<std::vector<unsigned char>> packets;
        std::deque<std::vector<unsigned char>> replies;
        WZSim_Responder responder = nullptr;
        void *responderContext = nullptr;
        int failRead = 0;
        int failWrite = 0;
        int writeRoom = -1; // bytes of writes the device still takes; negative: any number
        bool openFails = false;
        int vendor = WZSIM_DEFAULT_VENDOR; // negative: the device cannot be asked
        int product = WZSIM_DEFAULT_PRODUCT;
        std::optional<std::string> serial; // none: the device has no serial number
        std::vector<unsigned char> received;
        int lastTimeout = -1;
        int openCount = 0;
        int openCalls = 0;
        int waitingReads = 0;
    };

    static SimUsbBus &instance();

    void reset();
    void setPresent(const std::string &path, bool present, bool announce);
    void queueReply(const std::string &path, const unsigned char *data, int length);
    void setResponder(const std::string &path, WZSim_Responder responder, void *context);
    void queueInput(const std::string &path, const unsigned char *data, int length);
    void failNext(const std::string &path, bool read, int error);
    void holdWrites(const std::string &path, int bytes);
    void setOpenFails(const std::string &path, bool fails);
    void setIdentity(const std::string &path, int vendor, int product, const char *serial);
    int received(const std::string &path, unsigned char *buffer, int capacity);
    void clearReceived(const std::string &path);
    int lastTimeout(const std::string &path);
    int openCount(const std::string &path);
    int openCalls(const std::string &path);
    int waitingReads(const std::string &path);
    void setHotplug(bool capable);
    void setScanInterval(int ms);
    void setIdleRead(int ms);
    int listings();
    // Runs once, right after the next listing of the present devices: what happens on the bus
    // while the library is taking the list.
    void afterNextListing(std::function<void()> action);

    // The backend's side.
    std::vector<PresentDevice> presentDevices();
    std::unique_ptr<UsbHandle> open(const std::string &path);
    std::string identity(const std::string &path);
    bool hotplugCapable();
    void setSink(HotplugSink sink);
    int scanInterval();
    int read(const std::string &path, unsigned char *data, int size, unsigned timeoutMs,
             int &transferred);
    int write(const std::string &path, const unsigned char *data, int size, unsigned timeoutMs,
              int &transferred);
    void closed(const std::string &path);

private:
    Device &device(const std::string &path); // created on first mention; lock held
    Device *find(const std::string &path);   // lock held
    // The device of a transfer, or the error that ends the transfer at once; lock held.
    int beginTransfer(const std::string &path, unsigned timeoutMs, int Device::*fail, Device *&dev);
    static void addPackets(Device &dev, const unsigned char *data, int length);

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Device> devices_; // in the order they were first mentioned
    bool hotplug_ = true;
    int scanIntervalMs_ = 1000;
    int idleReadMs_ = 10;
    int lastAddress_ = 0;
    int listings_ = 0;
    std::function<void()> afterListing_;
    std::mutex sinkMutex_; // held while reporting, so that no report outlives setSink(nullptr)
    HotplugSink sink_;
};

class SimBackend : public UsbBackend {
public:
    std::vector<PresentDevice> presentDevices() override;
    std::unique_ptr<UsbHandle> open(const std::string &path) override;
    std::string identity(const std::string &path) override;
    bool hasHotplug() override;
    void startHotplug(HotplugSink sink) override;
    void stopHotplug() override;
    int scanIntervalMs() override;
};

} // namespace quenlo::wzusb
