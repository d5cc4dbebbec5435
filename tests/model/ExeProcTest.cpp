// The execution procedure and the controller step table: edits, renumbering and run-state
// tests.
#include "ModelTestSupport.h"

#include <vector>

using namespace quenlo::model;
using namespace quenlo::model::test;

namespace {

// The helpers turn the 1-based global tables into vectors and back, so that a test can compare a
// whole position at once. They read up to the stored count; tailIsZero covers what lies behind it.
class ExeProcTables : public FreshModel {
protected:
    // Writes the count and that many entries, but does not clear what lies behind them. After a
    // longer list the old tail remains, so a test that checks the tail must empty the position
    // first. Waits that are not given become 0.
    static void fill(int p, std::vector<short> devices, std::vector<short> waits = {}) {
        ExePosition &pos = ExeProc(p);
        pos.Exe_Cnt = static_cast<short>(devices.size());
        for (std::size_t i = 0; i < devices.size(); ++i) {
            // Vectors count from 0 and the tables from 1, so devices[0] goes to Exe_Tbl(1).
            pos.Exe_Tbl(static_cast<int>(i + 1)) = devices[i];
            pos.Exe_Wait(static_cast<int>(i + 1)) = i < waits.size() ? waits[i] : 0;
        }
    }
    static std::vector<short> devices(int p) {
        std::vector<short> out;
        for (int i = 1; i <= ExeProc(p).Exe_Cnt; ++i)
            out.push_back(ExeProc(p).Exe_Tbl(i));
        return out;
    }
    static std::vector<short> waits(int p) {
        std::vector<short> out;
        for (int i = 1; i <= ExeProc(p).Exe_Cnt; ++i)
            out.push_back(ExeProc(p).Exe_Wait(i));
        return out;
    }
    static bool tailIsZero(int p) {
        for (int i = ExeProc(p).Exe_Cnt + 1; i <= 32; ++i) {
            if (ExeProc(p).Exe_Tbl(i) != 0 || ExeProc(p).Exe_Wait(i) != 0)
                return false;
        }
        return true;
    }
    // Needs at least one flag for each device, because stats is indexed without a check.
    static void fillSteps(std::vector<short> devices, std::vector<short> stats) {
        Vell_Cnt() = static_cast<short>(devices.size());
        for (std::size_t i = 0; i < devices.size(); ++i) {
            Vell_Tbl(static_cast<int>(i + 1)) = devices[i];
            Vell_Stat(static_cast<int>(i + 1)) = stats[i];
        }
    }
    static std::vector<short> steps() {
        std::vector<short> out;
        for (int i = 1; i <= Vell_Cnt(); ++i)
            out.push_back(Vell_Tbl(i));
        return out;
    }
};

using Shorts = std::vector<short>;

TEST_F(ExeProcTables, DelExeProcEdits) {
    // In the calls, p is the position, with 0 for all three, and k the entry, with 0 for all of
    // them. The expected vectors measure and prepare describe positions 2 and 1.
    struct Case {
        const char *what;
        int p, k;
        Shorts measure, measureWaits, prepare;
    };
    const Case cases[] = {
        {"remove the middle entry", 2, 2, {3, 7}, {10, 30}, {1, 2}},
        {"remove the first entry", 2, 1, {5, 7}, {20, 30}, {1, 2}},
        {"remove the last entry", 2, 3, {3, 5}, {10, 20}, {1, 2}},
        {"empty one position", 2, 0, {}, {}, {1, 2}},
        {"empty all positions", 0, 0, {}, {}, {}},
        {"position 4 changes nothing", 4, 1, {3, 5, 7}, {10, 20, 30}, {1, 2}},
        {"position -1 changes nothing", -1, 0, {3, 5, 7}, {10, 20, 30}, {1, 2}},
        {"entry beyond the count changes nothing", 2, 4, {3, 5, 7}, {10, 20, 30}, {1, 2}},
        {"entry 33 changes nothing", 2, 33, {3, 5, 7}, {10, 20, 30}, {1, 2}},
        {"negative entry changes nothing", 2, -1, {3, 5, 7}, {10, 20, 30}, {1, 2}},
        {"position 0 removes the entry from each position", 0, 1, {5, 7}, {20, 30}, {2}},
        {"position 0 spares a position too short for the entry", 0, 3, {3, 5}, {10, 20}, {1, 2}},
        {"position 0, negative entry: nothing", 0, -1, {3, 5, 7}, {10, 20, 30}, {1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Empties everything left from the previous row, tails included, since fill would not do
        // so.
        Del_ExeProc(0, 0);
        fill(1, {1, 2}, {5, 5});
        fill(2, {3, 5, 7}, {10, 20, 30});
        // Later entries move down together with their waits. Removing entry 2 from 3, 5, 7 with
        // waits 10, 20, 30 leaves 3, 7 with 10, 30. With position 0 and entry 3, position 2 loses
        // its 7 and position 1, which has two entries, stays as it is.
        Del_ExeProc(c.p, c.k);
        EXPECT_EQ(devices(2), c.measure);
        EXPECT_EQ(waits(2), c.measureWaits);
        EXPECT_EQ(devices(1), c.prepare);
        EXPECT_TRUE(tailIsZero(1));
        EXPECT_TRUE(tailIsZero(2));
    }
}

TEST_F(ExeProcTables, DelVellTblEdits) {
    struct Case {
        const char *what;
        int k;
        Shorts tbl, stat;
    };
    const Case cases[] = {
        {"remove the first entry", 1, {5, 9}, {-1, 0}},
        {"remove the last entry", 3, {3, 5}, {-1, -1}},
        {"empty the table", 0, {}, {}},
        {"negative entry changes nothing", -1, {3, 5, 9}, {-1, -1, 0}},
        {"entry beyond the count changes nothing", 4, {3, 5, 9}, {-1, -1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Del_VellTbl(0, 0);
        fillSteps({3, 5, 9}, {-1, -1, 0});
        Del_VellTbl(c.k, 0);
        EXPECT_EQ(steps(), c.tbl);
        // Flags must move with their steps: when the first of 3, 5, 9 goes, the flags -1, -1, 0
        // become -1, 0.
        Shorts stat;
        for (int i = 1; i <= Vell_Cnt(); ++i)
            stat.push_back(Vell_Stat(i));
        EXPECT_EQ(stat, c.stat);
        for (int i = Vell_Cnt() + 1; i <= 32; ++i) {
            EXPECT_EQ(Vell_Tbl(i), 0);
            EXPECT_EQ(Vell_Stat(i), 0);
        }
    }
    Del_VellTbl(0, -1);
    EXPECT_EQ(Vell_Stat(32), -1) << "emptying sets every flag to the given value";
}

TEST_F(ExeProcTables, RenumberingAfterADeviceLeaves) {
    fill(1, {4, 9});
    fill(2, {2, 5, 7});
    fill(3, {});
    ExeProc(3).Exe_Tbl(1) = 8; // beyond the count: not an entry in use
    fillSteps({5, 3}, {0, 0});
    // Numbers above 4 drop by one: 9 becomes 8, and 2, 5, 7 become 2, 4, 6. An entry equal to 4 is
    // not removed, so the entries of the device that left must be deleted separately, or they
    // would now mean the device that moved down from 5.
    Renum_ExeProc(4);
    EXPECT_EQ(devices(1), (Shorts{4, 8})) << "an entry equal to n stays";
    EXPECT_EQ(devices(2), (Shorts{2, 4, 6}));
    EXPECT_EQ(ExeProc(3).Exe_Tbl(1), 8);
    EXPECT_EQ(steps(), (Shorts{4, 3}));

    // A number moved below the 16-bit range is an overflow, never a wrap to 32767.
    fill(2, {-32768});
    // The number -32768 is above -40000 and so has to drop by one, but -32769 does not fit a
    // short. The entry keeps its value.
    EXPECT_EQ(errorNumberOf([] { Renum_ExeProc(-40000); }), kOverflowError);
    EXPECT_EQ(devices(2), (Shorts{-32768}));
}

TEST_F(ExeProcTables, TablesAreOneBasedAndChecked) {
    // There are three positions, and the tables behind them have 32 entries; each call here lies
    // just outside one of these ranges.
    const std::function<void()> calls[] = {
        [] { ExeProc(0); },
        [] { ExeProc(4); },
        [] { ExeProc(1).Exe_Tbl(0); },
        [] { ExeProc(1).Exe_Wait(33); },
        [] { Vell_Tbl(33); },
        [] { Vell_Stat(0); },
        [] { StageFormOpen(0); },
        [] { StageFormOpen(33); },
    };
    for (const auto &call : calls)
        EXPECT_EQ(errorNumberOf(call), kSubscriptError);
}

TEST_F(ExeProcTables, StageFormsOpen) {
    EXPECT_FALSE(IsAnyStageFormOpen());
    // The last entry is used so that a search that stops early would miss it.
    StageFormOpen(32) = true;
    EXPECT_TRUE(IsAnyStageFormOpen());
    StageFormOpen(32) = false;
    EXPECT_FALSE(IsAnyStageFormOpen());
}

TEST_F(ExeProcTables, ExeProcConnectedNeedsEveryUsedDeviceConnected) {
    EXPECT_TRUE(IsExeProcConnected()) << "an empty procedure";
    DeviceList().setDev_State(1, 1);
    DeviceList().setDev_State(2, 0);
    fill(1, {1});
    // The same device may appear in more than one position.
    fill(3, {1});
    EXPECT_TRUE(IsExeProcConnected());
    // One device that is not connected, in any position, is enough to make the whole answer false.
    fill(2, {2});
    EXPECT_FALSE(IsExeProcConnected());
    DeviceList().setDev_State(2, 1);
    EXPECT_TRUE(IsExeProcConnected());
    // The count of position 3 is still 1, so the 33 is an entry in use and gets looked up in the
    // device list, which ends at 32.
    ExeProc(3).Exe_Tbl(1) = 33;
    EXPECT_EQ(errorNumberOf([] { IsExeProcConnected(); }), kSubscriptError)
        << "a device number outside the list";
}

TEST_F(ExeProcTables, GetFreeFlagNo) {
    std::array<short, 32> flags{};
    flags[0] = 7;
    flags[1] = 9;
    // The array counts from 0 and the answer from 1: flags[2] is the first zero, so the result is
    // 3. The values 7 and 9 show that anything but 0 counts as taken.
    EXPECT_EQ(Get_FreeFlagNo(flags), 3);
    flags.fill(1);
    EXPECT_EQ(Get_FreeFlagNo(flags), 0);
    // With no free flag among its three entries, a short table raises and does not answer 0,
    // because the search goes on towards 32 entries.
    const short shortTable[3] = {1, 1, 1};
    EXPECT_EQ(errorNumberOf([&] { Get_FreeFlagNo(shortTable); }), kSubscriptError);
}

} // namespace
