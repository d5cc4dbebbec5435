// The graphic stage screen against simulated two- and three-axis controllers on
// pseudo-terminals: load, click-to-move with snap, stop, pan and zoom during a move, hold
// moves and jog, a refused reset, and the single screen.
#include "StageScreenBench.h"

#include "model/DevListClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "model/TextTable.h"
#include "stage/AxisCtlClass.h"
#include "support/SilentStop.h"
#include "support/When.h"
#include "ui/stage_screens/GraphicAxisCtlForm.h"
#include "ui/stage_screens/HoldButton.h"
#include "ui/stage_screens/PlanePicture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quenlo::ui::testing {

namespace {

// Runs `action` once from the event loop as soon as `ready` holds (a test inside a handler
// acts while the stage moves).
void onceWhen(std::function<bool()> ready, std::function<void()> action) {
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ready, action] {
        if (!ready())
            return;
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start(5);
}

QString joined(const QStringList &list) {
    return list.join(u'|');
}

} // namespace

TEST(GraphicLoad, CentresOnThePositionAndDisablesWhatIsNotAssigned) {
    GraphicBench g(6, {1, 2, 0});
    g.bench.sim().setPosition(1, 1200);
    g.bench.sim().setPosition(2, -300);
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    ASSERT_FALSE(form->ErrState()) << joined(g.bench.messages()).toStdString();
    EXPECT_TRUE(model::StageFormOpen(1));
    EXPECT_EQ(form->CurPos(0), 1200);
    EXPECT_EQ(form->CurPos(1), -300);
    EXPECT_EQ(form->plane().AreaOffset(0), 1200 - 5000);
    EXPECT_EQ(form->plane().AreaOffset(1), -300 - 5000);
    EXPECT_EQ(form->FrameCtl[0]->title(),
              QStringLiteral("X-Position(") + g.bench.env().unit(1, 1) + QLatin1Char(')'));
    EXPECT_FALSE(form->PctAreaZ->isEnabled());
    EXPECT_FALSE(form->CmdZStop[0]->isEnabled());
    EXPECT_TRUE(form->CmdStop[0]->isEnabled());
    EXPECT_EQ(form->CmbSpeed->currentIndex(), 3);
    EXPECT_EQ(form->LblArea->text(),
              QStringLiteral("Area   (-3800 , -5300 , -5000) - (6200 , 4700 , 5000)"));
    // The current-position circle drawn twice leaves the picture as it was.
    const QImage before = form->PctArea->image();
    const double x = form->plane().Conv_PosToPict(0, 1200);
    const double y = form->plane().Conv_PosToPict(1, -300);
    form->Draw_PosCircle(form->PctArea, x, y, GraphicAxisCtlForm::kCurrentColour);
    EXPECT_NE(form->PctArea->image(), before);
    form->Draw_PosCircle(form->PctArea, x, y, GraphicAxisCtlForm::kCurrentColour);
    EXPECT_EQ(form->PctArea->image(), before);
}

TEST(GraphicLoad, FailuresShowTheirMessageAndTheErrorState) {
    struct Case {
        const char *what;
        std::array<short, 3> axes;
        std::function<void(StageScreenBench &)> arrange;
        int message;
    };
    const Case cases[] = {
        {"no axis assigned", {0, 0, 0}, nullptr, 1115},
        {"controller busy",
         {1, 2, 0},
         [](StageScreenBench &b) { b.sim().setNeverReady(true); },
         1017},
        {"speed refused",
         {1, 2, 0},
         [](StageScreenBench &b) { b.sim().refuseCommand("D:"); },
         1015},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GraphicBench g(24, c.axes);
        g.bench.env().setCmdTimeOut(1, 1);
        if (c.arrange)
            c.arrange(g.bench);
        GraphicAxisCtlForm *form = g.open();
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->ErrState());
        EXPECT_EQ(g.bench.messages(), QStringList{model::TextTableAt(c.message)});
        EXPECT_TRUE(form->LabelErr->isVisible());
        EXPECT_FALSE(form->FrameAxis->isEnabled());
        EXPECT_TRUE(form->CmdExit->isEnabled());
        g.close();
        EXPECT_FALSE(model::StageFormOpen(1));
    }
}

