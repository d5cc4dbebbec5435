// Colours as the program stores them: &HBBGGRR values, blue in the high byte, and the
// system colours &H800000nn.
#pragma once

#include <QColor>
#include <cstdint>

namespace quenlo::platform {

// An &HBBGGRR value as a colour. A system colour (&H800000nn) takes the application
// palette's colour of that role.
QColor fromBgr(uint32_t value);

// A colour as an &HBBGGRR value.
uint32_t toBgr(const QColor &color);

} // namespace quenlo::platform
