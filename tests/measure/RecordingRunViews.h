// The run's own windows as a headless run meets them: what the run told each, so a test can
// see it and command the run the way the windows' buttons do (PauseRun, ResumeRun, AbortRun).
// Installed for its lifetime.
#pragma once

#include "measure/ExcelRunState.h"
#include "measure/RunViews.h"

#include <QString>

#include <memory>

namespace quenlo::measure::testing {

class RecordingProgress : public ProgressView {
public:
    void setRowText(const QString &text) override { rowText = text; }
    void setRowCount(long count) override { rowCount = count; }
    void setStopEnabled(bool enabled) override { stopEnabled = enabled; }
    void showPause(bool on) override { paused = on; }
    void showAgain() override { visible = true; }
    void closeForMessage() override {
        visible = false;
        ResumeRun();
    }

    QString rowText;
    long rowCount = 0;
    long rowTotal = 0; // the row total when it was opened
    bool stopEnabled = true;
    bool paused = false;
    bool visible = false;
};

class RecordingStep : public StepModeView {
public:
    using StepModeView::StepModeView;
    void endAction(bool restoreButtons) override { ready = restoreButtons; }
    void bringForward() override { ++broughtForward; }
    bool ready = false; // the buttons were given back: the operator may step
    int broughtForward = 0;
};

class RecordingRunViews : public RunViews {
public:
    RecordingRunViews() { setRunViews(this); }
    ~RecordingRunViews() override { setRunViews(nullptr); }

    ProgressView *openProgress() override {
        if (!open) {
            window = RecordingProgress();
            window.rowTotal = RunState().InstRowTotal;
            window.visible = true;
            open = true;
            ++opened;
        }
        return &window;
    }
    ProgressView *progress() override { return open ? &window : nullptr; }
    void closeProgress() override { open = false; }
    std::unique_ptr<StepModeView> openStep(MeasuringStep &step) override {
        return std::make_unique<RecordingStep>(step);
    }

    RecordingProgress window;
    bool open = false;
    int opened = 0;
};

} // namespace quenlo::measure::testing
