// What the windows and the file commands do to the spreadsheet-instructed plan where the
// main window or the operator takes part.
#pragma once

namespace quenlo::view {

// Back to the defaults; also empties the main window's instruction-file box.
void ClearPlan();

// True when a spreadsheet-instructed run may start; otherwise shows the reason.
bool CheckExcelMeas();

} // namespace quenlo::view
