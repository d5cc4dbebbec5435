// The progress window over a real continuous run on the simulated bench: its counter and bar
// follow the rows, and its two clicks (pause, then abort) end the run through the engine.
#include "StepRun.h"

#include "measure/ExcelRunState.h"
#include "measure/RunViews.h"
#include "support/When.h"
#include "ui/run/FrmDuring.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {
namespace {

using ::quenlo::testing::When;
using ui::run::FrmDuring;

TEST(ContinuousRunWindow, FollowsTheRowsAndItsButtonsPauseAndAbortTheRun) {
    StepRun bench;
    model::Plan().Type = 1;
    QString label;
    int value = -1;
    int maximum = -1;
    bool buttonsWhilePaused = false;
    When pause([] { return RunState().InstRowCount == 2 && FrmDuring::current(); },
               [] { FrmDuring::current()->CmdStop->click(); });
    When abort([] { return FrmDuring::current() && measure::RunPaused(); },
               [&] {
                   FrmDuring *w = FrmDuring::current();
                   label = w->LblRow->text();
                   value = w->PBar1->value();
                   maximum = w->PBar1->maximum();
                   buttonsWhilePaused = w->CmdContinue->isVisibleTo(w) &&
                                        w->CmdExit->isVisibleTo(w) && !w->CmdStop->isVisibleTo(w);
                   w->CmdExit->click();
               });

    StartMeas();

    ASSERT_TRUE(abort.done());
    EXPECT_EQ(label, "2/5 Instruction rows");
    EXPECT_EQ(value, 2);
    EXPECT_EQ(maximum, 5);
    EXPECT_TRUE(buttonsWhilePaused);
    EXPECT_FALSE(RunPaused());
    EXPECT_TRUE(RunState().ExcelMeasAbort);
    EXPECT_EQ(RunState().InstRowCount, 2) << "no row after the abort";
    EXPECT_EQ(FrmDuring::current(), nullptr) << "unloaded at the run's end";
    EXPECT_TRUE(bench.bench.responder.messages().empty());
}

} // namespace
} // namespace quenlo::measure::testing
