// A move's wait on either stage screen, whose position box or picture repaints after every
// poll: the repaints are handled as they come, yet the controller is asked no more often than
// the wait's pacing allows for the time the move took.
#include "StageScreenBench.h"

#include "ui/stage_screens/PlanePicture.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace quenlo::ui::testing {

namespace {

// Counts the paints a widget receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

qsizetype statusPolls(simbench::SimController &sim) {
    static const QRegularExpression status(QStringLiteral(R"(^(Q:|Q[12]|[12]Q)$)"));
    const QStringList log = sim.commandLog();
    return std::count_if(log.begin(), log.end(),
                         [](const QString &c) { return status.match(c).hasMatch(); });
}

enum class Screen { PerAxis, GraphicClick };

struct Case {
    const char *what;
    Screen screen;
};

const Case kCases[] = {
    {"per-axis step", Screen::PerAxis},
    {"graphic click-to-move", Screen::GraphicClick},
};

void PrintTo(const Case &c, std::ostream *os) {
    *os << c.what;
}

class WaitPacing : public ::testing::TestWithParam<Case> {};

TEST_P(WaitPacing, RepaintsDoNotQuickenThePolls) {
    const Case &c = GetParam();
    constexpr double kPulses = 3000;
    GraphicBench g(24, {1, 2, 0});
    StageScreenBench &bench = g.bench;
    QWidget *form = nullptr;
    QWidget *shown = nullptr; // what shows the position as the stage moves
    if (c.screen == Screen::PerAxis) {
        AxisCtlForm *f = bench.open();
        ASSERT_TRUE(f);
        f->panels[0].TextPulse->setText(QString::number(kPulses));
        ASSERT_TRUE(f->TextPulse_Validate(0));
        form = f;
        shown = f->panels[0].TextCurrentPos;
    } else {
        GraphicAxisCtlForm *f = g.open();
        ASSERT_TRUE(f);
        form = f;
        shown = f->PctArea;
    }
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // A move of about 0.3 s at the speed the per-axis screen sets.
    bench.sim().setSpeed(1, 10000);
    const PaintCount repaints(shown);
    bench.clearLog();

    QElapsedTimer clock;
    clock.start();
    if (c.screen == Screen::PerAxis) {
        QTest::mouseClick(static_cast<AxisCtlForm *>(form)->panels[0].pFFButton, Qt::LeftButton);
    } else {
        auto *f = static_cast<GraphicAxisCtlForm *>(form);
        f->PctArea_MouseUp(5000 + kPulses, 5000); // world X 3000
        ASSERT_TRUE(waitUntil([&] { return !f->BusyFlag(); }));
    }
    const qint64 elapsedMs = clock.elapsed();

    EXPECT_EQ(bench.sim().position(1), kPulses);
    EXPECT_GT(repaints.paints, 0) << "nothing repainted during the move";
    // Every wait's first poll comes at once, its next ones 1, 2, 4 and 8 ms later, then every
    // 10 ms: a wait of n polls lasts at least 10 n - 35 ms. The operation holds a few waits.
    const qsizetype polls = statusPolls(bench.sim());
    EXPECT_LE(polls, elapsedMs / 10 + 20) << polls << " polls in " << elapsedMs << " ms";
}

INSTANTIATE_TEST_SUITE_P(BothScreens, WaitPacing, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return testName(info.param.what); });

} // namespace

} // namespace quenlo::ui::testing
