// Maximum travel and step-distance limits of a stage axis.
#include "ui/stage_screens/MaxMoveTable.h"

#include "model/EnvControllerClass.h"
#include "model/NumberText.h"
#include "model/TextTable.h"
#include "model/Units.h"
#include "ui/stage_screens/TextValue.h"

#include <cmath>

namespace quenlo::ui {

namespace {

// Exactly the two pulse words; any other spelling is a distance unit.
bool isPulseUnit(const QString &unit) {
    return unit == model::TextTable(194) || unit == QStringLiteral("パルス");
}

double unitBased(double base, const QString &unit, double pulseRate) {
    return isPulseUnit(unit) ? base : model::PulseToDist(base, pulseRate);
}

} // namespace

std::optional<double> MaxMoveValue(int vellType, int envNum, int axis) {
    const model::EnvControllerClass &env = model::EnvController();
    const QString unit = env.unit(envNum, axis);
    const double rate = env.PulseRate(envNum, axis);
    const bool open = env.LsLev(envNum, axis);
    switch (vellType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 24:
    case 15:
        return unitBased(99999, unit, rate);
    case 10:
    case 11:
    case 60:
    case 61:
        return open ? unitBased(99999, unit, rate) : 99999.0;
    case 12:
    case 13:
    case 14:
        return open ? unitBased(99999, unit, rate) : 999.999;
    case 31:
    case 32:
    case 33:
    case 34:
        return open ? unitBased(99999, unit, rate) : 999999.0;
    case 50:
    case 51:
    case 52:
    case 53:
        return unitBased(32767, unit, rate);
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
        return model::ScaleToValue(99999, rate, unit);
    default:
        return std::nullopt;
    }
}

double StepMoveLimit(int vellType, int envNum, int axis) {
    const model::EnvControllerClass &env = model::EnvController();
    switch (vellType) {
    case 1:
    case 2:
    case 3:
        return 16777214;
    case 4:
        return 2097151;
    case 12:
    case 13:
    case 14:
        return env.LsLev(envNum, axis) ? 120000 : 999.999;
    case 31:
    case 32:
    case 33:
    case 34:
        return env.LsLev(envNum, axis) ? 120000 : 999999;
    case 50:
    case 51:
    case 52:
    case 53:
        return 32767;
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
        return model::ScaleToValue(99999999, env.PulseRate(envNum, axis), env.unit(envNum, axis));
    default:
        return 9999999;
    }
}

std::optional<double> StepDistance(const QString &text, double limit) {
    const std::optional<double> v = TextNumber(text);
    if (!v || std::abs(*v) > limit)
        return std::nullopt;
    return v;
}

QString StepDistanceRefusal(double limit) {
    const QString low = model::NumberToText(-limit);
    const QString high = model::NumberToText(limit);
    if (model::JapaneseMode())
        return QStringLiteral("入力エラー。") + low + QStringLiteral("～") + high;
    return model::TextTableAt(1023) + QLatin1Char(' ') + low + QStringLiteral(" -> ") + high;
}

} // namespace quenlo::ui
