// The maximum travel of a press-and-hold move: a fixed distance per controller family, in
// the display unit of the axis. Both stage screens fill their table from it.
#pragma once

#include <optional>

namespace quenlo::ui {

// The maximum travel of controller axis `axis` (1-4) of controller environment `envNum`
// for type code `vellType`; nothing for a type code without one (the entry keeps its value).
std::optional<double> MaxMoveValue(int vellType, int envNum, int axis);

// The largest distance a step move may take on that axis (both signs), by the same inputs.
double StepMoveLimit(int vellType, int envNum, int axis);

} // namespace quenlo::ui
