// A 10-s move waited for on each stage screen, whose position box or picture repaints after
// every poll: the status polls a second and the share of one core the program's thread uses,
// against the program run's wait for the same move (no screen), a bare Qt event loop polling
// the same controller every 10 ms, and the same loop showing a new number in a line edit after
// every reply, all in the same run.
#include "BareExchange.h"
#include "ControllerBench.h"
#include "CpuTime.h"
#include "OffscreenMain.h"
#include "comm/StdCommModule.h"
#include "measure/RunFlags.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/ExeProc.h"
#include "model/GraphicAxisCtlClass.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "stage/AxisCtlClass.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"
#include "ui/stage_screens/AxisCtlForm.h"
#include "ui/stage_screens/GraphicAxisCtlForm.h"
#include "ui/stage_screens/GraphicPlane.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using namespace quenlo;
using quenlo::bench::threadCpuSeconds;

constexpr double kSpeed = 10000; // pulses a second: what the per-axis screen's speed 1 sets
constexpr double kMoveSeconds = 10;
constexpr double kPulses = kSpeed * kMoveSeconds;

// The controller of ControllerBench, shown on the graphic screen with X and Y on axes 1 and 2
// over a range that holds the move.
class Bench : public bench::ControllerBench {
public:
    Bench()
        : ControllerBench([](model::EnvControllerClass &env) {
              env.setCmdTimeOut(1, 60);
              env.setStopTimeOut(1, 60);
          }) {
        model::GraphicAxisCtlClass &g = model::GraphicAxisCtl();
        g.Class_Initialize();
        g.setEnable(1, true);
        g.setAxisCtlType(1, true);
        for (int i = 0; i < 2; ++i) {
            g.setAxis(1, i, static_cast<short>(i + 1));
            g.setArea(1, i, 4 * kPulses);
        }
    }

    // Every axis back at the origin, moving at kSpeed.
    void home() {
        for (int a = 1; a <= 4; ++a) {
            sim().setPosition(a, 0);
            sim().setSpeed(a, kSpeed);
        }
    }
};

void closeScreen(QWidget *form) {
    if (form)
        form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    model::StageFormOpen(1) = false;
}

// One way of waiting: its status polls, the program's thread's processor time and the wall
// time, summed over the iterations.
struct WaitCost {
    double cpu = 0;
    double wall = 0;
    qsizetype polls = 0;

    void add(simbench::SimController &sim, const std::function<void()> &wait) {
        sim.clearLog();
        const double cpu0 = threadCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        wait();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        cpu += threadCpuSeconds() - cpu0;
        const QStringList log = sim.commandLog();
        polls += std::count(log.begin(), log.end(), QStringLiteral("Q:"));
    }
    double pollsPerSecond() const { return wall > 0 ? double(polls) / wall : -1; }
    double percent() const { return wall > 0 ? 100.0 * cpu / wall : -1; }
};

bool arrived(benchmark::State &state, Bench &bench, const char *otherwise) {
    if (bench.sim().position(1) == kPulses)
        return true;
    state.SkipWithError(otherwise);
    return false;
}

void BM_TenSecondMoveWaits(benchmark::State &state) {
    Bench bench;
    WaitCost perAxis, graphic, run, qtLoop, qtLoopBox;
    for (auto _ : state) {
        bench.home();
        QPointer<ui::AxisCtlForm> axisForm = ui::AxisCtlForm::Open(1);
        if (!axisForm || axisForm->ErrState()) {
            state.SkipWithError("the per-axis screen did not open");
            return;
        }
        axisForm->panels[0].TextPulse->setText(QString::number(kPulses));
        axisForm->TextPulse_Validate(0);
        perAxis.add(bench.sim(), [&] { axisForm->pButton_Click(0, true); });
        closeScreen(axisForm);
        if (!arrived(state, bench, "the per-axis screen's move fell short"))
            return;

        bench.home();
        QPointer<ui::GraphicAxisCtlForm> graphicForm = ui::GraphicAxisCtlForm::Open(1);
        if (!graphicForm || graphicForm->ErrState()) {
            state.SkipWithError("the graphic screen did not open");
            return;
        }
        const ui::GraphicPlane &plane = graphicForm->plane();
        graphic.add(bench.sim(), [&] {
            graphicForm->PctArea_MouseUp(plane.Conv_PosToPict(0, kPulses),
                                         plane.Conv_PosToPict(1, 0));
        });
        closeScreen(graphicForm);
        if (!arrived(state, bench, "the graphic screen's move fell short"))
            return;

        bench.home();
        run.add(bench.sim(), [&] {
            measure::Mes_Stop = false;
            measure::AxisOp(measure::RunAxis(1, 0),
                            [](stage::AxisCtlClass &axis) { return axis.Move(kPulses); });
        });
        if (!arrived(state, bench, "the run's move fell short"))
            return;

        const QByteArray request = "Q:\r\n";
        bench.port().WZIOClose();
        {
            bench::BareExchange wire(bench.device().slavePath());
            qtLoop.add(bench.sim(),
                       [&] { wire.pollInEventLoop(request, "\r\n", 10, kMoveSeconds); });
            // The least a window that shows something new after every reply pays on top.
            QLineEdit box;
            box.show();
            int shown = 0;
            qtLoopBox.add(bench.sim(), [&] {
                wire.pollInEventLoop(request, "\r\n", 10, kMoveSeconds, [&](const QByteArray &) {
                    box.setText(QString::number(++shown));
                });
            });
        }
        bench.port().WZIOOpen();
    }
    state.counters["per_axis_polls_per_s"] = perAxis.pollsPerSecond();
    state.counters["per_axis_cpu_percent"] = perAxis.percent();
    state.counters["graphic_polls_per_s"] = graphic.pollsPerSecond();
    state.counters["graphic_cpu_percent"] = graphic.percent();
    state.counters["run_polls_per_s"] = run.pollsPerSecond();
    state.counters["run_cpu_percent"] = run.percent();
    state.counters["qt_loop_polls_per_s"] = qtLoop.pollsPerSecond();
    state.counters["qt_loop_cpu_percent"] = qtLoop.percent();
    state.counters["qt_loop_box_polls_per_s"] = qtLoopBox.pollsPerSecond();
    state.counters["qt_loop_box_cpu_percent"] = qtLoopBox.percent();
    state.counters["per_axis_seconds"] = perAxis.wall / double(state.iterations());
    state.counters["graphic_seconds"] = graphic.wall / double(state.iterations());
    state.counters["run_seconds"] = run.wall / double(state.iterations());
}
BENCHMARK(BM_TenSecondMoveWaits)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    return quenlo::bench::runOffscreen(argc, argv);
}
