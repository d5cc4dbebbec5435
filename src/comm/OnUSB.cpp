// USB device refresh and the library's event callback.
#include "comm/OnUSB.h"

#include "comm/StdCommModule.h"
#include "comm/WZUSBLoader.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quenlo::comm {

namespace {

struct Reported {
    int32_t id;
    int32_t state;
};

// A device as the library names it (its ID) and as it names itself.
struct Device {
    int32_t id = 0;
    USBDeviceIdentity identity;
};

// Whether two identities show one controller, two, or cannot tell: only serial numbers tell
// controllers of one model apart, and a controller whose model is not known shows nothing.
enum class Sameness { Same, Other, Unknown };

Sameness compare(const USBDeviceIdentity &a, const USBDeviceIdentity &b) {
    if (!a.known() || !b.known())
        return Sameness::Unknown;
    if (a.model != b.model)
        return Sameness::Other;
    if (!a.unique() || !b.unique())
        return Sameness::Unknown;
    return a.serial == b.serial ? Sameness::Same : Sameness::Other;
}

struct UsbState {
    int32_t lastEvent = 0;
    short count = 0;
    // Every device of the current enumeration, also those past the eighth position.
    std::vector<Reported> enumeration;
    // The device ID each position holds (0: none). A device keeps its position for as long as
    // the enumerations report it, so a controller unplugged or opened elsewhere never moves
    // another one to a different position, and a write to a position reaches its own
    // controller or none.
    std::array<int32_t, 8> positions{};
    // What the device each position holds, or held last, reports of itself: a controller
    // with a serial number plugged in again finds its own position by it.
    std::array<USBDeviceIdentity, 8> held;
    // The device each position was last opened on, or tried to be (ID 0: none yet).
    std::array<Device, 8> connected;
    // Why the last open ClaimUSBPosition refused was refused.
    QString refusal;
};

UsbState &usb() {
    static UsbState s;
    return s;
}

} // namespace

int32_t LastUSBEvent() {
    return usb().lastEvent;
}
short USBObjCount() {
    return usb().count;
}

void ResetUSBObj() {
    for (int p = 1; p <= 8; ++p) {
        const auto obj = USBobj(p);
        obj->setState(0);
        obj->setDescriptor(0);
        obj->setIO_Error(0);
    }
}

namespace {

bool reported(const UsbState &s, int32_t id) {
    return std::any_of(s.enumeration.begin(), s.enumeration.end(),
                       [id](const Reported &r) { return r.id == id; });
}

// The free position a device takes that has none of its own: the first, in the library's
// order. A controller without a serial number first takes one last held by a controller of its
// model without one, which it may be: a position it took from a controller with a serial number
// would send that one, when it comes back, to another row's position.
std::optional<size_t> freePosition(const UsbState &s, const USBDeviceIdentity &identity) {
    std::optional<size_t> first;
    for (size_t i = 0; i < s.positions.size(); ++i) {
        if (s.positions[i] != 0)
            continue;
        const USBDeviceIdentity &held = s.held[i];
        if (identity.known() && !identity.unique() && !held.unique() &&
            held.model == identity.model)
            return i;
        if (!first)
            first = i;
    }
    return first;
}

// Positions of devices no longer reported become free. A device new to the enumeration takes
// back the free position it held before, known by its serial number, so that controllers
// plugged in again in another order do not take each other's positions; any other takes a free
// position (freePosition). The first enumeration thus fills positions 1 to k in the library's
// order.
void placeReportedDevices(UsbState &s) {
    for (int32_t &id : s.positions)
        if (id != 0 && !reported(s, id))
            id = 0;
    std::vector<Device> newcomers;
    for (const Reported &r : s.enumeration)
        if (std::find(s.positions.begin(), s.positions.end(), r.id) == s.positions.end())
            newcomers.push_back({r.id, WZDeviceIdentity(r.id)});
    for (Device &d : newcomers) {
        for (size_t i = 0; i < s.positions.size() && d.identity.unique(); ++i) {
            if (s.positions[i] == 0 && compare(s.held[i], d.identity) == Sameness::Same) {
                s.positions[i] = d.id;
                d.id = 0;
                break;
            }
        }
    }
    for (const Device &d : newcomers) {
        if (d.id == 0)
            continue;
        // The objects have room for eight devices; a further one can be reached by no
        // position.
        if (const std::optional<size_t> free = freePosition(s, d.identity)) {
            s.positions[*free] = d.id;
            s.held[*free] = d.identity;
        }
    }
    s.count = 0;
    for (int p = 1; p <= 8; ++p) {
        const int32_t id = s.positions[p - 1];
        if (id == 0)
            continue;
        const auto obj = USBobj(p);
        obj->setDescriptor(id);
        obj->setState(USBDeviceStateById(id).value_or(0));
        ++s.count;
    }
}

} // namespace

int32_t RefreshUSBState(int position) {
    UsbState &s = usb();
    s.count = 0;
    s.enumeration.clear();
    ResetUSBObj();
    WZ_EnumDevices();
    placeReportedDevices(s);
    model::CheckSubscript(position, 1, 8);
    const auto obj = USBobj(position);
    obj->setIO_Error(static_cast<short>(s.lastEvent));
    return obj->State();
}

void ForgetUSBPositions() {
    UsbState &s = usb();
    s.positions.fill(0);
    s.held.fill({});
    s.connected.fill({});
    s.refusal.clear();
}

bool ClaimUSBPosition(int position) {
    model::CheckSubscript(position, 1, 8);
    UsbState &s = usb();
    const auto i = static_cast<size_t>(position - 1);
    const int32_t id = s.positions[i];
    // Nothing there: the open fails by itself, and the position still waits for its device.
    if (id == 0)
        return true;
    Device &connected = s.connected[i];
    // The library gives a device plugged in again a new ID: only what the device reports of
    // itself can show that it is the same one, and where it shows neither, nothing is taken
    // for granted.
    if (connected.id != 0 && connected.id != id) {
        switch (compare(connected.identity, s.held[i])) {
        case Sameness::Same:
            break;
        case Sameness::Other:
            s.refusal = model::jpOrEn(
                "このUSB位置には別のコントローラが接続されています。再度接続を行って下さい。",
                "Another controller is now at this USB position. Connect it again.");
            connected = {};
            return false;
        case Sameness::Unknown:
            s.refusal = model::jpOrEn(
                "このUSB位置のコントローラが、この行で接続していたものと同じか判別できません。"
                "再度接続を行って下さい。",
                "Quenlo cannot tell whether the controller now at this USB position is the one "
                "this row was connected to. Connect it again.");
            connected = {};
            return false;
        }
    }
    connected = {id, s.held[i]};
    return true;
}

QString USBPositionRefusalText() {
    return usb().refusal;
}

std::optional<int32_t> USBDeviceStateById(int32_t id) {
    for (const Reported &r : usb().enumeration)
        if (r.id == id)
            return r.state;
    return std::nullopt;
}

int32_t OnUSBEvent(int32_t event, int32_t id, int32_t param) noexcept {
    UsbState &s = usb();
    s.lastEvent = event;
    if (event != WZ_EVENT_ENUM_DEVICE)
        return 0;
    try {
        // The positions are placed once the enumeration is complete.
        s.enumeration.push_back({id, param});
    } catch (...) {
        // Nothing may unwind into the library; the device is simply not recorded.
    }
    return 0;
}

} // namespace quenlo::comm
