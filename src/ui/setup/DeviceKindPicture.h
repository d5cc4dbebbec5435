// The pictures of the three device kinds on the add-device dialog's buttons.
#pragma once

#include <QIcon>

namespace quenlo::ui::setup {

// Kind 1 stage controller, 2 measuring instrument, 3 control device.
QIcon DeviceKindPicture(int kind);

} // namespace quenlo::ui::setup
