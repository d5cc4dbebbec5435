// The simulated controllers that stand in for the USB bus in tests.
#include "SimBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace quenlo::wzusb {

namespace {

// Plays the USB bus in memory: tests script devices by path, and the backend and its handles read
// and write them through the one SimUsbBus. A handle holds only its path, so each call looks the
// device up again, and destroying the handle lowers its open count. A write stores the bytes as
// received and then queues an answer, from a scripted reply or the responder, as packets for later
// reads. One mutex guards the device records and settings, another the hotplug sink, and arrived_
// wakes transfers waiting for packets, room or removal.
class SimHandle : public UsbHandle {
public:
    explicit SimHandle(std::string path) : path_(std::move(path)) {}
    ~SimHandle() override { SimUsbBus::instance().closed(path_); }
    int read(unsigned char *data, int size, unsigned timeoutMs, int &transferred) override {
        return SimUsbBus::instance().read(path_, data, size, timeoutMs, transferred);
    }
    int write(const unsigned char *data, int size, unsigned timeoutMs, int &transferred) override {
        return SimUsbBus::instance().write(path_, data, size, timeoutMs, transferred);
    }

private:
    std::string path_;
};

constexpr int kMaxReply = 65536;

} // namespace

SimUsbBus &SimUsbBus::instance() {
    // Never destroyed: handles may still be released while the process exits.
    static auto *bus = new SimUsbBus;
    return *bus;
}

// Needs mutex_ held by the caller. The pointer must not be used after the mutex has been let go,
// as reset() can clear the records meanwhile; the transfers search again after each wait.
SimUsbBus::Device *SimUsbBus::find(const std::string &path) {
    for (Device &dev : devices_) {
        if (dev.path == path)
            return &dev;
    }
    return nullptr;
}

SimUsbBus::Device &SimUsbBus::device(const std::string &path) {
    if (Device *dev = find(path))
        return *dev;
    // The calls that script a device create its record on first use, absent until setPresent().
    // Its path serves as the first serial number, so that simulated devices differ in identity.
    devices_.push_back(Device{});
    devices_.back().path = path;
    devices_.back().serial = path;
    return devices_.back();
}

void SimUsbBus::addPackets(Device &dev, const unsigned char *data, int length) {
    if (length == 0) {
        dev.packets.emplace_back();
        return;
    }
    // A length of 2 * kPacketSize + 1 gives three packets, the last of one byte. An exact multiple
    // gets no empty packet at the end, so a read can run on into whatever was queued next.
    for (int at = 0; at < length; at += kPacketSize)
        dev.packets.emplace_back(data + at, data + std::min(length, at + kPacketSize));
}

void SimUsbBus::reset() {
    // The sink is left in place, as it belongs to the backend's startHotplug() and stopHotplug().
    std::lock_guard lock(mutex_);
    devices_.clear();
    hotplug_ = true;
    scanIntervalMs_ = 1000;
    idleReadMs_ = 10;
    lastAddress_ = 0;
    listings_ = 0;
    afterListing_ = nullptr;
}

void SimUsbBus::setPresent(const std::string &path, bool present, bool announce) {
    {
        std::lock_guard lock(mutex_);
        Device &dev = device(path);
        // As the kernel numbers the devices on a bus: on from the last number given, 1 to 127.
        if (present && !dev.present)
            dev.address = lastAddress_ = lastAddress_ % 127 + 1;
        dev.present = present;
        // Unread packets are lost with the device, while its received bytes and scripted replies
        // stay for when it returns.
        if (!present)
            dev.packets.clear();
        if (!announce || !hotplug_)
            announce = false;
    }
    // Wakes reads and writes that are waiting on this device, so that they end with "no device" at
    // once when it has gone.
    arrived_.notify_all();
    if (announce) {
        // The sink runs without mutex_, so it may call back into the bus, for instance to list or
        // open devices. setSink() takes this same mutex and so waits for a sink call running on
        // another thread.
        std::lock_guard lock(sinkMutex_);
        if (sink_)
            sink_(present, path);
    }
}

void SimUsbBus::queueReply(const std::string &path, const unsigned char *data, int length) {
    std::lock_guard lock(mutex_);
    // Replies are kept whole and cut into packets only when a write uses them.
    device(path).replies.emplace_back(data, data + std::max(length, 0));
}

