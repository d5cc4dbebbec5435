// The graphic-screen settings table: defaults and the lenient setters.
#include "ModelTestSupport.h"

using namespace quenlo::model;
using namespace quenlo::model::test;

namespace {

// Checks the shared settings table reached through GraphicAxisCtl(): its defaults, how it treats
// bad entry or axis numbers, and how long its values live. The table is one object used by all
// three tests, so FreshModel resets it before and after each one. Without that, the axis type left
// by the last test could show up as a wrong default in another.
class GraphicSettings : public FreshModel {};

TEST_F(GraphicSettings, NewTableHoldsTheDefaults) {
    GraphicAxisCtlClass &g = GraphicAxisCtl();
    // The first and last valid entries stand for the whole table; 0 and 33 are the nearest numbers
    // outside it.
    for (int num : {1, 32}) {
        EXPECT_FALSE(g.Enable(num));
        EXPECT_FALSE(g.AxisCtlType(num));
        for (int axis = 0; axis <= 2; ++axis) {
            EXPECT_EQ(g.Axis(num, axis), 0);
            EXPECT_EQ(g.Area(num, axis), 10000);
            EXPECT_TRUE(g.Dir(num, axis));
        }
        EXPECT_FALSE(g.Grid(num));
        EXPECT_EQ(g.GridInterval(num), 1000);
        EXPECT_EQ(g.GridColor(num), 0xFF0000);
        EXPECT_EQ(g.GridJikuColor(num), 0);
        EXPECT_EQ(g.AreaBackColor(num), 0xFFFFFF);
        EXPECT_FALSE(g.Snap(num));
        EXPECT_EQ(g.MemoryNum(num), 10);
    }
}

TEST_F(GraphicSettings, BadNumbersAreIgnoredBySettersAndRaisedByGetters) {
    GraphicAxisCtlClass &g = GraphicAxisCtl();
    struct Case {
        const char *what;
        std::function<void()> call;
        int error;
    };
    const Case cases[] = {
        {"screen axis 3 set", [&] { g.setArea(1, 3, 5); }, 0},
        {"screen axis -1 set", [&] { g.setDir(1, -1, false); }, 0},
        {"entry 33 set", [&] { g.setArea(33, 0, 5); }, 0},
        {"entry 0 set", [&] { g.setMemoryNum(0, 5); }, 0},
        {"screen axis 3 read", [&] { g.Area(1, 3); }, kSubscriptError},
        {"entry 33 read", [&] { g.GridColor(33); }, kSubscriptError},
        {"Set_Data of entry 0", [&] { g.Set_Data(0); }, kSubscriptError},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorNumberOf(c.call), c.error) << c.what;
    // No error is not enough: these reads show that an ignored setter did not land in a
    // neighbouring valid cell.
    EXPECT_EQ(g.Area(1, 0), 10000);
    EXPECT_TRUE(g.Dir(1, 2));
    EXPECT_EQ(g.MemoryNum(1), 10);
}

TEST_F(GraphicSettings, SurviveTheDeletionOfTheirController) {
    const int env = EnvController().Get_Num();
    DeviceList().setEnable(1, true);
    DeviceList().setDev_kind(1, 1);
    DeviceList().setDev_Env(1, static_cast<short>(env));
    GraphicAxisCtl().setAxisCtlType(env, true);
    GraphicAxisCtl().setAxis(env, 1, 2);

    DeviceList().Del_DevList(1, 1);

    EXPECT_TRUE(GraphicAxisCtl().AxisCtlType(env));
    EXPECT_EQ(GraphicAxisCtl().Axis(env, 1), 2);
    // Only this reset, not the deletion above, brings the entry back to its default.
    GraphicAxisCtl().Class_Initialize();
    EXPECT_FALSE(GraphicAxisCtl().AxisCtlType(env));
}

} // namespace
