// The two readings of a typed number the stage screens' input checks use: whether the whole
// text is a number, and the number its start holds.
#pragma once

#include <QString>

#include <optional>

namespace quenlo::ui {

// The whole text, blanks around it allowed, is a number: a sign, digits with at most one
// period, an exponent. The period is the decimal point whatever the desktop's locale.
bool IsNumericText(const QString &text);

// The number read from the start of the text (blanks skipped); 0 when it does not begin with
// a number.
double TextValue(const QString &text);

// The whole text as a number, when it is one.
std::optional<double> TextNumber(const QString &text);

// A whole number nearest to value, halves to the even neighbour.
long long RoundHalfEven(double value);

} // namespace quenlo::ui
