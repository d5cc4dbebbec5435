// The spreadsheet-instructed run's own two windows as the run sees them, and the run's pause
// that the progress window commands. The window layer implements the views and installs the
// factory; without one (headless runs, the engine's tests) a run shows nothing, its pause is
// commanded through the same calls, and its step mode waits for its caller to end it.
#pragma once

#include <QString>

#include <memory>

namespace quenlo::measure {

class MeasuringStep;

// The progress window of the continuous run.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    // The notice during the set-up, then the row counter.
    virtual void setRowText(const QString &text) = 0;
    // The progress bar: the rows begun so far, out of the run's row total.
    virtual void setRowCount(long count) = 0;
    virtual void setStopEnabled(bool enabled) = 0;
    // The pause began (resume and abort take the pause button's place) or ended. The window
    // must outlive a pause it shows, whatever closes it meanwhile.
    virtual void showPause(bool paused) = 0;
    // Shown again after an error message closed it, for a question over it.
    virtual void showAgain() = 0;
    // Closed before an error message: a pause under way ends with it.
    virtual void closeForMessage() = 0;
};

// The step window: a view on MeasuringStep, whose buttons command it. The defaults are a
// step mode without a window: its load is the step's own, and closing it ends the run.
class StepModeView {
public:
    explicit StepModeView(MeasuringStep &step);
    virtual ~StepModeView();
    StepModeView(const StepModeView &) = delete;
    StepModeView &operator=(const StepModeView &) = delete;

    MeasuringStep &step() const { return step_; }

    virtual void loadStep();
    virtual void showStep() {}
    // An action of the run around the window: the window's buttons are off meanwhile.
    // endAction(true) gives them back, endAction(false) leaves them off.
    virtual void beginAction() {}
    virtual void endAction(bool restoreButtons) { (void)restoreButtons; }
    // While the speeds are set and the start coordinates read.
    virtual void showSetUp() {}
    virtual void endSetUp() {}
    // Every way of closing the window ends the step mode.
    virtual void closeStep();
    // Brought forward over whatever covers it, before an error message.
    virtual void bringForward() {}

private:
    MeasuringStep &step_;
};

// Opens the run's windows.
class RunViews {
public:
    virtual ~RunViews() = default;
    // Loads the progress window (its load reads the run's row total) and shows it; the one
    // loaded already when there is one.
    virtual ProgressView *openProgress() = 0;
    // The loaded progress window, or nullptr.
    virtual ProgressView *progress() = 0;
    virtual void closeProgress() = 0;
    // The step window on `step`, loaded by the run and shown by it.
    virtual std::unique_ptr<StepModeView> openStep(MeasuringStep &step) = 0;
};

RunViews *runViews();
void setRunViews(RunViews *views);

// The continuous run's progress window, loaded while its rows run; OpenProgress() returns it
// and Progress() finds it again, both nullptr outside or when no window layer is installed.
ProgressView *OpenProgress();
void CloseProgress();
ProgressView *Progress();
// True from OpenProgress to CloseProgress: the rows of a continuous run are under way.
bool ProgressOpen();

// The step window of the step mode under way, or nullptr.
StepModeView *StepView();

// The pause of the continuous run, shown in `view` when there is one. PauseRun returns once
// the operator resumes or aborts; the run below it does not advance meanwhile. AbortRun ends
// the run at its next check and stops the move or read the pause interrupted.
void PauseRun(ProgressView *view);
void ResumeRun();
void AbortRun();
bool RunPaused();

} // namespace quenlo::measure
