// Speed levels of a stage axis: what each controller family receives for a level, and the
// levels and strings that send nothing.
#include "StageScreenBench.h"

#include "stage/AxisCtlClass.h"
#include "ui/stage_screens/StageSpeed.h"

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

namespace {

// An axis object bound to device 1 the way the screen binds its panel objects.
std::shared_ptr<stage::AxisCtlClass> axisFor(StageScreenBench &bench, int axis, int group = 1) {
    auto a = std::make_shared<stage::AxisCtlClass>();
    a->setAxisNo(axis);
    // The group matters on controllers that address axes in groups; the default of 1 suits the
    // rest.
    a->setGrpNo(group);
    a->setIOobj(bench.port());
    a->setDevListNo(1);
    return a;
}

} // namespace

// Stores a level string, asks for that level and compares the commands that arrived. A single
// number picks its own class: 120 goes out as class 1 and 8000 as class 2, each sent twice. The
// linear scale splits its string, F into the maximum speed and R into the acceleration. In the
// group 2 case the object drives axis 1 of its group while the string comes from controller axis
// 3.
TEST(SetAxisSpeed, EachFamilyReceivesItsForm) {
    struct Case {
        const char *what;
        int type;
        std::optional<bool> ans;
        int axisObj;      // the controller axis the object drives
        int group;        // UBEX-M4 group
        int speedAxis;    // the controller axis whose strings are read
        QString speed;    // the level's string
        QStringList sent; // what reaches the controller
    };
    const Case cases[] = {
        {"S/F/R form", 24, {}, 1, 1, 1, "S1000F10000R150", {"D:1S1000F10000R150"}},
        {"C1 in its own protocol", 5, true, 1, 1, 1, "S100F200R0", {"D:1S100F200R0"}},
        {"range form",
         1,
         {},
         1,
         1,
         1,
         "2S1000F10000R150S900F9000R100",
         {"D:2S1000F10000R150S900F9000R100"}},
        {"range form, C1 as DWEL-J5",
         5,
         false,
         1,
         1,
         1,
         "1S50F100R10S60F110R20",
         {"D:1S50F100R10S60F110R20"}},
        {"single number class 1", 4, {}, 1, 1, 1, "120", {"D:1F120F120"}},
        {"single number class 2", 4, {}, 1, 1, 1, "8000", {"D:2F8000F8000"}},
        {"table index", 50, {}, 1, 1, 1, "31", {"D:31"}},
        {"table index, group 2 of four axes", 52, {}, 1, 2, 3, "7", {"D:7"}},
        {"linear scale: maximum speed and acceleration",
         62,
         {},
         2,
         1,
         2,
         "S0F100000R100",
         {"D:2F100000", "ACC:2 100"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StageScreenBench bench(c.type, c.ans);
        // setSpeed2 holds level 1, the level requested below.
        bench.env().setSpeed2(1, c.speedAxis, c.speed);
        auto axis = axisFor(bench, c.axisObj, c.group);
        // Cleared once the axis is bound, so only what the speed call sends is compared.
        bench.clearLog();
        EXPECT_TRUE(Set_AxisSpeed(*axis, 1, 1, c.type, c.speedAxis));
        EXPECT_EQ(bench.commands(), c.sent);
    }
}

// True does not mean that something was sent: a piezo type and a level outside 0 to 3 succeed in
// silence. False means that the string does not fit the family's form, and then no part of it may
// go out. The single numbers 500 and 126 fail because they fall outside both accepted classes.
TEST(SetAxisSpeed, NothingToSendOrRefused) {
    struct Case {
        const char *what;
        int type;
        int level;
        QString speed;
        bool result;
    };
    const Case cases[] = {
        {"piezo: no speed levels", 33, 1, "S1000F10000R150", true},
        {"level above 3", 24, 4, "S1000F10000R150", true},
        {"level below 0", 1, -1, "S1000F10000R150", true},
        {"a letter missing", 24, 1, "S1000F10000", false},
        {"range form with one group", 1, 1, "1S50F100R10", false},
        {"single number of class 0", 4, 1, "500", false},
        {"single number just past class 1", 4, 1, "126", false},
        {"single number that is no number", 4, 1, "fast", false},
        {"table index that is no number", 50, 1, "x", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StageScreenBench bench(c.type);
        bench.env().setSpeed2(1, 1, c.speed);
        auto axis = axisFor(bench, 1);
        bench.clearLog();
        EXPECT_EQ(Set_AxisSpeed(*axis, c.level, 1, c.type, 1), c.result);
        // A failure prints the commands that slipped out, joined by spaces.
        EXPECT_TRUE(bench.commands().isEmpty()) << bench.commands().join(u' ').toStdString();
    }
}

// Type 5 depends on the second argument: false, where it takes the range form, shares one speed,
// and true, where it takes the S/F/R form, does not.
TEST(SpeedFamilies, WhoSharesOneSpeed) {
    EXPECT_TRUE(SharesOneSpeed(1, true));
    EXPECT_TRUE(SharesOneSpeed(4, true));
    EXPECT_TRUE(SharesOneSpeed(5, false));
    EXPECT_FALSE(SharesOneSpeed(5, true));
    EXPECT_TRUE(SharesOneSpeed(53, false));
    EXPECT_FALSE(SharesOneSpeed(24, true));
    EXPECT_FALSE(SharesOneSpeed(62, false));
}

} // namespace quenlo::ui::testing
