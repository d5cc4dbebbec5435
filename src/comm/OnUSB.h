// The USB objects filled from the USB library: a refresh has the library report its devices
// through its event callback and places each in its USB position.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace quenlo::comm {

// The code of the most recent event the library reported; 0 until the first, never cleared.
int32_t LastUSBEvent();
// How many USB positions hold a device after the current enumeration.
short USBObjCount();

// Clears State, Descriptor and IO_Error of the eight USB objects.
void ResetUSBObj();

// Re-enumerates the library's devices into the USB objects: a device keeps its position while
// it is reported; a device new to the enumeration takes back the free position it held before
// (known by its serial number), else the first free position in the library's order, where one
// without a serial number prefers a position last held by one of its model without one (the
// first enumeration fills positions 1 to k). Returns the state of the
// device at `position` (0 closed or absent, 1 open). The position's IO_Error becomes the last event
// code. A position outside 1-8 raises the subscript error after the enumeration.
int32_t RefreshUSBState(int position);

// Frees every USB position and forgets which device each held and was opened on: the next
// refresh places the devices in the library's order. A new connection of the library starts
// so, since its device IDs may start again.
void ForgetUSBPositions();

// Called by the open of `position` after its refresh. A position opened before reaches only
// the device it was opened on: when the device there now cannot be shown to be that one (a
// controller replaced or plugged in where another was, or one that gives no serial number, as
// two of one model can change sockets unseen), the open is refused once and the position
// forgets its device, so the operator's next open connects the one now there. Otherwise the
// position is taken to be opened on its present device. A position outside 1-8 raises the
// subscript error.
bool ClaimUSBPosition(int position);
// Why the last open ClaimUSBPosition refused was refused, in the program's language: another
// controller is there (its model or serial number differs), or the program cannot tell.
QString USBPositionRefusalText();

// The state word the last enumeration reported for the library's device `id`; none when it
// did not report that device. Devices past the eighth position count as well.
std::optional<int32_t> USBDeviceStateById(int32_t id);

// The callback handed to WZ_DriverConnect: records the devices an enumeration reports and the
// last event. Always returns 0 and never throws: the library calls it from C.
int32_t OnUSBEvent(int32_t event, int32_t id, int32_t param) noexcept;

} // namespace quenlo::comm
