// Devices and a spreadsheet-instructed plan for the plan's tests.
#pragma once

#include "model/DevListClass.h"
#include "model/Plan.h"

namespace quenlo::testing {

// Device n, connected or not, with environment entry env.
inline void planDevice(int n, short env, bool connected) {
    model::DeviceList().setEnable(n, true);
    model::DeviceList().setDev_Env(n, env);
    model::DeviceList().setDev_State(n, connected ? 1 : 0);
}

// A plan that passes every check: two connected columns and one connected tool.
inline void readyPlan() {
    planDevice(1, 1, true);
    planDevice(2, 1, true);
    model::PlanRecord &p = model::Plan();
    p.InstructionFileName = "/data/inst.xlsx";
    p.AxesCount = 2;
    p.Axis[0] = {1, 1, 1};
    p.Axis[1] = {1, 1, 2};
    p.MTsCount = 1;
    p.MT[0] = {2, 1};
}

} // namespace quenlo::testing
