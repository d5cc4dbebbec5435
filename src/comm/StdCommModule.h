// The program's interface objects: one per RS-232C port, GPIB address and USB position,
// their lookup by interface kind and number, the serial controls they use, and the flags of
// the ports a terminal window holds.
#pragma once

#include "comm/GPIBClass.h"
#include "comm/RS232CClass.h"
#include "comm/USBClass.h"

#include <array>
#include <cstdint>
#include <memory>

namespace quenlo::platform {
class CommControl;
}

namespace quenlo::comm {

// The main window's eight serial controls; element i-1 serves serial port i.
using CommControlArray = std::array<std::shared_ptr<platform::CommControl>, 8>;

// The tables. An element is created with its defaults the first time it is touched and lives
// until exit. A number outside the table raises the subscript error.
std::shared_ptr<RS232CClass> RSobj(int port);   // 1-8
std::shared_ptr<GPIBClass> GPobj(int address);  // 0-30
std::shared_ptr<USBClass> USBobj(int position); // 1-8

// Numbers every object after its place in its table and clears the port-busy flags and the
// terminal table. Existing objects keep their other settings.
void InitCommObj();

// Remembers the serial controls.
void SetCommControlArray(const CommControlArray &controls);
// The control of serial port i (1-8) as the last SetCommControlArray gave it; may be empty.
std::shared_ptr<platform::CommControl> CommControlTable(int i);

// Binds RS-232C object i to control i-1 and copies into each control whose port is closed
// the settings of its object.
void InitRS232CControls(const CommControlArray &controls);

// Kind 1 RS-232C port, 2 GPIB address, 3 USB position; any other kind gives no object.
// A number outside the kind's table raises the subscript error.
std::shared_ptr<CommObject> GetCommObj(int kind, int number);
// The same, but no object (instead of the error) for a number outside the kind's table, as a
// port number read from a file may be.
std::shared_ptr<CommObject> FindCommObj(int kind, int number);

// Every device in use takes its connection state from the port it names: 1 while that port
// is open, else 0 (also for a device without a usable port). After tests open and close
// ports, devices sharing one never disagree.
void SetDevStatesFromPorts();

// True while a terminal window uses the port. A number outside the table raises the
// subscript error.
bool &RSTermBusy(int port);      // 1-8
bool &GPTermBusy(int address);   // 0-30
bool &USBTermBusy(int position); // 1-8
// True when any port-busy flag is set: RS-232C ports, then GPIB addresses, then USB positions.
bool IsAnyPortBusy();

// The terminal windows' table: entries 0-46, 0 for a free entry.
int32_t &TerminalTable(int i);
constexpr int kTerminalTableSize = 47;

} // namespace quenlo::comm
