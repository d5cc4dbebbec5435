// What a program-instructed run costs: a 20 x 20 grid against devices that answer at once
// (against its configured waits and simulated motion, and per device exchange), the processor
// share during a long wait between writing and reading, and how soon STOP ends a run.
#include "CpuTime.h"
#include "OffscreenMain.h"
#include "RunSetup.h"
#include "comm/StdCommModule.h"
#include "measure/ProgramRun.h"
#include "measure/RunFlags.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/ExeProc.h"
#include "model/RunSettings.h"
#include "model/Units.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

using quenlo::bench::cpuSeconds;

using namespace quenlo;
using bench::RunSetup;

constexpr int kPoints = 20;

// The whole grid; waitTenths after every reading. ratio is the run against its configured
// waits plus the simulated motion; us_added_per_exchange what the program adds to each
// command or reading beyond them and a bare exchange of the same bytes on the same pty.
void BM_Grid20x20(benchmark::State &state) {
    const int waitTenths = int(state.range(0));
    double ratio = 0;
    double added = 0;
    double wire = 0;
    int exchanges = 0;
    for (auto _ : state) {
        RunSetup setup(kPoints, "12.5", 1);
        model::ExeProc(2).Exe_Wait(2) = short(waitTenths);
        const double wireSeconds = setup.wireSeconds();
        wire = wireSeconds;

        QElapsedTimer run;
        run.start();
        benchmark::DoNotOptimize(measure::StartProgramRun());
        const double seconds = run.nsecsElapsed() / 1e9;
        const int readings = int(setup.dmm().lines().size());
        const double waits = readings * waitTenths * 0.1;
        const double motion = setup.motionSeconds();
        exchanges = setup.exchanges();
        ratio = seconds / (waits + motion);
        added = (seconds - waits - motion) / exchanges - wireSeconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = ratio;
    state.counters["exchanges"] = exchanges;
    state.counters["us_added_per_exchange"] = added * 1e6;
    state.counters["us_bare_exchange"] = wire * 1e6;
}
BENCHMARK(BM_Grid20x20)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// The share of one core the process uses while a reading waits 3 s between writing and
// reading (the simulated devices' threads included).
void BM_LongReadWait(benchmark::State &state) {
    RunSetup setup(kPoints, "12.5", 1);
    model::EnvKeisoku().setRead_Wait(1, 3);
    model::ExeProc(2).Exe_Tbl(1) = 2;
    model::ExeProc(2).Exe_Cnt = 1;
    model::Vell_Cnt() = 0;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(measure::StartProgramRun());
        cpu += cpuSeconds() - cpu0;
        wall += clock.nsecsElapsed() / 1e9;
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_LongReadWait)->Unit(benchmark::kSecond)->Iterations(2);

// Milliseconds from STOP to the end of the run, the result file closed: STOP during a long
// move (0), during the wait between writing and reading (1), during a read of a silent
// instrument (2).
void BM_StopLatency(benchmark::State &state) {
    const int kind = int(state.range(0));
    double worst = 0;
    for (auto _ : state) {
        RunSetup setup(kPoints, "12.5", 1);
        std::function<bool()> underWay;
        if (kind == 0) {
            model::EnvController().setMaxSpeed(1, 1, 100);
            model::EnvController().setMinSpeed(1, 1, 50);
            model::EnvController().setPitch(1, 1, 100000);
            underWay = [&setup] { return setup.sim().isMoving(1); };
        } else {
            if (kind == 1)
                model::EnvKeisoku().setRead_Wait(1, 60);
            else
                setup.dmm().on("READ?", simbench::Response::silent());
            underWay = [&setup] { return setup.dmm().lines().size() == 1; };
        }
        QElapsedTimer sinceStop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!underWay())
                return;
            poll.stop();
            sinceStop.start();
            measure::StopProgramRun();
        });
        poll.start(5);
        benchmark::DoNotOptimize(measure::StartProgramRun());
        const double ms = sinceStop.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_StopLatency)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    return quenlo::bench::runOffscreen(argc, argv);
}
