// Cost of saving and loading a full setup: 32 devices on all three interfaces, every section
// of the settings file filled, written to and read from a real file.
#include "OffscreenMain.h"
#include "files/FileCommands.h"
#include "files/RecordingMainView.h"
#include "files/SettingsFile.h"
#include "files/SetupBuilder.h"

#include <QFile>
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

// A valid settings file whose plan comment runs to 100,000 lines (about 4.5 MB): the load is
// linear in the file's size, so this stays well under a second.
void BM_LoadHundredThousandCommentLines(benchmark::State &state) {
    FullSetupFile &f = fixture();
    const QString path = f.dir.filePath("comment.wzs");
    QByteArray bytes = "[Program]QUENLO(Ver.4.0.1)\r\n";
    for (int i = 0; i < 100000; ++i)
        bytes += "[Plan.Comment]line " + QByteArray::number(i) + " of the bench notes ....\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(files::ReadSetFile(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_LoadHundredThousandCommentLines)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    return quenlo::bench::runOffscreen(argc, argv);
}
