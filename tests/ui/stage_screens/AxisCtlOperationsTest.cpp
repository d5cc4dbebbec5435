// The panel operations of the per-axis stage screen against simulated controllers of every
// dialect on pseudo-terminals.
#include "StageScreenBench.h"

#include "model/TextTable.h"
#include "stage/AxisCtlClass.h"
#include "support/SilentStop.h"
#include "support/When.h"
#include "ui/stage_screens/HoldButton.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

namespace {

struct StepCase {
    const char *dialect;
    int type;
    std::optional<bool> ans;
    const char *distance; // the step distance typed into axis 1's box
    const char *plusMove; // the move command of a step in plus
    double counts;        // where the controller's axis 1 ends, in its own counts
};

// One model of every dialect, in the default unit of each: pulses, or mm on the linear-scale
// controllers, where 0.01 mm is 1000 counts at a resolution of 0.01.
const StepCase kStepCases[] = {
    {"full four-axis", 24, {}, "1000", "M:1+P1000", 1000},
    {"full two-axis", 6, {}, "1000", "M:1+P1000", 1000},
    {"full with control method", 60, {}, "1000", "M:1+P1000", 1000},
    {"RILO", 1, {}, "1000", "M:1+P1000", 1000},
    {"DWEL-H5", 4, {}, "1000", "M:1+P1000", 1000},
    {"TARN/VELL-C1", 5, true, "1000", "M:1+P1000", 1000},
    {"DWEL-J5 protocol", 5, false, "1000", "M:1+P1000", 1000},
    {"KESH", 15, {}, "1000", "M:1+P1000", 1000},
    {"UBEX two-axis", 50, {}, "1000", "M1:+1000", 1000},
    {"UBEX four-axis", 52, {}, "1000", "1M1:+1000", 1000},
    {"piezo three-axis", 33, {}, "1000", "M:1+P1000", 1000},
    {"older piezo", 14, {}, "1000", "M:1+P1000", 1000},
    {"TARN-B two-axis", 62, {}, "0.01", "M:1+P1000", 1000},
    {"TARN-B four-axis", 65, {}, "0.01", "M:1+P1000", 1000},
};

class StepMoveTest : public ::testing::TestWithParam<StepCase> {};

} // namespace

TEST_P(StepMoveTest, MovesByTheDistanceBothWays) {
    const StepCase &c = GetParam();
    StageScreenBench bench(c.type, c.ans);
    bench.instant();
    if (c.type == 5 && c.ans == false)
        bench.useRangeSpeeds();
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    ASSERT_FALSE(form->ErrState()) << bench.messages().join(u'|').toStdString();
    form->panels[0].TextPulse->setText(QString::fromLatin1(c.distance));
    ASSERT_TRUE(form->TextPulse_Validate(0));
    bench.clearLog();

    QTest::mouseClick(form->panels[0].pFFButton, Qt::LeftButton);
    EXPECT_TRUE(bench.commands().contains(QString::fromLatin1(c.plusMove)))
        << bench.commands().join(u' ').toStdString();
    EXPECT_DOUBLE_EQ(bench.sim().position(1), c.counts);
    EXPECT_EQ(form->panels[0].TextCurrentPos->text(), QString::fromLatin1(c.distance));

    QTest::mouseClick(form->panels[0].pRRButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bench.sim().position(1), 0);
    EXPECT_EQ(form->panels[0].TextCurrentPos->text(), "0");
    EXPECT_TRUE(bench.messages().isEmpty()) << bench.messages().join(u'|').toStdString();
    EXPECT_FALSE(form->BusyFlag());
}

INSTANTIATE_TEST_SUITE_P(EveryDialect, StepMoveTest, ::testing::ValuesIn(kStepCases),
                         [](const auto &info) { return testName(info.param.dialect); });

// ---- Press and hold -------------------------------------------------------------------------

namespace {

struct HoldCase {
    const char *dialect;
    int type;
    Qt::MouseButton button;
    const char *move; // the move toward the end of travel
    const char *stop; // what the wait sends on the release
};

const HoldCase kHoldCases[] = {
    {"full", 24, Qt::LeftButton, "M:1+P99999", "L:E"},
    {"full right button", 24, Qt::RightButton, "M:1+P99999", "L:E"},
    {"RILO", 1, Qt::LeftButton, "M:1+P99999", "L:E"},
    {"KESH", 15, Qt::LeftButton, "M:1+P99999", "L:E"},
    {"UBEX", 50, Qt::LeftButton, "M1:+32767", "L1"},
    {"piezo", 33, Qt::MiddleButton, "M:1+P99999", "L:1"},
    {"TARN-B", 62, Qt::LeftButton, "M:1+P99999", "L:1"},
};

class HoldMoveTest : public ::testing::TestWithParam<HoldCase> {};

} // namespace

