// What the axis object costs: a relative move on a controller that answers at once, per
// command, the round trip against a bare termios exchange, and the processor share while a
// slow move runs against a bare status poll.
#include "BareExchange.h"
#include "ControllerBench.h"
#include "CpuTime.h"
#include "OffscreenMain.h"
#include "comm/StdCommModule.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "stage/AxisCtlClass.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using quenlo::bench::threadCpuSeconds;

using namespace quenlo;

// The status queries the controller received since its log was last cleared.
qsizetype statusQueries(const simbench::SimController &sim) {
    const QStringList log = sim.commandLog();
    return std::count_if(log.begin(), log.end(),
                         [](const QString &command) { return command.startsWith(u"Q:"); });
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The controller of ControllerBench in pulses, its stages moving as fast as they can.
class Bench : public bench::ControllerBench {
public:
    Bench()
        : ControllerBench(
              [](model::EnvControllerClass &env) { env.setUnit(1, 1, QStringLiteral("Pulse")); }) {
        for (int a = 1; a <= 4; ++a)
            sim().setSpeed(a, 0);
    }

    // The bytes of one status query and of its reply, as the program writes and reads them.
    std::pair<QByteArray, QByteArray> statusBytes() {
        QString reply;
        device().clearLogs();
        port().WZIOWrite(QStringLiteral("Q:"));
        port().WZIORead(reply);
        // The reply as read: the device's log of what it sent may lag behind its write.
        return {device().received(), reply.toLatin1()};
    }
    stage::AxisCtlClass &axis() { return *stage::AxisCtlObj(1, 0); }
};

// One status query and its reply through the interface object, against the same bytes
// written and read with bare termios on the same pty, in turns; ratio is the program's
// round trip over the bare one, cpu_ratio the processor time of the calling thread per
// exchange over the bare one's (medians of the rounds). The processor time holds where a
// shared machine's wake-up delays make the wall time noisy.
void BM_RoundTripAgainstBare(benchmark::State &state) {
    Bench bench;
    constexpr int kExchanges = 500;
    QString reply;
    const auto [request, answer] = bench.statusBytes();
    std::vector<double> ours, bare, oursCpu, bareCpu;
    for (auto _ : state) {
        const double cpu0 = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kExchanges; ++i) {
            bench.port().WZIOWrite(QStringLiteral("Q:"));
            bench.port().WZIORead(reply);
        }
        ours.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
            kExchanges);
        oursCpu.push_back((threadCpuSeconds() - cpu0) / kExchanges);
        bench.port().WZIOClose();
        {
            bench::BareExchange wire(bench.device().slavePath());
            const double bare0 = threadCpuSeconds();
            bare.push_back(wire.secondsPerExchange(request, answer, kExchanges));
            bareCpu.push_back((threadCpuSeconds() - bare0) / kExchanges);
        }
        bench.port().WZIOOpen();
        state.SetIterationTime(ours.back() * kExchanges);
    }
    const double o = median(ours), b = median(bare);
    const double oc = median(oursCpu), bc = median(bareCpu);
    state.counters["us_program"] = o * 1e6;
    state.counters["us_bare"] = b * 1e6;
    state.counters["ratio"] = b > 0 ? o / b : -1;
    state.counters["us_cpu_program"] = oc * 1e6;
    state.counters["us_cpu_bare"] = bc * 1e6;
    state.counters["cpu_ratio"] = bc > 0 ? oc / bc : -1;
}
BENCHMARK(BM_RoundTripAgainstBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// A whole relative move: the ready wait, the move and drive commands with their "OK", and
// the ready and stop waits. us_per_command against the round trip above is what the program adds.
void BM_RelativeMoveInstant(benchmark::State &state) {
    Bench bench;
    bench.sim().clearLog();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.axis().Move(1));
    state.counters["commands_per_move"] =
        double(bench.sim().commandLog().size()) / double(state.iterations());
    state.counters["us_per_command"] =
        benchmark::Counter(double(bench.sim().commandLog().size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RelativeMoveInstant)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What one way of polling the controller every 10 ms for a given time costs the calling
// thread: its processor time, the wall time and the status queries it sent.
struct PollCost {
    double cpu = 0;
    double wall = 0;
    qsizetype polls = 0;

    // Runs one poll and returns its wall time.
    double add(simbench::SimController &sim, const std::function<void()> &poll) {
        sim.clearLog();
        const double cpu0 = threadCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        poll();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        cpu += threadCpuSeconds() - cpu0;
        wall += seconds;
        polls += statusQueries(sim);
        return seconds;
    }
    double percent() const { return 100.0 * cpu / wall; }
    double usPerPoll() const { return polls > 0 ? 1e6 * cpu / double(polls) : -1; }
};

// A move of three seconds against a 10-ms status poll of the same controller for as long,
// bare and in a bare Qt event loop: the share of one core the program's thread uses while it
// waits (the simulated controller's thread of this process is left out of all three).
void BM_WaitSlowMove(benchmark::State &state) {
    Bench bench;
    bench.sim().setSpeed(1, 2000);
    PollCost program, bare, qtLoop;
    const auto [request, answer] = bench.statusBytes();
    // The position in the reply changes while the stage moves: only its line end stays.
    const QByteArray replyEnd = answer.right(2);
    for (auto _ : state) {
        const double seconds =
            program.add(bench.sim(), [&] { benchmark::DoNotOptimize(bench.axis().Move(6000)); });
        bench.port().WZIOClose();
        {
            bench::BareExchange wire(bench.device().slavePath());
            bare.add(bench.sim(), [&] { wire.pollFor(request, replyEnd, 10, seconds); });
            qtLoop.add(bench.sim(), [&] { wire.pollInEventLoop(request, replyEnd, 10, seconds); });
        }
        bench.port().WZIOOpen();
    }
    state.counters["cpu_percent"] = program.percent();
    state.counters["bare_poll_cpu_percent"] = bare.percent();
    state.counters["ratio"] = program.percent() / bare.percent();
    state.counters["qt_loop_poll_cpu_percent"] = qtLoop.percent();
    state.counters["ratio_to_qt_loop"] = program.percent() / qtLoop.percent();
    // Processor time per status poll: the part of the share that does not hang on how often
    // the scheduler lets each loop run.
    state.counters["us_cpu_per_poll"] = program.usPerPoll();
    state.counters["us_bare_cpu_per_poll"] = bare.usPerPoll();
    state.counters["us_qt_loop_cpu_per_poll"] = qtLoop.usPerPoll();
}
BENCHMARK(BM_WaitSlowMove)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv) {
    return quenlo::bench::runOffscreen(argc, argv);
}
