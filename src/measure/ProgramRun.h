// The program-instructed run as the main window's START and STOP buttons drive it: the
// automatic mode (repeat count, Prepare and After positions) and the manual mode (one pass
// per START, the output open until STOP).
#pragma once

namespace quenlo::measure {

// START: runs the whole sequence inside the call, keeping the user interface live. True when
// the run completed (or STOP ended it); false after a failure, which it has reported.
bool StartProgramRun();

// STOP: the run ends at its next step, the stage and the read under way stop at once. In the
// manual mode the output is closed (after the run under way, when there is one).
void StopProgramRun();

// True while StartProgramRun is under way.
bool ProgramRunActive();

} // namespace quenlo::measure
