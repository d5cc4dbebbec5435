// The step mode's bookkeeping driven directly on the simulated bench: which result row each
// instruction row gets, the counter in both languages, a step past the rows, and the run that
// waits for the window.
#include "StepRun.h"

#include "measure/ExcelRunState.h"
#include "model/TextTable.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace quenlo::measure::testing {
namespace {

TEST(MeasuringStep, EachInstructionRowKeepsTheResultRowItFirstGot) {
    StepRun step;
    struct Step {
        const char *what;
        void (MeasuringStep::*action)();
        long sheetRow;
        long resultRow;
        long lastResultRow;
    };
    const Step steps[] = {
        {"Next", &MeasuringStep::CmdNext_Click, 2, 2, 2},
        {"Next", &MeasuringStep::CmdNext_Click, 3, 3, 3},
        {"Prev", &MeasuringStep::CmdPrev_Click, 2, 2, 3},
        {"Next", &MeasuringStep::CmdNext_Click, 3, 3, 3},
        {"Next", &MeasuringStep::CmdNext_Click, 4, 4, 4},
        {"Top", &MeasuringStep::CmdTop_Click, 2, 2, 4},
        {"Current", &MeasuringStep::CmdNow_Click, 2, 2, 4},
        {"Next", &MeasuringStep::CmdNext_Click, 3, 3, 4},
        {"Next", &MeasuringStep::CmdNext_Click, 4, 4, 4},
        {"Next", &MeasuringStep::CmdNext_Click, 5, 5, 5},
        {"Next", &MeasuringStep::CmdNext_Click, 6, 6, 6},
        // The window offers no Next here; a step past the rows is taken back and runs nothing.
        {"Next past the last row", &MeasuringStep::CmdNext_Click, 6, 6, 6},
    };
    const bool ran = step.run([&](FrmMeasuringStep &form) {
        MeasuringStep &logic = form.step();
        EXPECT_EQ(logic.MarkColumn(), 5) << "after three instruction columns and one reading";
        EXPECT_FALSE(logic.MarkEnabled());
        for (const Step &s : steps) {
            SCOPED_TRACE(s.what);
            (logic.*s.action)();
            EXPECT_EQ(logic.CurSheetRow(), s.sheetRow);
            EXPECT_EQ(logic.ResultRowNo(), s.resultRow);
            EXPECT_EQ(logic.LastResultRow(), s.lastResultRow);
            EXPECT_EQ(logic.RowResultMap(s.sheetRow), s.resultRow);
            EXPECT_TRUE(logic.MarkEnabled());
        }
        EXPECT_EQ(logic.DispCount(), "5/5 Instruction rows");
        model::setJapaneseMode(true);
        EXPECT_EQ(logic.DispCount(), "5/5 指示行");
        model::setJapaneseMode(false);
        const StepButtons b = logic.SetButton();
        EXPECT_TRUE(b.Top && b.Prev && b.Now && b.Mark && b.Origin && b.Exit);
        EXPECT_FALSE(b.Next);
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(step.bench.responder.messages().empty());
    for (int row = 2; row <= 6; ++row)
        EXPECT_FALSE(step.resultRow(row).startsWith(QLatin1Char('|'))) << row;
    EXPECT_EQ(step.resultRow(7), "||||");
}

TEST(MeasuringStep, TheRunWaitsForTheWindowAndReadsTheStartCoordinates) {
    StepRun step;
    const bool ran = step.run([&](FrmMeasuringStep &form) {
        const ExcelRunState &run = RunState();
        EXPECT_EQ(run.InstRowTotal, 5);
        // As the controllers report them, "+000000010" and the like.
        EXPECT_EQ(run.StartPosValues.value(0).toDouble(), 10);
        EXPECT_EQ(run.StartPosValues.value(1).toDouble(), 20);
        EXPECT_EQ(run.StartPosValues.value(2), QString()) << "a control-device column";
        EXPECT_FALSE(run.ExcelMeasAbort);
        EXPECT_FALSE(StepFailed);
        EXPECT_EQ(form.step().CurSheetRow(), 1);
        form.step().Form_QueryUnload();
        EXPECT_TRUE(RunState().ExcelMeasAbort);
        form.step().Form_QueryUnload(); // ends nothing twice
    });
    ASSERT_TRUE(ran);
    EXPECT_FALSE(StepFailed);
    EXPECT_EQ(step.result().value("Title!B5"), step.instPath());
}

TEST(MeasuringStep, ClosingDuringTheSetUpEndsTheRunOnceTheSetUpIsDone) {
    StepRun step;
    step.bench.stage(kStageA).setReplyDelay(150); // a set-up long enough to close the window in
    bool closedInSetUp = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<FrmMeasuringStep *>(w);
                form && form->isVisible() && !form->CmdExit->isEnabled()) {
                poll.stop();
                closedInSetUp = form->LblCount->text() == model::TextTable(1087);
                form->close();
                EXPECT_FALSE(form->step().unloaded()) << "the set-up finishes first";
            }
    });
    poll.start(2);
    StartMeas();
    poll.stop();
    EXPECT_TRUE(closedInSetUp);
    EXPECT_TRUE(RunState().ExcelMeasAbort);
    EXPECT_FALSE(StepFailed);
    // The close came during the first controller's speeds: no further controller is asked.
    EXPECT_TRUE(step.bench.stage(kStageB).commandLog().isEmpty());
    EXPECT_EQ(step.result().value("Title!B5"), step.instPath()) << "the run's end ran after it";
    EXPECT_TRUE(step.bench.responder.messages().empty());
}