void SimUsbBus::setResponder(const std::string &path, WZSim_Responder responder, void *context) {
    std::lock_guard lock(mutex_);
    Device &dev = device(path);
    dev.responder = responder;
    dev.responderContext = context;
}

void SimUsbBus::queueInput(const std::string &path, const unsigned char *data, int length) {
    {
        std::lock_guard lock(mutex_);
        addPackets(device(path), data, std::max(length, 0));
    }
    arrived_.notify_all();
}

void SimUsbBus::failNext(const std::string &path, bool read, int error) {
    std::lock_guard lock(mutex_);
    (read ? device(path).failRead : device(path).failWrite) = error;
}

void SimUsbBus::holdWrites(const std::string &path, int bytes) {
    {
        std::lock_guard lock(mutex_);
        // Sets the room and does not add to it. The wake-up lets a write that is already waiting
        // go on with the new room.
        device(path).writeRoom = bytes;
    }
    arrived_.notify_all();
}

void SimUsbBus::setOpenFails(const std::string &path, bool fails) {
    std::lock_guard lock(mutex_);
    device(path).openFails = fails;
}

void SimUsbBus::setIdentity(const std::string &path, int vendor, int product, const char *serial) {
    std::lock_guard lock(mutex_);
    Device &dev = device(path);
    dev.vendor = vendor;
    dev.product = product;
    // No serial at all differs from an empty one: without a value, identity() gives the ids alone.
    dev.serial = serial ? std::optional<std::string>(serial) : std::nullopt;
}

int SimUsbBus::received(const std::string &path, unsigned char *buffer, int capacity) {
    std::lock_guard lock(mutex_);
    const Device *dev = find(path);
    if (!dev)
        return 0;
    // The total is returned even when less was copied, so the caller can tell that its buffer was
    // too small.
    const int total = static_cast<int>(dev->received.size());
    if (buffer && capacity > 0 && total > 0)
        std::memcpy(buffer, dev->received.data(), std::min(total, capacity));
    return total;
}

void SimUsbBus::clearReceived(const std::string &path) {
    std::lock_guard lock(mutex_);
    if (Device *dev = find(path))
        dev->received.clear();
}

int SimUsbBus::lastTimeout(const std::string &path) {
    std::lock_guard lock(mutex_);
    const Device *dev = find(path);
    return dev ? dev->lastTimeout : -1;
}

int SimUsbBus::openCount(const std::string &path) {
    std::lock_guard lock(mutex_);
    const Device *dev = find(path);
    return dev ? dev->openCount : 0;
}

int SimUsbBus::openCalls(const std::string &path) {
    std::lock_guard lock(mutex_);
    const Device *dev = find(path);
    return dev ? dev->openCalls : 0;
}

int SimUsbBus::waitingReads(const std::string &path) {
    std::lock_guard lock(mutex_);
    const Device *dev = find(path);
    return dev ? dev->waitingReads : 0;
}

void SimUsbBus::setHotplug(bool capable) {
    std::lock_guard lock(mutex_);
    hotplug_ = capable;
}

void SimUsbBus::setScanInterval(int ms) {
    std::lock_guard lock(mutex_);
    // At least 1 ms, so that an interval of 0 or less cannot be handed to the scanning side.
    scanIntervalMs_ = std::max(ms, 1);
}

void SimUsbBus::setIdleRead(int ms) {
    std::lock_guard lock(mutex_);
    idleReadMs_ = std::max(ms, 0);
}

std::vector<PresentDevice> SimUsbBus::presentDevices() {
    std::vector<PresentDevice> devices;
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        ++listings_;
        for (const Device &dev : devices_) {
            if (dev.present)
                devices.push_back({dev.path, dev.address});
        }
        // Taken out as it is read, so the action runs for one listing only.
        action = std::exchange(afterListing_, {});
    }
    // Runs after the list is complete and without the lock, so it can change the bus. The list
    // returned does not show that change, which lets a test place an event between a listing and
    // its use.
    if (action)
        action();
    return devices;
}

int SimUsbBus::listings() {
    std::lock_guard lock(mutex_);
    return listings_;
}

void SimUsbBus::afterNextListing(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    afterListing_ = std::move(action);
}