TEST(GraphicClick, MovesToTheSnappedPointAndRemovesTheTarget) {
    GraphicBench g(6, {1, 2, 0});
    model::GraphicAxisCtl().setSnap(1, true);
    g.bench.instant();
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    QTest::mouseRelease(form->PctArea, Qt::LeftButton, {}, g.pixelOf(2350, 2680));
    EXPECT_TRUE(waitUntil([&] { return !form->BusyFlag(); }));
    EXPECT_EQ(g.bench.sim().position(1), 2000);
    EXPECT_EQ(g.bench.sim().position(2), 3000);
    EXPECT_EQ(form->CurPos(0), 2000);
    EXPECT_EQ(form->CurPos(1), 3000);
    EXPECT_TRUE(g.bench.messages().isEmpty()) << joined(g.bench.messages()).toStdString();
    const QImage after = form->PctArea->image();
    EXPECT_EQ(after, g.freshImage());
}

TEST(GraphicClick, OnlyTheAssignedAxisMovesAndASecondClickIsRefused) {
    GraphicBench g(24, {0, 2, 0});
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    g.bench.sim().setSpeed(2, 2000);
    bool busyInside = false;
    onceWhen([&] { return g.bench.sim().isMoving(2); },
             [&] {
                 busyInside = form->BusyFlag();
                 form->PctArea_MouseUp(0, 0); // refused while the first move runs
             });
    form->PctArea_MouseUp(5000, 5000 - 1000); // world Y 1000
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(g.bench.sim().position(1), 0);
    EXPECT_EQ(g.bench.sim().position(2), 1000);
    EXPECT_TRUE(g.bench.messages().isEmpty()) << joined(g.bench.messages()).toStdString();
}

// The stop buttons reach a move made through the all-axis object.
TEST(GraphicClick, StopButtonEndsTheMove) {
    GraphicBench g(24, {1, 2, 3});
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    g.bench.sim().setSpeed(1, 2000);
    g.bench.sim().setSpeed(2, 2000);
    onceWhen([&] { return g.bench.sim().position(1) > 500; },
             [&] { QTest::mouseClick(form->CmdStop[2], Qt::LeftButton); });
    form->PctArea_MouseUp(9000, 1000); // world (4000, 4000)
    EXPECT_FALSE(form->BusyFlag());
    EXPECT_TRUE(waitUntil([&] { return !g.bench.sim().anyMoving(); }));
    EXPECT_GT(g.bench.sim().position(1), 0);
    EXPECT_LT(g.bench.sim().position(1), 4000);
    EXPECT_LT(g.bench.sim().position(2), 4000);
    EXPECT_EQ(form->PctArea->image(), g.freshImage());
}

TEST(GraphicClick, PanAndZoomDuringAMoveKeepOneCircleAndNoStrayTarget) {
    GraphicBench g(6, {1, 2, 0});
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    g.bench.sim().setSpeed(1, 3000);
    g.bench.sim().setSpeed(2, 3000);
    const auto past = [&](double x) { return [&g, x] { return g.bench.sim().position(1) > x; }; };
    onceWhen(past(200), [&] { QTest::mouseClick(form->CmdAreaRight, Qt::LeftButton); });
    onceWhen(past(700), [&] {
        // on the indicator: a radio button takes clicks on its indicator and label only
        QTest::mouseClick(form->OptZoom[1], Qt::LeftButton, {}, QPoint(6, 11));
    });
    onceWhen(past(1200), [&] { QTest::mouseClick(form->CmdAreaUp, Qt::LeftButton); });
    form->PctArea_MouseUp(7000, 3000); // world (2000, 2000)
    EXPECT_EQ(g.bench.sim().position(1), 2000);
    EXPECT_EQ(form->plane().AreaRange(0), 5000);
    EXPECT_EQ(form->PctArea->image(), g.freshImage());
    EXPECT_TRUE(g.bench.messages().isEmpty()) << joined(g.bench.messages()).toStdString();
}

