// The execution procedure of a program-instructed run, the controller step table, the
// stage-window flags and the routines that edit and test them.
#pragma once

#include <array>
#include <span>

namespace quenlo::model {

// One position of the execution procedure (1 Prepare, 2 Measure, 3 After measure): entries
// 1 to Exe_Cnt run in order, each a device-list number and a wait in 0.1 s.
class ExePosition {
public:
    static constexpr int kEntries = 32;

    short Exe_Cnt = 0;
    // Entries 1-32; any other number raises the subscript error.
    short &Exe_Tbl(int i);
    short Exe_Tbl(int i) const;
    short &Exe_Wait(int i);
    short Exe_Wait(int i) const;

private:
    std::array<short, kEntries> tbl_{};
    std::array<short, kEntries> wait_{};
};

// Positions 1-3; any other number raises the subscript error.
ExePosition &ExeProc(int p);

// The controller step table: Vell_Cnt entries, each a device-list number and a step-done flag
// (-1 done, 0 not yet). Entries 1-32; any other number raises the subscript error.
short &Vell_Cnt();
short &Vell_Tbl(int i);
short &Vell_Stat(int i);

// True while a stage screen of device-list entry n (1-32) is open; any other n raises.
bool &StageFormOpen(int n);

// The first subscript 1-32 whose flag is 0, or 0 when all 32 are non-zero. flags[0] holds
// subscript 1; a table that ends before the first zero raises the subscript error.
int Get_FreeFlagNo(std::span<const short> flags);

// Removes entry k of position p; p 0 means every position and k 0 every entry. A position
// outside 0-3, or an entry outside 1 to the position's count, changes nothing.
void Del_ExeProc(int p, int k);

// Removes entry k of the step table; k 0 empties it and sets every flag to s. An entry below
// 0 or above the count changes nothing.
void Del_VellTbl(int k, short s);

// Device n is leaving the device list: every device-list number above n held in the
// procedure and the step table moves down by one.
void Renum_ExeProc(int n);

// True when any stage screen is open.
bool IsAnyStageFormOpen();

// True when every device used by the procedure is connected (an empty procedure included).
bool IsExeProcConnected();

} // namespace quenlo::model
