// One measuring cycle of a program-instructed run: passes over the Measure position until
// every controller of the step table has completed its points, one result row per pass; and
// the small routines of the controller step table around it.
#pragma once

namespace quenlo::measure {

// Walks execution position Pos (the run passes 2). False when a device failed, a row could
// not be written or an entry's interface could not be prepared.
bool MeasCycle(int Pos);

// True when any controller of the step table is still under way (state -1).
bool IsVellStat();
void SetVellStatAll(short Value);
// The first step-table entry of device DevNo gets Value; nothing when there is none.
void SetVellStat(int DevNo, short Value);
// The state of the first step-table entry of device DevNo; 0 when there is none.
short GetVellStat(int DevNo);
// True when a controller among entries 1 to Index - 1 of the Measure position is under way.
bool IsVellBefore(int Index);
// Every controller among entries 1 to Index - 1 of the Measure position is under way again.
void SetVellBefore(int Index);

// Row (from 1) of the used-devices list, which shows positions 1, 2 and 3 one after the
// other: its position (WantPos) or its entry within the position; 0 outside the list.
int GetExeProcIndex(int Row, bool WantPos);
// The step-table entry that holds the device of list row Row; 0 when none does.
int GetVellIndex(int Row);

// Every axis of controller environment Env (0: all 32) starts its points afresh.
void ResetExeCount(int Env);

} // namespace quenlo::measure