std::unique_ptr<UsbHandle> SimUsbBus::open(const std::string &path) {
    std::lock_guard lock(mutex_);
    Device *dev = find(path);
    if (!dev)
        return nullptr;
    // Counts failed attempts on a known device too, unlike openCount, which counts handles now
    // open.
    ++dev->openCalls;
    // Claimed exclusively: a second open of a claimed device fails, as on the real bus.
    if (!dev->present || dev->openFails || dev->openCount > 0)
        return nullptr;
    ++dev->openCount;
    return std::make_unique<SimHandle>(path);
}

// In the library's form, as the real bus gives it: nothing for a device that is gone or cannot
// be asked.
std::string SimUsbBus::identity(const std::string &path) {
    std::lock_guard lock(mutex_);
    const Device *dev = find(path);
    if (!dev || !dev->present || dev->vendor < 0)
        return {};
    // Only the low 16 bits are used, so the ids always fit: vendor 4660 and product 1 give
    // "1234:0001".
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", dev->vendor & 0xFFFF, dev->product & 0xFFFF);
    return dev->serial ? std::string(ids) + " serial " + *dev->serial : std::string(ids);
}

void SimUsbBus::closed(const std::string &path) {
    std::lock_guard lock(mutex_);
    // After a reset the record may be gone, and there is then nothing to count down.
    if (Device *dev = find(path))
        --dev->openCount;
}

bool SimUsbBus::hotplugCapable() {
    std::lock_guard lock(mutex_);
    return hotplug_;
}

void SimUsbBus::setSink(HotplugSink sink) {
    std::lock_guard lock(sinkMutex_);
    sink_ = std::move(sink);
}

int SimUsbBus::scanInterval() {
    std::lock_guard lock(mutex_);
    return scanIntervalMs_;
}

int SimUsbBus::beginTransfer(const std::string &path, unsigned timeoutMs, int Device::*fail,
                             Device *&dev) {
    dev = find(path);
    // An absent device leaves the scripted failure and the last time-out untouched; the failure
    // waits for the next transfer that finds the device present.
    if (!dev || !dev->present)
        return WZSIM_ERROR_NO_DEVICE;
    dev->lastTimeout = static_cast<int>(timeoutMs);
    // Hands over the scripted error and clears it, so it hits one transfer only; 0 means none was
    // set. The member pointer lets reads and writes share this code.
    return std::exchange(dev->*fail, 0);
}

int SimUsbBus::read(const std::string &path, unsigned char *data, int size, unsigned timeoutMs,
                    int &transferred) {
    transferred = 0;
    std::unique_lock lock(mutex_);
    Device *dev = nullptr;
    if (const int error = beginTransfer(path, timeoutMs, &Device::failRead, dev))
        return error;
    if (dev->packets.empty()) {
        // The idle time caps the wait so that tests need not sit out long time-outs. With 10 ms
        // idle, a time-out of 50 waits 10, one of 5 waits 5, and 0, which means no limit, waits
        // 10.
        unsigned waitMs = static_cast<unsigned>(idleReadMs_);
        if (timeoutMs != 0)
            waitMs = std::min(waitMs, timeoutMs);
        const std::string key = path;
        ++dev->waitingReads;
        // The mutex is free during the wait, so the record can change or vanish; the condition and
        // the code after it therefore search by path again.
        arrived_.wait_for(lock, std::chrono::milliseconds(waitMs), [&] {
            Device *d = find(key);
            return !d || !d->present || !d->packets.empty();
        });
        dev = find(key);
        if (dev)
            --dev->waitingReads;
        if (!dev || !dev->present)
            return WZSIM_ERROR_NO_DEVICE;
        // Tested after the presence check, so that a removal during the wait is not reported as a
        // mere time-out.
        if (dev->packets.empty())
            return WZSIM_ERROR_TIMEOUT;
    }
    // Whole packets until the buffer is full; a short packet ends the transfer, as on the bus.
    while (!dev->packets.empty()) {
        const std::vector<unsigned char> &packet = dev->packets.front();
        const int n = static_cast<int>(packet.size());
        // A packet is never split. If it does not fit behind others, it stays queued for the next
        // read; if it does not fit even an empty buffer, it is dropped and the read fails with an
        // overflow.
        if (transferred + n > size) {
            if (transferred == 0) {
                dev->packets.pop_front();
                return WZSIM_ERROR_OVERFLOW;
            }
            break;
        }
        if (n > 0)
            std::memcpy(data + transferred, packet.data(), n);
        transferred += n;
        dev->packets.pop_front();
        // An empty packet counts as short too, so it ends the read with success.
        if (n < kPacketSize)
            break;
    }
    return 0;
}

