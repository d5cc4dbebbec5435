// The report of a stop that did not reach its controller.
#include "measure/FailedStop.h"

#include "measure/DoKeisoku.h"
#include "measure/ExcelAutomation.h"
#include "measure/RunFlags.h"

namespace quenlo::measure {

void AxisFailedAfterStop(int DevNo) {
    if (ExcelMeasActive)
        DispMeasErrMsg(ControllerErrorText(DevNo));
    else
        ControllerCommError();
}

} // namespace quenlo::measure
