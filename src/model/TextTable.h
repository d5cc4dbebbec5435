// The program-wide language flag and the English text table looked up by number.
#pragma once

#include <QString>

namespace quenlo::model {

// True when the program shows its Japanese texts; the main window sets it once at start-up,
// before any table is first used, because the tables name axes and units in that language.
bool JapaneseMode();
void setJapaneseMode(bool japanese);

// The English text of number id, or "" when the table holds no such number.
QString TextTable(int id);

} // namespace quenlo::model
