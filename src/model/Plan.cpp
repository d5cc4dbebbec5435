// The plan and its maintenance.
#include "model/Plan.h"

#include "model/DevListClass.h"

namespace quenlo::model {

namespace {

// The -1 test comes first, so the device list is not asked about an absent device, which counts as
// not connected.
bool devConnected(short devIx) {
    return devIx != -1 && DeviceList().Dev_State(devIx) == 1;
}

} // namespace

PlanRecord &Plan() {
    static PlanRecord plan;
    return plan;
}

bool &PlanDispErrFlg() {
    static bool flag = kClearedDispErrFlg;
    return flag;
}

bool &PlanInstStartMsgFlg() {
    static bool flag = kClearedInstStartMsgFlg;
    return flag;
}

void ResetPlan() {
    Plan() = PlanRecord{};
    PlanDispErrFlg() = kClearedDispErrFlg;
    PlanInstStartMsgFlg() = kClearedInstStartMsgFlg;
}

// Call this after the list has closed the gap, because Dev_Env is read at the lowered number. With
// n = 2, a reference to device 3 becomes 2 and takes entry 2's environment, while 1 and -1 stay as
// they are.
void RenumberPlanDevice(short &n) {
    PlanRecord &p = Plan();
    const DevListClass &list = DeviceList();
    for (int i = 0; i < p.MTsCount && i < PlanRecord::kTools; ++i) {
        if (p.MT[i].DevIx > n) {
            --p.MT[i].DevIx;
            p.MT[i].EnvIx = list.Dev_Env(p.MT[i].DevIx);
        }
    }
    for (int i = 0; i < p.AxesCount && i < PlanRecord::kColumns; ++i) {
        if (p.Axis[i].DevIx > n) {
            --p.Axis[i].DevIx;
            p.Axis[i].EnvIx = list.Dev_Env(p.Axis[i].DevIx);
        }
    }
    if (p.MarkDevice > n)
        --p.MarkDevice;
}

bool CheckPlanDevState() {
    const PlanRecord &p = Plan();
    for (int i = 0; i < p.AxesCount && i < PlanRecord::kColumns; ++i)
        if (!devConnected(p.Axis[i].DevIx))
            return false;
    for (int i = 0; i < p.MTsCount && i < PlanRecord::kTools; ++i)
        if (!devConnected(p.MT[i].DevIx))
            return false;
    // The mark device counts only in step mode. Its -1 means none is used, so it is excluded here
    // before devConnected would report it as unconnected.
    if (p.Type == 2 && p.MarkDevice != -1 && !devConnected(p.MarkDevice))
        return false;
    return true;
}

} // namespace quenlo::model
