// The global table of axis objects and the clearing of the device-related tables.
#include "stage/StageObjects.h"

#include "comm/LastWrites.h"
#include "comm/StdCommModule.h"
#include "model/ControllerTypes.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/ExeProc.h"
#include "model/RuntimeError.h"
#include "stage/AxisCtlClass.h"
#include "stage/DriverTable.h"

#include <array>
#include <vector>

namespace quenlo::stage {

namespace {

std::array<std::array<std::shared_ptr<AxisCtlClass>, kAxisSlots>, kControllerEnvs> gAxisObjects;

struct SlotBinding {
    int axis;  // AxisNo while the settings are copied
    int group; // GrpNo
    int finalAxis;
};

// Slots 0-3 address one axis each, 4 and 5 all axes; the all-axes objects copy the settings
// of axis 1 and 3 before they turn to axis 0. On the four-axis UBEX models the single axes
// are the two axes of group 1, then of group 2.
constexpr SlotBinding kSlots[kAxisSlots] = {
    {1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 1, 4}, {1, 1, 0}, {3, 2, 0},
};
constexpr SlotBinding kUbexM4Slots[4] = {{1, 1, 1}, {2, 1, 2}, {1, 2, 1}, {2, 2, 2}};

} // namespace

std::shared_ptr<AxisCtlClass> &AxisCtlObj(int env, int slot) {
    model::CheckSubscript(env, 1, kControllerEnvs);
    model::CheckSubscript(slot, 0, kAxisSlots - 1);
    return gAxisObjects[env - 1][slot];
}

void CreateAxisCtlObjects(int devListNo) {
    const model::DevListClass &list = model::DeviceList();
    const int env = list.Dev_Env(devListNo);
    const int type = list.Dev_Vell(devListNo);
    const bool ubexM4 = model::isGroupedType(type);
    for (int slot = 0; slot < kAxisSlots; ++slot) {
        const SlotBinding b = (ubexM4 && slot < 4) ? kUbexM4Slots[slot] : kSlots[slot];
        auto obj = std::make_shared<AxisCtlClass>();
        obj->setAxisNo(b.axis);
        obj->setGrpNo(b.group);
        obj->setIOobj(nullptr);
        obj->setFormObj(nullptr);
        obj->setDevListNo(devListNo);
        obj->setAxisNo(b.finalAxis);
        AxisCtlObj(env, slot) = std::move(obj);
    }
    // A port number from a file may lie outside its interface's table: no port then.
    const std::shared_ptr<comm::CommObject> io =
        comm::FindCommObj(list.Dev_IF(devListNo), list.Dev_No(devListNo));
    for (int slot = 0; slot < kAxisSlots; ++slot)
        AxisCtlObj(env, slot)->setIOobj(io);
}

void ReleaseAxisCtlObjects(int env) {
    for (int slot = 0; slot < kAxisSlots; ++slot)
        AxisCtlObj(env, slot).reset();
}

void CreateControllerObj(int devListNo) {
    const model::DevListClass &list = model::DeviceList();
    if (list.Dev_kind(devListNo) != 1)
        return;
    const int env = list.Dev_Env(devListNo);
    if (env < 1 || env > kControllerEnvs)
        return;
    if (!createControllerDriver(env, list.Dev_Vell(devListNo),
                                model::EnvController().AnsMode(env))) {
        CtlObj().release(env);
        ReleaseAxisCtlObjects(env);
        return;
    }
    CreateAxisCtlObjects(devListNo);
}

void StopEveryController() {
    // One deadline for every stop, however many lines hold theirs back.
    constexpr int kDeadlineMs = 3000;
    comm::LastWrites stops;
    const model::DevListClass &list = model::DeviceList();
    for (int n = 1; n <= model::DevListClass::kCount; ++n) {
        if (list.Dev_kind(n) != 1 || list.Dev_State(n) != 1)
            continue;
        const int env = list.Dev_Env(n);
        if (env < 1 || env > kControllerEnvs)
            continue;
        const int type = list.Dev_Vell(n);
        // The all-axes objects stop the whole controller (the four-axis UBEX: one per group);
        // the two-axis UBEX models stop one axis at a time.
        std::vector<int> stopping = {4};
        if (model::isGroupedType(type))
            stopping = {4, 5};
        else if (model::IsUbexType(type))
            stopping = {0, 1};
        for (const int slot : stopping)
            if (const std::shared_ptr<AxisCtlClass> &axis = AxisCtlObj(env, slot))
                axis->StopNow(stops);
    }
    stops.writeWithin(kDeadlineMs);
}

void ClearDeviceObjects() {
    CtlObj().clear();
    for (int env = 1; env <= kControllerEnvs; ++env) {
        ReleaseAxisCtlObjects(env);
        model::StageFormOpen(env) = false;
    }
    model::Del_ExeProc(0, 0);
    model::Del_VellTbl(0, 0);
}

} // namespace quenlo::stage
