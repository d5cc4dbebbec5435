// The per-axis stage screen's layout, load, display menu, error state and closing, against
// simulated controllers on pseudo-terminals.
#include "StageScreenBench.h"

#include "model/DevListClass.h"
#include "model/ExeProc.h"
#include "model/NumberText.h"
#include "model/TextTable.h"
#include "stage/AxisCtlClass.h"
#include "ui/stage_screens/HoldButton.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

namespace {

// Each test builds a bench around one controller type, adjusts settings or simulator state, opens
// the form and compares its public widgets and flags with the commands and messages the bench
// recorded. The order matters: what the load should read has to be set before the form opens, and
// the form pointer is good only until the closed form's deferred deletion is delivered. Tables of
// cases cover the controller types, with a fresh bench for each case. Panel indexes count from 0,
// while controller and axis numbers in the settings count from 1. Widget visibility is asked
// relative to the window, so the answer does not depend on the window itself being on screen.
bool shown(const QWidget *w) {
    return w->isVisibleTo(w->window());
}

} // namespace

// ---- Layout by axis count ---------------------------------------------------------------

TEST(Layout, PanelsAndMenuFollowTheAxisCount) {
    struct Case {
        int type;
        int axes;
    };
    const Case cases[] = {{13, 1}, {15, 1}, {6, 2}, {33, 3}, {24, 4}, {52, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        StageScreenBench bench(c.type);
        bench.instant();
        AxisCtlForm *form = bench.open();
        // ASSERT leaves the whole test on failure, which keeps the lines below from using a null
        // form; the remaining cases are then not run.
        ASSERT_TRUE(form);
        ASSERT_FALSE(form->ErrState()) << bench.messages().join(u'|').toStdString();
        EXPECT_EQ(form->windowTitle(), "AxisControl");
        EXPECT_TRUE(form->isVisible());

        // The loop covers all four menu entries, so that a one-axis controller is also checked for
        // hiding entries 2 to 4.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(form->Mnu_Dsp_Ax[k]->isVisible(), k < c.axes) << k;
            if (k < c.axes)
                EXPECT_EQ(form->Mnu_Dsp_Ax[k]->text(), bench.env().AxisName(1, k + 1));
        }

        // The screen opens on axis 1.
        EXPECT_TRUE(form->Mnu_Dsp_Ax[0]->isChecked());
        EXPECT_EQ(form->HeightTwips(), 3550);
        EXPECT_EQ(form->EndButtonTopTwips(), 2160);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(shown(form->panels[i].FrameAxis), i == 0) << i;

        form->Mnu_Dsp_All->trigger();
        const int n = c.axes;
        // The menu entries act as a single choice: choosing all axes has to clear the mark on axis
        // 1.
        EXPECT_TRUE(form->Mnu_Dsp_All->isChecked());
        EXPECT_FALSE(form->Mnu_Dsp_Ax[0]->isChecked());
        // Every axis after the first adds 2040 twips. With four axes the height is 3550 + 3 * 2040
        // = 9670 and the end button's top is 2160 + 6120 = 8280.
        EXPECT_EQ(form->HeightTwips(), 3550 + (n - 1) * 2040);
        EXPECT_EQ(form->EndButtonTopTwips(), 2160 + (n - 1) * 2040);
        EXPECT_EQ(form->EndButton->y(), AxisCtlForm::px(2160 + (n - 1) * 2040));
        // The central widget is 690 twips lower than the form, so four axes give 9670 - 690 = 8980
        // twips before the conversion to pixels.
        EXPECT_EQ(form->centralWidget()->height(), AxisCtlForm::px(3550 + (n - 1) * 2040 - 690));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shown(form->panels[i].FrameAxis), i < n) << i;
            // Panels beyond the axis count have to be disabled as well as hidden.
            EXPECT_EQ(form->panels[i].FrameAxis->isEnabled(), i < n) << i;
            if (i < n) {
                // Panels are 2070 twips apart although the form grows by only 2040 per axis, so
                // the two steps must not be merged into one constant. Four panels start at 0,
                // 2070, 4140 and 6210.
                EXPECT_EQ(form->PanelTopTwips(i), i * 2070);
                EXPECT_EQ(form->panels[i].FrameAxis->y(), AxisCtlForm::px(i * 2070));
            }
        }

        // The last axis is the telling choice: its panel has to move from (n - 1) * 2070 back to
        // the top, and the form has to shrink to the height of one panel.
        form->Mnu_Dsp_Ax[n - 1]->trigger();
        EXPECT_EQ(form->HeightTwips(), 3550);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(shown(form->panels[i].FrameAxis), i == n - 1) << i;
        EXPECT_EQ(form->PanelTopTwips(n - 1), 0);
    }
}

