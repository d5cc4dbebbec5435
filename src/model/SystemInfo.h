// What the program asks of the system it runs on.
#pragma once

#include <QString>

namespace quenlo::model {

// The short name of an old Windows version ("95", "98", "ME", "2000", "XP"); here always "",
// so USB is always offered.
QString Get_OSName();

// The computer's network name.
QString ComputerName();

} // namespace quenlo::model
