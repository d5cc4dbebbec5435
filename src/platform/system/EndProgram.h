// Ending the program at once (the main window closing, even in the middle of a run): what
// must reach the disk is flushed, then the process ends without unwinding the waits that
// are still on the stack.
#pragma once

#include <functional>

namespace quenlo::platform {

// A step that must run before the process ends (flush and close an open result file,
// release the single-instance lock). Steps run in the order added; the returned number
// removes the step again.
int addEndStep(std::function<void()> step);
void removeEndStep(int id);

// Runs the end steps, then ends the process with `exitCode`. With an ender installed (tests)
// the steps run and the ender is called instead of ending the process.
void endProgram(int exitCode = 0);

// Replaces the final act of endProgram(); an empty function restores ending the process.
void setProgramEnder(std::function<void(int exitCode)> ender);

} // namespace quenlo::platform
