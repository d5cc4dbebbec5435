// The maximum travel of a press-and-hold move: a fixed distance per controller family, in
// the display unit of the axis. Both stage screens fill their table from it. And the check of
// a typed step distance against its limit.
#pragma once

#include <QString>

#include <optional>

namespace quenlo::ui {

// The maximum travel of controller axis `axis` (1-4) of controller environment `envNum`
// for type code `vellType`; nothing for a type code without one (the entry keeps its value).
std::optional<double> MaxMoveValue(int vellType, int envNum, int axis);

// The largest distance a step move may take on that axis (both signs), by the same inputs.
double StepMoveLimit(int vellType, int envNum, int axis);

// The step distance typed as `text` when it is a number within -limit to limit; nothing when
// it is refused.
std::optional<double> StepDistance(const QString &text, double limit);
// The refusal of a step distance outside -limit to limit, in the program's language.
QString StepDistanceRefusal(double limit);

} // namespace quenlo::ui
