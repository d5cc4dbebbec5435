// The progress window offscreen: its texts in both languages, and the pause with its resume and
// abort driven through its buttons.
#include "ui/run/FrmDuring.h"

#include "measure/ExcelRunState.h"
#include "measure/RunViews.h"
#include "model/TextTable.h"
#include "platform/dialogs/Dialogs.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {

using ui::run::FrmDuring;
namespace {

// The window is reached through static calls and the run state is global, so both carry over from
// one test to the next unless the fixture resets them.
class FrmDuringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bar takes its maximum from this total when the window loads, so it is set before any
        // Show; the first test expects 12 there.
        RunState().InstRowTotal = 12;
        RunState().ExcelMeasAbort = false;
    }
    // Runs after a failed ASSERT too, so a test that stops halfway leaves no window, abort flag or
    // Japanese mode behind.
    void TearDown() override {
        FrmDuring::Unload();
        RunState().ExcelMeasAbort = false;
        model::setJapaneseMode(false);
    }
};

TEST_F(FrmDuringTest, LoadsWithTheTextsOfEachLanguage) {
    struct Case {
        bool japanese;
        QString caption, pause, resume, stop;
        int labelPoints;
    };
    const QString title = platform::Dialogs::appTitle();
    const Case cases[] = {
        {true, title + QStringLiteral(" 計測中"), "一時停止", "再開", "中止", 9},
        {false, title + QStringLiteral(" Measuring"), "Pause", "Continue", "STOP", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.japanese ? "Japanese" : "English");
        // Set before Show, because the captions and the label's font size are checked as they
        // stand right after loading.
        model::setJapaneseMode(c.japanese);
        FrmDuring *w = FrmDuring::Show();
        ASSERT_EQ(FrmDuring::current(), w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->CmdStop->text(), c.pause);
        EXPECT_EQ(w->CmdContinue->text(), c.resume);
        EXPECT_EQ(w->CmdExit->text(), c.stop);
        EXPECT_EQ(w->LblRow->font().pointSize(), c.labelPoints);
        EXPECT_EQ(w->LblRow->text(), QString());
        EXPECT_EQ(w->PBar1->minimum(), 0);
        EXPECT_EQ(w->PBar1->maximum(), 12);
        EXPECT_EQ(w->PBar1->value(), 0);
        EXPECT_TRUE(w->CmdStop->isVisible());
        EXPECT_FALSE(w->CmdContinue->isVisible()) << "resume shows only while paused";
        EXPECT_FALSE(w->CmdExit->isVisible()) << "abort shows only while paused";
        EXPECT_FALSE(measure::RunPaused());
        // Unloading here makes the next pass load a new window in the other language.
        FrmDuring::Unload();
        EXPECT_EQ(FrmDuring::current(), nullptr);
    }
}

// Both cases go through the same pause and differ only in the button that ends it; the abort flag
// afterwards must be set for the abort alone.
TEST_F(FrmDuringTest, PauseEndsWithResumeOrAbort) {
    struct Case {
        const char *what;
        bool abort;
    };
    for (const Case &c : {Case{"resume", false}, Case{"abort", true}}) {
        SCOPED_TRACE(c.what);
        FrmDuring *w = FrmDuring::Show();
        bool buttonsWhilePaused = false;
        // Queued before the click because the click does not return while the pause lasts; the
        // timer fires inside the pause, where the buttons can be looked at and one of them
        // pressed.
        QTimer::singleShot(0, w, [&] {
            buttonsWhilePaused = measure::RunPaused() && w->CmdContinue->isVisible() &&
                                 w->CmdExit->isVisible() && !w->CmdStop->isVisible();
            (c.abort ? w->CmdExit : w->CmdContinue)->click();
        });
        w->CmdStop->click(); // returns once the pause is over

        EXPECT_TRUE(buttonsWhilePaused);
        EXPECT_FALSE(measure::RunPaused());
        EXPECT_EQ(RunState().ExcelMeasAbort, c.abort);
        EXPECT_TRUE(w->CmdStop->isVisible());
        EXPECT_FALSE(w->CmdContinue->isVisible());
        EXPECT_FALSE(w->CmdExit->isVisible());
        // Cleared so that the next case does not start with the flag of the one before.
        RunState().ExcelMeasAbort = false;
    }
}

TEST_F(FrmDuringTest, WindowClosedByAnErrorMessageEndsThePause) {
    FrmDuring *w = FrmDuring::Show();
    // Closes the window from inside the pause, with neither button pressed.
    QTimer::singleShot(0, w, [w] { w->close(); });
    // Returning at all is part of the check: a pause that waited only for its buttons would hang
    // here.
    w->CmdStop_Click();
    EXPECT_FALSE(measure::RunPaused());
    EXPECT_FALSE(w->isVisible());
    // A closed window ends the pause but does not count as an abort.
    EXPECT_FALSE(RunState().ExcelMeasAbort);
}

TEST_F(FrmDuringTest, UnloadDuringThePauseWaitsForThePauseToReturn) {
    FrmDuring *w = FrmDuring::Show();
    // No context object is given here, unlike in the tests above, so the callback does not depend
    // on the window's lifetime.
    QTimer::singleShot(0, [w] {
        // CmdStop_Click is still on the call stack at this point, and the next line uses the
        // window again, so Unload must not destroy it yet.
        FrmDuring::Unload();
        w->CmdExit_Click();
    });
    w->CmdStop_Click(); // the window must outlive its own pause
    // From here on the window is checked only through current(), since w may no longer exist once
    // the pause has returned.
    EXPECT_EQ(FrmDuring::current(), nullptr);
    // The abort pressed after Unload still reaches the run state.
    EXPECT_TRUE(RunState().ExcelMeasAbort);
}

} // namespace
} // namespace quenlo::measure::testing
