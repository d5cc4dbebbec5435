// Numbers as text for files, cells and devices: the general form the stored files and the
// controllers expect, always with "." whatever the desktop's locale.
#pragma once

#include <QString>

namespace quenlo::model {

// General form with at most 15 significant digits and no trailing zeros: 0.1 + 0.2 gives
// "0.3", 1/3 "0.333333333333333", 1e-5 "1E-05", 1e20 "1E+20", 123 "123", -0.0 "0".
QString NumberToText(double value);

} // namespace quenlo::model
