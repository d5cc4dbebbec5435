// The control-device table: defaults, lenient setters, strict getters and allocation.
#include "ModelTestSupport.h"

using namespace quenlo::model;
using namespace quenlo::model::test;

namespace {

// Entry numbers below assume that the table starts with all 32 entries free.
class EnvSeigyoTable : public FreshModel {};

TEST_F(EnvSeigyoTable, AllocatesResetsAndChecksNumbers) {
    EnvSeigyoClass &env = EnvSeigyo();
    EXPECT_EQ(env.Get_Count(), 32);
    ASSERT_EQ(env.Get_Num(), 1);
    env.setWrt_Str(1, "OPEN");
    env.setRed_Str(1, "OK");
    env.setWait_Time(1, 25);
    env.setCheck_Mode(1, 2);
    EXPECT_EQ(env.Get_Count(), 31);

    // Setters drop writes to entries 33 and 0 without an error, while the getter and Set_Data
    // raise for the same numbers.
    env.setWrt_Str(33, "ignored");
    env.setWait_Time(0, 9);
    EXPECT_EQ(errorNumberOf([&] { env.Red_Str(33); }), kSubscriptError);
    EXPECT_EQ(errorNumberOf([&] { env.Set_Data(0); }), kSubscriptError);

    env.Set_Data(1);
    EXPECT_FALSE(env.Enable(1));
    EXPECT_EQ(env.Wrt_Str(1), "");
    EXPECT_EQ(env.Red_Str(1), "");
    EXPECT_EQ(env.Wait_Time(1), 0);
    EXPECT_EQ(env.Check_Mode(1), 0) << "unlike the controller table, Check_Mode is reset";
    // Number 1 comes back because Set_Data released it; without that the answer would be 2.
    EXPECT_EQ(env.Get_Num(), 1);
}

} // namespace
