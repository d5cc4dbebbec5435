// The library's state: the table of controllers with their IDs, handles and state words, the
// caller's callback, and what the exports and the hidden notification object do with them.
#pragma once

#include "UsbBackend.h"
#include "wzusb.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace quenlo::wzusb {

class UsbNotifyWindow;

constexpr int kMaxSlots = 127;
constexpr uint32_t kFirstDeviceId = 2000;
constexpr uint32_t kSuspendBits = 0xC0000000u;
constexpr size_t kMaxPathLength = 255;

// Transfer results in the system's error numbers, which decide the event a failure raises.
enum TransferStatus : uint32_t {
    kStatusSuccess = 0,
    kStatusInvalidHandle = 6,
    kStatusGenFailure = 31,
    kStatusTimeout = 121,
    kStatusAborted = 995,
    kStatusDeviceNotConnected = 1167,
};

enum PowerEvent : int32_t {
    kPowerQuerySuspend = 0,
    kPowerSuspend = 4,
    kPowerResumeSuspend = 7,
};

// What reaches the hidden notification object, and is handled on the connecting thread.
struct NotifyMessage {
    enum Kind : uint32_t {
        WriteReport = 0x1400,
        ReadReport = 0x1401,
        DeviceArrival,
        DeviceRemoveComplete,
        PowerBroadcast,
    };
    Kind kind;
    int32_t code = 0;     // reports: event code; power: the power event
    uint32_t idLow16 = 0; // reports: the device ID's low 16 bits
    std::string path;     // arrival and removal
};

struct UsbDevSlot {
    uint32_t id = 0;
    std::unique_ptr<UsbHandle> handle;
    uint32_t state = 0;
    std::string path;
    int address = 0;      // the bus address it was listed with; 0 not known
    std::string identity; // what the device reported of itself; empty until asked
    bool asleep = false;  // in the table when the system began to sleep, not yet woken
};

class UsbDevTable {
public:
    static UsbDevTable &instance();

    int32_t driverConnect(WZ_Callback callback);
    int32_t driverDisconnect();
    int32_t enumDevices();
    int32_t open(int32_t id);
    int32_t close(int32_t id);
    int32_t input(int32_t id, void *buffer, int32_t length, int32_t param);
    int32_t output(int32_t id, const void *data, int32_t length, int32_t param);
    int32_t outputPart(int32_t id, const void *data, int32_t length, int32_t param);
    int32_t deviceIdentity(int32_t id, char *buffer, int32_t length);

    // Runs on the connecting thread for everything posted to the hidden object.
    void UsbNotifyWndProc(const NotifyMessage &message);
    // The session manager's sleep signal: going to sleep, or awake again.
    void prepareForSleep(bool sleeping);
    // Without hot-plug: compares the present controllers with the table.
    void scanPresentDevices();

    bool connected() const { return window_ != nullptr; }
    // Whether the calling thread may use the exports: the thread that connected, or any
    // thread before the first connection (and a new connection once disconnected).
    bool callerMayUse(bool connecting) const;
    // Back to the just-loaded state: disconnected, empty table, next ID 2000.
    void reset();

private:
    UsbDevTable() = default;
    UsbBackend &backend();
    UsbDevSlot *findSlot(int32_t id);
    // One OUT transfer of the caller's bytes: the slot (null when refused, which is reported),
    // the backend's result and the bytes the device took.
    struct OutTransfer {
        UsbDevSlot *slot = nullptr;
        int error = 0;
        int transferred = 0;
    };
    OutTransfer transferOut(int32_t id, const void *data, int32_t length, int32_t param);
    void fillSlot(UsbDevSlot &slot, const std::string &path, int address);
    void notify(int32_t event, int32_t id, int32_t param);
    void post(NotifyMessage message);
    void deliver(uint64_t generation, const NotifyMessage &message);
    void report(NotifyMessage::Kind kind, TransferStatus status, uint32_t id);
    // address: the bus address a listing found it with (0: a report, which gives none).
    void deviceArrival(const std::string &path, int address = 0);
    void deviceRemoval(const std::string &path);
    void powerBroadcast(int32_t event);
    void resumeSlots();
    bool sameControllerAfterSleep(const UsbDevSlot &slot);
    // Hot-plug reports to the hidden object, or the periodic scan where there are none.
    void watchDevices();
    void stopNotifications();

    std::array<UsbDevSlot, kMaxSlots> slots_;
    int slotCount_ = 0;
    uint32_t nextId_ = kFirstDeviceId;
    WZ_Callback callback_ = nullptr;
    UsbNotifyWindow *window_ = nullptr;
    uint64_t generation_ = 0; // a message posted under an older connection is dropped
    bool suspended_ = false;
    std::unique_ptr<UsbBackend> backend_;
    std::thread::id owner_; // the thread that connected last

    friend class UsbNotifyWindow;
};

} // namespace quenlo::wzusb
