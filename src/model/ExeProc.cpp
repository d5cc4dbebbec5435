// The execution procedure, the controller step table, the stage-window flags and the
// routines that edit and test them.
#include "model/ExeProc.h"

#include "model/DevListClass.h"
#include "model/RuntimeError.h"

#include <algorithm>

namespace quenlo::model {

namespace {

// Holds three run positions, a step table and stage-window flags in function-local statics shared
// by the whole program. Accessors return references, so callers write straight into the storage
// that the editing routines change. Subscripts are checked from 1 before being shifted to the
// array's base of 0. The counts are plain values without a range check, and they decide which
// entries get renumbered or tested for connection.
constexpr int kPositions = 3;
constexpr int kEntries = 32;

struct StepTable {
    short count = 0;
    std::array<short, kEntries> tbl{};
    std::array<short, kEntries> stat{};
};

std::array<ExePosition, kPositions> &positions() {
    static std::array<ExePosition, kPositions> table;
    return table;
}

StepTable &stepTable() {
    static StepTable table;
    return table;
}

std::array<bool, kEntries> &stageFormFlags() {
    static std::array<bool, kEntries> flags{};
    return flags;
}

void clearPosition(ExePosition &position) {
    for (int i = 1; i <= kEntries; ++i) {
        position.Exe_Tbl(i) = 0;
        position.Exe_Wait(i) = 0;
    }
    position.Exe_Cnt = 0;
}

} // namespace

short &ExePosition::Exe_Tbl(int i) {
    CheckSubscript(i, 1, kEntries);
    return tbl_[i - 1];
}

short ExePosition::Exe_Tbl(int i) const {
    CheckSubscript(i, 1, kEntries);
    return tbl_[i - 1];
}

short &ExePosition::Exe_Wait(int i) {
    CheckSubscript(i, 1, kEntries);
    return wait_[i - 1];
}

short ExePosition::Exe_Wait(int i) const {
    CheckSubscript(i, 1, kEntries);
    return wait_[i - 1];
}

ExePosition &ExeProc(int p) {
    CheckSubscript(p, 1, kPositions);
    return positions()[p - 1];
}

short &Vell_Cnt() {
    return stepTable().count;
}

short &Vell_Tbl(int i) {
    CheckSubscript(i, 1, kEntries);
    return stepTable().tbl[i - 1];
}

short &Vell_Stat(int i) {
    CheckSubscript(i, 1, kEntries);
    return stepTable().stat[i - 1];
}

bool &StageFormOpen(int n) {
    CheckSubscript(n, 1, kEntries);
    return stageFormFlags()[n - 1];
}

// The size test precedes each read, so a short table raises only when no zero comes first: ten
// non-zero flags raise at 11, but a zero in third place returns 3.
int Get_FreeFlagNo(std::span<const short> flags) {
    for (int i = 1; i <= kEntries; ++i) {
        CheckSubscript(i, 1, static_cast<long long>(flags.size()));
        if (flags[i - 1] == 0)
            return i;
    }
    return 0;
}

void Del_ExeProc(int p, int k) {
    if (p == 0) {
        // Position 0 stands for each of the three in turn; a position too short for entry k
        // keeps its entries.
        for (int q = 1; q <= kPositions; ++q)
            Del_ExeProc(q, k);
        return;
    }
    if (p < 1 || p > kPositions)
        return;
    ExePosition &position = ExeProc(p);
    if (k == 0) {
        clearPosition(position);
        return;
    }
    // An entry that is not in use is left alone rather than shifting the table out of shape.
    if (k < 1 || k > position.Exe_Cnt)
        return;
    // With four entries and k 2, entries 3 and 4 move to 2 and 3, the count drops to 3 and slots 4
    // to 32 are zeroed. Stopping below the count keeps i + 1 within 32 in a full table.
    for (int i = k; i < position.Exe_Cnt; ++i) {
        position.Exe_Tbl(i) = position.Exe_Tbl(i + 1);
        position.Exe_Wait(i) = position.Exe_Wait(i + 1);
    }
    --position.Exe_Cnt;
    for (int i = position.Exe_Cnt + 1; i <= kEntries; ++i) {
        position.Exe_Tbl(i) = 0;
        position.Exe_Wait(i) = 0;
    }
}

void Del_VellTbl(int k, short s) {
    if (k == 0) {
        for (int i = 1; i <= kEntries; ++i) {
            Vell_Tbl(i) = 0;
            Vell_Stat(i) = s;
        }
        Vell_Cnt() = 0;
        return;
    }
    if (k < 1 || k > Vell_Cnt())
        return;
    // Each flag moves with its device number, so done steps stay marked. The freed slots get flag
    // 0, not s, which counts only when k is 0.
    for (int i = k; i < Vell_Cnt(); ++i) {
        Vell_Tbl(i) = Vell_Tbl(i + 1);
        Vell_Stat(i) = Vell_Stat(i + 1);
    }
    --Vell_Cnt();
    for (int i = Vell_Cnt() + 1; i <= kEntries; ++i) {
        Vell_Tbl(i) = 0;
        Vell_Stat(i) = 0;
    }
}

// An entry equal to n keeps its number, which then names the device that moved down into n, so
// such entries must be removed beforehand. With n 3, the numbers 2, 3, 5 become 2, 3, 4.
void Renum_ExeProc(int n) {
    for (int p = 1; p <= kPositions; ++p) {
        ExePosition &position = ExeProc(p);
        for (int i = 1; i <= position.Exe_Cnt; ++i) {
            if (position.Exe_Tbl(i) > n)
                position.Exe_Tbl(i) = CheckedInt16(position.Exe_Tbl(i) - 1LL);
        }
    }
    for (int i = 1; i <= Vell_Cnt(); ++i) {
        if (Vell_Tbl(i) > n)
            Vell_Tbl(i) = CheckedInt16(Vell_Tbl(i) - 1LL);
    }
}

bool IsAnyStageFormOpen() {
    const auto &flags = stageFormFlags();
    return std::any_of(flags.begin(), flags.end(), [](bool open) { return open; });
}

bool IsExeProcConnected() {
    for (int p = 1; p <= kPositions; ++p) {
        const ExePosition &position = ExeProc(p);
        for (int i = 1; i <= position.Exe_Cnt; ++i) {
            // Only state 1 counts as connected, and the first other state ends the search.
            if (DeviceList().Dev_State(position.Exe_Tbl(i)) != 1)
                return false;
        }
    }
    return true;
}

} // namespace quenlo::model
