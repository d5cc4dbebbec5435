// Cost of saving and loading a full setup: 32 devices on all three interfaces, every section
// of the settings file filled, written to and read from a real file.
#include "OffscreenMain.h"
#include "files/FileCommands.h"
#include "files/RecordingMainView.h"
#include "files/SettingsFile.h"
#include "files/SetupBuilder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace quenlo;

struct FullSetupFile {
    FullSetupFile() {
        files::ClearAllDevice(view);
        files::test::buildFullSetup();
        path = dir.filePath("full.wzs");
        files::WriteSetFile(path);
    }
    files::test::RecordingMainView view;
    QTemporaryDir dir;
    QString path;
};

FullSetupFile &fixture() {
    static FullSetupFile f;
    return f;
}

void BM_SaveFullSetup(benchmark::State &state) {
    FullSetupFile &f = fixture();
    const QString out = f.dir.filePath("save.wzs");
    for (auto _ : state)
        benchmark::DoNotOptimize(files::WriteSetFile(out));
}
BENCHMARK(BM_SaveFullSetup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFullSetup(benchmark::State &state) {
    FullSetupFile &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(files::ReadSetFile(f.path));
}
BENCHMARK(BM_LoadFullSetup)->Unit(benchmark::kMillisecond)->UseRealTime();

// The load command's whole frame: clear, read, check, refresh (driver and axis objects made).
void BM_LoadCommandFrame(benchmark::State &state) {
    FullSetupFile &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(files::LoadSetupFile(f.path, f.view, true));
}
BENCHMARK(BM_LoadCommandFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    return quenlo::bench::runOffscreen(argc, argv);
}
