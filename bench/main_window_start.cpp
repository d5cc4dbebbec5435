// Start-up to the main window and the splash on screen: the window is built, its load step
// runs (language, USB library, interface objects, lists, defaults), and the time is taken
// when both the main window and the splash over it are exposed.
#include "platform/system/EndProgram.h"
#include "ui/main/MainForm.h"
#include "ui/main/frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace quenlo;

namespace {

void startOnce(benchmark::State &state, const QStringList &args) {
    QElapsedTimer clock;
    clock.start();
    double shownMs = -1;
    ui::MainForm form;
    // Polled from inside the splash's own event loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *splash = qobject_cast<ui::frmSplash *>(QApplication::activeModalWidget());
        if (!splash || !splash->isVisible() || !form.isVisible())
            return;
        if (!QTest::qWaitForWindowExposed(splash, 0) || !QTest::qWaitForWindowExposed(&form, 0))
            return;
        shownMs = double(clock.nsecsElapsed()) / 1e6;
        poll.stop();
        splash->accept();
    });
    poll.start(0);
    form.Form_Load(ui::ParseCommandLine(args, QDir::currentPath()));
    state.SetIterationTime(shownMs / 1000.0);
    state.counters["shown_ms"] = shownMs;
    if (shownMs < 0)
        state.SkipWithError("the splash never showed");
}

void BM_MainWindowAndSplashShown(benchmark::State &state) {
    platform::setProgramEnder([](int) {});
    for (auto _ : state)
        startOnce(state, {});
}
BENCHMARK(BM_MainWindowAndSplashShown)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

void BM_MainWindowAndSplashShownJapanese(benchmark::State &state) {
    platform::setProgramEnder([](int) {});
    for (auto _ : state)
        startOnce(state, {QStringLiteral("/JP")});
}
BENCHMARK(BM_MainWindowAndSplashShownJapanese)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
