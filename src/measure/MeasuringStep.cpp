#include "measure/ExcelRun.h"

namespace quenlo::measure {

bool MeasMainStep() { return false; }

} // namespace quenlo::measure
