// USB device refresh and the library's event callback.
#include "comm/OnUSB.h"

#include "comm/StdCommModule.h"
#include "comm/WZUSBLoader.h"
#include "model/RuntimeError.h"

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

int32_t RefreshUSBState(int position) {
    UsbState &s = usb();
    s.count = 0;
    s.enumeration.clear();
    ResetUSBObj();
    WZ_EnumDevices();
    model::CheckSubscript(position, 1, 8);
    const auto obj = USBobj(position);
    obj->setIO_Error(static_cast<short>(s.lastEvent));
    return obj->State();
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
        s.enumeration.push_back({id, param});
        // The objects have room for eight devices; a further one can be reached by no
        // position, so it is left out rather than ending the enumeration.
        if (s.count >= 8)
            return 0;
        const short k = static_cast<short>(s.count + 1);
        const auto obj = USBobj(k);
        obj->setDescriptor(id);
        obj->setState(param);
        s.count = k;
    } catch (...) {
        // Nothing may unwind into the library; the device is simply not recorded.
    }
    return 0;
}

} // namespace quenlo::comm
