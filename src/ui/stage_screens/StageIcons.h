// The pictures of the stage screens' picture buttons, drawn rather than loaded so that they
// look the same on every desktop.
#pragma once

#include <QIcon>

namespace quenlo::ui {

enum class StageIcon {
    Reset,     // the current position becomes the logical origin
    Zero,      // back to the logical origin
    Stop,      //
    Origin,    // mechanical origin return
    HoldPlus,  // move while held, plus
    HoldMinus, // move while held, minus
    StepPlus,  // move by the distance, plus
    StepMinus, // move by the distance, minus
    Jog,       //
    Read,      // read a value from the controller
    Send,      // send a value to the controller
};

QIcon stageIcon(StageIcon which);

} // namespace quenlo::ui