// The controller has sent XOFF, so the set-up's speed command cannot leave: the window's close
// ends that write, and the cut command is no failed set-up. No further controller is asked
// (a position read would wait for the held line), then the run's end follows. The stop the
// close leads to goes out once the line is freed; on a line held past its time-out it fails,
// and that is said, naming the controller.
TEST(MeasuringStep, ClosingDuringAHeldSetUpCommandIsNoFailure) {
    struct Case {
        const char *what;
        bool freed;
    };
    const Case cases[] = {{"the line freed after the close", true},
                          {"the line held past its time-out", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StepRun step;
        const auto port = step.bench.port(kStageA);
        const std::shared_ptr<platform::CommControl> control = port->RSCommOBJ();
        port->setTimeOut(1);
        control->setHandshaking(1);
        ASSERT_TRUE(holdLineWithXoff(step.bench.stageLine(kStageA), *control));
        bool closedOnHeldWrite = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<FrmMeasuringStep *>(w);
                    form && form->isVisible() && !form->CmdExit->isEnabled() &&
                    control->OutBufferCount() > 0) {
                    poll.stop();
                    closedOnHeldWrite = true;
                    form->close();
                    if (c.freed)
                        step.bench.stageLine(kStageA).send(QByteArray(1, 0x11)); // XON
                }
        });
        poll.start(2);
        StartMeas();
        poll.stop();
        EXPECT_TRUE(closedOnHeldWrite);
        EXPECT_TRUE(RunState().ExcelMeasAbort);
        EXPECT_FALSE(StepFailed);
        EXPECT_EQ(step.bench.stage(kStageA).commandLog().count(QStringLiteral("L:E")),
                  c.freed ? 1 : 0);
        EXPECT_TRUE(step.bench.stage(kStageB).commandLog().isEmpty());
        EXPECT_EQ(step.result().value("Title!B5"), step.instPath()) << "the run's end ran";
        const QStringList said =
            c.freed ? QStringList{}
                    : QStringList{model::TextTable(1030) + QStringLiteral("\r\n(StageA)")};
        EXPECT_EQ(step.bench.responder.messageTexts(), said);
        control->setHandshaking(0);
    }
}

} // namespace
} // namespace quenlo::measure::testing
