// The creation of a controller's driver by its type code, and the global table CtlObj of the
// drivers of the 32 controller environments.
#pragma once

#include "model/ControllerTypes.h"
#include "stage/ControllerDriver.h"

#include <array>
#include <memory>

namespace quenlo::stage {

// A new driver of the class the type table (model/ControllerTypes.h) names for cls.
std::shared_ptr<ControllerDriver> makeDriver(model::DriverClass cls);

// A new driver for a controller of typeCode: the class the type table gives, its VellType set
// to the type code and, for code 5, to 5 in the controller's own protocol (ansMode True)
// or 40 in the DWEL-J5 protocol (ansMode False). nullptr for a code without a class.
std::shared_ptr<ControllerDriver> createDriver(int typeCode, bool ansMode);

// The drivers of the 32 controller environments. The slot of a controller is its
// environment number Dev_Env minus 1; every member takes the environment number (1-32) and
// raises the subscript error for any other. Drivers are shared: a window or axis object that
// still holds one keeps it alive after its slot has been released.
class CtlObjTable {
public:
    static constexpr int kSlots = 32;

    // The driver of environment env; nullptr when the slot is empty.
    std::shared_ptr<ControllerDriver> driver(int env) const;
    // Stores driver in the slot of env, releasing the one that was there.
    void setDriver(int env, std::shared_ptr<ControllerDriver> driver);
    // Empties the slot of env (the controller was deleted).
    void release(int env);
    // Empties all 32 slots (the whole setup was cleared).
    void clear();

private:
    static int slotOf(int env);

    std::array<std::shared_ptr<ControllerDriver>, kSlots> slots_;
};

// The global table.
CtlObjTable &CtlObj();

// Creates the driver of the controller of environment env (createDriver) and stores it in
// CtlObj, releasing the previous one. For a code without a class nothing is created, the
// slot is left as it is and the result is nullptr. Raises the subscript error for env
// outside 1-32.
std::shared_ptr<ControllerDriver> createControllerDriver(int env, int typeCode, bool ansMode);

} // namespace quenlo::stage
