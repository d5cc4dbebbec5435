// The windows under test talk to the simulated bench: the GPIB calls and the USB library are
// pointed at their simulations before anything loads them.
#include "simbench/SimGpib.h"

#include <QtGlobal>

namespace {
const bool kSimulatedBench = [] {
    qputenv("QUENLO_USB_SIM", "1");
    simbench::SimGpib::useForProgram();
    return true;
}();
} // namespace
