// START and STOP of the program-instructed run.
#include "measure/ProgramRun.h"

#include "measure/DoExeProc.h"
#include "measure/ExcelAutomation.h"
#include "measure/MeasCycle.h"
#include "measure/ProgramOutput.h"
#include "measure/ResultWorkbook.h"
#include "measure/RunFlags.h"
#include "model/RunSettings.h"
#include "platform/dialogs/Dialogs.h"
#include "view/MainView.h"

#include <exception>

namespace quenlo::measure {

namespace {

struct RunState {
    bool active = false;
    // The manual mode keeps its output open from its first START to STOP.
    bool manualOutputOpen = false;
    // STOP came in the manual mode while a START was under way: the output closes after it.
    bool closeAfterRun = false;
};

RunState &runState() {
    static RunState s;
    return s;
}

bool manualMode() {
    return model::RunSet().Mes_Mode == 2;
}

void completedMessage() {
    platform::Dialogs::MsgBox(RunText(QStringLiteral("計測が終了しました。"), 1053),
                              platform::MsgIcon::Information, platform::MsgButtons::OK);
}

void finishManualOutput() {
    const bool closed = CloseOutput();
    runState().manualOutputOpen = false;
    SetVellStatAll(0);
    // A file that could not be finished is no completed measurement.
    if (closed)
        completedMessage();
    else
        RunErrorMessage(QStringLiteral("計測処理でエラーが発生しました。"), 1054);
}

// The steps of one START; false at the first step that fails.
bool runSteps() {
    const model::RunSettings &set = model::RunSet();
    const bool manual = manualMode();
    // An automatic run opens its own output, which a later manual START must not take for
    // one still open.
    if (!manual)
        runState().manualOutputOpen = false;
    if (!manual || !runState().manualOutputOpen) {
        if (!ReadyOutput())
            return false;
        if (manual)
            runState().manualOutputOpen = true;
    }
    ResetExeCount(0);
    if (!manual && !DoExeProc(1))
        return false;
    if (!ReadyMeasDevice())
        return false;
    const int cycles = manual ? 1 : set.Mes_Cnt;
    for (int c = 1; c <= cycles; ++c) {
        ResetExeCount(0);
        if (!MeasCycle(2))
            return false;
        if (Mes_Stop)
            break;
        if (c < cycles && !ReturnIniPos())
            return false;
    }
    ResetExeCount(0);
    if (!manual) {
        if (!DoExeProc(3))
            return false;
        if (!CloseOutput())
            return false;
    }
    return true;
}

} // namespace

bool ProgramRunActive() {
    return runState().active;
}

bool StartProgramRun() {
    RunState &run = runState();
    if (run.active)
        return false;
    run.active = true;
    run.closeAfterRun = false;
    Mes_Stop = false;
    FirstRowFlag = true;
    MeasRowCount = 0;
    if (view::MainView *view = view::mainView())
        view->setLabelMesCnt(QStringLiteral("0"));

    bool ok = false;
    try {
        ok = runSteps();
    } catch (const std::exception &) {
        // A table or object error inside a step ends the run like a failed step.
        ok = false;
    }
    // A manual cycle ends quietly: the manual run, and its message, end at STOP.
    if (ok && !manualMode()) {
        SetVellStatAll(0);
        completedMessage();
    } else if (!ok) {
        RunErrorMessage(QStringLiteral("計測処理でエラーが発生しました。"), 1054);
        SetVellStatAll(0);
        // The rows written so far stay readable: the automatic run's file gets its
        // closing lines instead of being left open.
        if (ResultFileOpen())
            CloseOutput();
        // A failed manual run is over: the next START opens a fresh output.
        run.manualOutputOpen = false;
        if (model::RunSet().OutputFormat == 2) {
            // The rows in the result workbook are kept: saved to its file when it has one,
            // otherwise left open for the operator.
            KeepResultAfterError();
            ReleaseExcel();
        }
    }
    run.active = false;
    if (run.closeAfterRun) {
        run.closeAfterRun = false;
        finishManualOutput();
    }
    return ok;
}

void StopProgramRun() {
    Mes_Stop = true;
    StopActiveOperation();
    if (!manualMode())
        return;
    if (runState().active) {
        runState().closeAfterRun = true;
        return;
    }
    finishManualOutput();
}

} // namespace quenlo::measure
