// The global table of axis objects (six per controller environment), their creation for a
// controller, and the clearing of every device-related object and table.
#pragma once

#include <memory>

namespace quenlo::stage {

class AxisCtlClass;

inline constexpr int kControllerEnvs = 32;
inline constexpr int kAxisSlots = 6;

// The axis objects of controller environment env + 1 (env 0-31), slot 0-5: slots 0-3 the
// single axes, 4 all axes (or UBEX-M4 group 1), 5 UBEX-M4 group 2. Indices out of range raise
// the subscript error.
std::shared_ptr<AxisCtlClass> &AxisCtlObj(int env, int slot);

// Creates the six axis objects of the controller at device-list entry devListNo and binds
// them to its interface object. The entry must name a controller with an environment.
void CreateAxisCtlObjects(int devListNo);

// Releases the axis objects of controller environment env + 1.
void ReleaseAxisCtlObjects(int env);

// Releases every driver and axis object, clears the stage-window flags, and empties the
// execution procedure and the controller step table.
void ClearDeviceObjects();

} // namespace quenlo::stage