// The press runs the move inside its own handler; the release 300 ms later reaches the move's
// wait, which stops the stage. A stopped move is a success: no message.
TEST_P(HoldMoveTest, ReleaseStopsTheMoveWithoutAMessage) {
    const HoldCase &c = GetParam();
    StageScreenBench bench(c.type);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    ASSERT_FALSE(form->ErrState()) << bench.messages().join(u'|').toStdString();
    bench.clearLog();
    HoldButton *b = form->panels[0].mFFButton;
    bool releasedInsideMove = false;
    later(300, [&] {
        releasedInsideMove = form->BusyFlag();
        QTest::mouseRelease(b, c.button);
    });
    QTest::mousePress(b, c.button);

    EXPECT_TRUE(releasedInsideMove);
    const QStringList cmds = bench.commands();
    const qsizetype move = cmds.indexOf(QString::fromLatin1(c.move));
    const qsizetype stop = cmds.indexOf(QString::fromLatin1(c.stop));
    ASSERT_GE(move, 0) << cmds.join(u' ').toStdString();
    EXPECT_GT(stop, move) << cmds.join(u' ').toStdString();
    EXPECT_TRUE(waitUntil([&] { return !bench.sim().anyMoving(); }));
    EXPECT_GT(bench.sim().position(1), 0);
    EXPECT_LT(bench.sim().position(1), 99999);
    EXPECT_TRUE(bench.messages().isEmpty()) << bench.messages().join(u'|').toStdString();
    EXPECT_FALSE(form->BusyFlag());
    EXPECT_FALSE(form->AxisObj(0)->StopFlg);
}

INSTANTIATE_TEST_SUITE_P(Dialects, HoldMoveTest, ::testing::ValuesIn(kHoldCases),
                         [](const auto &info) { return testName(info.param.dialect); });

// A hold that outlasts the command time-out: the stage is stopped before the failure is
// reported, and the failure's message box lets the button go.
TEST(HoldMove, HeldPastTheTimeOutStopsBeforeTheMessage) {
    StageScreenBench bench(24);
    bench.env().setCmdTimeOut(1, 1);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    bench.sim().setSpeed(1, 1000); // far too slow to reach the end within the time-out
    bench.clearLog();
    HoldButton *b = form->panels[0].mFFButton;
    bool released = false;
    later(2500, [&] {
        QTest::mouseRelease(b, Qt::LeftButton);
        released = true;
    });
    QTest::mousePress(b, Qt::LeftButton);

    // The handler has returned: its message is out, and the box took the mouse from the
    // button, which stopped the stage once more, directly.
    ASSERT_FALSE(released);
    EXPECT_EQ(bench.messages(), QStringList{model::TextTable(1019)});
    const QStringList cmds = bench.commands();
    const qsizetype timedOut = cmds.indexOf(QStringLiteral("L:1"));
    ASSERT_GE(timedOut, 0) << cmds.join(u' ').toStdString();
    EXPECT_GT(cmds.indexOf(QStringLiteral("L:E")), timedOut) << cmds.join(u' ').toStdString();
    EXPECT_FALSE(bench.sim().anyMoving());
    EXPECT_FALSE(form->BusyFlag());
    EXPECT_FALSE(b->isHeld());

    bench.clearLog();
    ASSERT_TRUE(waitUntil([&] { return released; }));
    EXPECT_TRUE(bench.commands().isEmpty()) << bench.commands().join(u' ').toStdString();
    EXPECT_FALSE(form->AxisObj(0)->StopFlg);
}

