// What a continuous spreadsheet-instructed run costs: 1,000 instruction rows against devices
// that answer at once, with results to a text file or a new workbook (what the program adds
// per row beyond the device exchanges and the simulated motion), and how soon Stop in the
// progress window ends a run that is moving a stage or waiting to read a silent instrument.
#include "OffscreenMain.h"
#include "RunSetup.h"
#include "measure/ExcelAutomation.h"
#include "measure/ExcelRun.h"
#include "measure/ExcelRunState.h"
#include "model/EnvKeisokuClass.h"
#include "model/Plan.h"
#include "model/RunSettings.h"
#include "platform/spreadsheet/SpreadsheetApp.h"
#include "ui/run/FrmDuring.h"
#include "ui/run/RunWindows.h"
#include "view/PlanCommands.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace quenlo;
using bench::RunSetup;

constexpr int kRows = 1000;

// An instruction workbook of `rows` rows: X steps by one pulse a row, the DMM read each row.
bool makeInstructionBook(const QString &file, int rows) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Instruction"
ws.append(["X", "Measure"])
for r in range(int(sys.argv[2])):
    ws.append([r + 1, "#1"])
wb.save(sys.argv[1])
)PY"),
                                                      file, QString::number(rows)});
    return python.waitForFinished(120000) && python.exitCode() == 0;
}

void planFor(const QString &instruction) {
    view::ClearPlan();
    model::PlanRecord &plan = model::Plan();
    plan.Type = 1;
    plan.InstructionFileName = instruction;
    plan.AxesCount = 1;
    plan.Axis[0] = {1, 1, 1};
    plan.MTsCount = 1;
    plan.MT[0] = {2, 1};
    model::PlanDispErrFlg() = true;
}

void closeSpreadsheets() {
    while (auto app = platform::spreadsheet::SpreadsheetApp::GetObject()) {
        app->setDisplayAlerts(false);
        app->Quit();
    }
    measure::ReleaseExcel();
}

// Output 0: a text file; 1: a new workbook.
void BM_Rows1000(benchmark::State &state) {
    const bool workbook = state.range(0) == 1;
    double added = 0;
    double perRow = 0;
    double wire = 0;
    for (auto _ : state) {
        RunSetup setup(2, "12.5", 1);
        const QString instruction = setup.file(QStringLiteral("inst.xlsx"));
        if (!makeInstructionBook(instruction, kRows)) {
            state.SkipWithError("no instruction workbook");
            return;
        }
        planFor(instruction);
        if (workbook)
            model::Plan().ExcelFileName = QStringLiteral("New book");
        else
            model::Plan().CsvFileName = setup.file(QStringLiteral("out.txt"));
        model::Plan().ReturnToStartPosition = false;

        const double wireSeconds = setup.wireSeconds();
        wire = wireSeconds;

        QElapsedTimer run;
        run.start();
        measure::StartMeas();
        const double seconds = run.nsecsElapsed() / 1e9;
        closeSpreadsheets();
        const double motion = setup.motionSeconds();
        const int exchanges = setup.exchanges();
        if (setup.dmm().lines().size() != kRows)
            state.SkipWithError("the run did not read every row");
        perRow = seconds / kRows;
        added = (seconds - motion - exchanges * wireSeconds) / kRows;
        state.SetIterationTime(seconds);
    }
    state.counters["ms_per_row"] = perRow * 1e3;
    state.counters["ms_added_per_row"] = added * 1e3;
    state.counters["us_bare_exchange"] = wire * 1e6;
}
BENCHMARK(BM_Rows1000)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// A run of three rows to a text file, without the return to the start at its end; false once
// it has said why not.
bool planThreeRows(RunSetup &setup, benchmark::State &state) {
    const QString instruction = setup.file(QStringLiteral("inst.xlsx"));
    if (!makeInstructionBook(instruction, 3)) {
        state.SkipWithError("no instruction workbook");
        return false;
    }
    planFor(instruction);
    model::Plan().CsvFileName = setup.file(QStringLiteral("out.txt"));
    model::Plan().ReturnToStartPosition = false;
    return true;
}

// Milliseconds from the Stop click (after Pause) to the end of the run, while a long move of
// the first row is under way; the stage is at rest by then.
void BM_StopLatency(benchmark::State &state) {
    double worst = 0;
    for (auto _ : state) {
        RunSetup setup(2, "12.5", 1);
        if (!planThreeRows(setup, state))
            return;
        model::EnvController().setMaxSpeed(1, 1, 100);
        model::EnvController().setMinSpeed(1, 1, 50);
        setup.sim().setSpeed(1, 100);

        QElapsedTimer sinceStop;
        QTimer poll;
        bool paused = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            ui::run::FrmDuring *w = ui::run::FrmDuring::current();
            if (!w || !setup.sim().isMoving(1))
                return;
            if (!paused) {
                paused = true;
                QTimer::singleShot(5, w, [w, &sinceStop] {
                    sinceStop.start();
                    w->CmdExit->click();
                });
                w->CmdStop->click();
            }
        });
        poll.start(5);
        measure::StartMeas();
        poll.stop();
        const double ms = sinceStop.nsecsElapsed() / 1e6;
        if (setup.sim().isMoving(1))
            state.SkipWithError("the stage still moves");
        closeSpreadsheets();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_StopLatency)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Milliseconds from an instrument's command to the end of the run, when Stop came during the
// instrument's one-second Read_Wait and the instrument stays silent: the wait runs to its end,
// and the read after it does not wait for the port's 3-s time-out. Measured from the moment
// the instrument received the command, so it reads a few milliseconds short.
void BM_AbortInReadWait(benchmark::State &state) {
    double worst = 0;
    for (auto _ : state) {
        RunSetup setup(2, "12.5", 1);
        if (!planThreeRows(setup, state))
            return;
        model::EnvKeisoku().setRead_Wait(1, 1);
        comm::RSobj(2)->setTimeOut(3);
        setup.dmm().on("READ?", simbench::Response::silent());

        QElapsedTimer sinceCommand;
        QTimer poll;
        bool paused = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            ui::run::FrmDuring *w = ui::run::FrmDuring::current();
            if (!w || paused || setup.dmm().lines().isEmpty())
                return;
            paused = true;
            sinceCommand.start();
            QTimer::singleShot(5, w, [w] { w->CmdExit->click(); });
            w->CmdStop->click();
        });
        poll.start(1);
        measure::StartMeas();
        poll.stop();
        const double ms = sinceCommand.nsecsElapsed() / 1e6;
        closeSpreadsheets();
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms_command_to_end"] = worst;
}
BENCHMARK(BM_AbortInReadWait)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    // The pause and stop are the progress window's, as in a run from the main window.
    quenlo::ui::run::installRunWindows();
    return quenlo::bench::runOffscreen(argc, argv);
}
