// The library's C exports. No exception leaves them: a failure inside gives the export's
// "not done" result.
#include "LibusbBackend.h"
#include "SimBackend.h"
#include "UsbDevTable.h"
#include "wzusb_sim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quenlo::wzusb {

// Stands between C callers and two singletons: the device table, which does the work of the WZ_
// calls, and the simulated bus, which the WZSim_ calls set up and query. Each WZ_ call first
// checks its thread and then runs the table's method inside guarded(); the WZSim_ calls skip the
// thread check but also run guarded. makeBackend() chooses what the devices are: a QUENLO_USB_SIM
// that is set, not empty and not exactly "0" gives the simulated bus, so "false" does too.
// Otherwise libusb is used, limited to the devices in the match list.
std::unique_ptr<UsbBackend> makeBackend() {
    const char *sim = std::getenv("QUENLO_USB_SIM");
    if (sim && *sim && std::strcmp(sim, "0") != 0)
        return std::make_unique<SimBackend>();
    return std::make_unique<LibusbBackend>(loadMatchList());
}

namespace {

// Gives the result of fn, or the failure value if fn throws. C callers have no way to handle a C++
// exception, so the catch takes every type.
template <typename Fn> int32_t guarded(int32_t failure, Fn &&fn) {
    try {
        return fn();
    } catch (...) {
        return failure;
    }
}

template <typename Fn> void guardedVoid(Fn &&fn) {
    try {
        fn();
    } catch (...) {
    }
}

UsbDevTable &table() {
    return UsbDevTable::instance();
}
SimUsbBus &bus() {
    return SimUsbBus::instance();
}

// The table and the hidden object hold no lock: a call from another thread than the one that
// connected would race with the event delivery. Builds without NDEBUG stop at once on such a
// call, where the fault is, instead of corrupting the table.
void checkThread([[maybe_unused]] const char *name, [[maybe_unused]] bool connecting = false) {
#ifndef NDEBUG
    // With NDEBUG the whole body disappears, which is why both parameters are marked maybe_unused.
    if (!table().callerMayUse(connecting)) {
        std::fprintf(stderr, "libwzusb: %s called on a thread other than the one that connected\n",
                     name);
        std::abort();
    }
#endif
}

// Constructing a std::string from a null pointer is undefined, so null becomes an empty path here.
// The exports call this inside the guarded lambda, because the copy can throw when memory runs
// out.
std::string key(const char *path) {
    return path ? std::string(path) : std::string();
}

} // namespace

} // namespace quenlo::wzusb

using namespace quenlo::wzusb;

