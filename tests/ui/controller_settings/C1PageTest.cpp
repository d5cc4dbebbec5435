// The C1 grid page on screen and the protocol switch of the TARN/VELL-C1: per-axis speed
// strings, the travel-per-pulse combo of a micron axis, switching to the DWEL-J5 page and
// back with the values carried across, and a confirmed edit reaching the environment.
#include "RangePageFixture.h"

#include "ui/controller_settings/ControllerEnvDialog.h"

namespace quenlo::ui::ctl::testing {
namespace {

constexpr int kEnv = RangePageTest::kEntry;

void c1Entry(model::EnvControllerClass &env, bool c1Protocol) {
    env.setAnsMode(kEnv, c1Protocol);
    for (int a : {1, 2}) {
        env.setConnect(kEnv, a, true);
        env.setAxisName(kEnv, a, a == 1 ? "X" : "Y");
        env.setUnit(kEnv, a, "μｍ");
        env.setPulseRate(kEnv, a, a == 1 ? 1 : 0.25);
        env.setMinSpeed(kEnv, a, 100);
        env.setMaxSpeed(kEnv, a, 1000);
        env.setRateSpeed(kEnv, a, 100);
        env.setRevOrigin(kEnv, a, true);
        env.setSpeed1(kEnv, a, a == 1 ? "S100F1000R100" : "S200F2000R200");
        env.setSpeed2(kEnv, a, "S10F20R30");
        env.setSpeed3(kEnv, a, "S10F20R30");
        env.setSpeed4(kEnv, a, "S10F20R30");
    }
}

TEST_F(RangePageTest, C1LoadAndEditors) {
    for (bool japanese : {true, false}) {
        SCOPED_TRACE(japanese);
        open(5, japanese, [](model::EnvControllerClass &env) {
            c1Entry(env, true);
            env.setUnit(kEnv, 2, "パルス");
        });
        EXPECT_EQ(dialog_->CurrentPage(), 3);
        ASSERT_EQ(shownGrid()->objectName(), "FGridC1");
        EXPECT_EQ(shownGrid()->rowCount(), 17);
        EXPECT_EQ(shownGrid()->columnWidth(2), twips(1500));
        EXPECT_EQ(at(6, 1), japanese ? "駆動速度1(SFR)" : "Speed1(SFR)");
        EXPECT_EQ(at(13, 1), japanese ? "移動ﾋﾟｯﾁ" : "Move pitch");
        EXPECT_EQ(at(6, 2), "S100F1000R100");
        EXPECT_EQ(at(6, 3), "S200F2000R200"); // each axis keeps its own
        EXPECT_EQ(back(3, 2), active());
        EXPECT_EQ(back(3, 3), inactive());
        EXPECT_EQ(dialog_->CmbAnsMode->currentText(), "Vell-C1");

        // A micron axis picks its travel from three; a pulse axis opens nothing.
        key(3, 2, 'a');
        ASSERT_TRUE(combo()->isVisible());
        EXPECT_EQ(combo()->count(), 3);
        EXPECT_EQ(combo()->currentText(), "1");
        QTest::keyClick(combo(), Qt::Key_Escape);
        enter(3, 3);
        EXPECT_FALSE(combo()->isVisible());
        EXPECT_FALSE(box()->isVisible());
        choose(4, 3, 1); // micron: 0.25 pre-selects and becomes "0.5"
        EXPECT_EQ(back(3, 3), active());
        enter(3, 3);
        EXPECT_EQ(combo()->currentText(), "0.5");
        EXPECT_EQ(at(3, 3), "0.5");

        type(7, 3, "s1f2r3");
        EXPECT_EQ(at(7, 3), "S1F2R3");
        EXPECT_EQ(at(7, 2), "S10F20R30");
        type(2, 2, "abc"); // an axis name keeps its case
        EXPECT_EQ(at(2, 2), "abc");
    }
}

TEST_F(RangePageTest, ProtocolSwitchCarriesTheValuesBetweenThePages) {
    open(5, false, [](model::EnvControllerClass &env) { c1Entry(env, true); });
    DeviceControllerDialog &d = *dialog_;
    type(11, 2, "10000"); // 100, 10000, 100: range 2 allowed
    choose(1, 3, 1);      // axis 2 not used

    d.CmbAnsMode->setCurrentIndex(1); // DWEL-J5
    EXPECT_EQ(d.CurrentPage(), 6);
    ASSERT_EQ(shownGrid()->objectName(), "FGridRilo");
    EXPECT_FALSE(d.findChild<QTableWidget *>("FGridC1")->isVisible());
    EXPECT_EQ(at(6, 2), "2S100F1000R100S200F2000R200");
    EXPECT_EQ(at(6, 3), at(6, 2));
    EXPECT_EQ(shownGrid()->columnSpan(6, 2), 2);
    EXPECT_EQ(at(13, 2), "2");
    EXPECT_EQ(at(16, 3), "2"); // the turn moved down past the range row
    EXPECT_EQ(fore(2, 3), red());
    EXPECT_NE(fore(6, 3), red()); // shared rows: axis 1 is used
    EXPECT_EQ(shownGrid()->currentRow(), 1);
    EXPECT_EQ(shownGrid()->currentColumn(), 2);

    choose(4, 2, 2); // degree exists only on this page
    d.CmbAnsMode->setCurrentIndex(0);
    EXPECT_EQ(d.CurrentPage(), 3);
    ASSERT_EQ(shownGrid()->objectName(), "FGridC1");
    EXPECT_EQ(at(6, 2), "S100F1000R100");
    EXPECT_EQ(at(6, 3), "S200F2000R200");
    EXPECT_EQ(at(4, 2), "Micron");
    EXPECT_EQ(at(3, 2), "0.5");
    EXPECT_EQ(at(15, 3), "2");
    EXPECT_EQ(fore(6, 3), red());

    // Choosing the protocol already shown changes nothing.
    type(10, 2, "123");
    d.CmbAnsMode->setCurrentIndex(0);
    EXPECT_EQ(at(10, 2), "123");
}

TEST_F(RangePageTest, OkStoresTheProtocolOfThePageOnShow) {
    struct Case {
        bool startC1;
        int switchTo; // -1: no switch
        bool ansMode;
        const char *speed1;
    } const cases[] = {
        {true, -1, true, "S100F1000R100"},
        {true, 1, false, "2S100F1000R100S200F2000R200"},
        {false, 0, true, "S10F20R30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.switchTo);
        open(5, true, [&](model::EnvControllerClass &env) {
            c1Entry(env, c.startC1);
            env.setPulseRate(kEnv, 2, 0.5);
            // The DWEL-J5 page shares axis 1's range speed strings.
            if (!c.startC1)
                for (int a : {1, 2}) {
                    env.setSpeed1(kEnv, a, "1S10F20R30S10F20R30");
                    env.setSpeed2(kEnv, a, "1S10F20R30S10F20R30");
                    env.setSpeed3(kEnv, a, "1S10F20R30S10F20R30");
                    env.setSpeed4(kEnv, a, "1S10F20R30S10F20R30");
                }
        });
        if (c.switchTo >= 0)
            dialog_->CmbAnsMode->setCurrentIndex(c.switchTo);
        pressOK();
        for (const platform::ShownDialog &m : responder_.messages())
            ADD_FAILURE() << m.text.toStdString();
        ASSERT_TRUE(dialog_->Answer());
        StoreControllerDialog(*dialog_, kEnv);
        model::EnvControllerClass &env = model::EnvController();
        EXPECT_EQ(env.AnsMode(kEnv), c.ansMode);
        EXPECT_EQ(env.Speed1(kEnv, 1), c.speed1);
        responder_.clear();
    }
}

} // namespace
} // namespace quenlo::ui::ctl::testing
