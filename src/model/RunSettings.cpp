// The program's measurement settings.
#include "model/RunSettings.h"

namespace quenlo::model {

RunSettings &RunSet() {
    static RunSettings settings;
    return settings;
}

RunSettings ClearedRunSettings() {
    RunSettings cleared;
    // Copied before ResetRunSettings overwrites the set; otherwise the measurement kind would fall
    // back to 0.
    cleared.KeisokuType = RunSet().KeisokuType;
    return cleared;
}

void ResetRunSettings() {
    RunSet() = ClearedRunSettings();
}

} // namespace quenlo::model
