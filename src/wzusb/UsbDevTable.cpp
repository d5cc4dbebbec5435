// The device table and what the exports, the transfer reports, hot-plug and sleep do to it.
#include "UsbDevTable.h"

#include "DeviceIdentity.h"
#include "UsbNotifyWindow.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace quenlo::wzusb {

namespace {

TransferStatus statusFromBackend(int error) {
    switch (error) {
    case 0:
        return kStatusSuccess;
    case -7: // LIBUSB_ERROR_TIMEOUT
        return kStatusTimeout;
    case -10: // LIBUSB_ERROR_INTERRUPTED
        return kStatusAborted;
    case -4: // LIBUSB_ERROR_NO_DEVICE
        return kStatusDeviceNotConnected;
    default:
        return kStatusGenFailure;
    }
}

// The event a transfer's report raises; none on success.
int32_t reportEvent(NotifyMessage::Kind kind, TransferStatus status) {
    const bool read = kind == NotifyMessage::ReadReport;
    switch (status) {
    case kStatusSuccess:
        return 0;
    case kStatusInvalidHandle:
        return WZ_EVENT_NOT_AVAILABLE;
    case kStatusAborted:
        return read ? WZ_EVENT_READ_ABORTED : WZ_EVENT_WRITE_ABORTED;
    default:
        return read ? WZ_EVENT_READ_FAILED : WZ_EVENT_WRITE_FAILED;
    }
}

int32_t roundUpTo8(int32_t length) {
    return (length + 7) / 8 * 8;
}

} // namespace

UsbDevTable &UsbDevTable::instance() {
    // Never destroyed: the process may end while connected, with no Qt left to tear down.
    static auto *table = new UsbDevTable;
    return *table;
}

UsbBackend &UsbDevTable::backend() {
    if (!backend_)
        backend_ = makeBackend();
    return *backend_;
}

UsbDevSlot *UsbDevTable::findSlot(int32_t id) {
    // A freed slot holds ID 0, which is nobody's ID.
    if (id == 0)
        return nullptr;
    for (int i = 0; i < slotCount_; ++i) {
        if (slots_[i].id == static_cast<uint32_t>(id))
            return &slots_[i];
    }
    return nullptr;
}

void UsbDevTable::fillSlot(UsbDevSlot &slot, const std::string &path, int address) {
    slot.id = nextId_++;
    slot.path = path.substr(0, kMaxPathLength);
    slot.address = address;
    slot.state = WZ_STATE_CLOSED;
    slot.handle.reset();
    slot.identity.clear();
    slot.asleep = false;
}

void UsbDevTable::notify(int32_t event, int32_t id, int32_t param) {
    if (!callback_)
        return;
    try {
        callback_(event, id, param);
    } catch (...) {
        // The caller's failure stays with the caller; the table is already consistent.
    }
}

void UsbDevTable::post(NotifyMessage message) {
    if (!window_)
        return;
    QMetaObject::invokeMethod(
        window_,
        [this, generation = generation_, message = std::move(message)] {
            deliver(generation, message);
        },
        Qt::QueuedConnection);
}

void UsbDevTable::deliver(uint64_t generation, const NotifyMessage &message) {
    if (generation != generation_ || !window_)
        return;
    try {
        UsbNotifyWndProc(message);
    } catch (...) {
    }
}

void UsbDevTable::report(NotifyMessage::Kind kind, TransferStatus status, uint32_t id) {
    if (const int32_t event = reportEvent(kind, status); event != 0)
        post(NotifyMessage{kind, event, id & 0xFFFFu, {}});
}

int32_t UsbDevTable::driverConnect(WZ_Callback callback) {
    // A second connect without a disconnect ends the first connection; handles still open in
    // the old table would otherwise stay claimed with nobody able to close them.
    stopNotifications();
    for (UsbDevSlot &slot : slots_)
        slot = UsbDevSlot{};
    ++generation_;
    owner_ = std::this_thread::get_id();
    window_ = new UsbNotifyWindow(*this);
    slotCount_ = 0;
    callback_ = callback;
    suspended_ = false; // a sleep that began under the old connection has no marks here

    // Watching starts before the present controllers are listed: one plugged in between would
    // otherwise be in neither. Its arrival may then come on top of the listing, and finds its
    // slot taken.
    watchDevices();

    std::vector<PresentDevice> present;
    try {
        present = backend().presentDevices();
    } catch (...) {
        // An enumeration that fails keeps what it found: nothing here.
    }
    for (const PresentDevice &device : present) {
        if (slotCount_ >= kMaxSlots)
            break;
        fillSlot(slots_[slotCount_++], device.path, device.address);
    }
    window_->watchSleep();
    return 1;
}

