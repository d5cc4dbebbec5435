// A controller's driver and six axis objects as CreateControllerObj makes them: the class and
// protocol by type code, the axis and group of each slot, the port they are bound to, and no
// objects at all for a code without a driver; the axis objects looked up and released by the
// environment number the controller's driver is held by.
#include "stage/StageObjects.h"
#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/RuntimeError.h"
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
    // Device n (1 unless given) of kind `kind`, environment entry env (3 unless given), type
    // code and port as given.
    static void device(short kind, short code, short iface, short no, bool ansMode = true,
                       short n = 1, short env = 3) {
        model::DevListClass &list = model::DeviceList();
        list.setEnable(n, true);
        list.setDev_kind(n, kind);
        list.setDev_Vell(n, code);
        list.setDev_IF(n, iface);
        list.setDev_No(n, no);
        list.setDev_Env(n, env);
        model::EnvController().setAnsMode(env, ansMode);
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
            EXPECT_EQ(AxisCtlObj(3, s)->IOobj().get(), comm::FindCommObj(1, 2).get()) << s;
    }
}

TEST_F(ControllerObjects, SlotsOfTheGroupedModelAndOfATwoAxisOne) {
    device(1, 52, 3, 2);
    CreateControllerObj(1);
    const std::pair<short, short> grouped[6] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {0, 1}, {0, 2}};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(AxisCtlObj(3, s)->AxisNo(), grouped[s].first) << s;
        EXPECT_EQ(AxisCtlObj(3, s)->GrpNo(), grouped[s].second) << s;
        EXPECT_EQ(AxisCtlObj(3, s)->IOobj().get(), comm::FindCommObj(3, 2).get()) << s;
    }
    device(1, 6, 2, 0);
    CreateControllerObj(1);
    const std::pair<short, short> plain[6] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {0, 1}, {0, 2}};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(AxisCtlObj(3, s)->AxisNo(), plain[s].first) << s;
        EXPECT_EQ(AxisCtlObj(3, s)->GrpNo(), plain[s].second) << s;
        EXPECT_EQ(AxisCtlObj(3, s)->IOobj().get(), comm::FindCommObj(2, 0).get())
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
            EXPECT_FALSE(AxisCtlObj(3, s)) << s;
    }
}

TEST_F(ControllerObjects, OtherKindsAndPortsBeyondTheTable) {
    device(2, 24, 1, 1);
    CreateControllerObj(1);
    EXPECT_FALSE(CtlObj().driver(3)) << "an instrument gets nothing";
    device(1, 24, 2, 40);
    CreateControllerObj(1);
    ASSERT_TRUE(AxisCtlObj(3, 0));
    EXPECT_FALSE(AxisCtlObj(3, 0)->IOobj()) << "a GPIB address beyond 30 binds no port";
}

TEST_F(ControllerObjects, TheEnvironmentNumberFindsAndReleasesAController) {
    // Device 2 in the first entry, device 1 in the last: the look-up goes by the entry.
    device(1, 24, 1, 1, true, 2, 1);
    device(1, 6, 1, 2, true, 1, 32);
    CreateControllerObj(1);
    CreateControllerObj(2);
    for (int s = 0; s < kAxisSlots; ++s) {
        EXPECT_EQ(AxisCtlObj(1, s)->DevListNo(), 2) << s;
        EXPECT_EQ(AxisCtlObj(32, s)->DevListNo(), 1) << s;
        EXPECT_EQ(AxisCtlObj(32, s)->IOobj().get(), comm::FindCommObj(1, 2).get()) << s;
    }
    for (int env = 2; env <= 31; ++env)
        EXPECT_FALSE(AxisCtlObj(env, 0)) << env;

    ReleaseAxisCtlObjects(32);
    for (int s = 0; s < kAxisSlots; ++s) {
        EXPECT_FALSE(AxisCtlObj(32, s)) << s;
        EXPECT_TRUE(AxisCtlObj(1, s)) << "the other controller keeps its objects";
    }

    for (int env : {0, 33, -1}) {
        try {
            AxisCtlObj(env, 0);
            ADD_FAILURE() << env;
        } catch (const model::RuntimeError &e) {
            EXPECT_EQ(e.Number(), 9) << env;
        }
        EXPECT_THROW(ReleaseAxisCtlObjects(env), model::RuntimeError) << env;
    }
}

} // namespace
} // namespace quenlo::stage
