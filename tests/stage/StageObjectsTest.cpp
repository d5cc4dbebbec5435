// A controller's driver and six axis objects as CreateControllerObj makes them: the class and
// protocol by type code, the axis and group of each slot, the port they are bound to, and no
// objects at all for a code without a driver.
#include "stage/StageObjects.h"
#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "stage/AxisCtlClass.h"
#include "stage/DriverTable.h"

#include <gtest/gtest.h>

namespace quenlo::stage {
namespace {

class ControllerObjects : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        ClearDeviceObjects();
    }
    // Device n (1) of kind `kind`, environment entry 3, type code and port as given.
    static void device(short kind, short code, short iface, short no, bool ansMode = true) {
        model::DevListClass &list = model::DeviceList();
        list.setEnable(1, true);
        list.setDev_kind(1, kind);
        list.setDev_Vell(1, code);
        list.setDev_IF(1, iface);
        list.setDev_No(1, no);
        list.setDev_Env(1, 3);
        model::EnvController().setAnsMode(3, ansMode);
    }
};

TEST_F(ControllerObjects, DriverClassAndProtocolByCode) {
    struct Case {
        short code;
        bool ansMode;
        int vellType;
        int maxAxis;
    };
    const Case cases[] = {
        {9, true, 9, 4},   {24, true, 24, 4}, {5, true, 5, 2},  {5, false, 40, 2},
        {62, true, 62, 2}, {67, true, 67, 4}, {4, false, 4, 2}, {15, true, 15, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        device(1, c.code, 1, 2, c.ansMode);
        CreateControllerObj(1);
        const auto driver = CtlObj().driver(3);
        ASSERT_TRUE(driver);
        EXPECT_EQ(driver->VellType(), c.vellType);
        EXPECT_EQ(driver->Max_Axis(), c.maxAxis);
        for (int s = 0; s < kAxisSlots; ++s)
            EXPECT_EQ(AxisCtlObj(2, s)->IOobj().get(), comm::FindCommObj(1, 2).get()) << s;
    }
}

TEST_F(ControllerObjects, SlotsOfTheGroupedModelAndOfATwoAxisOne) {
    device(1, 52, 3, 2);
    CreateControllerObj(1);
    const std::pair<short, short> grouped[6] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {0, 1}, {0, 2}};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(AxisCtlObj(2, s)->AxisNo(), grouped[s].first) << s;
        EXPECT_EQ(AxisCtlObj(2, s)->GrpNo(), grouped[s].second) << s;
        EXPECT_EQ(AxisCtlObj(2, s)->IOobj().get(), comm::FindCommObj(3, 2).get()) << s;
    }
    device(1, 6, 2, 0);
    CreateControllerObj(1);
    const std::pair<short, short> plain[6] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {0, 1}, {0, 2}};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(AxisCtlObj(2, s)->AxisNo(), plain[s].first) << s;
        EXPECT_EQ(AxisCtlObj(2, s)->GrpNo(), plain[s].second) << s;
        EXPECT_EQ(AxisCtlObj(2, s)->IOobj().get(), comm::FindCommObj(2, 0).get())
            << "GPIB address 0 is a port like any other";
    }
}

TEST_F(ControllerObjects, ACodeWithoutADriverLeavesNoObjectsBehind) {
    device(1, 24, 1, 1);
    CreateControllerObj(1);
    ASSERT_TRUE(CtlObj().driver(3));
    for (short code : {0, 8, 99}) {
        SCOPED_TRACE(code);
        device(1, code, 1, 1);
        CreateControllerObj(1);
        EXPECT_FALSE(CtlObj().driver(3)) << "the old model's driver is gone";
        for (int s = 0; s < kAxisSlots; ++s)
            EXPECT_FALSE(AxisCtlObj(2, s)) << s;
    }
}

TEST_F(ControllerObjects, OtherKindsAndPortsBeyondTheTable) {
    device(2, 24, 1, 1);
    CreateControllerObj(1);
    EXPECT_FALSE(CtlObj().driver(3)) << "an instrument gets nothing";
    device(1, 24, 2, 40);
    CreateControllerObj(1);
    ASSERT_TRUE(AxisCtlObj(2, 0));
    EXPECT_FALSE(AxisCtlObj(2, 0)->IOobj()) << "a GPIB address beyond 30 binds no port";
}

} // namespace
} // namespace quenlo::stage
