// The serial control's own cost: one command and reply with an instantly answering device on a
// pseudo-terminal, and the processor time of waiting on a silent port.
#include "platform/serial/CommControl.h"
#include "simbench/SimInstrument.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

using quenlo::platform::CommControl;
using simbench::Response;
using simbench::SimInstrument;

namespace {

constexpr int kPort = 7;

void BM_SerialExchange(benchmark::State &state) {
    SimInstrument device;
    device.on("READ?", Response::answer("+1.2345E-03"));
    device.attachAsComPort(kPort);
    CommControl control;
    control.setCommPort(kPort);
    control.setPortOpen(true);
    for (auto _ : state) {
        control.Output(QStringLiteral("READ?\r\n"));
        QString reply;
        while (!reply.endsWith(QLatin1String("\r\n"))) {
            control.waitForInput(50);
            reply += control.Input();
        }
        benchmark::DoNotOptimize(reply);
    }
    control.setPortOpen(false);
}
BENCHMARK(BM_SerialExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Waits the way a read with events switched off does (50 ms ticks) on a port that never
// answers; reports the share of one core the process used.
void BM_SilentPortWait(benchmark::State &state) {
    SimInstrument device;
    device.attachAsComPort(kPort);
    CommControl control;
    control.setCommPort(kPort);
    control.setPortOpen(true);
    for (auto _ : state) {
        const std::clock_t cpu0 = std::clock();
        const auto wall0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - wall0 < std::chrono::seconds(2)) {
            control.waitForInput(50);
            benchmark::DoNotOptimize(control.Input());
        }
        const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.counters["core_percent"] = 100.0 * cpu / wall;
    }
    control.setPortOpen(false);
}
BENCHMARK(BM_SilentPortWait)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
