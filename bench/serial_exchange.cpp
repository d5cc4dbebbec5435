// The serial control's own cost: one command and reply with an instantly answering device on a
// pseudo-terminal, the processor time of waiting on a silent port, and of the event loop idling
// on a port whose device has hung up.
#include "CpuTime.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimInstrument.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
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

// The device hangs up (its end of the pseudo-terminal closes, as a USB adapter pulled from the
// bench does) while the port is open and nothing is exchanged: the event loop runs for 2 s.
// Reports the share of one core the program's thread used and how often the loop woke.
void BM_HungUpPortIdle(benchmark::State &state) {
    SimInstrument device;
    device.attachAsComPort(kPort);
    CommControl control;
    control.setCommPort(kPort);
    control.setPortOpen(true);
    device.hangUp();
    // The hang-up is the last thing the device has queued.
    device.waitUntilSent();
    int wakes = 0;
    const QObject counter;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     &counter, [&wakes] { ++wakes; });
    for (auto _ : state) {
        wakes = 0;
        const double cpu0 = quenlo::bench::threadCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = quenlo::bench::threadCpuSeconds() - cpu0;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.counters["core_percent"] = 100.0 * cpu / wall;
        state.counters["wakes_per_s"] = wakes / wall;
    }
    control.setPortOpen(false);
}
BENCHMARK(BM_HungUpPortIdle)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