// ---- Load -------------------------------------------------------------------------------

TEST(Load, FillsThePanelsAndAppliesTheFourthLevel) {
    struct Case {
        int type;
        const char *speedText;
        QStringList speedCommands; // the fourth level, as the controller receives it
    };
    // Types 1 and 4 expect the same command twice, because one command carries the speeds of both
    // axes and the load sends it once per axis. Type 62 needs two commands per axis, speed and
    // then acceleration. The expected speed text differs from the level sent, S3000 against S1000
    // for type 24, so the box is not an echo of the command.
    const Case cases[] = {
        {24,
         "S3000F10000R200",
         {"D:1S1000F10000R150", "D:2S1000F10000R150", "D:3S1000F10000R150", "D:4S1000F10000R150"}},
        {1, "2S3000F10000R200",
         QStringList(2, QStringLiteral("D:2S1000F10000R150S1000F10000R150"))},
        {4, "3000", QStringList(2, QStringLiteral("D:2F5000F5000"))},
        // One table index serves the whole UBEX controller.
        {50, "31", {"D:31"}},
        {52, "31", {"D:31"}},
        {62, "S0F30000R100", {"D:1F100000", "ACC:1 100", "D:2F100000", "ACC:2 100"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        StageScreenBench bench(c.type);
        // The position is set before the form opens because the load reads it; a value other than
        // 0 tells a real reading from an empty default.
        bench.sim().setPosition(1, 5000);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        ASSERT_FALSE(form->ErrState()) << bench.messages().join(u'|').toStdString();
        // This list leaves out the status queries, so it can be compared exactly, including the
        // order of the axes.
        EXPECT_EQ(bench.commands(), c.speedCommands);
        EXPECT_FALSE(form->LoadFlag());
        EXPECT_FALSE(form->BusyFlag());

        const AxisCtlForm::Panel &p = form->panels[0];
        EXPECT_EQ(p.TextAxisName->text(), bench.env().AxisName(1, 1));
        EXPECT_EQ(p.TextPulse->text(), model::NumberToText(bench.env().DefaultPulse(1, 1)));
        EXPECT_DOUBLE_EQ(form->PulseVal(0), bench.env().DefaultPulse(1, 1));
        // TARN-B: 5000 scale counts at a resolution of 0.01 are 0.05 mm.
        const double position = c.type == 62 ? 0.05 : 5000;
        EXPECT_DOUBLE_EQ(form->AxisObj(0)->CurrentPosition(), position);
        EXPECT_EQ(p.TextCurrentPos->text(), model::NumberToText(position));
        EXPECT_EQ(p.LabelUnit->text(), bench.env().unit(1, 1));
        EXPECT_EQ(p.Frame4->title(), model::TextTable(199) + "(" + bench.env().unit(1, 1) + ")");
        ASSERT_EQ(p.ComboSpeed->count(), 4);
        EXPECT_EQ(p.ComboSpeed->itemText(0), bench.env().Speed1(1, 1));
        // Index 3 is the fourth level, the one whose commands the load has just sent; list and
        // controller have to agree from the start.
        EXPECT_EQ(p.ComboSpeed->currentIndex(), 3);
        EXPECT_EQ(p.TextSpeed->text(), c.speedText);
        EXPECT_TRUE(shown(p.Frame5));
        EXPECT_TRUE(shown(p.Frame6));
        EXPECT_FALSE(shown(p.FrameStep));
        EXPECT_FALSE(shown(p.FrameVolt));
        EXPECT_FALSE(shown(p.FrameOpenClose));
        // UBEX axes have no jog.
        EXPECT_EQ(shown(p.Frame8), !(c.type == 50 || c.type == 52));
        // True is the plus direction: the first jog after opening goes out as J:1+.
        EXPECT_TRUE(form->JogDir(0));
    }
}

TEST(Load, PiezoPanelsShowStepVoltageAndTrackingMode) {
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "Open" : "Close");
        StageScreenBench bench(33);
        bench.env().setLsLev(1, 0, open);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        ASSERT_FALSE(form->ErrState()) << bench.messages().join(u'|').toStdString();
        // The digit after the colon is the axis and the rest is the step count, so D:210S sets 10
        // steps on axis 2. The extra parentheses keep the macro from splitting the list at its
        // commas.
        EXPECT_EQ(bench.commands(), (QStringList{"D:110S", "D:210S", "D:310S"}));
        EXPECT_EQ(form->StepNum(), 10);
        for (int i = 0; i < 3; ++i) {
            const AxisCtlForm::Panel &p = form->panels[i];
            // Visibility is asked relative to the panel's own frame. The screen opens on axis 1,
            // so the frames of axes 2 and 3 are hidden in the window and shown() would be false
            // for everything inside them.
            EXPECT_FALSE(p.Frame5->isVisibleTo(p.FrameAxis));
            EXPECT_FALSE(p.Frame6->isVisibleTo(p.FrameAxis));
            EXPECT_TRUE(p.FrameStep->isVisibleTo(p.FrameAxis));
            EXPECT_TRUE(p.FrameVolt->isVisibleTo(p.FrameAxis));
            EXPECT_TRUE(p.FrameOpenClose->isVisibleTo(p.FrameAxis));
            EXPECT_EQ(p.TextStep->text(), "10");
            EXPECT_EQ(p.TextCurrentVolt->text(), "0");
            // With the setting at open the tracking mode is fixed and its controls are disabled;
            // only the other setting leaves the choice to the operator.
            EXPECT_EQ(p.FrameOpenClose->isEnabledTo(p.FrameAxis), !open);
            EXPECT_EQ(p.OptionOpen->isEnabledTo(p.FrameAxis), !open);
            EXPECT_EQ(p.OptionClose->isEnabledTo(p.FrameAxis), !open);
        }
    }
}