TEST(GraphicHold, ReleaseStopsAndDirectionFollowsTheSetting) {
    GraphicBench g(24, {1, 2, 3});
    model::GraphicAxisCtl().setDir(1, 0, false);
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    EXPECT_DOUBLE_EQ(form->Get_ManualDistance(0, 0), -form->MaxMoveTbl(0));
    HoldButton *b = form->CmdXMove[0];
    onceWhen([&] { return g.bench.sim().position(1) < -500; },
             [&] { QTest::mouseRelease(b, Qt::LeftButton); });
    QTest::mousePress(b, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !g.bench.sim().anyMoving(); }));
    EXPECT_LT(g.bench.sim().position(1), 0);
    EXPECT_GT(g.bench.sim().position(1), -99999);
    EXPECT_FALSE(form->BusyFlag());
    EXPECT_TRUE(g.bench.messages().isEmpty()) << joined(g.bench.messages()).toStdString();
}

TEST(GraphicHold, JogRunsUntilTheZStop) {
    GraphicBench g(24, {1, 2, 3});
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    bool busyInside = false;
    onceWhen([&] { return g.bench.sim().position(3) > 500; },
             [&] {
                 busyInside = form->BusyFlag();
                 QTest::mouseClick(form->CmdZStop[1], Qt::LeftButton);
             });
    QTest::mouseClick(form->CmdZJOG[0], Qt::LeftButton);
    EXPECT_TRUE(busyInside);
    EXPECT_TRUE(waitUntil([&] { return !g.bench.sim().anyMoving(); }));
    EXPECT_GT(g.bench.sim().position(3), 0);
    EXPECT_EQ(g.bench.sim().position(1), 0);
    EXPECT_FALSE(form->BusyFlag());
    EXPECT_TRUE(g.bench.messages().isEmpty()) << joined(g.bench.messages()).toStdString();
}

// ---- Stops ----------------------------------------------------------------------------------

namespace {

enum class Op { Hold, Jog, Click, ReturnOrigin };
enum class Stopper { StopButton, Release, CloseBox, None };
// Held: the controller holds the line when the stop comes, and frees it 300 ms later.
enum class Line { Free, Held, HeldPastTimeOut };

struct StopCase {
    const char *what;
    int type;
    std::array<short, 3> axes; // controller axes on screen X, Y, Z
    Op op;
    Stopper stopper;
    Line line;
};

// Grouped types: controller axes 1 and 2 are group 1, 3 and 4 group 2. They have no jog.
const StopCase kStopCases[] = {
    // The idle Y's stop waits for its group, which X keeps busy: it must not hold up X's stop.
    {"one group, hold, STOP", 52, {1, 2, 0}, Op::Hold, Stopper::StopButton, Line::Free},
    {"one group, hold, release", 52, {1, 2, 0}, Op::Hold, Stopper::Release, Line::Free},
    {"type 24, jog, STOP", 24, {1, 2, 0}, Op::Jog, Stopper::StopButton, Line::Free},
    {"one group, return to origin, STOP",
     52,
     {1, 2, 0},
     Op::ReturnOrigin,
     Stopper::StopButton,
     Line::Free},
    {"one group, click-to-move, STOP", 52, {1, 2, 0}, Op::Click, Stopper::StopButton, Line::Free},
    // A stop during X's leg ends the move: Y's leg never starts.
    {"two groups, click-to-move, STOP", 52, {1, 3, 0}, Op::Click, Stopper::StopButton, Line::Free},
    {"two groups, click-to-move, close box",
     52,
     {1, 3, 0},
     Op::Click,
     Stopper::CloseBox,
     Line::Free},
    {"type 24, click-to-move, STOP", 24, {1, 2, 0}, Op::Click, Stopper::StopButton, Line::Free},
    {"type 24, hold, close box", 24, {1, 2, 0}, Op::Hold, Stopper::CloseBox, Line::Free},
    // The controller holds the line when the stop comes: the polls that would have shown
    // where the stage went never ran, so the screen reads the position again.
    {"type 24, hold, STOP on a held line",
     24,
     {1, 2, 0},
     Op::Hold,
     Stopper::StopButton,
     Line::Held},
    {"type 24, return to origin, STOP on a held line",
     24,
     {1, 2, 0},
     Op::ReturnOrigin,
     Stopper::StopButton,
     Line::Held},
    {"one group, hold, release on a held line",
     52,
     {1, 2, 0},
     Op::Hold,
     Stopper::Release,
     Line::Held},
    {"two groups, click-to-move, STOP on a held line",
     52,
     {1, 3, 0},
     Op::Click,
     Stopper::StopButton,
     Line::Held},
    // The stop fails by the port's time-out: the operation says so within about one time-out
    // of the STOP, sending nothing more to the held line (the idle axes' stops, the re-reads).
    {"X Y Z, hold, STOP on a line held past the time-out",
     24,
     {1, 2, 3},
     Op::Hold,
     Stopper::StopButton,
     Line::HeldPastTimeOut},
    {"X Y Z, click-to-move, STOP on a line held past the time-out",
     24,
     {1, 2, 3},
     Op::Click,
     Stopper::StopButton,
     Line::HeldPastTimeOut},
    {"X Y Z, click-to-move, close box on a line held past the time-out",
     24,
     {1, 2, 3},
     Op::Click,
     Stopper::CloseBox,
     Line::HeldPastTimeOut},
    // No STOP: the held line fails X's poll, then the stop that follows it; the operation says
    // so within those two time-outs, with no re-read waiting out a third.
    {"X Y Z, click-to-move, no STOP on a line held past the time-out",
     24,
     {1, 2, 3},
     Op::Click,
     Stopper::None,
     Line::HeldPastTimeOut},
};

class GraphicStopTest : public ::testing::TestWithParam<StopCase> {};

} // namespace