// A held button that loses the mouse in any way other than a release stops the move at
// once: the press handler's wait ends with the stage stopped, and the release that comes
// later sends nothing more.
TEST(HoldMove, LosingTheMouseAnyWayStopsTheMove) {
    struct Case {
        const char *what;
        std::function<void(AxisCtlForm &, QWidget &elsewhere)> take;
    };
    const Case cases[] = {
        {"focus taken by another control",
         [](AxisCtlForm &form, QWidget &) { form.panels[0].TextPulse->setFocus(); }},
        {"another window activated",
         [](AxisCtlForm &, QWidget &elsewhere) {
             elsewhere.show();
             elsewhere.activateWindow();
         }},
        {"window hidden", [](AxisCtlForm &form, QWidget &) { form.hide(); }},
        {"window minimized", [](AxisCtlForm &form, QWidget &) { form.showMinimized(); }},
        {"button disabled",
         [](AxisCtlForm &form, QWidget &) { form.panels[0].mFFButton->setEnabled(false); }},
        {"message box opens",
         [](AxisCtlForm &, QWidget &) {
             platform::Dialogs::MsgBox(QStringLiteral("elsewhere"), platform::MsgIcon::Critical);
         }},
        {"file dialog opens",
         [](AxisCtlForm &, QWidget &) {
             platform::Dialogs::GetOpenFileName(QStringLiteral("Open"), {}, QStringLiteral("*"));
         }},
        {"modal dialog opens",
         [](AxisCtlForm &form, QWidget &) {
             auto *dialog = new QDialog(&form);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->setModal(true);
             dialog->show();
             dialog->close();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StageScreenBench bench(24);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QWidget elsewhere;
        elsewhere.resize(80, 40);
        bench.clearLog();
        HoldButton *b = form->panels[0].mFFButton;
        ::quenlo::testing::When take([&] { return form->BusyFlag() && bench.sim().anyMoving(); },
                                     [&] { c.take(*form, elsewhere); });
        QTest::mousePress(b, Qt::LeftButton);

        ASSERT_TRUE(take.done()) << "the press handler ended before the mouse was taken";
        EXPECT_FALSE(b->isHeld());
        EXPECT_FALSE(b->isDown());
        const QStringList cmds = bench.commands();
        const qsizetype move = cmds.indexOf(QStringLiteral("M:1+P99999"));
        const qsizetype stop = cmds.indexOf(QStringLiteral("L:E"));
        ASSERT_GE(move, 0) << cmds.join(u' ').toStdString();
        EXPECT_GT(stop, move) << cmds.join(u' ').toStdString();
        EXPECT_TRUE(waitUntil([&] { return !bench.sim().anyMoving(); }));
        EXPECT_LT(bench.sim().position(1), 99999);
        EXPECT_FALSE(form->BusyFlag());

        bench.clearLog();
        QTest::mouseRelease(b, Qt::LeftButton);
        EXPECT_TRUE(bench.commands().isEmpty()) << bench.commands().join(u' ').toStdString();
    }
}

// ---- Stop -------------------------------------------------------------------------------

// Stop asks the running jog to end; the jog keeps the busy flag until it has returned, so a
// guarded click in between does nothing, and the next operation runs in full.
TEST(Stop, EndsAJogWhileTheJogKeepsTheBusyFlag) {
    StageScreenBench bench(24);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    bench.sim().setSpeed(1, 2000);
    bench.clearLog();
    AxisCtlForm::Panel &p = form->panels[0];
    bool busyAfterStop = false;
    bool holdButtonsOff = false;
    later(200, [&] {
        holdButtonsOff = !p.mFFButton->isEnabled() && !form->panels[1].mRRButton->isEnabled();
        QTest::mouseClick(p.StopButton, Qt::LeftButton);
        busyAfterStop = form->BusyFlag();
        QTest::mouseClick(p.ResetButton, Qt::LeftButton); // refused: the jog still runs
    });
    QTest::mouseClick(p.JOGButton, Qt::LeftButton);

    EXPECT_TRUE(holdButtonsOff);
    EXPECT_TRUE(busyAfterStop);
    const QStringList cmds = bench.commands();
    EXPECT_EQ(cmds.mid(0, 3), (QStringList{"J:1+", "G:", "L:E"})) << cmds.join(u' ').toStdString();
    EXPECT_FALSE(cmds.contains(QStringLiteral("R:1")));
    EXPECT_TRUE(bench.messages().isEmpty());
    EXPECT_FALSE(form->BusyFlag());
    EXPECT_TRUE(p.mFFButton->isEnabled());

    const double before = bench.sim().position(1);
    bench.instant();
    QTest::mouseClick(p.pFFButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bench.sim().position(1), before + 1000);
}

// The controller holds its line with XOFF once the stage moves, and frees it 300 ms after the
// operator's stop: the stop command goes out whole then, whatever was pressed meanwhile, and a
// stop that reached the controller is no error; one it refused is the operation's error.
TEST(Stop, OnAHeldLineTheStopGoesOutWhenTheLineFrees) {
    struct Case {
        const char *what;
        bool release; // the hold button's release; otherwise Stop twice during a jog
        bool refused;
        QStringList messages;
    };
    const Case cases[] = {
        {"hold button released", true, false, {}},
        {"Stop twice during a jog", false, false, {}},
        {"Stop during a jog, the stop refused", false, true, {model::TextTable(1018)}},
    };
    constexpr char kXoff = 0x13;
    constexpr char kXon = 0x11;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StageScreenBench bench(24);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        bench.sim().setSpeed(1, 100);
        if (c.refused)
            bench.sim().refuseCommand(QStringLiteral("L:E"));
        const auto control = bench.port()->RSCommOBJ();
        control->setHandshaking(1);
        bench.clearLog();
        AxisCtlForm::Panel &p = form->panels[0];
        ::quenlo::testing::When hold([&] { return bench.sim().isMoving(1); },
                                     [&] { bench.line().send(QByteArray(1, kXoff)); });
        ::quenlo::testing::When stop(
            [&] { return hold.done() && control->OutBufferCount() > 0; },
            [&] {
                if (c.release) {
                    QTest::mouseRelease(p.mFFButton, Qt::LeftButton);
                } else {
                    QTest::mouseClick(p.StopButton, Qt::LeftButton);
                    later(150, [&] { QTest::mouseClick(p.StopButton, Qt::LeftButton); });
                }
                later(300, [&] { bench.line().send(QByteArray(1, kXon)); });
            });
        if (c.release)
            QTest::mousePress(p.mFFButton, Qt::LeftButton);
        else
            QTest::mouseClick(p.JOGButton, Qt::LeftButton);

        ASSERT_TRUE(stop.done());
        EXPECT_EQ(bench.commands().count(QStringLiteral("L:E")), 1)
            << bench.commands().join(u' ').toStdString();
        EXPECT_FALSE(bench.sim().anyMoving());
        EXPECT_EQ(bench.messages(), c.messages);
        EXPECT_FALSE(form->BusyFlag());
        control->setHandshaking(0);
    }
}

// With nothing running on the axis the stop goes out at once and no request is left behind
// to cut the next move short.
TEST(Stop, WithNothingRunningStopsAtOnce) {
    StageScreenBench bench(24);
    bench.instant();
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    form->ShowAxis(2);
    bench.clearLog();
    QTest::mouseClick(form->panels[1].StopButton, Qt::LeftButton);
    EXPECT_EQ(bench.commands(), QStringList{QStringLiteral("L:E")});
    EXPECT_FALSE(form->AxisObj(1)->StopFlg);

    QTest::mouseClick(form->panels[1].pFFButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bench.sim().position(2), 1000);
    EXPECT_TRUE(bench.messages().isEmpty());
}

// A stop while the step move still sets its speed: the move is not started afterwards.
TEST(Stop, DuringTheSpeedSettingOfAStepMoveCancelsTheMove) {
    StageScreenBench bench(24);
    bench.instant();
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    bench.sim().setNeverReady(true);
    bench.clearLog();
    later(150, [&] {
        bench.sim().setNeverReady(false);
        QTest::mouseClick(form->panels[0].StopButton, Qt::LeftButton);
    });
    QTest::mouseClick(form->panels[0].pFFButton, Qt::LeftButton);
    const QStringList cmds = bench.commands();
    EXPECT_TRUE(cmds.contains(QStringLiteral("L:E"))) << cmds.join(u' ').toStdString();
    EXPECT_FALSE(cmds.contains(QStringLiteral("M:1+P1000"))) << cmds.join(u' ').toStdString();
    EXPECT_DOUBLE_EQ(bench.sim().position(1), 0);
    EXPECT_TRUE(bench.messages().isEmpty()) << bench.messages().join(u'|').toStdString();
    EXPECT_FALSE(form->BusyFlag());

    // The next step move runs in full.
    QTest::mouseClick(form->panels[0].pFFButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bench.sim().position(1), 1000);
}

// A stop, a release or the close box during a move on axis 1: the stage stops at once, even
// when an idle axis of its group was asked to stop first, and the panel shows where the stage
// is, read from the controller after a stop on a line the controller held. A return to the
// logical origin afterwards goes to 0. A line held past the port's time-out fails the stop,
// and the operation says so within about one time-out of the STOP: nothing more queues behind
// the failed stop on that line. With no STOP at all, the poll that the held line fails is
// followed by a stop that fails too, and the operation says so within those two time-outs.
TEST(Stop, EndsTheMoveAndThePanelShowsTheStagesPosition) {
    enum class Op { Hold, Jog, Zero };
    enum class Stopper { StopButton, Release, CloseBox, IdleAxisFirst, None };
    // Held: the controller holds the line when the stop comes, and frees it 300 ms later.
    enum class Line { Free, Held, HeldPastTimeOut };
    struct Case {
        const char *what;
        int type;
        Op op;
        Stopper stopper;
        Line line;
        int failure = 0; // the message of a failed stop
    };
    const Case cases[] = {
        {"back to the logical origin, STOP", 24, Op::Zero, Stopper::StopButton, Line::Free},
        // Axis 2's stop waits for its group, which axis 1 keeps busy; axis 1's stop reaches
        // the controller, which then gets no second one.
        {"UBEX group, idle axis stopped, then the release", 52, Op::Hold, Stopper::IdleAxisFirst,
         Line::Free},
        {"hold, STOP on a held line", 24, Op::Hold, Stopper::StopButton, Line::Held},
        {"back to the logical origin, STOP on a held line", 24, Op::Zero, Stopper::StopButton,
         Line::Held},
        {"jog, close box on a held line", 24, Op::Jog, Stopper::CloseBox, Line::Held},
        {"UBEX group, hold, release on a held line", 52, Op::Hold, Stopper::Release, Line::Held},
        {"hold, STOP on a line held past the time-out", 24, Op::Hold, Stopper::StopButton,
         Line::HeldPastTimeOut, 1019},
        {"jog, STOP on a line held past the time-out", 24, Op::Jog, Stopper::StopButton,
         Line::HeldPastTimeOut, 1018},
        {"jog, close box on a line held past the time-out", 24, Op::Jog, Stopper::CloseBox,
         Line::HeldPastTimeOut, 1018},
        {"jog, no STOP on a line held past the time-out", 24, Op::Jog, Stopper::None,
         Line::HeldPastTimeOut, 1018},
    };
    constexpr int kPortTimeOutS = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StageScreenBench bench(c.type);
        bench.port()->setTimeOut(kPortTimeOutS);
        const bool heldLine = c.line != Line::Free;
        const double start = c.op == Op::Zero ? 4000 : 0;
        bench.sim().setPosition(1, start);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        ASSERT_FALSE(form->ErrState()) << bench.messages().join(u'|').toStdString();
        bench.sim().setSpeed(1, 2000);
        const auto underWay = [&] { return std::abs(bench.sim().position(1) - start) > 300; };
        bool held = !heldLine;
        ::quenlo::testing::When hold(
            [&] { return !held && underWay() && !bench.port()->exchangeBusy(); },
            [&] { held = bench.holdLine(); });
        double atStop = 0;
        QElapsedTimer sinceStop;
        ::quenlo::testing::When stop(
            [&] {
                // On a free line the stop comes between two polls, where an idle axis's stop
                // goes out at once unless it is held back.
                return heldLine ? held && bench.port()->RSCommOBJ()->OutBufferCount() > 0
                                : underWay() && !bench.port()->exchangeBusy();
            },
            [&] {
                sinceStop.start();
                atStop = bench.sim().position(1);
                switch (c.stopper) {
                case Stopper::StopButton:
                    QTest::mouseClick(form->panels[0].StopButton, Qt::LeftButton);
                    break;
                case Stopper::IdleAxisFirst:
                    form->StopButton_Click(1);
                    [[fallthrough]];
                case Stopper::Release:
                    form->mButton_MouseUp(0);
                    break;
                case Stopper::CloseBox:
                    form->close();
                    break;
                case Stopper::None:
                    break;
                }
                if (c.line == Line::Held)
                    later(300, [&] { bench.freeLine(); });
            });
        switch (c.op) {
        case Op::Hold:
            form->mButton_MouseDown(0, true);
            break;
        case Op::Jog:
            form->JOGButton_Click(0);
            break;
        case Op::Zero:
            form->ZeroButton_Click(0);
            break;
        }

        ASSERT_TRUE(stop.done()) << "the operation ended before the stop";
        if (c.line == Line::HeldPastTimeOut) {
            // The box is the handler's last act.
            const qint64 boxAfterMs = sinceStop.elapsed();
            EXPECT_EQ(bench.messages(), QStringList{model::TextTableAt(c.failure)});
            const int failedExchanges = c.stopper == Stopper::None ? 2 : 1;
            EXPECT_LT(boxAfterMs, failedExchanges * kPortTimeOutS * 1000 + 1500);
            if (c.stopper == Stopper::CloseBox) {
                bench.freeLine();
                bench.closeForm();
                continue;
            }
            EXPECT_FALSE(form->BusyFlag());
            // Once the line is free, STOP reaches the stage, and the next return to the
            // logical origin reads the doubtful position first.
            bench.freeLine();
            bench.responder().clear();
            form->StopButton_Click(0);
            EXPECT_TRUE(waitUntil([&] { return !bench.sim().anyMoving(); }));
            bench.instant();
            form->ZeroButton_Click(0);
            EXPECT_EQ(std::round(bench.sim().position(1)), 0);
            EXPECT_EQ(form->panels[0].TextCurrentPos->text(), "0");
            EXPECT_TRUE(bench.messages().isEmpty()) << bench.messages().join(u'|').toStdString();
            continue;
        }
        EXPECT_TRUE(waitUntil([&] { return !bench.sim().anyMoving(); }));
        EXPECT_LT(std::abs(bench.sim().position(1) - atStop), 1000) << "the stage went on";
        if (c.stopper == Stopper::CloseBox) {
            bench.closeForm();
            EXPECT_TRUE(bench.messages().isEmpty()) << bench.messages().join(u'|').toStdString();
            continue;
        }
        EXPECT_FALSE(form->BusyFlag());
        // The controller reports whole counts of where the stage is.
        EXPECT_EQ(form->panels[0].TextCurrentPos->text().toDouble(),
                  std::round(bench.sim().position(1)));
        // The operator's own stop that reached the controller is no error, held line or not.
        EXPECT_TRUE(bench.messages().isEmpty()) << bench.messages().join(u'|').toStdString();
        if (!heldLine)
            continue;
        bench.responder().clear();
        bench.instant();
        form->ZeroButton_Click(0);
        EXPECT_EQ(std::round(bench.sim().position(1)), 0);
        EXPECT_EQ(form->panels[0].TextCurrentPos->text(), "0");
        EXPECT_TRUE(bench.messages().isEmpty()) << bench.messages().join(u'|').toStdString();
    }
}