extern "C" {

int32_t WZ_DriverConnect(void *, WZ_Callback callback) {
    checkThread("WZ_DriverConnect", true);
    // The owner window has no part on Linux: the hidden object belongs to the calling thread.
    guarded(0, [&] { return table().driverConnect(callback); });
    return 1;
}

int32_t WZ_DriverDisconnect(void) {
    checkThread("WZ_DriverDisconnect");
    guarded(0, [] { return table().driverDisconnect(); });
    return 1;
}

int32_t WZ_EnumDevices(void) {
    checkThread("WZ_EnumDevices");
    // The table's result is dropped: the caller gets 0 whether the call worked or threw.
    guarded(0, [] { return table().enumDevices(); });
    return 0;
}

int32_t WZ_Open(int32_t id) {
    checkThread("WZ_Open");
    return guarded(0, [&] { return table().open(id); });
}

int32_t WZ_Close(int32_t id) {
    checkThread("WZ_Close");
    return guarded(0, [&] { return table().close(id); });
}

int32_t WZ_Input(int32_t id, void *buffer, int32_t length, int32_t param) {
    checkThread("WZ_Input");
    return guarded(0, [&] { return table().input(id, buffer, length, param); });
}

int32_t WZ_Output(int32_t id, const void *data, int32_t length, int32_t param) {
    checkThread("WZ_Output");
    return guarded(0, [&] { return table().output(id, data, length, param); });
}

int32_t WZ_OutputPart(int32_t id, const void *data, int32_t length, int32_t param) {
    checkThread("WZ_OutputPart");
    // An exception gives a negative event code here, where WZ_Open, WZ_Close, WZ_Input and
    // WZ_Output give 0, so a caller must not test this result against 0 alone.
    return guarded(-WZ_EVENT_WRITE_FAILED,
                   [&] { return table().outputPart(id, data, length, param); });
}

int32_t WZ_DeviceIdentity(int32_t id, char *buffer, int32_t length) {
    checkThread("WZ_DeviceIdentity");
    return guarded(0, [&] { return table().deviceIdentity(id, buffer, length); });
}

void WZSim_Reset(void) {
    guardedVoid([] {
        // The table goes first: the bus reset drops the device records, and a handle released
        // after it no longer finds the record whose open count it lowers.
        table().reset();
        bus().reset();
    });
}

void WZSim_AddDevice(const char *path) {
    // The two flags are "present" and "announce". Add and Remove change the bus silently, so only
    // a new listing shows the change; Plug and Unplug also call the hotplug sink.
    guardedVoid([&] { bus().setPresent(key(path), true, false); });
}

void WZSim_RemoveDevice(const char *path) {
    guardedVoid([&] { bus().setPresent(key(path), false, false); });
}

void WZSim_Plug(const char *path) {
    guardedVoid([&] { bus().setPresent(key(path), true, true); });
}

void WZSim_Unplug(const char *path) {
    guardedVoid([&] { bus().setPresent(key(path), false, true); });
}

void WZSim_QueueReply(const char *path, const void *data, int32_t length) {
    guardedVoid([&] {
        // Null data counts as length 0, whatever length says. An empty reply still uses up one
        // write, which then gets no answer.
        bus().queueReply(key(path), static_cast<const unsigned char *>(data), data ? length : 0);
    });
}

void WZSim_SetResponder(const char *path, WZSim_Responder responder, void *context) {
    // The context is kept as a bare pointer and handed back on each call, so it must stay valid
    // for as long as the responder can run.
    guardedVoid([&] { bus().setResponder(key(path), responder, context); });
}

void WZSim_QueueInput(const char *path, const void *data, int32_t length) {
    guardedVoid([&] {
        // Unlike an empty reply, empty input is queued as a zero-length packet, which ends a read
        // with success and 0 bytes.
        bus().queueInput(key(path), static_cast<const unsigned char *>(data), data ? length : 0);
    });
}

void WZSim_FailNextRead(const char *path, int32_t error) {
    guardedVoid([&] { bus().failNext(key(path), true, error); });
}

void WZSim_FailNextWrite(const char *path, int32_t error) {
    guardedVoid([&] { bus().failNext(key(path), false, error); });
}

void WZSim_HoldWrites(const char *path, int32_t bytes) {
    // A negative count lifts the limit, 0 holds back everything, and a positive count is the room
    // left for coming writes.
    guardedVoid([&] { bus().holdWrites(key(path), bytes); });
}

void WZSim_SetOpenFails(const char *path, int32_t fails) {
    guardedVoid([&] { bus().setOpenFails(key(path), fails != 0); });
}

void WZSim_SetIdentity(const char *path, int32_t vendor, int32_t product, const char *serial) {
    // A negative vendor makes the device one that cannot be asked for its identity; a null serial
    // makes it one without a serial number.
    guardedVoid([&] { bus().setIdentity(key(path), vendor, product, serial); });
}

int32_t WZSim_Received(const char *path, void *buffer, int32_t capacity) {
    return guarded(0, [&] {
        // The result is the full number of bytes received, even when capacity is smaller, so a
        // call with a null buffer asks for the size.
        return bus().received(key(path), static_cast<unsigned char *>(buffer), capacity);
    });
}

void WZSim_ClearReceived(const char *path) {
    guardedVoid([&] { bus().clearReceived(key(path)); });
}

int32_t WZSim_LastTimeout(const char *path) {
    // Failure is -1, as for an unknown device, because 0 is a time-out that a transfer can really
    // have used.
    return guarded(-1, [&] { return bus().lastTimeout(key(path)); });
}

int32_t WZSim_OpenCount(const char *path) {
    return guarded(0, [&] { return bus().openCount(key(path)); });
}

int32_t WZSim_OpenCalls(const char *path) {
    return guarded(0, [&] { return bus().openCalls(key(path)); });
}

int32_t WZSim_WaitingReads(const char *path) {
    // Lets a test see that a read is already blocked before it queues input or removes the device.
    return guarded(0, [&] { return bus().waitingReads(key(path)); });
}

void WZSim_SetHotplug(int32_t capable) {
    guardedVoid([&] { bus().setHotplug(capable != 0); });
}

void WZSim_SetScanInterval(int32_t intervalMs) {
    guardedVoid([&] { bus().setScanInterval(intervalMs); });
}

int32_t WZSim_Listings(void) {
    return guarded(0, [] { return bus().listings(); });
}

void WZSim_SetIdleRead(int32_t ms) {
    guardedVoid([&] { bus().setIdleRead(ms); });
}

void WZSim_PowerBroadcast(int32_t event) {
    guardedVoid([&] {
        // The broadcast is delivered on the calling thread, and dropped when the table is not
        // connected.
        if (table().connected())
            table().UsbNotifyWndProc(NotifyMessage{NotifyMessage::PowerBroadcast, event, 0, {}});
    });
}

void WZSim_PrepareForSleep(int32_t sleeping) {
    guardedVoid([&] { table().prepareForSleep(sleeping != 0); });
}

} // extern "C"
