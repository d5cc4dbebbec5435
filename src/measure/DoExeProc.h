// The Prepare and After positions of a program-instructed run, the readying of the stepped
// controllers before the first cycle and their return to where they started between cycles.
#pragma once

namespace quenlo::measure {

// Serves execution position Pos (1 Prepare, 3 After measure); false after a failure, which
// it has reported.
bool DoExeProc(int Pos);
// A controller entry of those positions: each connected axis (in nesting order) to its
// origin when the run asks so, then one pitch. 0, or -2 on a failure.
int MoveStartPos(int DevNo, int Env);
// The same for a controller whose axes move together.
int MoveStartPosAll(int DevNo, int Env);
// Waits for every controller of the step table and records where each axis starts.
bool ReadyMeasDevice();
// Moves every controller of the step table back to where its axes started.
bool ReturnIniPos();

} // namespace quenlo::measure
