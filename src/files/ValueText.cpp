// Value forms of the stored files.
#include "files/ValueText.h"

#include "model/NumberText.h"
#include "model/RuntimeError.h"

#include <QStringList>
#include <charconv>
#include <cmath>
#include <limits>

namespace quenlo::files {

using model::RuntimeError;

QString IntText(long long value) {
    return QString::number(value);
}

QString RealText(double value) {
    return model::NumberToText(value);
}

QString SingleText(float value) {
    // Infinity and NaN become "0" because parseNumber refuses them, and the file could not be read
    // back. Negative zero loses its sign here too.
    if (value == 0.0f || !std::isfinite(value))
        return QStringLiteral("0");
    char buf[48];
    // Seven significant digits keep the text short: 0.1f gives "0.1", not "0.100000001".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf)).toUpper();
}

QString BoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString DelimiterText(const QString &delimiter) {
    if (delimiter == QLatin1String("\r\n"))
        return QStringLiteral("CRLF");
    if (delimiter == QLatin1String("\r"))
        return QStringLiteral("CR");
    if (delimiter == QLatin1String("\n"))
        return QStringLiteral("LF");
    // Other delimiters, the empty one included, are written as they are.
    return delimiter;
}

// The words are case-sensitive. On false, delimiter keeps its old value.
bool ReadDelimiter(const QString &word, QString &delimiter) {
    if (word == QLatin1String("CRLF"))
        delimiter = QStringLiteral("\r\n");
    else if (word == QLatin1String("CR"))
        delimiter = QStringLiteral("\r");
    else if (word == QLatin1String("LF"))
        delimiter = QStringLiteral("\n");
    else if (word.isEmpty())
        delimiter = QString();
    else
        return false;
    return true;
}

namespace {

// A plain decimal number with optional sign, point and exponent, read without the locale.
double parseNumber(const QString &text) {
    const QByteArray bytes = text.trimmed().toLatin1();
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    // from_chars accepts no leading plus sign, so one is stepped over here.
    if (first != last && *first == '+')
        ++first;
    if (first == last || *first == '+')
        throw RuntimeError::TypeMismatch();
    double value = 0;
    auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range)
        throw RuntimeError::Overflow();
    // from_chars stops at the first character that does not fit: "12abc" yields 12 with res.ptr
    // short of last, which this test refuses. It also accepts "inf" and "nan", hence the isfinite
    // test.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value))
        throw RuntimeError::TypeMismatch();
    return value;
}

long long roundedInteger(const QString &text, long long lo, long long hi) {
    const double v = std::nearbyint(parseNumber(text)); // half to even
    // The limits apply to the rounded value: for 16 bits, 32767.4 becomes 32767 and passes, while
    // 32767.5 becomes 32768 and overflows. The test must precede the cast, which is undefined for
    // values out of range.
    if (v < static_cast<double>(lo) || v > static_cast<double>(hi))
        throw RuntimeError::Overflow();
    return static_cast<long long>(v);
}

} // namespace

short ReadInt16(const QString &text) {
    return static_cast<short>(roundedInteger(text, -32768, 32767));
}

int ReadInt32(const QString &text) {
    return static_cast<int>(roundedInteger(text, -2147483648LL, 2147483647LL));
}

double ReadReal(const QString &text) {
    return parseNumber(text);
}

float ReadSingle(const QString &text) {
    const double v = parseNumber(text);
    // Tested as a double, because converting a value beyond the float range is undefined.
    if (std::fabs(v) > std::numeric_limits<float>::max())
        throw RuntimeError::Overflow();
    return static_cast<float>(v);
}

bool ReadBool(const QString &text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Numbers count as well: "0" is false, "-1" and "1" are true, and other words raise a type
    // mismatch.
    return parseNumber(text) != 0.0;
}

// Empty parts keep later ones in position: "a,,b" split at the comma gives three parts.
QStringList SplitKeep(const QString &text, QChar sep) {
    return text.split(sep, Qt::KeepEmptyParts);
}

} // namespace quenlo::files