int SimUsbBus::write(const std::string &path, const unsigned char *data, int size,
                     unsigned timeoutMs, int &transferred) {
    transferred = 0;
    std::unique_lock lock(mutex_);
    Device *dev = nullptr;
    if (const int error = beginTransfer(path, timeoutMs, &Device::failWrite, dev))
        return error;
    // A device that holds writes back takes what it has room for, waits for more room up to
    // the time-out, and keeps what it took when the time runs out.
    const std::string key = path;
    // One deadline for the whole write, so room that comes in small portions does not extend the
    // time allowed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int left = size - transferred;
        // With room for 10, a write of 64 stores 10 bytes and waits. If holdWrites() then grants
        // 20, it stores those and waits again with 34 left; a negative room takes all at once.
        const int room = dev->writeRoom < 0 ? left : std::min(dev->writeRoom, left);
        if (room > 0) {
            dev->received.insert(dev->received.end(), data + transferred,
                                 data + transferred + room);
            transferred += room;
            if (dev->writeRoom >= 0)
                dev->writeRoom -= room;
        }
        // Reached before any wait, so an empty write succeeds even on a device that holds
        // everything back.
        if (transferred == size)
            break;
        const auto roomOrGone = [&] {
            Device *d = find(key);
            return !d || !d->present || d->writeRoom != 0;
        };
        // A time-out of 0 waits without limit, until there is room or the device goes.
        if (timeoutMs == 0)
            arrived_.wait(lock, roomOrGone);
        else if (!arrived_.wait_until(lock, deadline, roomOrGone))
            return WZSIM_ERROR_TIMEOUT;
        dev = find(key);
        if (!dev || !dev->present)
            return WZSIM_ERROR_NO_DEVICE;
    }
    // Reached only after a complete write, so a write that timed out gets no answer. Each write
    // uses one scripted reply; the responder is asked only when none is left.
    if (!dev->replies.empty()) {
        const std::vector<unsigned char> reply = std::move(dev->replies.front());
        dev->replies.pop_front();
        if (!reply.empty())
            addPackets(*dev, reply.data(), static_cast<int>(reply.size()));
    } else if (dev->responder) {
        // Copied while locked, as another thread may set a new responder once the mutex is
        // released.
        const WZSim_Responder responder = dev->responder;
        void *context = dev->responderContext;
        // The responder may queue input itself; it runs without the lock.
        lock.unlock();
        std::vector<unsigned char> reply(kMaxReply);
        // The clamp keeps a negative or too large result from reading outside the reply buffer.
        const int n = std::clamp(
            responder(context, path.c_str(), data, size, reply.data(), kMaxReply), 0, kMaxReply);
        lock.lock();
        // The device may have been removed or the bus reset while the responder ran; its answer is
        // then dropped.
        dev = find(path);
        if (dev && dev->present && n > 0)
            addPackets(*dev, reply.data(), n);
    }
    lock.unlock();
    // Wakes reads waiting for the answer just queued.
    arrived_.notify_all();
    return 0;
}

std::vector<PresentDevice> SimBackend::presentDevices() {
    return SimUsbBus::instance().presentDevices();
}

std::unique_ptr<UsbHandle> SimBackend::open(const std::string &path) {
    return SimUsbBus::instance().open(path);
}

std::string SimBackend::identity(const std::string &path) {
    return SimUsbBus::instance().identity(path);
}

bool SimBackend::hasHotplug() {
    return SimUsbBus::instance().hotplugCapable();
}

void SimBackend::startHotplug(HotplugSink sink) {
    SimUsbBus::instance().setSink(std::move(sink));
}

void SimBackend::stopHotplug() {
    // Once this returns, no sink call is running on another thread, because the swap and the calls
    // share one mutex.
    SimUsbBus::instance().setSink(nullptr);
}

int SimBackend::scanIntervalMs() {
    return SimUsbBus::instance().scanInterval();
}

} // namespace quenlo::wzusb
