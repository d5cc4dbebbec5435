// What a live result workbook costs a run: the same program-instructed grid run (40 x 40 and
// 100 x 100 points, an instrument giving three values a point) into a text file and into a
// visible result workbook that scrolls to every new row. ratio is the workbook run over the
// text run, taken in turns in the same run.
#include "OffscreenMain.h"
#include "RunSetup.h"
#include "comm/StdCommModule.h"
#include "measure/ExcelAutomation.h"
#include "measure/ProgramOutput.h"
#include "measure/ProgramRun.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/ExeProc.h"
#include "model/RunSettings.h"
#include "model/Units.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/serial/CommControl.h"
#include "simbench/SimControllerDevice.h"
#include "simbench/SimInstrument.h"
#include "stage/DriverTable.h"
#include "stage/StageObjects.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

using namespace quenlo;
using bench::RunSetup;

constexpr int kRows = 10000;

// One run of a grid of points x points with the given output; seconds from START to its end.
double runOnce(int points, bool workbook) {
    RunSetup setup(points, "12.5,-0.25,3", 3);
    model::RunSettings &set = model::RunSet();
    if (workbook) {
        set.OutputFormat = 2;
        set.OutputFile.clear();
        set.ExcelDisplayMode = 0;
        set.Excel_Close = true;
        set.Excel_CloseMsg = false;
    }
    platform::ScriptedResponder answers;
    answers.queueAnswer(platform::MsgResult::OK);              // a new workbook
    answers.queueFile(setup.file(QStringLiteral("run.xlsx"))); // saved at the end
    QElapsedTimer run;
    run.start();
    const bool ok = measure::StartProgramRun();
    const double seconds = run.nsecsElapsed() / 1e9;
    if (!ok || measure::MeasRowCount < points * points)
        return 1e9;
    return seconds;
}

// Text and workbook runs taken in turn, the fastest of each kept, so a slow moment of the
// machine weighs on neither alone.
void BM_WorkbookAgainstText(benchmark::State &state) {
    const int points = int(state.range(0));
    double text = 1e9;
    double workbook = 1e9;
    for (auto _ : state) {
        text = std::min(text, runOnce(points, false));
        workbook = std::min(workbook, runOnce(points, true));
        state.SetIterationTime(workbook);
    }
    if (text >= 1e9 || workbook >= 1e9)
        state.SkipWithError("a run did not write every row");
    state.counters["text_s"] = text;
    state.counters["workbook_s"] = workbook;
    state.counters["ratio"] = workbook / text;
}
BENCHMARK(BM_WorkbookAgainstText)
    ->Arg(40)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();
BENCHMARK(BM_WorkbookAgainstText)
    ->Arg(100)
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

// The workbook side alone: 10,000 rows of five values into a visible workbook that scrolls to
// every new row, with the events a run processes between rows.
void BM_RowsIntoLiveWorkbook(benchmark::State &state) {
    for (auto _ : state) {
        platform::ScriptedResponder answers;
        model::RunSet().ExcelDisplayMode = 0;
        measure::GetExcelApp();
        measure::ExcelApp->setVisible(true);
        measure::ResultFileName = QStringLiteral("New book");
        measure::ResultSheetCount = 1;
        measure::HeaderTitles = QStringList{"X", "Y", "D1", "D2", "D3"};
        measure::HeaderColCount = 5;
        measure::DataColCount = 0;
        measure::ReadyExcelFile();
        const QStringList row{"12", "34", "12.5", "-0.25", "3"};
        QElapsedTimer clock;
        clock.start();
        for (int r = 2; r < 2 + kRows; ++r) {
            measure::WriteExcelData(0, r, row, {}, false);
            measure::ScrollExcelRow(r);
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        measure::ExcelApp->setDisplayAlerts(false);
        measure::ExcelApp->Quit();
        measure::ReleaseExcel();
    }
}
BENCHMARK(BM_RowsIntoLiveWorkbook)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    return quenlo::bench::runOffscreen(argc, argv);
}
