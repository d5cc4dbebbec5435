// How a run says that the stop of a controller failed, in either kind of run.
#pragma once

namespace quenlo::measure {

// An axis operation that failed after the run was stopped: its stop did not reach the
// controller of device-list entry DevNo, whose stage may still be moving. Said at once, without
// a question (the run is over), as the run says a failed controller: the program-instructed
// run by message 1030, the spreadsheet-instructed one by ControllerErrorText.
void AxisFailedAfterStop(int DevNo);

} // namespace quenlo::measure
