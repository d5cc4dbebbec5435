// How a spreadsheet shows a number in a cell's number format code: General, fixed decimals,
// grouping, percent, exponent, dates and times.
#pragma once

#include <QString>

namespace quenlo::platform::spreadsheet {

// The text a cell in the format `code` shows for `value`: "General" gives up to 15 significant
// digits ("0.389418342308651"), "yyyy/m/d" gives "2026/12/18", "h:mm:ss" gives "9:00:02",
// "#,##0.00" gives "1,234.50". Parts of a code that this does not know (fractions, conditions)
// make it fall back to General, so a number is never shown wrong, only plainer.
QString formatNumber(double value, const QString &code);

} // namespace quenlo::platform::spreadsheet