// A STOP while the controller is silent in the middle of a status poll: the stop goes out at
// once, with no box before it, and is judged by its own reply, which comes behind the poll's
// once the controller speaks again. Within the port's time-out the stop holds and nothing is
// said; past it the stop failed, and the operation says so about one time-out after the STOP;
// a port without a time-out waits for the reply.
TEST(Stop, GoesOutAtOnceWhileTheControllerIsSilent) {
    for (const ::quenlo::testing::SilentStop &c : ::quenlo::testing::kSilentStops) {
        SCOPED_TRACE(c.what);
        StageScreenBench bench(24);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        bench.sim().setSpeed(1, 2000);
        form->panels[0].TextPulse->setText(QStringLiteral("100000"));
        ASSERT_TRUE(form->TextPulse_Validate(0));
        ::quenlo::testing::StopWhileSilent stop(
            c, *bench.port(), bench.device(), [&] { return bench.messages(); },
            [&] { return bench.sim().position(1) > 300; },
            [&] { QTest::mouseClick(form->panels[0].StopButton, Qt::LeftButton); });

        QTest::mouseClick(form->panels[0].pFFButton, Qt::LeftButton);

        stop.expectTheStop();
        EXPECT_EQ(bench.messages(), c.stopFailed ? silentStopBoxes() : QStringList{});
        EXPECT_FALSE(form->BusyFlag());
        if (!c.stopFailed)
            EXPECT_EQ(form->panels[0].TextCurrentPos->text().toDouble(),
                      std::round(bench.sim().position(1)));
    }
}