void UsbDevTable::watchDevices() {
    UsbBackend &usb = backend();
    if (usb.hasHotplug()) {
        const uint64_t generation = generation_;
        UsbNotifyWindow *window = window_;
        try {
            usb.startHotplug([this, window, generation](bool arrived, const std::string &path) {
                NotifyMessage message{arrived ? NotifyMessage::DeviceArrival
                                              : NotifyMessage::DeviceRemoveComplete,
                                      0, 0, path};
                QMetaObject::invokeMethod(
                    window, [this, generation, message] { deliver(generation, message); },
                    Qt::QueuedConnection);
            });
            return;
        } catch (...) {
            // No thread for the stack's reports: the scan finds the same changes.
        }
    }
    window_->startScanning(usb.scanIntervalMs());
}

void UsbDevTable::stopNotifications() {
    if (!window_)
        return;
    if (backend_)
        backend_->stopHotplug();
    // Deleting the object discards everything still posted to it.
    delete window_;
    window_ = nullptr;
    ++generation_;
}

int32_t UsbDevTable::driverDisconnect() {
    callback_ = nullptr;
    for (int i = 0; i < slotCount_; ++i) {
        UsbDevSlot &slot = slots_[i];
        if (slot.state == WZ_STATE_OPEN) {
            slot.handle.reset();
            slot.state = WZ_STATE_CLOSED;
        }
    }
    stopNotifications();
    return 1;
}

int32_t UsbDevTable::enumDevices() {
    // The callback may call back into the library, so nothing is held across it.
    for (int i = 0; i < slotCount_ && callback_; ++i) {
        if (slots_[i].id != 0)
            notify(WZ_EVENT_ENUM_DEVICE, static_cast<int32_t>(slots_[i].id),
                   static_cast<int32_t>(slots_[i].state));
    }
    return 0;
}

int32_t UsbDevTable::open(int32_t id) {
    UsbDevSlot *slot = findSlot(id);
    if (!slot)
        return 0;
    // Opening again would leave the first handle claiming the device for good.
    if (slot->handle)
        return 1;
    slot->handle = backend().open(slot->path);
    if (!slot->handle)
        return 0;
    slot->state = WZ_STATE_OPEN;
    return 1;
}

int32_t UsbDevTable::close(int32_t id) {
    UsbDevSlot *slot = findSlot(id);
    if (!slot)
        return 0;
    slot->handle.reset();
    slot->state = WZ_STATE_CLOSED;
    return 1;
}

int32_t UsbDevTable::input(int32_t id, void *buffer, int32_t length, int32_t param) {
    UsbDevSlot *slot = findSlot(id);
    if (!slot || !slot->handle || !buffer || length <= 0 || length > WZ_MAX_TRANSFER) {
        report(NotifyMessage::ReadReport, kStatusInvalidHandle, static_cast<uint32_t>(id));
        return 0;
    }
    const int32_t size = roundUpTo8(length);
    std::vector<unsigned char> scratch(size, 0);
    int transferred = 0;
    const int error = slot->handle->read(scratch.data(), size,
                                         static_cast<unsigned>(std::max(param, 0)), transferred);
    // Bytes that arrived are delivered even when the transfer ended badly, as a reply must
    // not lose its first packet; no bytes (a zero-length packet) leave the buffer alone.
    TransferStatus status = transferred > 0 ? kStatusSuccess : statusFromBackend(error);
    if (transferred > 0)
        std::memcpy(buffer, scratch.data(), length);
    report(NotifyMessage::ReadReport, status, slot->id);
    return 1;
}

UsbDevTable::OutTransfer UsbDevTable::transferOut(int32_t id, const void *data, int32_t length,
                                                  int32_t param) {
    UsbDevSlot *slot = findSlot(id);
    if (!slot || !slot->handle || !data || length <= 0 || length > WZ_MAX_TRANSFER) {
        report(NotifyMessage::WriteReport, kStatusInvalidHandle, static_cast<uint32_t>(id));
        return {};
    }
    // The library's own copy: nothing of the caller's is kept or written to.
    std::vector<unsigned char> scratch(roundUpTo8(length), 0);
    std::memcpy(scratch.data(), data, length);
    OutTransfer out{slot};
    out.error = slot->handle->write(scratch.data(), length,
                                    static_cast<unsigned>(std::max(param, 0)), out.transferred);
    return out;
}

