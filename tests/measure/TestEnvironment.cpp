// Every test of this executable talks to the simulated bench: GPIB calls and the USB library
// go to their simulations before anything loads them.
#include "simbench/SimGpib.h"

#include <QtGlobal>

namespace {

const bool kSimulatedBench = [] {
    qputenv("QUENLO_USB_SIM", "1");
    simbench::SimGpib::useForProgram();
    return true;
}();

} // namespace