// ---- Origins ----------------------------------------------------------------------------

struct OriginCase {
    const char *what;
    int type;
    void (AxisCtlForm::*click)(int);
    const char *command;
    double end;
};

TEST(Origins, EachButtonSendsItsCommandAndWaits) {
    const OriginCase cases[] = {
        {"mechanical origin, full", 24, &AxisCtlForm::ReturnOriginButton_Click, "H:1", 0},
        // The basic controllers take the direction from the origin-direction setting.
        {"mechanical origin, RILO", 1, &AxisCtlForm::ReturnOriginButton_Click, "H:1-", 0},
        {"mechanical origin, UBEX", 50, &AxisCtlForm::ReturnOriginButton_Click, "H1", 0},
        {"logical origin set", 24, &AxisCtlForm::ResetButton_Click, "R:1", 0},
        // Back to the logical origin: a relative move by minus the position last read.
        {"back to logical origin", 24, &AxisCtlForm::ZeroButton_Click, "M:1-P5000", 0},
        {"back to logical origin, TARN-B", 62, &AxisCtlForm::ZeroButton_Click, "M:1-P5000", 0},
    };
    for (const OriginCase &c : cases) {
        SCOPED_TRACE(c.what);
        StageScreenBench bench(c.type);
        bench.sim().setPosition(1, 5000);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        bench.instant();
        bench.clearLog();
        (form->*c.click)(0);
        EXPECT_TRUE(bench.commands().contains(QString::fromLatin1(c.command)))
            << bench.commands().join(u' ').toStdString();
        EXPECT_DOUBLE_EQ(bench.sim().position(1), c.end);
        EXPECT_TRUE(bench.messages().isEmpty()) << bench.messages().join(u'|').toStdString();
        EXPECT_FALSE(form->BusyFlag());
    }
}

