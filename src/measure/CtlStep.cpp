// Controller stepping over the grid of points, with exact decimal running positions.
#include "measure/CtlStep.h"

#include "measure/RunFlags.h"
#include "model/ControllerTypes.h"
#include "model/Decimal.h"
#include "model/EnvControllerClass.h"
#include "stage/AxisCtlClass.h"

#include <array>
#include <cmath>

namespace quenlo::measure {

namespace {

using model::Decimal;
using model::EnvController;

constexpr int kAxes = model::EnvControllerClass::kAxes;

// The step of the axis in its present direction.
double stepAmount(int Env, int Axis) {
    const double pitch = EnvController().Pitch(Env, Axis);
    return SignedPitch(pitch, EnvController().ExeDir(Env, Axis));
}

void addToCPos(int Env, int Axis, double amount) {
    const Decimal sum =
        Decimal::fromDouble(EnvController().ExeCPos(Env, Axis)) + Decimal::fromDouble(amount);
    EnvController().setExeCPos(Env, Axis, sum.toDouble());
}

bool outputIO(int Env, int slot, int value) {
    return AxisOp(RunAxis(Env, slot),
                  [value](stage::AxisCtlClass &axis) { return axis.OutputIO(value); });
}

// The trigger and I/O outputs after a step. The increasing I/O value counts the steps of the
// whole controller: 1, 2, ... up to IOsign, then 1 again.
bool outputsAfterStep(int Env, int slot) {
    model::EnvControllerClass &e = EnvController();
    if (e.Trigger(Env) &&
        !AxisOp(RunAxis(Env, slot), [](stage::AxisCtlClass &axis) { return axis.Trigger(); }))
        return false;
    const short sign = e.IOsign(Env);
    if (sign >= 1) {
        const short bit = e.ExeBit(Env);
        if (e.IOmode(Env))
            e.setExeBit(Env, sign);
        else
            e.setExeBit(Env, (bit >= 1 && bit < sign) ? static_cast<short>(bit + 1) : short(1));
        if (!outputIO(Env, slot, e.ExeBit(Env)))
            return false;
    }
    return true;
}

bool fixedIOFirst(int Env, int slot) {
    const model::EnvControllerClass &e = EnvController();
    if (e.IOmode(Env) && e.IOsign(Env) >= 1)
        return outputIO(Env, slot, 0);
    return true;
}

} // namespace

double SignedPitch(double Pitch, bool forward) {
    if (forward)
        return Pitch;
    return (Decimal::fromInteger(-1) * Decimal::fromDouble(Pitch)).toDouble();
}

bool IsTwoGroupController(int Env) {
    return model::isGroupedType(EnvController().ControllerType(Env));
}

bool MoveAxesTogether(int Env, const std::array<double, 4> &amount) {
    if (!IsTwoGroupController(Env))
        return AxisOp(RunAxis(Env, 4), [&amount](stage::AxisCtlClass &axis) {
            return axis.MoveAllAxis(amount[0], amount[1], amount[2], amount[3]);
        });
    const model::EnvControllerClass &e = EnvController();
    for (int group = 0; group < 2; ++group) {
        const int a1 = 2 * group + 1;
        const int a2 = a1 + 1;
        if (e.Connect(Env, a1) && e.Connect(Env, a2)) {
            if (!AxisOp(RunAxis(Env, 4 + group), [&](stage::AxisCtlClass &axis) {
                    return axis.MoveAllAxis(amount[a1 - 1], amount[a2 - 1], 0, 0);
                }))
                return false;
            continue;
        }
        for (int a : {a1, a2}) {
            if (!e.Connect(Env, a))
                continue;
            const double v = amount[a - 1];
            if (!AxisOp(RunAxis(Env, a - 1),
                        [v](stage::AxisCtlClass &axis) { return axis.Move(v); }))
                return false;
        }
    }
    return true;
}

int CtlStep(int DevNo, int Env) {
    model::EnvControllerClass &e = EnvController();
    if (!SetCtlSpeed(DevNo, Env))
        return kStepFailed;

    // Points of the order slots, read once before anything moves; reading stops at a slot
    // whose axis has gone past its last point, and the work starts with that slot's carry.
    std::array<int, kAxes + 1> current{};
    int from = 1;
    bool carryFirst = false;
    for (int k = kAxes; k >= 1; --k) {
        const short a = e.ExeTurn(Env, k);
        current[k] = e.ExeCurrent(Env, a);
        if (current[k] > e.ExePoint(Env, a) + 1) {
            from = k;
            carryFirst = true;
            break;
        }
    }

    for (int k = from; k <= kAxes; ++k) {
        const bool carryOnly = carryFirst && k == from;
        if (!carryOnly && current[k] != e.ExePoint(Env, e.ExeTurn(Env, k)) + 1) {
            const int r = MoveAxisStep(e.ExeTurn(Env, k), Env);
            if (r != -1)
                return r;
        }
        if (!ReturnAxisStart(e.ExeTurn(Env, k), Env))
            return kStepFailed;
    }
    return kStepDone;
}

int MoveAxisStep(int Axis, int Env) {
    model::EnvControllerClass &e = EnvController();
    if (!e.Connect(Env, Axis))
        return -1;
    const int slot = Axis - 1;
    const double amount = stepAmount(Env, Axis);
    if (!fixedIOFirst(Env, slot))
        return kStepFailed;
    if (!AxisOp(RunAxis(Env, slot),
                [amount](stage::AxisCtlClass &axis) { return axis.Move(amount); }))
        return kStepFailed;
    addToCPos(Env, Axis, amount);
    const int result = static_cast<int>(std::nearbyint(std::fabs(e.Pitch(Env, Axis))));
    if (!outputsAfterStep(Env, slot))
        return kStepFailed;
    e.setExeCurrent(Env, Axis, e.ExeCurrent(Env, Axis) + 1);
    return result;
}

bool ReturnAxisStart(int Axis, int Env) {
    model::EnvControllerClass &e = EnvController();
    if (!e.Connect(Env, Axis))
        return true;
    if (!e.SetPos(Env, Axis)) {
        // A serpentine scan: the axis stays and its next sweep runs the other way.
        e.setExeDir(Env, Axis, !e.ExeDir(Env, Axis));
    } else {
        const double back = -e.ExeCPos(Env, Axis);
        if (!AxisOp(RunAxis(Env, Axis - 1),
                    [back](stage::AxisCtlClass &axis) { return axis.Move(back); }))
            return false;
        e.setExeCPos(Env, Axis, 0);
    }
    e.setExeCurrent(Env, Axis, 1);
    return true;
}

int CtlStepAll(int DevNo, int Env) {
    model::EnvControllerClass &e = EnvController();
    // All axes make as many steps as the connected axis with the fewest.
    int n = 0;
    for (int a = 1; a <= e.AxisNum(Env); ++a) {
        if (!e.Connect(Env, a))
            continue;
        const int points = e.ExePoint(Env, a);
        if (n == 0 || points < n)
            n = points;
    }
    if (!SetCtlSpeed(DevNo, Env))
        return kStepFailed;
    // The step counter of the whole controller lives in axis 1, connected or not.
    if (e.ExeCurrent(Env, 1) < n + 1)
        return MoveAllAxisStep(Env);
    return ReturnAllAxisStart(Env) ? kStepDone : kStepFailed;
}

int MoveAllAxisStep(int Env) {
    model::EnvControllerClass &e = EnvController();
    const int axes = e.AxisNum(Env);
    std::array<double, kAxes> amount{};
    for (int a = 1; a <= axes && a <= kAxes; ++a)
        amount[a - 1] = e.Connect(Env, a) ? stepAmount(Env, a) : 0;
    if (!fixedIOFirst(Env, 0))
        return kStepFailed;
    if (!MoveAxesTogether(Env, amount))
        return kStepFailed;
    for (int a = 1; a <= axes; ++a) {
        AxisOp(RunAxis(Env, a - 1), [](stage::AxisCtlClass &axis) {
            axis.GetPosition();
            return true;
        });
        addToCPos(Env, a, amount[a - 1]);
    }
    if (!outputsAfterStep(Env, 0))
        return kStepFailed;
    for (int a = 1; a <= axes; ++a)
        e.setExeCurrent(Env, a, e.ExeCurrent(Env, a) + 1);
    return 0;
}

bool ReturnAllAxisStart(int Env) {
    model::EnvControllerClass &e = EnvController();
    const int axes = e.AxisNum(Env);
    // The whole controller follows the return choice of its first connected axis.
    bool goBack = false;
    for (int a = 1; a <= axes; ++a) {
        if (e.Connect(Env, a)) {
            goBack = e.SetPos(Env, a);
            break;
        }
    }
    if (goBack) {
        std::array<double, kAxes> amount{};
        for (int a = 1; a <= axes && a <= kAxes; ++a)
            amount[a - 1] = e.Connect(Env, a) ? -e.ExeCPos(Env, a) : 0;
        if (!MoveAxesTogether(Env, amount))
            return false;
        for (int a = 1; a <= axes; ++a) {
            AxisOp(RunAxis(Env, a - 1), [](stage::AxisCtlClass &axis) {
                axis.GetPosition();
                return true;
            });
            e.setExeCPos(Env, a, 0);
        }
    } else {
        // The axes stay at their last points; the next sweep comes back the other way
        // instead of running on past the sweep's distance.
        for (int a = 1; a <= axes; ++a)
            if (e.Connect(Env, a))
                e.setExeDir(Env, a, !e.ExeDir(Env, a));
    }
    for (int a = 1; a <= axes; ++a)
        e.setExeCurrent(Env, a, 1);
    return true;
}

} // namespace quenlo::measure
