// Opening the dialog for a controller environment entry: what goes in, what comes back on
// OK (with the recomputed point counts), and that Cancel changes nothing.
#include "ControllerDialogFixture.h"

#include <QGroupBox>
#include <QTimer>

namespace quenlo::ui::ctl::testing {
namespace {

// Runs `act` on the modal dialog once it is up, inside its own event loop.
void whenShown(const std::function<void(DeviceControllerDialog &)> &act) {
    QTimer::singleShot(0, [act] {
        auto *d = qobject_cast<DeviceControllerDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        act(*d);
    });
}

class ControllerEnvTest : public ControllerDialogTest {
protected:
    void SetUp() override {
        ControllerDialogTest::SetUp();
        model::setJapaneseMode(false);
        env().Set_Data(kEnv, 24);
        // Axes 1-3 in microns (decimal pitches), axis 4 in pulses (pitch 0).
        for (int a = 1; a <= 3; ++a)
            env().setUnit(kEnv, a, "Micron");
        env().setPitch(kEnv, 1, 0.3);
        env().setDist(kEnv, 1, 3);
        env().setPitch(kEnv, 2, 2);
        env().setDist(kEnv, 2, 5);
        env().setPitch(kEnv, 3, -1);
        env().setDist(kEnv, 3, 3);
        env().setPitch(kEnv, 4, 0);
        env().setResolution(kEnv, 2, 12.5f);
        env().setRevDiv(kEnv, 3, 7);
        env().setSync(kEnv, 4, true);
        env().setHosei(kEnv, 2.5);
        for (int a = 1; a <= 4; ++a)
            env().setExePoint(kEnv, a, 99);
    }
    static model::EnvControllerClass &env() { return model::EnvController(); }
};

TEST_F(ControllerEnvTest, OkStoresTheEntryAndRecountsThePoints) {
    short interval = 55;
    whenShown([](DeviceControllerDialog &d) {
        EXPECT_FALSE(d.FrameInterval->isVisible());
        EXPECT_EQ(d.windowTitle(), "VELL-D4 Settings");
        auto *grid = d.findChild<QTableWidget *>("FGridDX");
        grid->item(2, 5)->setText("Fourth"); // as an editor would leave it
        grid->item(15, 3)->setText("Not return");
        d.CmbHokan->setCurrentIndex(1);
        d.CmbAnsMode->setCurrentIndex(1);
        d.TextCmdTimeOut->setText("9");
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowControllerEnvDialog(kEnv, false, interval));
    EXPECT_EQ(interval, 55); // without the flag the interval is not touched
    EXPECT_EQ(env().AxisName(kEnv, 4), "Fourth");
    EXPECT_FALSE(env().SetPos(kEnv, 2));
    EXPECT_FALSE(env().AnsMode(kEnv));
    EXPECT_FALSE(env().Hokan(kEnv));
    EXPECT_EQ(env().CmdTimeOut(kEnv), 9);
    // Carried through untouched, a fractional resolution included.
    EXPECT_EQ(env().Resolution(kEnv, 2), 12.5f);
    EXPECT_EQ(env().RevDiv(kEnv, 3), 7);
    EXPECT_TRUE(env().Sync(kEnv, 4));
    EXPECT_EQ(env().Hosei(kEnv), 2.5);
    // |Dist / Pitch| in decimals, halves to even; 0 for no pitch.
    EXPECT_EQ(env().ExePoint(kEnv, 1), 10);
    EXPECT_EQ(env().ExePoint(kEnv, 2), 2);
    EXPECT_EQ(env().ExePoint(kEnv, 3), 3);
    EXPECT_EQ(env().ExePoint(kEnv, 4), 0);
    EXPECT_EQ(env().ControllerType(kEnv), 24);
}

TEST_F(ControllerEnvTest, TheIntervalTravelsOnlyWithTheFlag) {
    short interval = 7;
    whenShown([](DeviceControllerDialog &d) {
        EXPECT_TRUE(d.FrameInterval->isVisible());
        EXPECT_EQ(d.TextInterval->text(), "7");
        d.TextInterval->setText("12");
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowControllerEnvDialog(kEnv, true, interval));
    EXPECT_EQ(interval, 12);
}

TEST_F(ControllerEnvTest, CancelChangesNothingNotEvenThePointCounts) {
    short interval = 7;
    whenShown([](DeviceControllerDialog &d) {
        d.findChild<QTableWidget *>("FGridDX")->item(2, 2)->setText("Changed");
        d.TextInterval->setText("12");
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    });
    const QString before = env().AxisName(kEnv, 1);
    EXPECT_FALSE(ShowControllerEnvDialog(kEnv, true, interval));
    EXPECT_EQ(interval, 7);
    EXPECT_EQ(env().AxisName(kEnv, 1), before);
    EXPECT_EQ(env().ExePoint(kEnv, 1), 99);
}

} // namespace
} // namespace quenlo::ui::ctl::testing
