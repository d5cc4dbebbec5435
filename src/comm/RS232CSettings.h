// Copying the serial settings between the RS-232C objects and the serial controls.
#pragma once

namespace quenlo::platform {
class CommControl;
}

namespace quenlo::comm {
class RS232CClass;
}

namespace quenlo::comm::RS232CSettings {

// The control takes the object's serial settings (not its port number). False when it refused the
// settings text, which it then leaves as it was; any other value it refuses raises its error.
bool CopyToControl(const RS232CClass &obj, platform::CommControl &control);

// For each port 1-8 whose object is not open: the control gets the object's port number and
// serial settings. A settings text the control refuses (a damaged settings file) is replaced
// by the default in both, and one warning names every port so repaired; any other value the
// control refuses raises its error to the caller.
void SetMSComm();

// The other way: every RS-232C object, open or not, takes the port number and serial settings
// of its control through its own setters (a value a setter refuses is dropped).
void GetMSComm();

} // namespace quenlo::comm::RS232CSettings