TEST(Origins, ARefusedCommandShowsItsMessage) {
    struct Case {
        void (AxisCtlForm::*click)(int);
        const char *refused;
        int message;
    };
    const Case cases[] = {
        {&AxisCtlForm::ReturnOriginButton_Click, "H:", 1022},
        {&AxisCtlForm::ResetButton_Click, "R:", 1021},
        {&AxisCtlForm::JOGButton_Click, "J:", 1018},
        {&AxisCtlForm::ZeroButton_Click, "M:", 1019},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refused);
        StageScreenBench bench(24);
        bench.sim().setPosition(1, 5000);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        bench.sim().refuseCommand(QString::fromLatin1(c.refused));
        (form->*c.click)(0);
        EXPECT_EQ(bench.messages(), QStringList{model::TextTableAt(c.message)});
        EXPECT_FALSE(form->BusyFlag());
        EXPECT_TRUE(form->panels[0].mFFButton->isEnabled());
    }
}

// ---- Speed levels -----------------------------------------------------------------------

TEST(SpeedChoice, AppliesTheChosenLevel) {
    StageScreenBench bench(24);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    bench.clearLog();
    QComboBox *combo = form->panels[1].ComboSpeed;
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(bench.commands(), QStringList{QStringLiteral("D:2S50F100R10")});
    EXPECT_EQ(form->panels[0].ComboSpeed->currentIndex(), 3); // the others keep their own level
    EXPECT_TRUE(bench.messages().isEmpty());
}

// RILO keeps one speed for the controller: a choice on one panel is a choice on all.
TEST(SpeedChoice, OneSpeedControllersMirrorTheChoice) {
    StageScreenBench bench(1);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    bench.clearLog();
    QComboBox *combo = form->panels[1].ComboSpeed;
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(form->panels[0].ComboSpeed->currentIndex(), 0);
    EXPECT_EQ(bench.commands(), QStringList(2, QStringLiteral("D:1S50F100R10S50F100R10")));
}

