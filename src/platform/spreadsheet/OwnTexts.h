// The texts of the workbook windows, which stand in for the spreadsheet program: they follow
// the program's language like every other window.
#pragma once

#include "model/TextTable.h"

#include <QString>

namespace quenlo::platform::spreadsheet {

inline QString ownText(const char *japanese, const char *english) {
    return QString::fromUtf8(model::JapaneseMode() ? japanese : english);
}

} // namespace quenlo::platform::spreadsheet
