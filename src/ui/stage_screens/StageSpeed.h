// Speed levels of a stage axis: one of the four speed strings of an axis, cut by the
// controller family's form and handed to the axis object. Both stage screens use it.
#pragma once

namespace quenlo::stage {
class AxisCtlClass;
}

namespace quenlo::ui {

// Applies level 0-3 (Speed1-Speed4) of controller axis `axis` of controller environment
// `envNum` (type code `vellType`) through `axisObj`. True when the setting went through or
// nothing had to be sent (a piezo controller, a level outside 0-3); false when the string
// cannot be read or the controller refused or did not get ready. Shows nothing.
bool Set_AxisSpeed(stage::AxisCtlClass &axisObj, int level, int envNum, int vellType, int axis);

// Whether the family of the type code keeps one speed for the whole controller, so that
// every panel shows the same level (RILO, DWEL-H5, the DWEL-J5 protocol, UBEX).
bool SharesOneSpeed(int vellType, bool ansMode);

} // namespace quenlo::ui
