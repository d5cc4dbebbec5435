// Every test of this executable talks to the simulated bench: GPIB calls go to the simulated
// library before anything loads the driver.
#include "simbench/SimGpib.h"

#include <QtGlobal>

namespace {

const bool kSimulatedBench = [] {
    simbench::SimGpib::useForProgram();
    return true;
}();

} // namespace
