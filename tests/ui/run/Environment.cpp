// Every run of this executable opens its windows, as runs from the main window do, and talks
// to the simulated bench: GPIB calls go to the simulated library before anything loads the
// driver.
#include "simbench/SimGpib.h"
#include "ui/run/RunWindows.h"

namespace {

const bool kRunWindowsOnTheBench = [] {
    simbench::SimGpib::useForProgram();
    quenlo::ui::run::installRunWindows();
    return true;
}();

} // namespace
