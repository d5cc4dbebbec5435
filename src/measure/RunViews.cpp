// The run's windows as the engine sees them, and the pause of the continuous run.
#include "measure/RunViews.h"

#include "measure/ExcelRunState.h"
#include "measure/MeasuringStep.h"
#include "measure/RunFlags.h"
#include "platform/events/PumpEvents.h"

namespace quenlo::measure {

namespace {

RunViews *installed = nullptr;
bool progressOpen = false;
StepModeView *stepView = nullptr;
bool paused = false;

// The pause wakes at least this often to look at its flag.
constexpr int kPauseSleepMs = 20;

} // namespace

StepModeView::StepModeView(MeasuringStep &step) : step_(step) {
    stepView = this;
}

StepModeView::~StepModeView() {
    if (stepView == this)
        stepView = nullptr;
}

void StepModeView::loadStep() {
    step_.Form_Load();
}

void StepModeView::closeStep() {
    step_.Form_QueryUnload();
}

RunViews *runViews() {
    return installed;
}

void setRunViews(RunViews *views) {
    installed = views;
}

ProgressView *OpenProgress() {
    progressOpen = true;
    return installed ? installed->openProgress() : nullptr;
}

void CloseProgress() {
    progressOpen = false;
    if (installed)
        installed->closeProgress();
}

ProgressView *Progress() {
    return installed ? installed->progress() : nullptr;
}

bool ProgressOpen() {
    return progressOpen;
}

StepModeView *StepView() {
    return stepView;
}

void PauseRun(ProgressView *view) {
    // The window that showed the pause is told of its end even if it was unloaded meanwhile:
    // it stays alive until its pause has returned.
    if (view)
        view->showPause(true);
    paused = true;
    // A nested message loop: the run below does not advance until resume or abort.
    while (paused)
        platform::pumpEvents(kPauseSleepMs);
    if (view)
        view->showPause(false);
}

void ResumeRun() {
    paused = false;
}

void AbortRun() {
    RunState().ExcelMeasAbort = true;
    paused = false;
    // A move or read the pause interrupted ends with the run: the stage stops at once.
    StopActiveOperation();
}

bool RunPaused() {
    return paused;
}

} // namespace quenlo::measure
