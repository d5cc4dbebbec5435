// Reading cell values as text and turning written text into values.
#include "CellValue.h"

#include "model/NumberText.h"

#include <cmath>

namespace quenlo::platform::spreadsheet {

namespace {

// Converts cell values to text and back, and dates to day serials and back. valueText picks the
// form by the value's kind and sends numbers flagged as dates through dateText, which relies on
// serialToDateTime for the calendar day and the rounded time. In the other direction valueFromText
// asks parsePlainNumber whether written text is a number and otherwise keeps it as text. Both
// serial conversions count from the day below, so they must share it.
const QDate kEpoch(1899, 12, 30);

QString dateText(double serial) {
    const QDateTime moment = serialToDateTime(serial);
    // Serials from 0 up to 1 carry no day: 0.5 shows "12:00:00" and 2.5 shows "1900/01/01
    // 12:00:00".
    const bool hasDate = std::floor(serial) != 0;
    const bool hasTime = moment.time() != QTime(0, 0);
    if (hasDate && !hasTime)
        return moment.date().toString(QStringLiteral("yyyy/MM/dd"));
    if (!hasDate)
        return moment.time().toString(QStringLiteral("H:mm:ss"));
    return moment.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}

} // namespace

QString valueText(const CellValue &value) {
    switch (value.kind) {
    case CellValue::Kind::Empty:
        return {};
    case CellValue::Kind::Number:
        // 2958466 is the day after 9999-12-31; a date-formatted number outside the range falls
        // through to the plain number form.
        if (value.isDate && value.number >= 0 && value.number < 2958466)
            return dateText(value.number);
        return model::NumberToText(value.number);
    case CellValue::Kind::Text:
    case CellValue::Kind::Error:
        return value.text;
    case CellValue::Kind::Boolean:
        return value.number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

bool parsePlainNumber(const QString &text, double &number) {
    // Trimming drops tabs and line breaks too, so the loop below has to look at the untrimmed
    // text.
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    // Only blanks may surround the number; other white space (CR, LF, tab) keeps it text.
    for (QChar c : text)
        if (c.isSpace() && c != QLatin1Char(' '))
            return false;
    qsizetype i = 0;
    if (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))
        ++i;
    // Counts digits on both sides of the point, so ".5" and "5." pass while "." fails.
    qsizetype digits = 0;
    while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ++i;
        qsizetype exponent = 0;
        while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9')
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    if (i != s.size())
        return false;
    bool ok = false;
    const double value = s.toDouble(&ok); // C locale: "." whatever the desktop says
    // An overflow such as "1e999" is refused and so stays text; number is untouched on failure.
    if (!ok || !std::isfinite(value))
        return false;
    number = value;
    return true;
}

CellValue valueFromText(const QString &text) {
    CellValue value;
    if (text.isEmpty())
        return value;
    double number = 0;
    if (parsePlainNumber(text, number)) {
        value.kind = CellValue::Kind::Number;
        value.number = number == 0 ? 0 : number; // no negative zero in a cell
        return value;
    }
    value.kind = CellValue::Kind::Text;
    value.text = text;
    return value;
}

double dateTimeToSerial(const QDateTime &moment) {
    const double days = double(kEpoch.daysTo(moment.date()));
    const double seconds = moment.time().msecsSinceStartOfDay() / 1000.0;
    return days + seconds / 86400.0;
}

QDateTime serialToDateTime(double serial) {
    // Floor keeps the time part non-negative: -0.25 becomes day -1 plus 18 hours.
    const double whole = std::floor(serial);
    // Round to the millisecond so 0.5 / 86400 steps do not show as 59.999 seconds.
    qint64 ms = std::llround((serial - whole) * 86400000.0);
    qint64 days = qint64(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    // Seconds shown as whole seconds, as the time forms show them.
    ms = (ms + 500) / 1000 * 1000;
    // 23:59:59.6 rounds up to a full day, which QTime cannot hold, so it carries into the date.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace quenlo::platform::spreadsheet
