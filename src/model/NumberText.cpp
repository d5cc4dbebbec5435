// General-form number text.
#include "model/NumberText.h"

#include <charconv>
#include <cmath>

namespace quenlo::model {

QString NumberToText(double value) {
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    char buf[64];
    // to_chars never consults the locale, unlike printf once Qt has called setlocale().
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
    return text.toUpper(); // "1e-05" -> "1E-05"
}

} // namespace quenlo::model
