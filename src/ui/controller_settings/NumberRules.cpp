// Number reading and rounding of the controller settings.
#include "ui/controller_settings/NumberRules.h"

#include "model/Decimal.h"
#include "model/NumberText.h"
#include "model/RuntimeError.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <string>

namespace quenlo::ui::ctl {

// Turns cell text into numbers and numbers into the whole, decimal or text forms the settings
// need. Reading is lenient in ValueOfText, which takes the leading number and ignores the rest,
// and strict in IsNumericText, which judges the whole text. The functions share no state.
// Out-of-range values raise the overflow error in ValueOfText and the two integer roundings, while
// IsNumericText just answers false.
double ValueOfText(const QString &text) {
    std::string s;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        // Any non-ASCII character becomes a byte that no later test accepts, so a full-width digit
        // ends the number.
        s += c.unicode() < 128 ? char(c.unicode()) : '\x01';
    }
    std::string number;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number += s[i++];
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            number += s[i];
            digits = true;
        } else if (s[i] == '.' && !point) {
            number += s[i];
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent += s[j++];
        const size_t first = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            exponent += s[j++];
        if (j > first)
            number += exponent;
    }
    // QString::toDouble reads "." as the point whatever the desktop's locale.
    bool ok = false;
    const double value = QString::fromStdString(number).toDouble(&ok);
    if (!ok) {
        // A well-formed number that does not convert lies outside the double range.
        throw model::RuntimeError::Overflow();
    }
    return value;
}

// Inner blanks fail here: "1 2" is refused, though ValueOfText reads it as 12.
bool IsNumericText(const QString &text) {
    static const QRegularExpression kNumber(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?\s*$)"));
    if (!kNumber.match(text).hasMatch())
        return false;
    QString t = text.trimmed();
    t.replace(u'd', u'e').replace(u'D', u'e');
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

int RoundToInt32(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw model::RuntimeError::Overflow();
    return static_cast<int>(r);
}

short RoundToInt16(double value) {
    const double r = std::nearbyint(value);
    // The range is tested after rounding, so 32767.4 fits and 32767.5 overflows. The negated form
    // also catches NaN, which fails both comparisons.
    if (!(r >= -32768.0 && r <= 32767.0))
        throw model::RuntimeError::Overflow();
    return static_cast<short>(r);
}

double RoundHalfAway(double value) {
    return std::round(value);
}

// Binary 3 * 0.1 lands just above 0.3; the decimal product gives 0.3, so a limit compares cleanly
// with typed text.
double DecimalProduct(double a, double b) {
    return (model::Decimal::fromDouble(a) * model::Decimal::fromDouble(b)).toDouble();
}

QString MessageNumber(double value) {
    return model::NumberToText(value);
}

} // namespace quenlo::ui::ctl
