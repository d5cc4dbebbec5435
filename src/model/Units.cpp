// Pulse test and the conversions between counts and display units, in decimal.
#include "model/Units.h"

#include "model/ControllerTypes.h"
#include "model/Decimal.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"

#include <cmath>

namespace quenlo::model {

namespace {

// Converts between controller counts and display values, doing the arithmetic in Decimal so that
// decimal steps do not pick up binary rounding errors. The pulse pair uses the caller's p as its
// factor, while the linear-scale pair looks up f or g, so both directions need the same p and u to
// undo each other. Conversions to counts drop the fraction, which the way back cannot restore.
struct ScaleFactor {
    double f; // value to count
    double g; // count to value
};

// Linear-scale factors by resolution and unit; 0.05 shares the factors of 0.01.
ScaleFactor scaleFactor(double p, const QString &u) {
    const bool mm = u == QStringLiteral("mm");
    const bool micron = u == QStringLiteral(u"\u03bc\uff4d") || u == TextTable(195);
    // Exact comparisons: a resolution computed to a neighbouring double matches neither branch and
    // gets the factors of 1 below.
    if (p == 0.01 || p == 0.05) {
        if (mm)
            return {100000, 0.00001};
        if (micron)
            return {100, 0.01};
    } else if (p == 0.1) {
        if (mm)
            return {10000, 0.0001};
        if (micron)
            return {10, 0.1};
    }
    return {1, 1};
}

} // namespace

bool IsPulseAxis(short c, const QString &u, short m) {
    static const QString kPulseNames[] = {
        QStringLiteral(u"\uff8a\uff9f\uff99\uff7d"), // half-width katakana
        QStringLiteral(u"\u30d1\u30eb\u30b9"),       // full-width katakana
        QStringLiteral("Pulse"),
    };
    for (const QString &name : kPulseNames) {
        if (u.contains(name, Qt::CaseSensitive))
            return true;
    }
    return isModeFlagType(c) && m == 0;
}

// With x = 0.3 and p = 0.1 this gives 3; plain doubles give 2.9999999999999996, which would
// truncate to 2.
double DistToPulse(double x, double p) {
    if (p == 0)
        return 0;
    return (Decimal::fromDouble(x) / Decimal::fromDouble(p)).truncToInt32();
}

double PulseToDist(double n, double p) {
    return (Decimal::fromDouble(n) * Decimal::fromDouble(p)).toDouble();
}

double ValueToScale(double v, double p, const QString &u) {
    return (Decimal::fromDouble(v) * Decimal::fromDouble(scaleFactor(p, u).f)).truncToInt32();
}

double ScaleToValue(double n, double p, const QString &u) {
    return (Decimal::fromDouble(n) * Decimal::fromDouble(scaleFactor(p, u).g)).toDouble();
}

int ExePointCount(double Dist, double Pitch) {
    if (Pitch == 0)
        return 0;
    const double q = std::fabs((Decimal::fromDouble(Dist) / Decimal::fromDouble(Pitch)).toDouble());
    // Halves go to the even neighbour.
    const double rounded = std::nearbyint(q);
    // Written as a negated range test so that NaN fails it too; casting such a value to int would
    // be undefined.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw RuntimeError::Overflow();
    return static_cast<int>(rounded);
}

} // namespace quenlo::model