// Every moving axis stops when it is asked to, whatever the other axes' state; nothing moves
// after the stop; and the screen shows where the stage is, read from the controller.
TEST_P(GraphicStopTest, StopsAtOnceEndsTheOperationAndShowsTheStagesPosition) {
    const StopCase &c = GetParam();
    GraphicBench g(c.type, c.axes);
    simbench::SimController &sim = g.bench.sim();
    const double start = c.op == Op::ReturnOrigin ? 4000 : 0;
    sim.setPosition(c.axes[0], start);
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    ASSERT_FALSE(form->ErrState()) << joined(g.bench.messages()).toStdString();
    for (int a = 1; a <= simbench::SimController::kMaxAxes; ++a)
        sim.setSpeed(a, 2000);
    const int x = c.axes[0];
    const int y = c.axes[1];
    const auto underWay = [&] { return std::abs(sim.position(x) - start) > 300; };
    constexpr int kPortTimeOutS = 2;
    g.bench.port()->setTimeOut(kPortTimeOutS);

    double atStop = 0;
    QElapsedTimer sinceStop;
    const auto stop = [&] {
        sinceStop.start();
        atStop = sim.position(x);
        switch (c.stopper) {
        case Stopper::StopButton:
            QTest::mouseClick(form->CmdStop[1], Qt::LeftButton);
            break;
        case Stopper::Release:
            form->CmdMove_MouseUp(0);
            break;
        case Stopper::CloseBox:
            form->close();
            break;
        case Stopper::None:
            break;
        }
    };
    bool held = c.line == Line::Free;
    ::quenlo::testing::When hold(
        [&] { return !held && underWay() && !g.bench.port()->exchangeBusy(); },
        [&] { held = g.bench.holdLine(); });
    ::quenlo::testing::When stopIt(
        [&] {
            // On a free line the stop comes between two polls, where an idle axis's stop goes
            // out at once unless it is held back.
            if (c.line == Line::Free)
                return underWay() && !g.bench.port()->exchangeBusy();
            return held && g.bench.port()->RSCommOBJ()->OutBufferCount() > 0;
        },
        [&] {
            stop();
            if (c.line == Line::Held)
                later(300, [&] { g.bench.freeLine(); });
        });

    switch (c.op) {
    case Op::Hold:
        form->CmdMove_MouseDown(0, 0);
        break;
    case Op::Jog:
        form->CmdJOG_Click(0, 0);
        break;
    case Op::Click:
        form->PctArea_MouseUp(form->plane().Conv_PosToPict(0, 6000),
                              form->plane().Conv_PosToPict(1, 6000));
        break;
    case Op::ReturnOrigin:
        form->CmdROrg_Click(0);
        break;
    }

    ASSERT_TRUE(stopIt.done()) << "the operation ended before the stop";
    ASSERT_TRUE(held);
    if (c.line == Line::HeldPastTimeOut) {
        // The box is the handler's last act.
        const qint64 boxAfterMs = sinceStop.elapsed();
        EXPECT_EQ(g.bench.messages(), QStringList{model::TextTableAt(1019)});
        const int failedExchanges = c.stopper == Stopper::None ? 2 : 1;
        EXPECT_LT(boxAfterMs, failedExchanges * kPortTimeOutS * 1000 + 1500);
        if (c.stopper == Stopper::CloseBox) {
            g.bench.freeLine();
            g.close();
            EXPECT_TRUE(waitUntil([&] { return g.form.isNull(); }));
            return;
        }
        EXPECT_FALSE(form->BusyFlag());
        // Once the line is free, STOP reaches the stages, and the next return to the logical
        // origin reads the doubtful positions first.
        g.bench.freeLine();
        g.bench.responder().clear();
        form->CmdStop_Click();
        EXPECT_TRUE(waitUntil([&] { return !sim.anyMoving(); }));
        g.bench.instant();
        form->CmdROrg_Click(0);
        EXPECT_EQ(std::round(sim.position(x)), 0);
        EXPECT_EQ(form->CurPos(0), 0);
        EXPECT_TRUE(g.bench.messages().isEmpty()) << joined(g.bench.messages()).toStdString();
        return;
    }
    EXPECT_TRUE(waitUntil([&] { return !sim.anyMoving(); }));
    EXPECT_LT(std::abs(sim.position(x) - atStop), 1000) << "X went on after its stop";
    EXPECT_GT(std::abs(sim.position(x) - start), 0);
    if (c.op == Op::Click && c.axes[1] == 3)
        EXPECT_EQ(sim.position(y), 0) << "Y's leg started after the stop";
    else
        EXPECT_LT(std::abs(sim.position(y)), 1000) << "Y went on after its stop";
    if (c.stopper == Stopper::CloseBox) {
        g.close();
        EXPECT_TRUE(waitUntil([&] { return g.form.isNull(); }));
        EXPECT_TRUE(g.bench.messages().isEmpty()) << joined(g.bench.messages()).toStdString();
        return;
    }
    EXPECT_FALSE(form->BusyFlag());
    // The controller reports whole counts of where the stage is.
    EXPECT_EQ(form->CurPos(0), std::round(sim.position(x)));
    EXPECT_EQ(form->CurPos(1), std::round(sim.position(y)));
    EXPECT_EQ(form->PctArea->image(), g.freshImage());
    // The operator's own stop that reached the controller is no error, held line or not.
    EXPECT_TRUE(g.bench.messages().isEmpty()) << joined(g.bench.messages()).toStdString();
    if (c.line == Line::Free)
        return;
    // A return to the logical origin is computed from the position read after the stop.
    g.bench.responder().clear();
    g.bench.instant();
    form->CmdROrg_Click(0);
    EXPECT_EQ(std::round(sim.position(x)), 0);
    EXPECT_EQ(form->CurPos(0), 0);
    EXPECT_TRUE(g.bench.messages().isEmpty()) << joined(g.bench.messages()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, GraphicStopTest, ::testing::ValuesIn(kStopCases),
                         [](const auto &info) { return testName(info.param.what); });

// A STOP while the controller is silent in the middle of X's status poll: the stop goes out
// at once, with no box before it, and is judged by its own reply, which comes behind the
// poll's once the controller speaks again.
TEST(GraphicStop, GoesOutAtOnceWhileTheControllerIsSilent) {
    for (const ::quenlo::testing::SilentStop &c : ::quenlo::testing::kSilentStops) {
        SCOPED_TRACE(c.what);
        GraphicBench g(24, {1, 2, 0});
        simbench::SimController &sim = g.bench.sim();
        GraphicAxisCtlForm *form = g.open();
        ASSERT_TRUE(form);
        sim.setSpeed(1, 2000);
        sim.setSpeed(2, 2000);
        ::quenlo::testing::StopWhileSilent stop(
            c, *g.bench.port(), g.bench.device(), [&] { return g.bench.messages(); },
            [&] { return sim.position(1) > 300; },
            [&] { QTest::mouseClick(form->CmdStop[1], Qt::LeftButton); });

        form->PctArea_MouseUp(form->plane().Conv_PosToPict(0, 6000),
                              form->plane().Conv_PosToPict(1, 6000));

        stop.expectTheStop();
        EXPECT_EQ(g.bench.messages(), c.stopFailed ? silentStopBoxes() : QStringList{});
        EXPECT_FALSE(form->BusyFlag());
        if (c.stopFailed)
            continue;
        EXPECT_EQ(form->CurPos(0), std::round(sim.position(1)));
        EXPECT_EQ(form->CurPos(1), std::round(sim.position(2)));
    }
}

TEST(GraphicReset, ARefusalRestoresThePreviousPosition) {
    GraphicBench g(24, {1, 2, 0});
    g.bench.sim().setPosition(1, 1234);
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    const QImage before = form->PctArea->image();
    const double offset = form->plane().AreaOffset(0);
    g.bench.sim().refuseCommand(QStringLiteral("R:"));
    form->CmdReset_Click(0);
    EXPECT_EQ(g.bench.messages(), QStringList{model::TextTableAt(1021)});
    EXPECT_EQ(form->CurPos(0), 1234);
    EXPECT_EQ(form->plane().AreaOffset(0), offset);
    EXPECT_EQ(form->PctArea->image(), before);
    EXPECT_FALSE(form->BusyFlag());
}

TEST(GraphicReset, AcceptedResetZeroesThePositionInPlace) {
    GraphicBench g(24, {1, 2, 0});
    g.bench.sim().setPosition(1, 1234);
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    const double pict = form->plane().Conv_PosToPict(0, 1234);
    form->CmdReset_Click(0);
    EXPECT_TRUE(g.bench.messages().isEmpty()) << joined(g.bench.messages()).toStdString();
    EXPECT_EQ(form->CurPos(0), 0);
    EXPECT_EQ(form->plane().Conv_PosToPict(0, 0), pict);
}

TEST(GraphicOpen, OneScreenAtATime) {
    GraphicBench g(6, {1, 2, 0});
    model::DevListClass &list = model::DeviceList();
    list.setEnable(2, true);
    list.setDev_kind(2, 1);
    list.setDev_Vell(2, 6);
    list.setDev_IF(2, 1);
    list.setDev_No(2, StageScreenBench::kPort);
    list.setDev_Env(2, 1);
    GraphicAxisCtlForm *form = g.open();
    ASSERT_TRUE(form);
    EXPECT_EQ(GraphicAxisCtlForm::Open(2), nullptr);
    EXPECT_FALSE(model::StageFormOpen(2));
    EXPECT_EQ(GraphicAxisCtlForm::instance(), form);
    EXPECT_TRUE(form->isVisible());

    // Closed in the middle of a move: nothing opens until the move has returned.
    g.bench.sim().setSpeed(1, 3000);
    GraphicAxisCtlForm *during = form;
    onceWhen([&] { return g.bench.sim().isMoving(1); },
             [&] {
                 form->close();
                 during = GraphicAxisCtlForm::Open(1);
             });
    form->PctArea_MouseUp(8000, 5000);
    EXPECT_EQ(during, nullptr);
    EXPECT_TRUE(model::StageFormOpen(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(waitUntil([&] { return g.form.isNull(); }));
    EXPECT_FALSE(model::StageFormOpen(1));
    g.bench.instant();
    EXPECT_TRUE(g.open());
}

} // namespace quenlo::ui::testing
