// The setter rules of the controller settings dialog's values.
#include "ui/controller_settings/ControllerProps.h"
#include "model/RuntimeError.h"

#include <gtest/gtest.h>

namespace quenlo::ui::ctl {
namespace {

TEST(ControllerProps, SetterRulesOfTheSteppingValues) {
    ControllerProps p;
    p.setDist(1, -12.5);
    EXPECT_EQ(p.Dist(1), 12.5);
    p.setTurn(2, 3);
    for (short ignored : {0, 5, -1})
        p.setTurn(2, ignored);
    EXPECT_EQ(p.Turn(2), 3);
    // Pitch, Dist, Turn, SetPos and Sync ignore an index outside 1-32 and refuse 5-32.
    for (int outside : {0, 33, -4}) {
        EXPECT_NO_THROW(p.setPitch(outside, 1));
        EXPECT_NO_THROW(p.setSetPos(outside, kTrue));
    }
    EXPECT_THROW(p.setPitch(5, 1), model::RuntimeError);
    EXPECT_THROW(p.setSync(32, 1), model::RuntimeError);
    // Every other per-axis accessor refuses an axis outside 1-4.
    EXPECT_THROW(p.setConnect(0, kTrue), model::RuntimeError);
    EXPECT_THROW(p.AxisName(5), model::RuntimeError);
    EXPECT_THROW(p.Pitch(0), model::RuntimeError);
}

TEST(ControllerProps, EverythingStartsAtZeroOrEmpty) {
    const ControllerProps p;
    for (int a = 1; a <= 4; ++a) {
        EXPECT_EQ(p.Connect(a), 0);
        EXPECT_TRUE(p.AxisName(a).isEmpty());
        EXPECT_EQ(p.Turn(a), 0);
        EXPECT_TRUE(p.Speed(a, 4).isEmpty());
    }
    EXPECT_EQ(p.Interval, 0);
    EXPECT_EQ(p.EnvNum, 0);
}

} // namespace
} // namespace quenlo::ui::ctl
