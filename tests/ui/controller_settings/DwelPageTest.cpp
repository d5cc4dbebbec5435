// The Dwel grid page on screen: layout, the fixed travel per pulse, the digit-only speed
// rows, the unit's hold on pitch and distance keys, refusals and a confirmed edit.
#include "RangePageFixture.h"

#include "ui/controller_settings/ControllerEnvDialog.h"

namespace quenlo::ui::ctl::testing {
namespace {

constexpr int kEnv = RangePageTest::kEntry;

void dwelEntry(model::EnvControllerClass &env) {
    for (int a : {1, 2}) {
        env.setConnect(kEnv, a, true);
        env.setAxisName(kEnv, a, a == 1 ? "X" : "Y");
        env.setUnit(kEnv, a, "μｍ");
        env.setPulseRate(kEnv, a, 0.5);
        env.setMinSpeed(kEnv, a, 100);
        env.setSpeed1(kEnv, a, "100");
        env.setSpeed2(kEnv, a, "110");
        env.setSpeed3(kEnv, a, "120");
        env.setSpeed4(kEnv, a, "125");
    }
}

TEST_F(RangePageTest, DwelLayoutAndEditors) {
    for (bool japanese : {true, false}) {
        SCOPED_TRACE(japanese);
        open(4, japanese, [](model::EnvControllerClass &env) {
            dwelEntry(env);
            env.setUnit(kEnv, 2, "Pulse");
        });
        EXPECT_EQ(dialog_->CurrentPage(), 1);
        ASSERT_EQ(shownGrid()->objectName(), "FGridDwel");
        EXPECT_EQ(shownGrid()->rowCount(), 14);
        EXPECT_EQ(shownGrid()->columnWidth(2), twips(1600));
        EXPECT_EQ(at(3, 1), japanese ? "1ﾊﾟﾙｽ移動量(μｍ)" : "Travel per pulse");
        EXPECT_EQ(at(5, 1), japanese ? "駆動速度1" : "Speed1");
        EXPECT_EQ(at(9, 1), japanese ? "移動速度" : "Speed");
        EXPECT_EQ(at(9, 2), "100");
        EXPECT_EQ(back(3, 2), inactive());
        EXPECT_EQ(back(3, 3), inactive());
        EXPECT_FALSE(dialog_->CmbAnsMode->isEnabled());

        enter(3, 2); // the travel per pulse is never edited here
        EXPECT_FALSE(box()->isVisible());
        EXPECT_FALSE(combo()->isVisible());
        key(5, 2, 'a'); // speeds take digits only
        EXPECT_EQ(box()->text(), "");
        QTest::keyClick(box(), 'x');
        QTest::keyClick(box(), '7');
        EXPECT_EQ(box()->text(), "7");
        QTest::keyClick(box(), Qt::Key_Return);
        EXPECT_EQ(at(5, 2), "7");
        // Pitch: "." only for a micron axis, "-" always; distance never "-".
        key(10, 3, '.');
        EXPECT_EQ(box()->text(), "");
        QTest::keyClick(box(), Qt::Key_Return);
        key(10, 3, '-');
        EXPECT_EQ(box()->text(), "-");
        QTest::keyClick(box(), Qt::Key_Escape);
        QTest::keyClick(shownGrid(), Qt::Key_Escape);
        key(11, 2, '.');
        EXPECT_EQ(box()->text(), ".");
        QTest::keyClick(box(), '-');
        EXPECT_EQ(box()->text(), ".");
        QTest::keyClick(box(), Qt::Key_Return);
        // Opening the unit combo counts as a choice in the language shown.
        enter(4, 2);
        EXPECT_EQ(at(4, 2), japanese ? "μｍ" : "Micron");
        choose(1, 2, 1);
        EXPECT_EQ(fore(13, 2), red());
    }
}

TEST_F(RangePageTest, DwelRefusalsAndStore) {
    open(4, false, dwelEntry);
    type(6, 3, "2000"); // axis 2 fast, axis 1 slow in the same row
    pressOK();
    ASSERT_EQ(responder_.messages().size(), 1u);
    EXPECT_EQ(responder_.messages()[0].text,
              "Speed : Axis1 and Axis2 must be the same range. (1 -> 125 or 2000 -> 8000)");
    EXPECT_EQ(shownGrid()->currentRow(), 6);
    EXPECT_EQ(shownGrid()->currentColumn(), 2);
    EXPECT_TRUE(box()->isVisible());
    QTest::keyClick(box(), Qt::Key_Return);

    type(6, 3, "110");
    type(9, 2, "120");
    type(10, 2, "1.5");
    type(11, 2, "30");
    responder_.clear();
    pressOK();
    for (const platform::ShownDialog &m : responder_.messages())
        ADD_FAILURE() << m.text.toStdString();
    ASSERT_TRUE(dialog_->Answer());
    StoreControllerDialog(*dialog_, kEnv);
    model::EnvControllerClass &env = model::EnvController();
    EXPECT_EQ(env.MinSpeed(kEnv, 1), 120);
    EXPECT_EQ(env.MaxSpeed(kEnv, 1), 120);
    EXPECT_EQ(env.RateSpeed(kEnv, 1), 120);
    EXPECT_EQ(env.Speed2(kEnv, 2), "110");
    EXPECT_EQ(env.PulseRate(kEnv, 1), 0.5);
}

} // namespace
} // namespace quenlo::ui::ctl::testing
