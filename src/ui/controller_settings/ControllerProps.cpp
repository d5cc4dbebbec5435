// Setter rules of the controller settings dialog's values.
#include "ui/controller_settings/ControllerProps.h"

#include "model/RuntimeError.h"

#include <cmath>

namespace quenlo::ui::ctl {

// Guards the per-axis values: axis() turns axis numbers 1-4 into array slots 0-3 after a subscript
// check, and the other accessors go through it. The setters that use acceptWide drop some calls
// silently, so a caller gets no sign that nothing was stored.
ControllerProps::Axis &ControllerProps::axis(int a) {
    model::CheckSubscript(a, 1, kAxes);
    return axes_[a - 1];
}

const ControllerProps::Axis &ControllerProps::axis(int a) const {
    model::CheckSubscript(a, 1, kAxes);
    return axes_[a - 1];
}

bool ControllerProps::acceptWide(int a) {
    if (a < 1 || a > 32)
        return false;
    model::CheckSubscript(a, 1, kAxes);
    return true;
}

QString ControllerProps::Speed(int a, int n) const {
    model::CheckSubscript(n, 1, 4);
    return axis(a).Speed[n - 1];
}

void ControllerProps::setSpeed(int a, int n, const QString &v) {
    model::CheckSubscript(n, 1, 4);
    axis(a).Speed[n - 1] = v;
}

void ControllerProps::setPitch(int a, double v) {
    if (acceptWide(a))
        axis(a).Pitch = v;
}

void ControllerProps::setDist(int a, double v) {
    if (acceptWide(a))
        axis(a).Dist = std::fabs(v);
}

void ControllerProps::setTurn(int a, short v) {
    // A refused value leaves the earlier one standing. A fresh axis therefore keeps its initial 0,
    // which this setter can never write itself.
    if (acceptWide(a) && v >= 1 && v <= 4)
        axis(a).Turn = v;
}

void ControllerProps::setSetPos(int a, short v) {
    if (acceptWide(a))
        axis(a).SetPos = v;
}

void ControllerProps::setSync(int a, short v) {
    if (acceptWide(a))
        axis(a).Sync = v;
}

} // namespace quenlo::ui::ctl
