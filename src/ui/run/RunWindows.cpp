// The factory the run opens its windows through.
#include "ui/run/RunWindows.h"

#include "ui/run/FrmDuring.h"
#include "ui/run/FrmMeasuringStep.h"

namespace quenlo::ui::run {

namespace {

// Lets the run open, find and close its windows through the RunViews interface without knowing
// their classes. FrmDuring keeps track of the progress window itself, while a step window passes
// to the caller in a unique_ptr.
class RunWindows : public measure::RunViews {
public:
    measure::ProgressView *openProgress() override { return FrmDuring::Show(); }
    measure::ProgressView *progress() override { return FrmDuring::current(); }
    void closeProgress() override { FrmDuring::Unload(); }
    std::unique_ptr<measure::StepModeView> openStep(measure::MeasuringStep &step) override {
        return std::make_unique<FrmMeasuringStep>(step);
    }
};

} // namespace

void installRunWindows() {
    // Static because setRunViews() receives its address, which must stay valid after this function
    // returns.
    static RunWindows windows;
    measure::setRunViews(&windows);
}

} // namespace quenlo::ui::run
