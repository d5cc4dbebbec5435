// The spreadsheet-instructed plan: how it follows a device deletion and which devices its
// connection check counts.
#include "model/Plan.h"

#include "model/DevListClass.h"

#include "support/ReadyPlan.h"

#include <gtest/gtest.h>

namespace quenlo::model {
namespace {

using quenlo::testing::planDevice;
using quenlo::testing::readyPlan;

class PlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceList().Class_Initialize();
        ResetPlan();
    }
    void TearDown() override {
        DeviceList().Class_Initialize();
        ResetPlan();
    }
};

TEST_F(PlanTest, RenumberFollowsTheDeletedDevice) {
    // After deleting device 3 the list holds the old devices 4 and 5 at 3 and 4.
    planDevice(2, 7, true);
    planDevice(3, 8, true);
    planDevice(4, 9, true);
    PlanRecord &p = Plan();
    p.MTsCount = 3;
    p.MT[0] = {2, 7};
    p.MT[1] = {4, 8};
    p.MT[2] = {5, 9};
    p.MT[3] = {9, 9}; // beyond the count: stale, untouched
    p.AxesCount = 2;
    p.Axis[0] = {4, 8, 3};
    p.Axis[1] = {-1, -1, -1};
    p.MarkDevice = 5;
    short deleted = 3;
    RenumberPlanDevice(deleted);
    EXPECT_EQ(p.MT[0].DevIx, 2);
    EXPECT_EQ(p.MT[0].EnvIx, 7);
    EXPECT_EQ(p.MT[1].DevIx, 3);
    EXPECT_EQ(p.MT[1].EnvIx, 8);
    EXPECT_EQ(p.MT[2].DevIx, 4);
    EXPECT_EQ(p.MT[2].EnvIx, 9);
    EXPECT_EQ(p.MT[3].DevIx, 9);
    EXPECT_EQ(p.Axis[0].DevIx, 3);
    EXPECT_EQ(p.Axis[0].AxisIx, 3);
    EXPECT_EQ(p.Axis[1].DevIx, -1);
    EXPECT_EQ(p.MarkDevice, 4);
}

TEST_F(PlanTest, MarkDeviceCountsInStepModeOnly) {
    readyPlan();
    planDevice(3, 1, false);
    Plan().MarkDevice = 3;
    EXPECT_TRUE(CheckPlanDevState());
    Plan().Type = 2;
    EXPECT_FALSE(CheckPlanDevState());
    model::DeviceList().setDev_State(3, 1);
    EXPECT_TRUE(CheckPlanDevState());
}

} // namespace
} // namespace quenlo::model
