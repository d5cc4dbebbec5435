// Typed numbers of the stage screens' input boxes.
#include "ui/stage_screens/TextValue.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>

namespace quenlo::ui {

namespace {

// Reads typed numbers through two regular expressions, each built once on first use. This one must
// match the whole text, while leadingNumber captures a number at the start and ignores what
// follows, so "12abc" is no number to TextNumber but 12 to TextValue.
const QRegularExpression &wholeNumber() {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return re;
}

const QRegularExpression &leadingNumber() {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    return re;
}

} // namespace

bool IsNumericText(const QString &text) {
    return wholeNumber().match(text).hasMatch();
}

std::optional<double> TextNumber(const QString &text) {
    if (!IsNumericText(text))
        return std::nullopt;
    bool ok = false;
    // A text can match the pattern and still not fit a double, as "1e999" does; the check after
    // the conversion refuses it.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double TextValue(const QString &text) {
    const QRegularExpressionMatch m = leadingNumber().match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

long long RoundHalfEven(double value) {
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and then put back.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(mode);
    return static_cast<long long>(r);
}

} // namespace quenlo::ui
