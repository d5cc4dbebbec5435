// Run waits: 50 waits of 0.1 s through RunWait, how late each ends (median and worst) and the
// share of one core the process uses meanwhile, against a bare sleep of the same length
// (clock_nanosleep) measured in the same run.
#include "CpuTime.h"
#include "OffscreenMain.h"
#include "measure/RunFlags.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace {

using quenlo::bench::cpuSeconds;
using Clock = std::chrono::steady_clock;

constexpr double kWaitSeconds = 0.1;
constexpr int kWaits = 50;

void bareSleep() {
    // The whole wait goes into the nanosecond field as 0.1 * 1e9 = 100,000,000; that field must
    // stay below 1e9, so a wait of 1 s or more would have to fill the seconds field too.
    const timespec t{0, static_cast<long>(kWaitSeconds * 1e9)};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &t, nullptr);
}

void runWait() {
    // Cleared before every wait, so none begins with a stop request left over.
    quenlo::measure::Mes_Stop = false;
    quenlo::measure::RunWait(kWaitSeconds);
}

struct Figures {
    double medianLateMs = 0;
    double worstLateMs = 0;
    double cpuPercent = 0;
};

template <typename Wait> Figures measure(Wait wait) {
    std::vector<double> late;
    double cpu = 0;
    double wall = 0;
    for (int i = 0; i < kWaits; ++i) {
        const double cpu0 = cpuSeconds();
        const auto wall0 = Clock::now();
        wait();
        const double took = std::chrono::duration<double>(Clock::now() - wall0).count();
        cpu += cpuSeconds() - cpu0;
        wall += took;
        // A wait that took 0.103 s counts as 3 ms late; one that ended early counts as negative.
        late.push_back((took - kWaitSeconds) * 1000);
    }
    std::sort(late.begin(), late.end());
    // With 50 sorted values, index 25 is the upper of the two middle ones. kWaits must be at least
    // 1, as an empty list has no element to read.
    return {late[late.size() / 2], late.back(), 100.0 * cpu / wall};
}

void BM_FiftyRunWaits(benchmark::State &state) {
    Figures run;
    Figures bare;
    for (auto _ : state) {
        bare = measure(bareSleep);
        run = measure(runWait);
    }
    state.counters["median_late_ms"] = run.medianLateMs;
    state.counters["worst_late_ms"] = run.worstLateMs;
    state.counters["cpu_percent"] = run.cpuPercent;
    state.counters["bare_median_late_ms"] = bare.medianLateMs;
    state.counters["bare_cpu_percent"] = bare.cpuPercent;
    state.counters["late_minus_bare_ms"] = run.medianLateMs - bare.medianLateMs;
}
// One iteration holds both series, 2 x 50 x 0.1 s, so the reported time is about 10 s and the
// counters carry the result.
BENCHMARK(BM_FiftyRunWaits)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    return quenlo::bench::runOffscreen(argc, argv);
}
