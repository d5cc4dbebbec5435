// The device list: fresh entries, free-entry search, checked accessors and packing on delete.
#include "ModelTestSupport.h"

using namespace quenlo::model;
using namespace quenlo::model::test;

namespace {

// The tests count on FreshModel for the starting state: addDevice and the literal entry numbers
// below hold only when no device or environment is left from an earlier test.
class DevList : public FreshModel {
protected:
    // Registers device n as the operator would: a free list entry and a taken environment.
    static void addDevice(int n, short kind, const QString &name) {
        DevListClass &list = DeviceList();
        // Get_DevList returns the first free entry, so devices must be added in the order 1, 2, 3
        // and so on. A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_EQ(list.Get_DevList(), n);
        short env = 0;
        // Each kind draws from its own table, and Get_Num takes the entry it returns. Numbers
        // therefore run per kind: with devices of kinds 1, 2, 3 and 1, the environments are 1, 1,
        // 1 and 2.
        if (kind == 1)
            env = static_cast<short>(EnvController().Get_Num());
        else if (kind == 2)
            env = static_cast<short>(EnvKeisoku().Get_Num());
        else
            env = static_cast<short>(EnvSeigyo().Get_Num());
        // Get_DevList does not take the entry, so without this flag the next addDevice would be
        // offered n again and fail its check.
        list.setEnable(n, true);
        list.setDev_kind(n, kind);
        list.setDev_Vell(n, kind == 1 ? 9 : 0);
        list.setDev_Name(n, name);
        list.setDev_IF(n, 1);
        list.setDev_No(n, static_cast<short>(n));
        list.setDev_State(n, 1);
        list.setDev_Env(n, env);
    }
};

// A free entry is not all zeros: port and environment hold -1, which no table accepts as an entry
// number.
TEST_F(DevList, FreshListHoldsFreeEntries) {
    DevListClass &list = DeviceList();
    EXPECT_EQ(list.Get_DevList(), 1);
    for (int i = 1; i <= 32; ++i) {
        EXPECT_FALSE(list.Enable(i));
        EXPECT_EQ(list.Dev_kind(i), 0);
        EXPECT_EQ(list.Dev_Name(i), "");
        EXPECT_EQ(list.Dev_No(i), -1);
        EXPECT_EQ(list.Dev_Env(i), -1);
    }
}

TEST_F(DevList, GetDevListFindsFirstFreeWithoutTakingIt) {
    DevListClass &list = DeviceList();
    for (int i = 1; i <= 32; ++i)
        list.setEnable(i, true);
    // Entries count from 1, which leaves 0 to say that the list is full.
    EXPECT_EQ(list.Get_DevList(), 0) << "all in use";
    list.setEnable(5, false);
    EXPECT_EQ(list.Get_DevList(), 5);
    EXPECT_EQ(list.Get_DevList(), 5) << "the entry is not taken";
}

// Getters and setters are equally strict here, unlike the environment tables, where many setters
// ignore a bad entry. The numbers lie just outside 1 to 32 on both sides, plus a negative one.
TEST_F(DevList, EveryAccessorRaisesForEntryOutOfRange) {
    DevListClass &list = DeviceList();
    for (int num : {0, 33, -1}) {
        SCOPED_TRACE(num);
        const std::function<void()> calls[] = {
            [&] { list.Enable(num); },    [&] { list.setEnable(num, true); },
            [&] { list.Dev_kind(num); },  [&] { list.setDev_kind(num, 1); },
            [&] { list.Dev_Vell(num); },  [&] { list.setDev_Vell(num, 1); },
            [&] { list.Dev_Name(num); },  [&] { list.setDev_Name(num, "x"); },
            [&] { list.Dev_IF(num); },    [&] { list.setDev_IF(num, 1); },
            [&] { list.Dev_No(num); },    [&] { list.setDev_No(num, 1); },
            [&] { list.Dev_State(num); }, [&] { list.setDev_State(num, 1); },
            [&] { list.Dev_Env(num); },   [&] { list.setDev_Env(num, 1); },
        };
        for (const auto &call : calls)
            EXPECT_EQ(errorNumberOf(call), kSubscriptError);
        EXPECT_EQ(errorNumberOf([&] { list.Init_Data(num); }), 0) << "Init_Data ignores it";
    }
}

TEST_F(DevList, DeletingFromTheMiddlePacksTheList) {
    addDevice(1, 1, "stage A");
    addDevice(2, 2, "meter");
    addDevice(3, 3, "shutter");
    addDevice(4, 1, "stage B");
    // Read before the delete, because afterwards entry 2 holds the shutter and the meter's
    // environment number can no longer be looked up.
    const short meterEnv = DeviceList().Dev_Env(2);
    EnvKeisoku().setWrt_Str(meterEnv, "READ?");

    // The second argument is the number of rows in the caller's list. Entries 3 and 4 move down to
    // 2 and 3, and entry 4 becomes free.
    DeviceList().Del_DevList(2, 4);

    DevListClass &list = DeviceList();
    EXPECT_EQ(list.Dev_Name(1), "stage A");
    EXPECT_EQ(list.Dev_Name(2), "shutter");
    EXPECT_EQ(list.Dev_kind(2), 3);
    EXPECT_EQ(list.Dev_No(2), 3) << "all fields move with the entry";
    EXPECT_EQ(list.Dev_Name(3), "stage B");
    EXPECT_EQ(list.Dev_Env(3), 2) << "environment numbers never move";
    EXPECT_FALSE(list.Enable(4));
    EXPECT_EQ(list.Dev_Env(4), -1);
    EXPECT_EQ(list.Get_DevList(), 4);
    EXPECT_EQ(EnvKeisoku().Wrt_Str(meterEnv), "") << "the deleted device's settings are reset";
    EXPECT_FALSE(EnvKeisoku().Enable(meterEnv)) << "and its environment freed";
}

TEST_F(DevList, DeletingAControllerResetsItsEnvironmentToType24) {
    addDevice(1, 1, "stage");
    const short env = DeviceList().Dev_Env(1);
    // Set_Data frees the entry, so setEnable has to follow it. Type 62 has two axes, so the four
    // axes found after the delete show that the defaults of type 24 were loaded.
    EnvController().Set_Data(env, 62);
    EnvController().setEnable(env, true);

    DeviceList().Del_DevList(1, 1);

    EXPECT_FALSE(DeviceList().Enable(1));
    EXPECT_EQ(EnvController().ControllerType(env), 24);
    EXPECT_EQ(EnvController().AxisNum(env), 4);
    EXPECT_FALSE(EnvController().Enable(env));
}

// The entry number and the row count are used separately: with entry 2 and a count of 1 there is
// nothing to pack, so the device stays in the list, yet its environment is still reset.
TEST_F(DevList, DeletingBeyondTheListOnlyResetsTheEnvironment) {
    addDevice(1, 3, "valve");
    addDevice(2, 3, "lamp");
    EnvSeigyo().setWrt_Str(2, "ON");
    // Entry 2 is in use but the caller's list shows only one row.
    DeviceList().Del_DevList(2, 1);
    EXPECT_TRUE(DeviceList().Enable(2));
    EXPECT_EQ(DeviceList().Dev_Name(2), "lamp");
    EXPECT_EQ(EnvSeigyo().Wrt_Str(2), "");
}

TEST_F(DevList, DeletingAnEntryOfNoKnownKindResetsNoEnvironment) {
    addDevice(1, 2, "meter");
    addDevice(2, 3, "valve");
    EnvKeisoku().setWrt_Str(1, "READ?");
    EnvSeigyo().setWrt_Str(1, "OPEN");
    // Environment 1 of all three tables now carries a mark (the default Hosei is 100), so a reset
    // in the wrong table would show.
    EnvController().setHosei(1, 5);
    // A free entry (kind 0, environment -1) and an entry of an unknown kind.
    EXPECT_EQ(errorNumberOf([] { DeviceList().Del_DevList(3, 2); }), 0);
    // Kind 4 belongs to no table, so environment number 1 must not be used for a reset. The list
    // is packed all the same, and "valve" moves to entry 1.
    DeviceList().setDev_kind(1, 4);
    DeviceList().Del_DevList(1, 2);
    EXPECT_EQ(DeviceList().Dev_Name(1), "valve");
    EXPECT_FALSE(DeviceList().Enable(2));
    EXPECT_EQ(EnvKeisoku().Wrt_Str(1), "READ?");
    EXPECT_EQ(EnvSeigyo().Wrt_Str(1), "OPEN");
    EXPECT_EQ(EnvController().Hosei(1), 5);
}

TEST_F(DevList, DeleteRaisesForBadNumbersBeforeChangingAnything) {
    addDevice(1, 2, "meter");
    addDevice(2, 2, "meter 2");
    EnvKeisoku().setWrt_Str(1, "READ?");
    // Both arguments are checked before the environment is reset; otherwise "READ?" would be gone
    // although the call failed.
    EXPECT_EQ(errorNumberOf([] { DeviceList().Del_DevList(0, 2); }), kSubscriptError);
    EXPECT_EQ(errorNumberOf([] { DeviceList().Del_DevList(1, 33); }), kSubscriptError);
    EXPECT_EQ(DeviceList().Dev_Name(1), "meter");
    EXPECT_EQ(EnvKeisoku().Wrt_Str(1), "READ?");

    // The list stores any environment number without checking it. The bad 40 comes to light only
    // when the delete goes to reset that environment.
    DeviceList().setDev_Env(1, 40);
    EXPECT_EQ(errorNumberOf([] { DeviceList().Del_DevList(1, 2); }), kSubscriptError)
        << "an environment number outside the table";
}

TEST_F(DevList, StateByPortReachesEveryEntryOnThatInterfaceAndPortOnly) {
    DevListClass &list = DeviceList();
    // An entry is reached when interface and port both match. The last row is not enabled and is
    // still reached, so the enable flag plays no part.
    const struct {
        short iface, no;
        bool enable;
        bool reached;
    } entries[] = {
        {1, 2, true, true}, {2, 2, true, false}, {1, 3, true, false}, {1, 2, false, true}};
    for (int i = 0; i < 4; ++i) {
        list.setEnable(i + 1, entries[i].enable);
        list.setDev_IF(i + 1, entries[i].iface);
        list.setDev_No(i + 1, entries[i].no);
        // Starting from 2 makes a write of 1 visible and shows which entries were left alone.
        list.setDev_State(i + 1, 2);
    }
    Set_DevStateByPort(1, 2, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.Dev_State(i + 1), entries[i].reached ? 1 : 2) << i + 1;
}

} // namespace
