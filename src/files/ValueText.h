// The value forms of the settings and device files: how a number, a flag or a delimiter is
// written, and how a written value is read back, with the conversion errors a bad value gives.
#pragma once

#include <QString>

namespace quenlo::files {

QString IntText(long long value);
// General form, at most 15 significant digits, "." always, exponent form below 1E-04 and
// from 1E+15 on.
QString RealText(double value);
// The same with at most 7 significant digits.
QString SingleText(float value);
QString BoolText(bool value);
// "CRLF", "CR", "LF", "" for the four delimiters; anything else as its own characters.
QString DelimiterText(const QString &delimiter);

// Readers. Blanks around a number are ignored; a fraction rounds half to even. An empty or
// non-numeric text raises the type-mismatch error, a number outside the type the overflow.
short ReadInt16(const QString &text);
int ReadInt32(const QString &text);
double ReadReal(const QString &text);
float ReadSingle(const QString &text);
// "True"/"False" in any letter case, or a number (non-zero is True).
bool ReadBool(const QString &text);
// The delimiter a word names; nullopt-like: false when the word names none.
bool ReadDelimiter(const QString &word, QString &delimiter);

// The text split at every sep, empty pieces kept.
QStringList SplitKeep(const QString &text, QChar sep);

} // namespace quenlo::files
