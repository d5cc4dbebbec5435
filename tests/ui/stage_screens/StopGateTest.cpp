// One gate before every command that moves: a stop asked at any moment of a stage screen's
// operation ends it. The table crosses the moment of the stop, the operations of both screens
// and the controller families, and checks what the simulated controller received and that its
// stage is at rest.
#include "StageScreenBench.h"

#include "model/ControllerTypes.h"
#include "model/ExeProc.h"
#include "support/When.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quenlo::ui::testing {

namespace {

enum class Moment {
    BeforeRead, // the re-read of a doubtful position is held back by the line
    DuringRead, // the re-read's query is out, its reply on its way
    MoveDrive,  // the move command is out, its reply on its way, the drive command not yet
    Wait,       // the stage moves
};

enum class Op {
    Hold,          // per-axis: the move button held, then released
    Jog,           // per-axis: jog, then STOP
    Step,          // per-axis: the specified amount, then STOP
    Zero,          // per-axis: back to the logical origin, then STOP
    GraphicClick,  // graphic: click-to-move, then STOP
    GraphicHold,   // graphic: the X move button held, then released
    GraphicOrigin, // graphic: X back to the logical origin, then STOP
    GraphicSlot,   // graphic: to a stored position, then STOP
};

struct Controller {
    const char *name;
    int type;
    std::array<short, 3> axes; // controller axes on the graphic screen's X, Y, Z
};

const Controller kControllers[] = {
    {"type 24", 24, {1, 2, 0}},
    {"UBEX 52 one group", 52, {1, 2, 0}},
    {"UBEX 52 two groups", 52, {1, 3, 0}},
    {"piezo 33", 33, {1, 2, 0}},
    {"piezo 12", 12, {1, 2, 0}},
    {"TARN-B", 62, {1, 2, 0}},
    {"UBEX 50", 50, {1, 2, 0}},
};

struct Case {
    Moment moment;
    Op op;
    Controller controller;
};

bool graphic(Op op) {
    return op >= Op::GraphicClick;
}

// The operations that read a doubtful position before they move: UBEX counts its hold's
// distance from the position.
bool rereads(Op op, int type) {
    if (op == Op::Hold || op == Op::GraphicHold)
        return model::IsUbexType(type);
    return op != Op::Jog && op != Op::Step;
}

// The combinations that exist: the groups matter only to the graphic screen, UBEX has no jog
// and no drive command, the two-axis UBEX 50 no command that moves both axes (click-to-move and
// the stored positions), a TARN-B jog starts without a drive command.
bool exists(const Case &c) {
    const int type = c.controller.type;
    if (!graphic(c.op) && c.controller.axes[1] == 3)
        return false;
    if (c.op == Op::Jog && model::IsUbexType(type))
        return false;
    if ((c.op == Op::GraphicClick || c.op == Op::GraphicSlot) && type == 50)
        return false;
    switch (c.moment) {
    case Moment::BeforeRead:
    case Moment::DuringRead:
        return rereads(c.op, type);
    case Moment::MoveDrive:
        return !model::IsUbexType(type) && !(c.op == Op::Jog && model::IsTarnBType(type));
    case Moment::Wait:
        return true;
    }
    return false;
}

std::vector<Case> allCases() {
    std::vector<Case> out;
    for (Moment m : {Moment::BeforeRead, Moment::DuringRead, Moment::MoveDrive, Moment::Wait})
        for (Op op : {Op::Hold, Op::Jog, Op::Step, Op::Zero, Op::GraphicClick, Op::GraphicHold,
                      Op::GraphicOrigin, Op::GraphicSlot})
            for (const Controller &ctl : kControllers)
                if (const Case c{m, op, ctl}; exists(c))
                    out.push_back(c);
    return out;
}

std::string caseName(const Case &c) {
    static const char *const moments[] = {"BeforeTheReread", "DuringTheReread",
                                          "BetweenMoveAndDrive", "DuringTheWait"};
    static const char *const ops[] = {"Hold",          "Jog",          "Step",
                                      "Zero",          "GraphicClick", "GraphicHold",
                                      "GraphicOrigin", "GraphicSlot"};
    return std::string(moments[int(c.moment)]) + "_" + ops[int(c.op)] + "_" +
           testName(c.controller.name);
}

void PrintTo(const Case &c, std::ostream *os) {
    *os << caseName(c);
}

const QRegularExpression &statusQuery() {
    static const QRegularExpression re(QStringLiteral(R"(^(Q:|Q[12]|[12]Q)$)"));
    return re;
}

// A stop command of any family: "L:E", "L:1", "L:W", "L1", "1L1".
bool isStop(const QString &c) {
    static const QRegularExpression re(QStringLiteral(R"(^[12]?L:?[0-9EW]?$)"));
    return re.match(c).hasMatch();
}

// A command that moves a stage: a move, a jog, an origin return, a drive command.
bool isMoving(const QString &c) {
    static const QRegularExpression re(QStringLiteral(R"(^[12]?(M|A|J|H|G))"));
    return re.match(c).hasMatch();
}

bool isDrive(const QString &c) {
    return c == QLatin1String("G:") || c == QLatin1String("G");
}

// A status reply of the controller at rest whose positions are no numbers: a wait reads the
// stage as ready, a read of the position fails.
QString unreadablePositions(simbench::SimController &sim) {
    QString query;
    for (const QString &c : sim.commandLog())
        if (statusQuery().match(c).hasMatch())
            query = c;
    QString reply = sim.handleLine(query).value_or(QString());
    reply.replace(QRegularExpression(QStringLiteral("[0-9]")), QStringLiteral("X"));
    return reply;
}

// A step or a return to the logical origin stopped while the positions cannot be read: they
// stay in doubt, and the next move reads them first. One of the screens is given.
void leavePositionsInDoubt(StageScreenBench &bench, AxisCtlForm *form, GraphicAxisCtlForm *gform) {
    simbench::SimController &sim = bench.sim();
    const auto busy = [&] { return gform ? gform->BusyFlag() : form->BusyFlag(); };
    const QString unreadable = unreadablePositions(sim);
    ::quenlo::testing::When doubt([&] { return sim.anyMoving(); },
                                  [&] {
                                      sim.setStatusOverride(unreadable);
                                      if (gform)
                                          gform->CmdStop_Click();
                                      else
                                          form->StopButton_Click(0);
                                  });
    if (gform)
        gform->CmdROrg_Click(0);
    else
        form->pButton_Click(0, true);
    ASSERT_TRUE(doubt.done()) << sim.commandLog().join(u' ').toStdString() << " / "
                              << bench.messages().join(u'|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return !sim.anyMoving() && !busy(); }));
    sim.setStatusOverride({});
}

// A reply on its way for several turns of the read's wait: a turn may sleep through the test's
// timer until the reply wakes it.
constexpr int kSlowReplyMs = 200;

class StopGateTest : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(StopGateTest, NothingMovesAfterTheStopAndTheStageRests) {
    const Case &c = GetParam();
    const int type = c.controller.type;
    // Between a move command and its drive command only a reply can be on its way.
    const std::optional<bool> ans =
        c.moment == Moment::MoveDrive ? std::optional(true) : std::nullopt;
    GraphicBench g(type, c.controller.axes, ans);
    StageScreenBench &bench = g.bench;
    simbench::SimController &sim = bench.sim();
    const int x = c.controller.axes[0];
    const int y = c.controller.axes[1];
    sim.setPosition(x, 4000);
    AxisCtlForm *form = nullptr;
    GraphicAxisCtlForm *gform = nullptr;
    if (graphic(c.op))
        ASSERT_TRUE(gform = g.open());
    else
        ASSERT_TRUE(form = bench.open());
    ASSERT_FALSE(graphic(c.op) ? gform->ErrState() : form->ErrState())
        << bench.messages().join(u'|').toStdString();
    if (form) {
        // 1000 counts: TARN-B counts its scale at 0.01 in mm.
        form->panels[0].TextPulse->setText(model::IsTarnBType(type) ? QStringLiteral("0.01")
                                                                    : QStringLiteral("1000"));
        ASSERT_TRUE(form->TextPulse_Validate(0));
    }
    if (gform) {
        gform->FGrid1->setItem(1, 1, new QTableWidgetItem(QStringLiteral("0")));
        gform->FGrid1->setItem(2, 1, new QTableWidgetItem(QStringLiteral("4000")));
        gform->FGrid1->setItem(3, 1, new QTableWidgetItem(QStringLiteral("0")));
    }
    for (int a = 1; a <= simbench::SimController::kMaxAxes; ++a)
        sim.setSpeed(a, 2000);
    const auto busy = [&] { return gform ? gform->BusyFlag() : form->BusyFlag(); };

    // The stop, as the operation's own control asks it; how many axes it asks.
    const auto stop = [&] {
        switch (c.op) {
        case Op::Hold:
            form->mButton_MouseUp(0);
            break;
        case Op::Jog:
        case Op::Step:
        case Op::Zero:
            form->StopButton_Click(0);
            break;
        case Op::GraphicHold:
            gform->CmdMove_MouseUp(0);
            break;
        default:
            gform->CmdStop_Click();
        }
    };
    const int asked = graphic(c.op) && c.op != Op::GraphicHold ? 2 : 1;

    const bool reread = c.moment == Moment::BeforeRead || c.moment == Moment::DuringRead;
    if (reread) {
        leavePositionsInDoubt(bench, form, gform);
        if (::testing::Test::HasFatalFailure())
            return;
        sim.setPosition(x, 4000);
    }
    bench.responder().clear();
    bench.clearLog();

    std::optional<::quenlo::testing::When> stopIt;
    std::array<double, 2> atStop{};
    const auto stopNow = [&] {
        atStop = {sim.position(x), sim.position(y)};
        stop();
    };
    switch (c.moment) {
    case Moment::BeforeRead:
        ASSERT_TRUE(bench.holdLine());
        stopIt.emplace([&] { return busy() && bench.port()->RSCommOBJ()->OutBufferCount() > 0; },
                       [&] {
                           stopNow();
                           later(100, [&] { bench.freeLine(); });
                       });
        break;
    case Moment::DuringRead:
        sim.setReplyDelay(kSlowReplyMs);
        stopIt.emplace([&] { return busy() && bench.port()->exchangeBusy(); }, stopNow);
        break;
    case Moment::MoveDrive:
        sim.setReplyDelay(kSlowReplyMs);
        // The move command's reply still queued in the controller: the drive command cannot
        // have left yet (the controller's log alone may lag behind a drive already written).
        stopIt.emplace(
            [&] {
                const QStringList cmds = bench.commands();
                return bench.port()->exchangeBusy() && !cmds.isEmpty() && isMoving(cmds.last()) &&
                       !isDrive(cmds.last()) && !bench.line().waitUntilSent(0);
            },
            stopNow);
        break;
    case Moment::Wait:
        stopIt.emplace([&] { return sim.anyMoving(); }, stopNow);
        break;
    }

    switch (c.op) {
    case Op::Hold:
        form->mButton_MouseDown(0, true);
        break;
    case Op::Jog:
        form->JOGButton_Click(0);
        break;
    case Op::Step:
        form->pButton_Click(0, true);
        break;
    case Op::Zero:
        form->ZeroButton_Click(0);
        break;
    case Op::GraphicClick:
        gform->PctArea_MouseUp(gform->plane().Conv_PosToPict(0, 0),
                               gform->plane().Conv_PosToPict(1, 4000));
        break;
    case Op::GraphicHold:
        gform->CmdMove_MouseDown(0, 0);
        break;
    case Op::GraphicOrigin:
        gform->CmdROrg_Click(0);
        break;
    case Op::GraphicSlot:
        gform->CmdMove_Click();
        break;
    }
    ASSERT_TRUE(stopIt->done()) << "the operation ended before the stop: "
                                << bench.commands().join(u' ').toStdString() << " / "
                                << bench.messages().join(u'|').toStdString();

    // A held-back stop goes out once the port is free: on a stage at rest every asked axis
    // gets its own; a moving controller gets exactly one.
    const int stops = c.moment == Moment::MoveDrive || c.moment == Moment::Wait ? 1 : asked;
    const auto stopCount = [&] {
        const QStringList cmds = bench.commands();
        return std::count_if(cmds.begin(), cmds.end(), isStop);
    };
    EXPECT_TRUE(waitUntil([&] { return !busy() && stopCount() >= stops; }));
    const QStringList cmds = bench.commands();
    const std::string log = cmds.join(u' ').toStdString();
    EXPECT_EQ(stopCount(), stops) << log;
    const auto firstStop = std::find_if(cmds.begin(), cmds.end(), isStop);
    EXPECT_TRUE(std::none_of(firstStop, cmds.end(), isMoving)) << log;
    if (c.moment != Moment::Wait) {
        // Nothing had started: no command that moves, or only the move without its drive.
        EXPECT_TRUE(std::none_of(cmds.begin(), cmds.end(), isDrive)) << log;
        if (reread)
            EXPECT_TRUE(std::none_of(cmds.begin(), cmds.end(), isMoving)) << log;
    }
    EXPECT_FALSE(sim.anyMoving());
    EXPECT_LT(std::abs(sim.position(x) - atStop[0]), c.moment == Moment::Wait ? 1000 : 1) << log;
    EXPECT_LT(std::abs(sim.position(y) - atStop[1]), c.moment == Moment::Wait ? 1000 : 1) << log;
    // The operator's stop that reached a healthy controller is no error.
    EXPECT_TRUE(bench.messages().isEmpty()) << bench.messages().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(StageScreens, StopGateTest, ::testing::ValuesIn(allCases()),
                         [](const auto &info) { return caseName(info.param); });

// The close box during the re-read, after the release that the busy port held back: the
// screen goes only once that stop has gone out, and nothing moves.
TEST(StopGate, TheCloseSendsTheStopItHolds) {
    StageScreenBench bench(50);
    bench.sim().setPosition(1, 4000);
    QPointer<AxisCtlForm> form = bench.open();
    ASSERT_TRUE(form);
    form->panels[0].TextPulse->setText(QStringLiteral("1000"));
    ASSERT_TRUE(form->TextPulse_Validate(0));
    bench.sim().setSpeed(1, 2000);
    leavePositionsInDoubt(bench, form, nullptr);
    if (HasFatalFailure())
        return;
    bench.clearLog();
    bench.sim().setReplyDelay(kSlowReplyMs);
    ::quenlo::testing::When closeIt(
        [&] { return form->BusyFlag() && bench.port()->exchangeBusy(); },
        [&] {
            form->mButton_MouseUp(0);
            form->close();
        });
    form->mButton_MouseDown(0, true);
    ASSERT_TRUE(closeIt.done());
    // Deferred deletes go only when sent explicitly outside an event loop.
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull();
    }));
    const QStringList cmds = bench.commands();
    EXPECT_EQ(cmds, QStringList{QStringLiteral("L1")}) << cmds.join(u' ').toStdString();
    EXPECT_FALSE(bench.sim().anyMoving());
    EXPECT_FALSE(model::StageFormOpen(1));
}

} // namespace quenlo::ui::testing
