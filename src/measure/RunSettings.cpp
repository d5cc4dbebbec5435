// The program's measurement settings.
#include "measure/RunSettings.h"

namespace quenlo::measure {

// Holds one settings object, built on first use, and resets all of it in place except KeisokuType.
RunSettings &RunSet() {
    static RunSettings settings;
    return settings;
}

void ResetRunSettings() {
    const short kind = RunSet().KeisokuType;
    RunSet() = RunSettings{};
    RunSet().KeisokuType = kind;
}

} // namespace quenlo::measure
