// Maximum travel and step-distance limits of a stage axis.
#include "ui/stage_screens/MaxMoveTable.h"

#include "model/ControllerTypes.h"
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

// The base is a pulse count. It stays as it is on a pulse axis and is converted with the axis's
// pulse rate otherwise.
double unitBased(double base, const QString &unit, double pulseRate) {
    return isPulseUnit(unit) ? base : model::PulseToDist(base, pulseRate);
}

} // namespace

std::optional<double> MaxMoveValue(int vellType, int envNum, int axis) {
    const model::EnvControllerClass &env = model::EnvController();
    const QString unit = env.unit(envNum, axis);
    const double rate = env.PulseRate(envNum, axis);
    // A closed loop counts in the controller's own length unit.
    const bool open = env.LsLev(envNum, axis);
    // Unknown codes leave here, before the family tests, so the final return serves only known
    // types that match no family.
    if (!model::findControllerType(vellType))
        return std::nullopt;
    // This family and the next return before the loop mode is looked at, so it has no effect on
    // them.
    if (model::IsTarnBType(vellType))
        return model::ScaleToValue(99999, rate, unit);
    if (model::IsUbexType(vellType))
        return unitBased(32767, unit, rate);
    const double travel = unitBased(99999, unit, rate);
    // In a closed loop the fixed number is returned without conversion, whatever the axis's
    // display unit. Only the open loop uses the travel derived from pulses.
    if (model::isCorrectionType(vellType))
        return open ? travel : 99999.0;
    if (model::isVellEType(vellType))
        return open ? travel : 999.999;
    if (model::isQuorType(vellType))
        return open ? travel : 999999.0;
    return travel;
}

// The first matching family decides, so the order of the tests matters. Unlike MaxMoveValue there
// is always a result: a code that matches no family gets 9999999.
double StepMoveLimit(int vellType, int envNum, int axis) {
    const model::EnvControllerClass &env = model::EnvController();
    if (model::hasRangeSpeeds(vellType))
        return 16777214;
    if (model::isSingleSpeedType(vellType))
        return 2097151;
    if (model::isVellEType(vellType))
        return env.LsLev(envNum, axis) ? 120000 : 999.999;
    if (model::isQuorType(vellType))
        return env.LsLev(envNum, axis) ? 120000 : 999999;
    if (model::IsUbexType(vellType))
        return 32767;
    // The one branch that depends on the axis's pulse rate and unit; the other limits are fixed
    // numbers.
    if (model::IsTarnBType(vellType))
        return model::ScaleToValue(99999999, env.PulseRate(envNum, axis), env.unit(envNum, axis));
    return 9999999;
}

std::optional<double> StepDistance(const QString &text, double limit) {
    const std::optional<double> v = TextNumber(text);
    // The limit itself is accepted: with 999.999, -999.999 passes and 1000 is refused. Text that
    // is no number gets the same empty result as a distance out of range.
    if (!v || std::abs(*v) > limit)
        return std::nullopt;
    return v;
}

// Pass the same limit as to StepDistance, or the message names bounds that were not the ones
// applied.
QString StepDistanceRefusal(double limit) {
    const QString low = model::NumberToText(-limit);
    const QString high = model::NumberToText(limit);
    if (model::JapaneseMode())
        return QStringLiteral("入力エラー。") + low + QStringLiteral("～") + high;
    return model::TextTableAt(1023) + QLatin1Char(' ') + low + QStringLiteral(" -> ") + high;
}

} // namespace quenlo::ui
