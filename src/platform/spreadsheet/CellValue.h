// The value of one cell and the rules by which the program reads a value as text and turns
// text it writes into a value.
#pragma once

#include <QDateTime>
#include <QString>

namespace quenlo::platform::spreadsheet {

struct CellValue {
    enum class Kind : unsigned char { Empty, Number, Text, Boolean, Error };
    Kind kind = Kind::Empty;
    double number = 0;   // Number; Boolean as 1 or 0
    QString text;        // Text; Error as its code ("#DIV/0!")
    bool isDate = false; // a Number shown by a date or time format

    bool isEmpty() const { return kind == Kind::Empty; }
};

// A value as the program reads it as text: a number in general form with at most 15
// significant digits ("0.3", "1E-05"), a date or time as "yyyy/MM/dd", "H:mm:ss" or both,
// a boolean "True"/"False", an error by its code, an empty cell "".
QString valueText(const CellValue &value);

// Text the program writes: a plain number (optional sign, digits, ".", exponent; blanks around
// it allowed) is stored as a number, anything else as the text itself. No date or formula
// guessing: "=1+2" and "2026/1/2" stay text.
CellValue valueFromText(const QString &text);
bool parsePlainNumber(const QString &text, double &number);

// Day serial numbers counted from 1899-12-30, the time of day as the fraction.
double dateTimeToSerial(const QDateTime &moment);
QDateTime serialToDateTime(double serial);

} // namespace quenlo::platform::spreadsheet
