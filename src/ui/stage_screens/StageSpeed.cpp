// Speed levels of a stage axis.
#include "ui/stage_screens/StageSpeed.h"

#include "model/ControllerTypes.h"
#include "model/EnvControllerClass.h"
#include "model/ReplyFields.h"
#include "model/RuntimeError.h"
#include "stage/AxisCtlClass.h"
#include "ui/stage_screens/TextValue.h"

#include <optional>

namespace quenlo::ui {

namespace {

// Turns one of an axis's four stored speed strings into a speed setting on the axis object.
// Set_AxisSpeed fetches the string through speedString, and the first type test that matches
// decides how it is cut and which setter gets the numbers. Piezo types and levels outside 0 to 3
// leave with success before a string is fetched. A string that cannot be read ends in
// refuseUnread, which polls the axis and then reports failure.
QString speedString(int envNum, int axis, int level) {
    const model::EnvControllerClass &env = model::EnvController();
    switch (level) {
    case 0:
        return env.Speed1(envNum, axis);
    case 1:
        return env.Speed2(envNum, axis);
    case 2:
        return env.Speed3(envNum, axis);
    default:
        return env.Speed4(envNum, axis);
    }
}

// A single number or table index; a hand-edited string that is no number is refused.
std::optional<int> wholeNumber(const QString &s) {
    // The limits are those of a 32-bit int and are tested on the double, because converting a
    // value outside them to int is undefined.
    const std::optional<double> v = TextNumber(s);
    if (!v || *v < -2147483648.0 || *v > 2147483647.0)
        return std::nullopt;
    // Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
    return static_cast<int>(RoundHalfEven(*v));
}

// A string that cannot be read is refused where the controller refuses values it cannot take:
// after the status poll that comes before every speed setting.
bool refuseUnread(stage::AxisCtlClass &axisObj) {
    axisObj.Wait_Ready();
    return false;
}

} // namespace

// The answer depends on ansMode only through the range-speed test; the other two look at the type
// code alone.
bool SharesOneSpeed(int vellType, bool ansMode) {
    return model::isRangeSpeedType(vellType, ansMode) || model::isSingleSpeedType(vellType) ||
           model::IsUbexType(vellType);
}

bool Set_AxisSpeed(stage::AxisCtlClass &axisObj, int level, int envNum, int vellType, int axis) {
    if (model::isPiezoType(vellType))
        return true;
    if (level < 0 || level > 3)
        return true;
    try {
        const QString s = speedString(envNum, axis, level);
        const bool ans = model::EnvController().AnsMode(envNum);
        if (model::isRangeSpeedType(vellType, ans)) {
            int v[6];
            const char *keys[3] = {"S", "F", "R"};
            for (int g = 0; g < 2; ++g)
                for (int k = 0; k < 3; ++k) {
                    const std::optional<int> x =
                        model::ReadSpeedValue(s, QLatin1String(keys[k]), 2, g + 1);
                    if (!x)
                        return refuseUnread(axisObj);
                    // v holds two groups of S, F and R one after the other: F of the second group
                    // (g = 1, k = 1) lands at index 4.
                    v[g * 3 + k] = *x;
                }
            // The first character of the string is the range. TextValue gives 0 when it is not a
            // digit, so this step refuses nothing.
            const int range = static_cast<int>(TextValue(s.left(1)));
            // The second group fills the three places where the other SetSpeed calls below pass
            // the fixed 500, 5000 and 200.
            return axisObj.SetSpeed(v[0], v[1], v[2], v[3], v[4], v[5], 750, 7500, 200, 1000, 10000,
                                    200, range);
        }
        if (model::isSingleSpeedType(vellType)) {
            const std::optional<int> v = wholeNumber(s);
            if (!v)
                return refuseUnread(axisObj);
            // The one number fills the three places that S, F and R take in the last call of this
            // function, and it also selects the final argument, which the other single-number
            // branch fixes at 2.
            return axisObj.SetSpeed(*v, *v, *v, 500, 5000, 200, 750, 7500, 200, 1000, 10000, 200,
                                    model::Get_SpeedClass(*v));
        }
        if (model::IsUbexType(vellType)) {
            const std::optional<int> v = wholeNumber(s);
            if (!v)
                return refuseUnread(axisObj);
            return axisObj.SetSpeed(*v, *v, *v, 500, 5000, 200, 750, 7500, 200, 1000, 10000, 200,
                                    2);
        }
        if (model::IsTarnBType(vellType)) {
            // This setter takes only F and R, so S is not read and its absence is no reason to
            // refuse.
            const std::optional<int> f = model::ReadSpeedValue(s, QStringLiteral("F"), 1, 1);
            const std::optional<int> r = model::ReadSpeedValue(s, QStringLiteral("R"), 1, 1);
            if (!f || !r)
                return refuseUnread(axisObj);
            return axisObj.SetZephSpeed(*f, *r);
        }
        const std::optional<int> sv = model::ReadSpeedValue(s, QStringLiteral("S"), 1, 1);
        const std::optional<int> fv = model::ReadSpeedValue(s, QStringLiteral("F"), 1, 1);
        const std::optional<int> rv = model::ReadSpeedValue(s, QStringLiteral("R"), 1, 1);
        if (!sv || !fv || !rv)
            return refuseUnread(axisObj);
        return axisObj.SetSpeed(*sv, *fv, *rv, 500, 5000, 200, 750, 7500, 200, 1000, 10000, 200, 2);
    } catch (const model::RuntimeError &) {
        // A RuntimeError from the calls above becomes a plain false, the same answer as a refused
        // setting.
        return false;
    }
}

} // namespace quenlo::ui
