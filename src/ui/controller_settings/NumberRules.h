// How the controller settings read numbers out of cell texts and round them: the value of a
// text and the whole-text number test (two different questions the checks ask apart), and
// one helper per rounding rule the pages use.
#pragma once

#include <QString>

namespace quenlo::ui::ctl {

// The number a text begins with: blanks, tabs and line feeds anywhere are skipped, then an
// optional sign, digits with at most one "." and an optional exponent (E or D) are read up
// to the first character that cannot continue them. 0 when the text begins with no number.
// A magnitude beyond the double range raises the overflow error.
double ValueOfText(const QString &text);

// True when the whole text, blanks around it allowed, is one number: sign, digits, one
// decimal point, optional exponent.
bool IsNumericText(const QString &text);

// A value stored into a whole-number property: the nearest whole number, halves to the even
// neighbour; outside the property's range the overflow error.
int RoundToInt32(double value);
short RoundToInt16(double value);

// Rounding for display: the nearest whole number, halves away from zero.
double RoundHalfAway(double value);

// a * b in exact decimal arithmetic (each factor taken to 15 significant digits), as a double.
double DecimalProduct(double a, double b);

// A double bound in a message: general form, at most 15 significant digits, "." always.
QString MessageNumber(double value);

} // namespace quenlo::ui::ctl
