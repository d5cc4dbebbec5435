// The numeric field checks of the operation-settings dialogs: what counts as a number, the
// range test on the value as typed, and the rounding of an accepted value.
#pragma once

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace quenlo::ui::setup {

// The value of a text that is one number (optional sign, digits, decimal point, exponent,
// blanks around it); nothing for any other text, the empty one included.
std::optional<double> numberOf(const QString &text);

// A value rounded to the nearest whole number, a half to the even neighbour.
short roundHalfEven(double value);

// The check of one numeric field: true with the rounded value in `stored` when the text is a
// number within low-high; otherwise shows `message` (critical) and leaves `stored` as it was.
bool checkWholeNumber(const QLineEdit *field, double low, double high, const QString &message,
                      short &stored);

// The range part of a field's message: " = 0 - 128".
QString rangeText(int low, int high);

// Lets the operator type at most maxLength characters into `box`; a longer text the program
// puts there is shown whole.
void limitTyping(QLineEdit *box, int maxLength);

// A right-aligned box for a whole number that admits maxLength typed characters.
QLineEdit *numberBox(QWidget *parent, const char *name, int maxLength);

// Puts a fixed-size dialog in the middle of the screen it is on.
void centreOnScreen(QWidget *window);

} // namespace quenlo::ui::setup