TEST(SpeedChoice, RefusedLevelShowsTheMessageAndADuringMoveChoiceSendsNothing) {
    StageScreenBench bench(24);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    bench.env().setSpeed1(1, 1, QStringLiteral("S50F100")); // no acceleration time
    bench.clearLog();
    QComboBox *combo = form->panels[0].ComboSpeed;
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(bench.messages(), QStringList{model::TextTable(1015)});
    EXPECT_TRUE(bench.commands().isEmpty());

    // While a jog runs the list changes, the controller's speed does not.
    bench.responder().clear();
    bench.sim().setSpeed(1, 2000);
    later(150, [&] {
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        QTest::mouseClick(form->panels[0].StopButton, Qt::LeftButton);
    });
    bench.clearLog();
    form->JOGButton_Click(0);
    EXPECT_EQ(combo->currentIndex(), 1);
    for (const QString &c : bench.commands())
        EXPECT_FALSE(c.startsWith(QLatin1String("D:"))) << c.toStdString();
    EXPECT_TRUE(bench.messages().isEmpty());
}

// ---- UBEX travel bounds -----------------------------------------------------------------

// A press-and-hold move on UBEX ends at the maximum travel counted from the logical origin.
TEST(UbexHold, EndsAtTheBoundFromTheLogicalOrigin) {
    struct Case {
        const char *what;
        double start;
        bool plus;
        const char *move; // nullptr: nothing to move
        double end;
    };
    const Case cases[] = {
        {"at +M, plus", 32767, true, nullptr, 32767},
        {"at +M, minus", 32767, false, "M1:-32767", 0},
        {"below 0, plus", -16000, true, "M1:+32767", 16767},
        {"below 0, minus", -16000, false, "M1:-16767", -32767},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StageScreenBench bench(50);
        bench.sim().setPosition(1, c.start);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        bench.instant();
        bench.clearLog();
        HoldButton *b = c.plus ? form->panels[0].mFFButton : form->panels[0].mRRButton;
        QTest::mousePress(b, Qt::LeftButton);
        QStringList moves;
        for (const QString &cmd : bench.commands())
            if (cmd.startsWith(QLatin1String("M1:")))
                moves << cmd;
        EXPECT_EQ(moves, c.move ? QStringList{QString::fromLatin1(c.move)} : QStringList{});
        EXPECT_DOUBLE_EQ(bench.sim().position(1), c.end);
        QTest::mouseRelease(b, Qt::LeftButton);
        EXPECT_TRUE(bench.messages().isEmpty());
    }
}

// ---- Positions and units ----------------------------------------------------------------

TEST(Positions, ShownInTheAxisUnit) {
    StageScreenBench bench(24);
    bench.env().setUnit(1, 1, QStringLiteral("mm"));
    bench.env().setPulseRate(1, 1, 0.001);
    bench.env().setDefaultPulse(1, 1, 1.5);
    bench.instant();
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    AxisCtlForm::Panel &p = form->panels[0];
    EXPECT_EQ(p.LabelUnit->text(), "mm");
    EXPECT_EQ(p.TextPulse->text(), "1.5");
    bench.clearLog();
    QTest::mouseClick(p.pFFButton, Qt::LeftButton);
    EXPECT_TRUE(bench.commands().contains(QStringLiteral("M:1+P1500")));
    EXPECT_EQ(p.TextCurrentPos->text(), "1.5");
    EXPECT_DOUBLE_EQ(form->AxisObj(0)->CurrentPosition(), 1.5);
    // The other axes keep counting pulses.
    EXPECT_EQ(form->panels[1].LabelUnit->text(), model::TextTable(194));
}

// ---- Input checks -----------------------------------------------------------------------

