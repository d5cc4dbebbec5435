// What the axis object costs: a relative move on a controller that answers at once, per
// command, against the bare wire exchange; and the processor share while a slow move runs.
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

#include <chrono>
#include <memory>

namespace {

using quenlo::bench::cpuSeconds;

using namespace quenlo;

constexpr int kPort = 1;

// A full-dialect controller with the answer mode on, registered as device 1 on port 1.
class Bench {
public:
    Bench() : device_(24) {
        stage::ClearDeviceObjects();
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        device_.attachAsComPort(kPort);
        model::DevListClass &list = model::DeviceList();
        list.setEnable(1, true);
        list.setDev_kind(1, 1);
        list.setDev_Vell(1, 24);
        list.setDev_IF(1, 1);
        list.setDev_No(1, kPort);
        list.setDev_Env(1, 1);
        model::EnvControllerClass &env = model::EnvController();
        env.Set_Data(1, 24);
        env.setEnable(1, true);
        env.setAnsMode(1, true);
        env.setUnit(1, 1, QStringLiteral("Pulse"));
        stage::createControllerDriver(1, 24, true);
        control_ = std::make_shared<platform::CommControl>();
        control_->setCommPort(kPort);
        rs_ = comm::RSobj(kPort);
        rs_->Class_Initialize();
        rs_->setComPort(kPort);
        rs_->setRSCommOBJ(control_);
        rs_->setIO_TmMsg(false);
        rs_->WZIOOpen();
        stage::CreateAxisCtlObjects(1);
        for (int a = 1; a <= 4; ++a)
            device_.controller().setSpeed(a, 0);
    }
    ~Bench() {
        rs_->WZIOClose();
        rs_->setRSCommOBJ(nullptr);
        simbench::PtyDevice::detachComPort(kPort);
        stage::ClearDeviceObjects();
    }

    simbench::SimController &sim() { return device_.controller(); }
    stage::AxisCtlClass &axis() { return *stage::AxisCtlObj(0, 0); }
    comm::RS232CClass &port() { return *rs_; }

private:
    simbench::SimControllerDevice device_;
    std::shared_ptr<platform::CommControl> control_;
    std::shared_ptr<comm::RS232CClass> rs_;
};

// One status query and its reply, with nothing of the axis object around it.
void BM_WireExchange(benchmark::State &state) {
    Bench bench;
    QString reply;
    for (auto _ : state) {
        bench.port().WZIOWrite(QStringLiteral("Q:"));
        bench.port().WZIORead(reply);
    }
    state.counters["us_per_command"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WireExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A whole relative move: the ready wait, the move and drive commands with their "OK", and
// the ready and stop waits. us_per_command minus the wire exchange is what the program adds.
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

// A move that takes half a second: the share of one core the process uses while it waits
// (the simulated controller's thread included).
void BM_WaitSlowMove(benchmark::State &state) {
    Bench bench;
    bench.sim().setSpeed(1, 2000);
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpu0 = cpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench.axis().Move(1000));
        cpu += cpuSeconds() - cpu0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_WaitSlowMove)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char **argv) {
    return quenlo::bench::runOffscreen(argc, argv);
}
