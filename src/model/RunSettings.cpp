// The program's measurement settings.
#include "model/RunSettings.h"

namespace quenlo::model {

RunSettings &RunSet() {
    static RunSettings settings;
    return settings;
}

void ResetRunSettings() {
    const short kind = RunSet().KeisokuType;
    RunSet() = RunSettings{};
    RunSet().KeisokuType = kind;
}

} // namespace quenlo::model
