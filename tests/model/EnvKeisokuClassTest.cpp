// The measuring-instrument table: defaults, lenient setters, strict getters and allocation.
#include "ModelTestSupport.h"

using namespace quenlo::model;
using namespace quenlo::model::test;

namespace {

// As with the other tables, the literal entry numbers count on FreshModel to hand over a table
// with all 32 entries free.
class EnvKeisokuTable : public FreshModel {};

TEST_F(EnvKeisokuTable, NewTableHoldsFreeEntriesWithDefaults) {
    EnvKeisokuClass &env = EnvKeisoku();
    EXPECT_EQ(env.Get_Count(), 32);
    EXPECT_EQ(env.Get_Num(), 1);
    EXPECT_EQ(env.Get_Num(), 2);
    // Entry 1 was taken just above, so these checks also show that Get_Num leaves the defaults in
    // place.
    EXPECT_EQ(env.Edit_Start(1), 1);
    EXPECT_EQ(env.Edit_Length(1), 1);
    EXPECT_EQ(env.Retry_Interval(1), 10);
    EXPECT_EQ(env.Sep_Str(1), ",");
    EXPECT_EQ(env.Data_Div(1), 0);
    EXPECT_FALSE(env.Edit_Enable(1));
    EXPECT_EQ(env.Wrt_Str(32), "");
    EXPECT_EQ(env.Check_Mode(32), 0);
}

// A write to a bad entry is dropped silently, a read raises. Set_Data sides with the getters
// although it writes.
TEST_F(EnvKeisokuTable, SettersIgnoreBadEntriesGettersRaise) {
    EnvKeisokuClass &env = EnvKeisoku();
    for (int num : {0, 33}) {
        EXPECT_EQ(errorNumberOf([&] { env.setWrt_Str(num, "READ?"); }), 0);
        EXPECT_EQ(errorNumberOf([&] { env.setRead_Wait(num, 3); }), 0);
        EXPECT_EQ(errorNumberOf([&] { env.Wrt_Str(num); }), kSubscriptError);
        EXPECT_EQ(errorNumberOf([&] { env.Sep_Str(num); }), kSubscriptError);
        EXPECT_EQ(errorNumberOf([&] { env.Set_Data(num); }), kSubscriptError);
    }
}

TEST_F(EnvKeisokuTable, SetDataFreesAndResetsAnEntryInUse) {
    EnvKeisokuClass &env = EnvKeisoku();
    ASSERT_EQ(env.Get_Num(), 1);
    env.setWrt_Str(1, "READ?");
    env.setSep_Str(1, ";");
    env.setRetry_Num(1, 3);
    env.Set_Data(1);
    EXPECT_FALSE(env.Enable(1));
    EXPECT_EQ(env.Wrt_Str(1), "");
    EXPECT_EQ(env.Sep_Str(1), ",");
    EXPECT_EQ(env.Retry_Num(1), 0);
    // The entry was in use before Set_Data, so getting 1 again proves that it was freed and not
    // just emptied.
    EXPECT_EQ(env.Get_Num(), 1);
}

TEST_F(EnvKeisokuTable, FullTableHasNoFreeEntry) {
    EnvKeisokuClass &env = EnvKeisoku();
    // Entries are handed out in ascending order; the 33rd request finds none and gets 0.
    for (int i = 1; i <= 32; ++i)
        ASSERT_EQ(env.Get_Num(), i);
    EXPECT_EQ(env.Get_Num(), 0);
    EXPECT_EQ(env.Get_Count(), 0);
}

} // namespace
