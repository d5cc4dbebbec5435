// The Rilo grid page on screen: the shared speed and range rows (equalised at load, written
// to both axes, merged, coloured by either axis), the unit's hold on the travel per pulse,
// and a confirmed edit reaching the controller environment.
#include "RangePageFixture.h"

#include "ui/controller_settings/ControllerEnvDialog.h"

namespace quenlo::ui::ctl::testing {
namespace {

constexpr int kEnv = RangePageTest::kEntry;

void riloEntry(model::EnvControllerClass &env) {
    for (int a : {1, 2}) {
        env.setConnect(kEnv, a, true);
        env.setAxisName(kEnv, a, a == 1 ? "X" : "Y");
        env.setUnit(kEnv, a, "μｍ");
        env.setPulseRate(kEnv, a, 0.5);
        env.setMinSpeed(kEnv, a, 50);
        env.setMaxSpeed(kEnv, a, 100);
        env.setRateSpeed(kEnv, a, 10);
        env.setSpeed1(kEnv, a, "1S50F100R10S50F100R10");
        env.setSpeed2(kEnv, a, "1S50F100R10S50F100R10");
        env.setSpeed3(kEnv, a, "1S50F100R10S50F100R10");
        env.setSpeed4(kEnv, a, "1S50F100R10S50F100R10");
        env.setRange(kEnv, a, 1);
    }
}

TEST_F(RangePageTest, RiloLoadMakesTheControllerSettingsOneAcrossTheAxes) {
    for (bool japanese : {true, false}) {
        SCOPED_TRACE(japanese);
        open(1, japanese, [](model::EnvControllerClass &env) {
            riloEntry(env);
            env.setRange(kEnv, 2, 2);
            env.setSpeed1(kEnv, 2, "1s50f100r10s50f100r10"); // differs in case only
            env.setUnit(kEnv, 2, "Pulse");
            env.setRevOrigin(kEnv, 1, false);
        });
        DeviceControllerDialog &d = *dialog_;
        EXPECT_EQ(d.CurrentPage(), 2);
        ASSERT_EQ(shownGrid()->objectName(), "FGridRilo");
        EXPECT_EQ(shownGrid()->rowCount(), 18);
        EXPECT_EQ(shownGrid()->columnWidth(1), twips(1700));
        EXPECT_EQ(shownGrid()->columnWidth(2), twips(1450));
        EXPECT_EQ(at(0, 3), japanese ? "第2軸" : "Axis : 2");
        EXPECT_EQ(at(6, 1), japanese ? "駆動速度1(ﾚﾝｼﾞSFR)" : "Speed1(SFR)");
        EXPECT_EQ(at(13, 1), japanese ? "ﾚﾝｼﾞ" : "Range");
        EXPECT_EQ(at(5, 2), japanese ? "反転" : "Reverse");
        // Axis 1's range and speeds, in both columns and in every axis's values.
        EXPECT_EQ(at(13, 3), "1");
        EXPECT_EQ(at(6, 3), "1S50F100R10S50F100R10");
        for (int a = 2; a <= 4; ++a) {
            EXPECT_EQ(d.Range(a), 1);
            EXPECT_EQ(d.Speed(a, 1), "1S50F100R10S50F100R10");
        }
        EXPECT_EQ(shownGrid()->columnSpan(13, 2), 2);
        EXPECT_EQ(shownGrid()->columnSpan(6, 2), 2);
        EXPECT_EQ(shownGrid()->columnSpan(10, 2), 1);
        EXPECT_EQ(back(3, 2), active());
        EXPECT_EQ(back(3, 3), inactive()); // "Pulse" counts in Japanese mode too
    }
}

TEST_F(RangePageTest, RiloSharedRowsAreEditedForBothAxes) {
    open(1, false, riloEntry);
    // A speed string is upper-cased and goes into both columns.
    type(6, 3, "1s60f100r10s60f100r10");
    EXPECT_EQ(at(6, 2), "1S60F100R10S60F100R10");
    EXPECT_EQ(at(6, 3), "1S60F100R10S60F100R10");
    // An emptied range becomes a blank in both; a per-axis row changes its own cell only.
    type(13, 2, "");
    EXPECT_EQ(at(13, 2), " ");
    EXPECT_EQ(at(13, 3), " ");
    type(10, 3, "70");
    EXPECT_EQ(at(10, 3), "70");
    EXPECT_EQ(at(10, 2), "50");

    // Axis 1 not used: its column turns red, the shared rows stay while axis 2 is used.
    choose(1, 2, 1);
    EXPECT_EQ(at(1, 2), "Not use");
    EXPECT_EQ(fore(2, 2), red());
    EXPECT_NE(fore(6, 2), red());
    EXPECT_NE(fore(13, 3), red());
    choose(1, 3, 1);
    EXPECT_EQ(fore(6, 2), red());
    EXPECT_EQ(fore(13, 3), red());
    choose(1, 2, 0);
    EXPECT_NE(fore(6, 3), red());

    // The unit decides whether the travel per pulse opens.
    choose(4, 2, 0); // Pulse
    EXPECT_EQ(back(3, 2), inactive());
    EXPECT_EQ(at(3, 2), "0.5");
    enter(3, 2);
    EXPECT_FALSE(box()->isVisible());
    choose(4, 2, 2); // Degree
    EXPECT_EQ(back(3, 2), active());
    key(3, 2, '7');
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->text(), "7");
    QTest::keyClick(box(), 'x'); // refused
    QTest::keyClick(box(), '.');
    EXPECT_EQ(box()->text(), "7.");
    QTest::keyClick(box(), Qt::Key_Escape);
}

TEST_F(RangePageTest, RiloUnitComboPreSelectsInTheShownLanguageOnly) {
    open(1, false, [](model::EnvControllerClass &env) {
        riloEntry(env);
        env.setUnit(kEnv, 2, "パルス");
    });
    enter(4, 2); // "μｍ" is not an English item: the last item is chosen
    EXPECT_EQ(at(4, 2), "Degree");
    enter(4, 3);
    EXPECT_EQ(at(4, 3), "Degree");
    EXPECT_EQ(back(3, 3), active());
}

TEST_F(RangePageTest, RiloOkStoresTheGridIntoTheEntry) {
    open(2, true, riloEntry);
    type(6, 2, "2s60f200r20s70f300r30");
    type(12, 3, "20");
    type(16, 2, "2");
    type(16, 3, "1");
    choose(5, 3, 1);
    pressOK();
    EXPECT_TRUE(responder_.messages().empty());
    ASSERT_TRUE(dialog_->Answer());
    StoreControllerDialog(*dialog_, kEnv);
    model::EnvControllerClass &env = model::EnvController();
    for (int a = 1; a <= 4; ++a)
        EXPECT_EQ(env.Speed1(kEnv, a), "2S60F200R20S70F300R30") << a;
    EXPECT_EQ(env.RateSpeed(kEnv, 2), 20);
    EXPECT_EQ(env.RevOrigin(kEnv, 2), false);
    EXPECT_EQ(env.unit(kEnv, 1), "μｍ");
    EXPECT_EQ(env.PulseRate(kEnv, 1), 0.5);
}

TEST_F(RangePageTest, RiloRefusalPutsTheOperatorOnTheFailingCell) {
    struct Case {
        bool japanese;
        int row;
        int col;
        const char *text;
        const char *message;
    } const cases[] = {
        {true, 7, 2, "1S50F100R10", "速度指定文字列エラー"},
        {false, 8, 3, "3S50F100R10S50F100R10", "Range : 1 , 2"},
        {false, 12, 2, "3000", "Acceleration time : 0 -> 1000"},
        {true, 16, 3, "3", "順番：1～2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        open(1, c.japanese, riloEntry);
        responder_.clear();
        type(c.row, c.col, c.text);
        pressOK();
        ASSERT_EQ(responder_.messages().size(), 1u);
        EXPECT_EQ(responder_.messages()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(responder_.messages()[0].icon, platform::MsgIcon::Exclamation);
        EXPECT_FALSE(dialog_->Answer());
        EXPECT_EQ(shownGrid()->currentRow(), c.row);
        EXPECT_TRUE(box()->isVisible());
        EXPECT_EQ(box()->selectedText(), c.text);
    }
}

} // namespace
} // namespace quenlo::ui::ctl::testing
