// What a program-instructed run costs: a 20 x 20 grid against devices that answer at once
// (against its configured waits and simulated motion, and per device exchange), the processor
// share during a long wait between writing and reading, and how soon STOP ends a run.
#include "comm/StdCommModule.h"
#include "measure/ProgramRun.h"
#include "measure/RunFlags.h"
#include "measure/RunSettings.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/ExeProc.h"
#include "model/Units.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>
#include <memory>

namespace {

using namespace quenlo;

constexpr int kType = 6; // a two-axis controller of the full dialect that answers "OK"
constexpr int kPoints = 20;
constexpr int kSpeed = 10000; // pulses per second, the controller's maximum speed

double cpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec +
           (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// A two-axis full-dialect controller (device 1, port 1) stepping X and Y over a grid of pulses, and
// an instrument (device 2, port 2) that answers at once.
class RunSetup {
public:
    RunSetup() : stage_(kType) {
        stage::ClearDeviceObjects();
        model::DeviceList().Class_Initialize();
        model::EnvController().Class_Initialize();
        model::EnvKeisoku().Class_Initialize();
        measure::ResetRunSettings();
        stage_.attachAsComPort(1);
        dmm_.attachAsComPort(2);
        dmm_.on("READ?", simbench::Response::answer("12.5"));

        model::DevListClass &list = model::DeviceList();
        const auto add = [&list](int n, short kind, short type, short port) {
            list.setEnable(n, true);
            list.setDev_kind(n, kind);
            list.setDev_Vell(n, type);
            list.setDev_Name(n, n == 1 ? QStringLiteral("Stage") : QStringLiteral("DMM"));
            list.setDev_IF(n, 1);
            list.setDev_No(n, port);
            list.setDev_Env(n, 1);
            list.setDev_State(n, 1);
        };
        add(1, 1, kType, 1);
        add(2, 2, 0, 2);
        model::EnvControllerClass &e = model::EnvController();
        e.Set_Data(1, kType);
        e.setEnable(1, true);
        for (int a = 1; a <= 2; ++a) {
            e.setMaxSpeed(1, a, kSpeed);
            e.setPitch(1, a, 1);
            e.setDist(1, a, kPoints - 1);
            e.setExePoint(1, a, model::ExePointCount(e.Dist(1, a), 1));
        }
        stage_.controller().setAnswerMode(true);
        stage::createControllerDriver(1, kType, true);
        model::EnvKeisoku().Set_Data(1);
        model::EnvKeisoku().setEnable(1, true);
        model::EnvKeisoku().setWrt_Str(1, QStringLiteral("READ?"));

        for (int port = 1; port <= 2; ++port) {
            controls_[port - 1] = std::make_shared<platform::CommControl>();
            controls_[port - 1]->setCommPort(port);
            auto rs = comm::RSobj(port);
            rs->Class_Initialize();
            rs->setComPort(port);
            rs->setRSCommOBJ(controls_[port - 1]);
            rs->setIO_TmMsg(false);
            rs->setTimeOut(30);
            rs->WZIOOpen();
        }
        stage::CreateAxisCtlObjects(1);

        model::ExePosition &pos = model::ExeProc(2);
        pos.Exe_Cnt = 2;
        pos.Exe_Tbl(1) = 1;
        pos.Exe_Wait(1) = 0;
        pos.Exe_Tbl(2) = 2;
        pos.Exe_Wait(2) = 0;
        model::Vell_Cnt() = 1;
        model::Vell_Tbl(1) = 1;
        measure::RunSettings &set = measure::RunSet();
        set.OutputFormat = 1;
        set.OutputFile = dir_.filePath(QStringLiteral("result.txt"));
    }
    ~RunSetup() {
        for (int port = 1; port <= 2; ++port) {
            comm::RSobj(port)->WZIOClose();
            comm::RSobj(port)->setRSCommOBJ(nullptr);
            simbench::PtyDevice::detachComPort(port);
        }
        stage::ClearDeviceObjects();
        measure::ResetRunSettings();
    }

    simbench::SimController &sim() { return stage_.controller(); }
    simbench::SimInstrument &dmm() { return dmm_; }
    int exchanges() const {
        return int(stage_.controller().commandLog().size() + dmm_.lines().size());
    }
    // Seconds the controller needs for the pulses it was told to move.
    double motionSeconds() const {
        static const QRegularExpression amount(QStringLiteral(R"(P(\d+))"));
        double pulses = 0;
        for (const QString &command : stage_.controller().commandLog())
            if (command.startsWith(QLatin1String("M:")))
                for (auto it = amount.globalMatch(command); it.hasNext();)
                    pulses += it.next().captured(1).toDouble();
        return pulses / kSpeed;
    }

private:
    simbench::SimControllerDevice stage_;
    simbench::SimInstrument dmm_;
    std::array<std::shared_ptr<platform::CommControl>, 2> controls_;
    QTemporaryDir dir_;
    platform::ScriptedResponder responder_;
};

// The whole grid; waitTenths after every reading. ratio is the run against its configured
// waits plus the simulated motion; us_added_per_exchange what the program adds to each
// command or reading beyond them and the bare wire exchange.
void BM_Grid20x20(benchmark::State &state) {
    const int waitTenths = int(state.range(0));
    double ratio = 0;
    double added = 0;
    int exchanges = 0;
    for (auto _ : state) {
        RunSetup setup;
        model::ExeProc(2).Exe_Wait(2) = short(waitTenths);
        // The bare exchange on this pty, to take off what the wire costs.
        QElapsedTimer wire;
        QString reply;
        wire.start();
        for (int i = 0; i < 50; ++i) {
            comm::RSobj(2)->WZIOWrite(QStringLiteral("READ?"));
            comm::RSobj(2)->WZIORead(reply);
        }
        const double wireSeconds = wire.nsecsElapsed() / 1e9 / 50;
        setup.sim().clearLog();
        setup.dmm().clearLogs();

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
}
BENCHMARK(BM_Grid20x20)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// The share of one core the process uses while a reading waits 3 s between writing and
// reading (the simulated devices' threads included).
void BM_LongReadWait(benchmark::State &state) {
    RunSetup setup;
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
        RunSetup setup;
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