// ---- Error state ------------------------------------------------------------------------

namespace {

// The checks are EXPECTs, so a failure here does not keep the caller from going on to test the
// closing. The form must not be null.
void expectErrorState(AxisCtlForm *form) {
    EXPECT_TRUE(form->ErrState());
    EXPECT_FALSE(form->BusyFlag());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(shown(form->LabelErr));
    for (const AxisCtlForm::Panel &p : form->panels)
        EXPECT_FALSE(p.FrameAxis->isEnabled());
    EXPECT_FALSE(form->Mnu_Dsp->isEnabled());
}

} // namespace

TEST(ErrorState, FailedLoadStepsLeaveTheScreenUnusable) {
    struct Case {
        const char *what;
        int type;
        // Runs on the finished bench before the form opens, so the fault is already in place when
        // the load starts.
        std::function<void(StageScreenBench &)> arrange;
        int message;
        QStringList sent; // commands beyond the status queries
    };
    // The third case has no R part in axis 2's speed: axis 1's command is already out, and axes 3
    // and 4 get none. In the last case the refused command still counts as sent, because the
    // controller received it.
    const Case cases[] = {
        {"controller busy", 24, [](StageScreenBench &b) { b.sim().setNeverReady(true); }, 1017, {}},
        {"port closed", 24, [](StageScreenBench &b) { b.port()->WZIOClose(); }, 1017, {}},
        {"speed of axis 2 refused",
         24,
         [](StageScreenBench &b) { b.env().setSpeed4(1, 2, QStringLiteral("S1000F10000")); },
         1015,
         {"D:1S1000F10000R150"}},
        {"step count refused",
         13,
         [](StageScreenBench &b) { b.sim().refuseCommand("D:"); },
         1016,
         {"D:110S"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StageScreenBench bench(c.type);
        // 777 differs from the 5 typed later, so a distance stored by mistake at closing would
        // show up.
        for (int a = 1; a <= 4; ++a)
            bench.env().setDefaultPulse(1, a, 777);
        c.arrange(bench);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        EXPECT_EQ(bench.messages(), QStringList{model::TextTableAt(c.message)});
        EXPECT_EQ(bench.commands(), c.sent);
        expectErrorState(form);

        // Closing stores nothing and frees the controller for a new screen.
        form->panels[0].TextPulse->setText(QStringLiteral("5"));
        bench.closeForm();
        EXPECT_FALSE(bench.form());
        EXPECT_FALSE(model::StageFormOpen(1));
        for (int a = 1; a <= 4; ++a)
            EXPECT_DOUBLE_EQ(bench.env().DefaultPulse(1, a), 777);
    }
}

// A speed string that cannot be read is refused at the same point as one the controller cannot
// take: axis 1's setting goes out and is waited for, then axis 2's status poll, then the
// refusal.
TEST(ErrorState, RefusedSpeedComesAfterTheStatusPoll) {
    // The full log is compared here, status queries included, because the point at which the
    // refusal comes is what is being tested.
    const QStringList expected{"Q:", "Q:", "Q:", "D:1S1000F10000R150", "Q:", "Q:", "Q:"};
    // The three strings fail in different ways: no R part, a letter where the F number belongs,
    // and an R number with two decimal points.
    for (const char *speed4 : {"S1000F10000", "S1000FxR150", "S1000F10000R1.5.0"}) {
        SCOPED_TRACE(speed4);
        StageScreenBench bench(24);
        bench.env().setSpeed4(1, 2, QString::fromLatin1(speed4));
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->ErrState());
        EXPECT_EQ(bench.messages(), QStringList{model::TextTable(1015)});
        EXPECT_EQ(bench.sim().commandLog(), expected);
    }
}

// ---- Closing ----------------------------------------------------------------------------

// Each axis stores the last distance its check accepted; a box the check would refuse does
// not replace it.
TEST(Closing, StoresTheAcceptedDistances) {
    StageScreenBench bench(24);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    form->panels[0].TextPulse->setText(QStringLiteral("250"));
    // The accepted check takes 250 as the axis's distance; the form is closed later without
    // touching this box again.
    ASSERT_TRUE(form->TextPulse_Validate(0));
    form->panels[1].TextPulse->setText(QStringLiteral("abc"));
    EXPECT_FALSE(form->TextPulse_Validate(1));
    form->panels[2].TextPulse->setText(QStringLiteral("300"));      // typed, never checked
    form->panels[3].TextPulse->setText(QStringLiteral("99999999")); // beyond the limit

    // Closing checks the boxes once more, which is how the unchecked 300 gets stored while abc and
    // 99999999 leave the 1000 from the load in place.
    bench.closeForm();
    EXPECT_FALSE(bench.form());
    EXPECT_FALSE(model::StageFormOpen(1));
    EXPECT_DOUBLE_EQ(bench.env().DefaultPulse(1, 1), 250);
    EXPECT_DOUBLE_EQ(bench.env().DefaultPulse(1, 2), 1000);
    EXPECT_DOUBLE_EQ(bench.env().DefaultPulse(1, 3), 300);
    EXPECT_DOUBLE_EQ(bench.env().DefaultPulse(1, 4), 1000);
}

TEST(Closing, OneScreenPerControllerAtATime) {
    StageScreenBench bench(24);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(model::StageFormOpen(1));
    EXPECT_EQ(AxisCtlForm::Open(1), nullptr);
    // Controller numbers start at 1, so 0 gets no screen either.
    EXPECT_EQ(AxisCtlForm::Open(0), nullptr);
    QTest::mouseClick(form->EndButton, Qt::LeftButton);
    // Deferred deletions wait for an event loop, and none runs between the lines of a test, so
    // they are delivered by hand before the form is expected to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(bench.form());
    EXPECT_FALSE(model::StageFormOpen(1));
    EXPECT_TRUE(bench.open());
}

// Only a stage controller gets a screen; anything else leaves its flag alone.
TEST(Closing, OpensOnlyForAStageController) {
    StageScreenBench bench(24);
    model::DeviceList().setDev_kind(1, 2);
    EXPECT_EQ(bench.open(), nullptr);
    // The kind is put back first, so that the second refusal can only come from the other setting.
    model::DeviceList().setDev_kind(1, 1);
    model::DeviceList().setDev_Vell(1, 0);
    EXPECT_EQ(bench.open(), nullptr);
    EXPECT_FALSE(model::StageFormOpen(1));
}

// Closing while a jog runs: the jog stops, the window disappears at once and is destroyed
// only after the jog's handler has returned; until then no new screen opens on the port.
TEST(Closing, DuringAJogStopsItAndWaitsForTheHandler) {
    StageScreenBench bench(24);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    // The jog has to be still running when the close arrives 200 ms later.
    bench.sim().setSpeed(1, 2000);
    bench.clearLog();
    bool hiddenButAlive = false;
    bool flagKept = false;
    // The click below does not return until the jog ends, so this runs inside the jog's wait. It
    // captures locals by reference, which works because they outlive that wait.
    later(200, [&] {
        form->close();
        // Delivering the deferred deletions here would destroy a form that had already asked for
        // its deletion, while its handler is still on the stack.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // bench.form() is tested first, so the form pointer is not used if the form is already
        // gone.
        hiddenButAlive = bench.form() && !form->isVisible();
        flagKept = model::StageFormOpen(1);
    });
    form->JOGButton_Click(0);

    EXPECT_TRUE(hiddenButAlive);
    EXPECT_TRUE(flagKept);
    EXPECT_TRUE(bench.commands().contains(QStringLiteral("L:E")))
        << bench.commands().join(u' ').toStdString();
    EXPECT_TRUE(bench.messages().isEmpty());
    EXPECT_FALSE(bench.sim().anyMoving());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(bench.form());
    EXPECT_FALSE(model::StageFormOpen(1));
}

// ---- Captions ---------------------------------------------------------------------------

TEST(Captions, EnglishFromTheTextTable) {
    StageScreenBench bench(24);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    const AxisCtlForm::Panel &p = form->panels[0];
    EXPECT_EQ(p.Frame2->title(), "Axis Name");
    EXPECT_EQ(p.Frame3->title(), "Current Position");
    EXPECT_EQ(p.Frame6->title(), "Manual Travelling");
    EXPECT_EQ(p.Frame7->title(), "Specified Travelling");
    EXPECT_EQ(p.Frame5->title(), "Speed");
    EXPECT_EQ(p.Frame4->title(), "Distance(Pulse)");
    // The piezo frames are hidden on this controller, yet their captions are set all the same.
    EXPECT_EQ(form->panels[3].FrameStep->title(), "Step");
    EXPECT_EQ(form->panels[3].FrameVolt->title(), "Applied Voltage");
    EXPECT_EQ(form->EndButton->text(), "Exit");
    EXPECT_EQ(form->Mnu_Dsp->title(), "Show");
    EXPECT_EQ(form->Mnu_Dsp_All->text(), "All");
    EXPECT_EQ(form->Mnu_Dsp_Ax[0]->text(), "Axis1");
    EXPECT_EQ(form->LabelErr->text(), model::TextTable(1024));
}

TEST(Captions, JapaneseFromTheDesign) {
    // The mode is global and has to be set before the form is built, since the captions are chosen
    // then.
    model::setJapaneseMode(true);
    {
        StageScreenBench bench(24);
        // Only axis 1 gets mm, so panel 0 shows the changed unit and panel 1 still shows the
        // default in Japanese.
        bench.env().setUnit(1, 1, QStringLiteral("mm"));
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        const AxisCtlForm::Panel &p = form->panels[0];
        EXPECT_EQ(p.Frame2->title(), "軸名");
        EXPECT_EQ(p.Frame3->title(), "現在位置");
        // The caption is in half-width katakana; the full-width form of the same word would not
        // compare equal.
        EXPECT_EQ(p.Frame6->title(), "ﾏﾆｭｱﾙ移動");
        EXPECT_EQ(p.Frame4->title(), "移動量(mm)");
        EXPECT_EQ(form->panels[1].LabelUnit->text(), "パルス");
        EXPECT_EQ(form->EndButton->text(), "終了");
        EXPECT_EQ(form->Mnu_Dsp->title(), "表示");
        EXPECT_EQ(form->Mnu_Dsp_All->text(), "すべて表示");
        EXPECT_EQ(form->Mnu_Dsp_Ax[1]->text(), "2軸");
        EXPECT_EQ(form->LabelErr->text(),
                  "エラー発生のため操作できません。処理を終了してください。");
    }
    // The inner block ends the bench's life before the mode goes back, so the mode does not change
    // under a living bench.
    model::setJapaneseMode(false);
}

} // namespace quenlo::ui::testing
