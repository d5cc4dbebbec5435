// The switches of the command line that outlive the start: "/B" admits the controller type
// codes 62-67. ("/JP" is the language flag of the text table.)
#pragma once

namespace quenlo::model {

bool BSwitch();
void setBSwitch(bool on);

} // namespace quenlo::model