int32_t UsbDevTable::output(int32_t id, const void *data, int32_t length, int32_t param) {
    const OutTransfer out = transferOut(id, data, length, param);
    if (!out.slot)
        return 0;
    TransferStatus status = statusFromBackend(out.error);
    if (status == kStatusSuccess && out.transferred != length)
        status = kStatusGenFailure;
    report(NotifyMessage::WriteReport, status, out.slot->id);
    return 1;
}

int32_t UsbDevTable::outputPart(int32_t id, const void *data, int32_t length, int32_t param) {
    const OutTransfer out = transferOut(id, data, length, param);
    if (!out.slot)
        return -WZ_EVENT_NOT_AVAILABLE;
    const TransferStatus status = statusFromBackend(out.error);
    // Time running out ends this part only: the device keeps what it took, and the caller
    // goes on with the rest.
    if (status == kStatusSuccess || status == kStatusTimeout)
        return std::clamp(out.transferred, 0, length);
    report(NotifyMessage::WriteReport, status, out.slot->id);
    return -reportEvent(NotifyMessage::WriteReport, status);
}

int32_t UsbDevTable::deviceIdentity(int32_t id, char *buffer, int32_t length) {
    if (buffer && length > 0)
        buffer[0] = '\0';
    UsbDevSlot *slot = findSlot(id);
    if (!slot)
        return 0;
    // Asked once per slot: the device is the same for as long as it keeps its ID, which a
    // sleep leaves it only when it shows the same serial number after the wake.
    if (slot->identity.empty())
        slot->identity = backend().identity(slot->path);
    const std::string &text = slot->identity;
    if (buffer && length > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int32_t>(text.size());
}

void UsbDevTable::UsbNotifyWndProc(const NotifyMessage &message) {
    switch (message.kind) {
    case NotifyMessage::WriteReport:
    case NotifyMessage::ReadReport:
        notify(message.code, static_cast<int32_t>(message.idLow16), 0);
        break;
    case NotifyMessage::DeviceArrival:
        deviceArrival(message.path);
        break;
    case NotifyMessage::DeviceRemoveComplete:
        deviceRemoval(message.path);
        break;
    case NotifyMessage::PowerBroadcast:
        powerBroadcast(message.code);
        break;
    }
}

void UsbDevTable::deviceArrival(const std::string &fullPath, int address) {
    const std::string path = fullPath.substr(0, kMaxPathLength);
    if (path.empty())
        return;
    for (int i = 0; i < slotCount_; ++i) {
        UsbDevSlot &slot = slots_[i];
        if (slot.path != path)
            continue;
        // Back after the suspension: it keeps its ID and needs no event; whether it is the one
        // that slept there the resume asks it, and the scans after it compare the address it has
        // now. Outside a suspension the stack reported a device twice: it already has its slot.
        if (suspended_) {
            slot.state &= ~kSuspendBits;
            if (address != 0)
                slot.address = address;
        }
        return;
    }
    UsbDevSlot *target = nullptr;
    for (int i = 0; i < slotCount_ && !target; ++i) {
        if (slots_[i].path.empty())
            target = &slots_[i];
    }
    if (!target) {
        // With every slot taken the device stays out of the table.
        if (slotCount_ >= kMaxSlots)
            return;
        target = &slots_[slotCount_++];
    }
    fillSlot(*target, path, address);
    notify(WZ_EVENT_ARRIVAL, static_cast<int32_t>(target->id), 0);
}

void UsbDevTable::deviceRemoval(const std::string &fullPath) {
    const std::string path = fullPath.substr(0, kMaxPathLength);
    if (path.empty())
        return;
    for (int i = 0; i < slotCount_; ++i) {
        UsbDevSlot &slot = slots_[i];
        if (slot.path != path)
            continue;
        if (slot.state == WZ_STATE_OPEN)
            slot.state = WZ_STATE_CLOSED;
        const uint32_t id = slot.id;
        slot.id = 0;
        slot.handle.reset();
        slot.path.clear();
        slot.address = 0;
        slot.identity.clear();
        slot.asleep = false;
        notify(WZ_EVENT_REMOVAL, static_cast<int32_t>(id), 0);
    }
}

void UsbDevTable::powerBroadcast(int32_t event) {
    switch (event) {
    case kPowerQuerySuspend:
        for (int i = 0; i < slotCount_; ++i) {
            UsbDevSlot &slot = slots_[i];
            slot.handle.reset();
            slot.state |= kSuspendBits;
            if (slot.path.empty())
                continue;
            // What the controller is now decides at the wake whether the one then in its
            // socket is still this one.
            if (slot.identity.empty())
                slot.identity = backend().identity(slot.path);
            slot.asleep = true;
        }
        break;
    case kPowerSuspend:
        suspended_ = true;
        break;
    case kPowerResumeSuspend:
        resumeSlots();
        suspended_ = false;
        break;
    default:
        break;
    }
}

// A controller found again in its socket after a sleep keeps its ID, and is opened again if it
// was open, only when it shows the serial number the one there before the sleep had: any
// controller may have been put in any socket meanwhile, and two of one model without serial
// numbers (or with empty ones) look alike. Any other is taken out and in again, with a new ID,
// as a replug is.
void UsbDevTable::resumeSlots() {
    for (int i = 0; i < slotCount_; ++i) {
        UsbDevSlot &slot = slots_[i];
        if (slot.path.empty())
            continue;
        const std::string path = slot.path;
        const int address = slot.address;
        // Not reported again: gone while the system slept.
        if ((slot.state & kSuspendBits) == kSuspendBits) {
            deviceRemoval(path);
            continue;
        }
        // Arrived while the system slept: it is new already.
        if (!std::exchange(slot.asleep, false))
            continue;
        if (!sameControllerAfterSleep(slot)) {
            // The arrival takes this slot or one freed before it: the loop never meets it.
            deviceRemoval(path);
            deviceArrival(path, address);
            continue;
        }
        if (slot.state == WZ_STATE_OPEN)
            slot.handle = backend().open(path);
    }
}

bool UsbDevTable::sameControllerAfterSleep(const UsbDevSlot &slot) {
    return namesOneController(slot.identity) && backend().identity(slot.path) == slot.identity;
}

void UsbDevTable::prepareForSleep(bool sleeping) {
    if (!connected())
        return;
    if (sleeping) {
        powerBroadcast(kPowerQuerySuspend);
        powerBroadcast(kPowerSuspend);
        return;
    }
    // Controllers present after the sleep announce nothing; finding them here lets the resume
    // ask each whether it is the one that slept in its socket, instead of removing it outright.
    for (const PresentDevice &device : backend().presentDevices())
        deviceArrival(device.path, device.address);
    powerBroadcast(kPowerResumeSuspend);
}

// A controller no longer listed has left. One listed in its socket with another address than
// its slot's was taken out and plugged in again since the last scan, maybe swapped with another:
// it leaves and arrives anew, as the hot-plug reports would have it, and gets a new ID.
void UsbDevTable::scanPresentDevices() {
    if (!connected() || suspended_)
        return;
    const std::vector<PresentDevice> present = backend().presentDevices();
    for (int i = 0; i < slotCount_; ++i) {
        const UsbDevSlot &slot = slots_[i];
        if (slot.path.empty())
            continue;
        const auto listed =
            std::find_if(present.begin(), present.end(),
                         [&slot](const PresentDevice &device) { return device.path == slot.path; });
        if (listed == present.end() ||
            (slot.address != 0 && listed->address != 0 && listed->address != slot.address))
            deviceRemoval(std::string(slot.path));
    }
    for (const PresentDevice &device : present)
        deviceArrival(device.path, device.address);
}

void UsbDevTable::reset() {
    driverDisconnect();
    for (UsbDevSlot &slot : slots_)
        slot = UsbDevSlot{};
    slotCount_ = 0;
    nextId_ = kFirstDeviceId;
    suspended_ = false;
    backend_.reset();
    owner_ = {};
}

bool UsbDevTable::callerMayUse(bool connecting) const {
    if (owner_ == std::thread::id() || owner_ == std::this_thread::get_id())
        return true;
    return connecting && !connected();
}

} // namespace quenlo::wzusb
