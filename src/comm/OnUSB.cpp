// USB device refresh and the library's event callback.
#include "comm/OnUSB.h"

#include "comm/StdCommModule.h"
#include "comm/WZUSBLoader.h"
#include "model/RuntimeError.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quenlo::comm {

namespace {

struct Reported {
    int32_t id;
    int32_t state;
};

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

// Positions of devices no longer reported become free; a device new to the enumeration takes
// the first free position, in the library's order. The first enumeration thus fills
// positions 1 to k in that order.
void placeReportedDevices(UsbState &s) {
    for (int32_t &id : s.positions)
        if (id != 0 && !reported(s, id))
            id = 0;
    for (const Reported &r : s.enumeration) {
        if (std::find(s.positions.begin(), s.positions.end(), r.id) != s.positions.end())
            continue;
        const auto free = std::find(s.positions.begin(), s.positions.end(), 0);
        // The objects have room for eight devices; a further one can be reached by no
        // position.
        if (free == s.positions.end())
            continue;
        *free = r.id;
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
    usb().positions.fill(0);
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
