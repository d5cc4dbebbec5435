// The USB transport library's seven functions, bound by name from libwzusb.so on the first
// call, and its device identity and write in parts where the library has them; the program's own
// folder is searched first.
#pragma once

#include "wzusb/wzusb.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quenlo::comm {

// Each forwards to the library. When it cannot be loaded, every call answers as the library
// does for a device that is not there: 0, and no event.
int32_t WZ_DriverConnect(void *owner, WZ_Callback callback);
int32_t WZ_DriverDisconnect();
int32_t WZ_EnumDevices();
int32_t WZ_Open(int32_t id);
int32_t WZ_Close(int32_t id);
int32_t WZ_Input(int32_t id, void *buffer, int32_t length, int32_t param);
int32_t WZ_Output(int32_t id, const void *data, int32_t length, int32_t param);
// A write of at most `ms` milliseconds: the count of bytes the device took, or minus the event
// code of a failure; nothing when the library has no such write (WZ_Output is then the way).
std::optional<int32_t> WZOutputPart(int32_t id, const void *data, int32_t length, int32_t ms);
// What a controller reports of itself. Its model alone does not tell it from another
// controller of that model; only a serial number tells which controller it is.
struct USBDeviceIdentity {
    QByteArray model;  // vendor and product IDs; empty when not known
    QByteArray serial; // empty: none (an empty one is none), or its model is not known
    bool known() const { return !model.isEmpty(); }
    bool unique() const { return known() && !serial.isEmpty(); }
};
// What the library's device `id` reports of itself; not known when the library cannot say (an
// unknown ID, a controller that could not be asked, or a library without the function).
USBDeviceIdentity WZDeviceIdentity(int32_t id);

// Whether the library is bound (loading it on first use), and which file or why not.
bool WZUSBLoaded();
QString WZUSBDescription();
// Why the library is not bound, in the program's language, for the operator; "" when it is.
QString WZUSBRefusal();
// Any further symbol of the bound library (the simulated backend's controls), or null.
void *WZUSBSymbol(const char *name);

} // namespace quenlo::comm