// The screen's distance box goes through the step-distance check (its table of cases is in
// MaxMoveTableTest): one distance taken, one refused with its message.
TEST(InputChecks, DistanceWithinTheAxisLimit) {
    struct Case {
        int type;
        bool open; // control method of the piezo axes
        const char *text;
        bool accepted;
        const char *message;
    };
    const Case cases[] = {
        {9, true, " 12.5 ", true, nullptr},
        // 99999999 scale counts at 0.01 in mm.
        {62, true, "1000", false, "Input error. -999.99999 -> 999.99999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " '" + c.text + "'");
        StageScreenBench bench(c.type);
        bench.env().setLsLev(1, 0, c.open);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        const double before = form->PulseVal(0);
        form->panels[0].TextPulse->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(form->TextPulse_Validate(0), c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(form->PulseVal(0), QString::fromUtf8(c.text).trimmed().toDouble());
            EXPECT_TRUE(bench.messages().isEmpty());
        } else {
            EXPECT_DOUBLE_EQ(form->PulseVal(0), before);
            ASSERT_EQ(bench.responder().messages().size(), 1u);
            EXPECT_EQ(bench.responder().messages()[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(bench.responder().messages()[0].icon, platform::MsgIcon::Critical);
        }
    }
}

TEST(InputChecks, StepCountOneToTwelveThousand) {
    struct Case {
        const char *text;
        bool accepted;
        int stored;
    };
    const Case cases[] = {
        {"0.6", false, 10},     {"1.4", true, 1}, {"2.5", true, 2}, {"12000", true, 12000},
        {"12000.5", false, 10}, {"x", false, 10}, {"", false, 10},
    };
    StageScreenBench bench(33);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bench.responder().clear();
        form->panels[0].TextStep->setText(QStringLiteral("10"));
        ASSERT_TRUE(form->TextStep_Validate(0));
        form->panels[0].TextStep->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(form->TextStep_Validate(0), c.accepted);
        EXPECT_EQ(form->StepNum(), c.stored);
        EXPECT_EQ(bench.messages(), c.accepted
                                        ? QStringList{}
                                        : QStringList{QStringLiteral("Input error. 1 -> 12000")});
    }
}

TEST(InputChecks, JapaneseMessagesNameTheRange) {
    model::setJapaneseMode(true);
    {
        StageScreenBench bench(9);
        AxisCtlForm *form = bench.open();
        ASSERT_TRUE(form);
        form->panels[0].TextPulse->setText(QStringLiteral("10000000"));
        EXPECT_FALSE(form->TextPulse_Validate(0));
        form->panels[0].TextStep->setText(QStringLiteral("0"));
        EXPECT_FALSE(form->TextStep_Validate(0));
        EXPECT_EQ(bench.messages(), (QStringList{QStringLiteral("入力エラー。-9999999～9999999"),
                                                 QStringLiteral("入力エラー。1～12000")}));
    }
    model::setJapaneseMode(false);
}

// A refused distance keeps the focus in its box, so the click that left it does not act.
TEST(InputChecks, RefusedDistanceSwallowsTheStepClick) {
    StageScreenBench bench(24);
    bench.instant();
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    form->activateWindow();
    QLineEdit *box = form->panels[0].TextPulse;
    box->setFocus();
    ASSERT_TRUE(waitUntil([&] { return box->hasFocus(); }));
    box->setText(QStringLiteral("abc"));
    bench.clearLog();
    QTest::mouseClick(form->panels[0].pFFButton, Qt::LeftButton);
    EXPECT_EQ(bench.messages(), QStringList{QStringLiteral("Input error. -9999999 -> 9999999")});
    EXPECT_TRUE(bench.commands().isEmpty()) << bench.commands().join(u' ').toStdString();
    EXPECT_TRUE(box->hasFocus());
}

// ---- Piezo panels -----------------------------------------------------------------------

TEST(Piezo, StepCountVoltageAndTrackingMode) {
    StageScreenBench bench(33);
    bench.env().setLsLev(1, 0, false); // "Close": the tracking mode can be chosen
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    form->ShowAxis(0);
    bench.clearLog();

    // One count for the whole screen: typed on panel 0, sent from panel 1.
    form->panels[0].TextStep->setText(QStringLiteral("25"));
    ASSERT_TRUE(form->TextStep_Validate(0));
    QTest::mouseClick(form->panels[1].CommandStep, Qt::LeftButton);
    EXPECT_EQ(bench.commands(), QStringList{QStringLiteral("D:225S")});

    bench.clearLog();
    QTest::mouseClick(form->panels[2].CommandVolt, Qt::LeftButton);
    EXPECT_EQ(form->panels[2].TextCurrentVolt->text(), "12.5");
    EXPECT_EQ(bench.commands(), QStringList{QStringLiteral("V:3")});

    bench.clearLog();
    QTest::mouseClick(form->panels[0].OptionOpen, Qt::LeftButton);
    QTest::mouseClick(form->panels[0].OptionClose, Qt::LeftButton);
    EXPECT_EQ(bench.commands(), (QStringList{"K:0", "K:1"}));
    EXPECT_TRUE(bench.messages().isEmpty());

    bench.sim().refuseCommand(QStringLiteral("K:"));
    QTest::mouseClick(form->panels[0].OptionOpen, Qt::LeftButton);
    EXPECT_EQ(bench.messages(), QStringList{model::TextTable(1020)});
}

TEST(Piezo, HandlersDoNothingOnOtherControllers) {
    StageScreenBench bench(24);
    AxisCtlForm *form = bench.open();
    ASSERT_TRUE(form);
    bench.clearLog();
    form->CommandStep_Click(0);
    form->CommandVolt_Click(0);
    form->TrackOption_Click(0, true);
    EXPECT_TRUE(bench.commands().isEmpty());
    EXPECT_TRUE(bench.messages().isEmpty());
}

} // namespace quenlo::ui::testing
