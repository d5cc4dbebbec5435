// The command-line switches of this run.
#include "model/StartSwitches.h"

namespace quenlo::model {

namespace {
bool bSwitch = false;
}

bool BSwitch() {
    return bSwitch;
}
void setBSwitch(bool on) {
    bSwitch = on;
}

} // namespace quenlo::model
