// Cost of the read loop: the processor time of a long read on a silent serial port, of a read
// of megabytes without a delimiter, and the time one write-and-read exchange adds to the reply
// time of an instantly answering device.
#include "BareExchange.h"
#include "CpuTime.h"
#include "comm/StdCommModule.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimInstrument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using quenlo::bench::cpuSeconds;

using namespace quenlo;

constexpr int kPort = 1;

// Serial port 1 opened on a fresh simulated instrument.
std::shared_ptr<comm::RS232CClass> openPortOn(simbench::SimInstrument &device) {
    device.attachAsComPort(kPort);
    comm::CommControlArray controls;
    for (auto &c : controls)
        c = std::make_shared<platform::CommControl>();
    comm::InitCommObj();
    auto obj = comm::RSobj(kPort);
    obj->Class_Initialize();
    comm::InitRS232CControls(controls);
    if (!obj->WZIOOpen())
        return nullptr;
    return obj;
}

// A read of 10 seconds on a port where nothing arrives: processor time as a share of one core.
void BM_SilentSerialRead(benchmark::State &state) {
    simbench::SimInstrument device;
    const auto obj = openPortOn(device);
    if (!obj) {
        state.SkipWithError("cannot open the simulated port");
        return;
    }
    platform::ScriptedResponder responder; // answers the time-out message
    obj->setTimeOut(static_cast<int>(state.range(0)));
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        QString data;
        const double cpu0 = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        obj->WZIORead(data);
        wall += clock.nsecsElapsed() / 1e9;
        cpu += cpuSeconds() - cpu0;
    }
    obj->WZIOClose();
    state.counters["core_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(BM_SilentSerialRead)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Megabytes of garbage before the delimiter, at time-out 0: processor time per megabyte,
// which stays flat from 4 to 16 MB while the delimiter search looks only at what is new.
void BM_GarbageStreamRead(benchmark::State &state) {
    simbench::SimInstrument device;
    const auto obj = openPortOn(device);
    if (!obj) {
        state.SkipWithError("cannot open the simulated port");
        return;
    }
    obj->setTimeOut(0);
    const QByteArray garbage(state.range(0) * 1024 * 1024, 'x');
    double cpu = 0;
    for (auto _ : state) {
        device.send(garbage + "\r\n");
        QString data;
        const double cpu0 = cpuSeconds();
        if (!obj->WZIORead(data) || data.size() != garbage.size() + 2) {
            state.SkipWithError("the read did not return the whole stream");
            break;
        }
        cpu += cpuSeconds() - cpu0;
    }
    obj->WZIOClose();
    state.counters["cpu_ms_per_MB"] =
        1000.0 * cpu / double(state.iterations()) / double(state.range(0));
}
BENCHMARK(BM_GarbageStreamRead)->Arg(4)->Arg(16)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same command and reply, once straight on the terminal (the device's own time) and once
// through the interface object; the difference is what the program adds.
void BM_ExchangeAddedTime(benchmark::State &state) {
    simbench::SimInstrument rawDevice, device;
    for (auto *d : {&rawDevice, &device})
        d->on("READ?", simbench::Response::answer("+1.2345E+00"));
    bench::BareExchange raw(rawDevice.slavePath());
    const auto obj = openPortOn(device);
    if (!raw.isOpen() || !obj) {
        state.SkipWithError("cannot open the simulated ports");
        return;
    }
    double rawSeconds = 0, objectSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!raw.exchange("READ?\r\n", "\r\n")) {
            state.SkipWithError("raw exchange failed");
            break;
        }
        rawSeconds += clock.nsecsElapsed() / 1e9;
        clock.restart();
        QString reply;
        if (!obj->WZIOWrite("READ?") || !obj->WZIORead(reply)) {
            state.SkipWithError("exchange failed");
            break;
        }
        objectSeconds += clock.nsecsElapsed() / 1e9;
    }
    obj->WZIOClose();
    const double n = double(state.iterations());
    state.counters["device_us"] = 1e6 * rawSeconds / n;
    state.counters["program_us"] = 1e6 * objectSeconds / n;
    state.counters["added_us"] = 1e6 * (objectSeconds - rawSeconds) / n;
    state.counters["ratio"] = objectSeconds / rawSeconds;
}
BENCHMARK(BM_ExchangeAddedTime)->Iterations(500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
