// The program-wide flags of the main window.
#include "measure/ProgramState.h"

namespace quenlo::measure {

ProgramState &ProgState() {
    static ProgramState state;
    return state;
}

} // namespace quenlo::measure
