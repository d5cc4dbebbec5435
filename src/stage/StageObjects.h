// The global table of axis objects (six per controller environment), their creation for a
// controller, and the clearing of every device-related object and table.
#pragma once

#include <memory>

namespace quenlo::stage {

class AxisCtlClass;

inline constexpr int kControllerEnvs = 32;
inline constexpr int kAxisSlots = 6;

// The axis objects of controller environment env (1-32, a controller's Dev_Env, as CtlObj
// takes it), slot 0-5: slots 0-3 the single axes, 4 all axes (or UBEX-M4 group 1), 5 UBEX-M4
// group 2. Indices out of range raise the subscript error.
std::shared_ptr<AxisCtlClass> &AxisCtlObj(int env, int slot);

// Creates the six axis objects of the controller at device-list entry devListNo and binds
// them to its interface object (none for a port outside its interface's table). The entry
// must name a controller with an environment.
void CreateAxisCtlObjects(int devListNo);

// Releases the six axis objects of controller environment env (1-32).
void ReleaseAxisCtlObjects(int env);

// Gives the controller at device-list entry devListNo a new driver (by its type code) and six
// new axis objects bound to its port, replacing the ones it had. A controller whose code has
// no driver class gets no objects at all: its old ones are released, so nothing drives it
// with another model's commands. Entries of other kinds, or without an environment, are left
// alone.
void CreateControllerObj(int devListNo);

// Sends the stop command to every connected controller of the device list, for a program
// that ends at once: every command is written whole, even into an exchange under way, all
// lines at once, so a free line's stop leaves at once whatever the others do; one deadline of
// 3 seconds bounds them all, and what a held line has not let out by then is dropped. Nothing
// waits for a decelerating controller to stand still.
void StopEveryController();

// Releases every driver and axis object, clears the stage-window flags, and empties the
// execution procedure and the controller step table.
void ClearDeviceObjects();

} // namespace quenlo::stage
