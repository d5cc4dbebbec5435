// Controller stepping: one step of a controller over its grid of points per pass, one axis at
// a time or all axes together, with the trigger and I/O outputs after each step.
#pragma once

#include <array>

namespace quenlo::measure {

// Step results of a controller.
inline constexpr int kStepDone = -1;   // the sequence is complete, the axes are back at start
inline constexpr int kStepFailed = -2; // an axis operation or the speeds failed

// One step of controller DevNo (environment Env), axes one at a time in their nesting order:
// 0 or more after a step, kStepDone or kStepFailed.
int CtlStep(int DevNo, int Env);
// The same with all connected axes moving together.
int CtlStepAll(int DevNo, int Env);

// One step of Axis: its absolute pitch as a whole number, -1 when the axis is not connected,
// kStepFailed on a failure.
int MoveAxisStep(int Axis, int Env);
// The end of the axis's sweep: back to its start, or reversed where it stands.
bool ReturnAxisStart(int Axis, int Env);
int MoveAllAxisStep(int Env);
bool ReturnAllAxisStart(int Env);

// Pitch forward, or its opposite taken in decimal arithmetic.
double SignedPitch(double Pitch, bool forward);
// True for the controllers whose axes move in two groups of two (type codes 52 and 53).
bool IsTwoGroupController(int Env);
// Moves the axes of controller environment Env together by the four amounts: all at once on
// the all-axes object, or on a two-group controller per group, a group with one connected
// axis through that axis alone. False when a move failed.
bool MoveAxesTogether(int Env, const std::array<double, 4> &amount);

} // namespace quenlo::measure
