// Driver creation by type code and the global driver table.
#include "stage/DriverTable.h"

#include "model/RuntimeError.h"
#include "stage/BasicDialect.h"
#include "stage/FullDialect.h"
#include "stage/GroupPrefixedDialect.h"
#include "stage/KeshDialect.h"
#include "stage/OlderPiezoDialect.h"
#include "stage/PiezoDialect.h"
#include "stage/TarnBDialect.h"

namespace quenlo::stage {

namespace {

// Turns a numeric type code into a driver object and keeps the drivers by environment number. The
// code is looked up in the type table, the class found there is matched against kFactories, and
// the new driver gets its VellType before it is handed out. createControllerDriver also puts it in
// the table behind CtlObj, so the slot and the caller share ownership of one object.
template <typename Driver> std::shared_ptr<ControllerDriver> make() {
    return std::make_shared<Driver>();
}

struct Factory {
    model::DriverClass cls;
    std::shared_ptr<ControllerDriver> (*make)();
};

using enum model::DriverClass;

// The enumerators and the driver classes have the same names, so the template arguments need the
// stage:: prefix to mean the class. A new driver class needs a row here, because createDriver uses
// the result of makeDriver at once.
constexpr Factory kFactories[] = {
    {RiloG5, make<stage::RiloG5>}, {RiloG6, make<stage::RiloG6>}, {VellC1, make<stage::VellC1>},
    {DwelH5, make<stage::DwelH5>}, {VellD2, make<stage::VellD2>}, {VellD4, make<stage::VellD4>},
    {TarnA2, make<stage::TarnA2>}, {TarnA4, make<stage::TarnA4>}, {KeshK1, make<stage::KeshK1>},
    {UbexM2, make<stage::UbexM2>}, {UbexM4, make<stage::UbexM4>}, {VellE1, make<stage::VellE1>},
    {VellE2, make<stage::VellE2>}, {VellE3, make<stage::VellE3>}, {QuorF1, make<stage::QuorF1>},
    {QuorF2, make<stage::QuorF2>}, {QuorF3, make<stage::QuorF3>}, {TarnB2, make<stage::TarnB2>},
    {TarnB4, make<stage::TarnB4>},
};

} // namespace

std::shared_ptr<ControllerDriver> makeDriver(model::DriverClass cls) {
    for (const Factory &f : kFactories)
        if (f.cls == cls)
            return f.make();
    return nullptr;
}

std::shared_ptr<ControllerDriver> createDriver(int typeCode, bool ansMode) {
    const model::ControllerType *type = model::findControllerType(typeCode);
    if (!type)
        return nullptr;
    auto driver = makeDriver(type->driverClass);
    // One class serves several codes and its constructor sets only a starting type: VellD4 begins
    // as 24 and becomes 9 here for code 9.
    driver->setVellType(typeCode);
    // Code 5 speaks its own protocol with answers on, the DWEL-J5 protocol without.
    if (typeCode == 5)
        driver->setVellType(ansMode ? 5 : 40);
    return driver;
}

int CtlObjTable::slotOf(int env) {
    // The check must come before the index is used, as operator[] of std::array does not test it.
    // Environment 1 maps to index 0 and 32 to index 31.
    model::CheckSubscript(env, 1, kSlots);
    return env - 1;
}

std::shared_ptr<ControllerDriver> CtlObjTable::driver(int env) const {
    return slots_[slotOf(env)];
}

void CtlObjTable::setDriver(int env, std::shared_ptr<ControllerDriver> driver) {
    slots_[slotOf(env)] = std::move(driver);
}

void CtlObjTable::release(int env) {
    slots_[slotOf(env)].reset();
}

void CtlObjTable::clear() {
    for (auto &slot : slots_)
        slot.reset();
}

CtlObjTable &CtlObj() {
    // Built on the first call and kept until the program ends, so all callers share the same
    // slots.
    static CtlObjTable table;
    return table;
}

std::shared_ptr<ControllerDriver> createControllerDriver(int env, int typeCode, bool ansMode) {
    auto driver = createDriver(typeCode, ansMode);
    if (driver)
        CtlObj().setDriver(env, driver);
    return driver;
}

} // namespace quenlo::stage
