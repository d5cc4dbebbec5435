// The controller type-code table, driver creation and the global driver table.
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

template <typename Driver> std::shared_ptr<ControllerDriver> make() {
    return std::make_shared<Driver>();
}

const std::array<ControllerModel, 31> kModels = {{
    // row, model text, code, class, axes, AnsMode, "/B" only, constructor
    {0, "RILO-G52", 1, "RiloG5", 2, false, false, make<RiloG5>},
    {1, "RILO-G53", 2, "RiloG5", 2, false, false, make<RiloG5>},
    {2, "TARN/RILO-G62", 3, "RiloG6", 2, false, false, make<RiloG6>},
    {3, "TARN/VELL-C1", 5, "VellC1", 2, true, false, make<VellC1>},
    {4, "TARN/VELL-D2", 6, "VellD2", 2, true, false, make<VellD2>},
    {5, "TARN/VELL-D2X", 7, "VellD2", 2, true, false, make<VellD2>},
    {6, "VELL-D4", 24, "VellD4", 4, true, false, make<VellD4>},
    {7, "VELL-D4X", 9, "VellD4", 4, true, false, make<VellD4>},
    {8, "TARN/VELL-D4MS", 10, "VellD4", 4, true, false, make<VellD4>},
    {9, "VELL-D4XMS", 11, "VellD4", 4, true, false, make<VellD4>},
    {10, "VELL-E1", 13, "VellE1", 1, true, false, make<VellE1>},
    {11, "VELL-E2", 14, "VellE2", 2, true, false, make<VellE2>},
    {12, "VELL-E3", 12, "VellE3", 3, true, false, make<VellE3>},
    {13, "KESH-K1", 15, "KeshK1", 1, true, false, make<KeshK1>},
    {14, "UBEX-M2P", 50, "UbexM2", 2, false, false, make<UbexM2>},
    {15, "UBEX-M2Q", 51, "UbexM2", 2, false, false, make<UbexM2>},
    // The four axes of a UBEX-M4 are two groups of two.
    {16, "UBEX-M4P", 52, "UbexM4", 4, false, false, make<UbexM4>},
    {17, "UBEX-M4Q", 53, "UbexM4", 4, false, false, make<UbexM4>},
    {18, "QUOR-F1", 31, "QuorF1", 1, true, false, make<QuorF1>},
    {19, "QUOR-F2", 32, "QuorF2", 2, true, false, make<QuorF2>},
    {20, "QUOR-F3", 33, "QuorF3", 3, true, false, make<QuorF3>},
    {21, "QUOR-F0", 34, "QuorF1", 1, true, false, make<QuorF1>},
    {22, "TARN-A2", 60, "TarnA2", 2, true, false, make<TarnA2>},
    {23, "TARN-A4", 61, "TarnA4", 4, true, false, make<TarnA4>},
    {24, "TARN-B2(0.01)", 62, "TarnB2", 2, false, true, make<TarnB2>},
    {25, "TARN-B2(0.05)", 63, "TarnB2", 2, false, true, make<TarnB2>},
    {26, "TARN-B2(0.1)", 64, "TarnB2", 2, false, true, make<TarnB2>},
    {27, "TARN-B4(0.01)", 65, "TarnB4", 4, false, true, make<TarnB4>},
    {28, "TARN-B4(0.05)", 66, "TarnB4", 4, false, true, make<TarnB4>},
    {29, "TARN-B4(0.1)", 67, "TarnB4", 4, false, true, make<TarnB4>},
    // Code 4 has no row in the model list: such a controller comes only from a file.
    {-1, "DWEL-H5", 4, "DwelH5", 2, false, false, make<DwelH5>},
}};

} // namespace

const std::array<ControllerModel, 31> &controllerModels() {
    return kModels;
}

const ControllerModel *findControllerModel(int typeCode) {
    for (const ControllerModel &model : kModels)
        if (model.typeCode == typeCode)
            return &model;
    return nullptr;
}

std::shared_ptr<ControllerDriver> createDriver(int typeCode, bool ansMode) {
    const ControllerModel *model = findControllerModel(typeCode);
    if (!model)
        return nullptr;
    auto driver = model->make();
    driver->setVellType(typeCode);
    // Code 5 speaks its own protocol with answers on, the DWEL-J5 protocol without.
    if (typeCode == 5)
        driver->setVellType(ansMode ? 5 : 40);
    return driver;
}

int CtlObjTable::slotOf(int env) {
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
