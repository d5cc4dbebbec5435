// The run's windows as the spreadsheet-instructed run opens them: the progress window of the
// continuous run and the step window of the step mode.
#pragma once

namespace quenlo::ui::run {

// Lets every later run open its windows; the main window does this once it exists.
void installRunWindows();

} // namespace quenlo::ui::run
