// Prepare and After positions, run preparation and the return between cycles.
#include "measure/DoExeProc.h"

#include "comm/CommObject.h"
#include "measure/CtlStep.h"
#include "measure/DoKeisoku.h"
#include "measure/FailedStop.h"
#include "measure/RunFlags.h"
#include "model/Decimal.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/ExeProc.h"
#include "model/RunSettings.h"
#include "stage/AxisCtlClass.h"

#include <array>

namespace quenlo::measure {

namespace {

using model::EnvController;

// The two start-move functions return this and DoExeProc compares against it; it has the same
// value as kStepFailed in CtlStep.h.
constexpr int kFailed = -2;

// The number a position text reads as; 0 when it reads as none.
double positionNumber(const QString &text) {
    // The ok flag tells a real 0 from text that is no number, though both give 0: " 12.5 " reads
    // as 12.5, "abc" or an empty text as 0.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

double readPosition(int Env, int slot) {
    // Stays empty unless the callback fills it, and positionNumber turns an empty text into 0.
    QString text;
    AxisOp(RunAxis(Env, slot), [&text](stage::AxisCtlClass &axis) {
        text = axis.GetPosition();
        return true;
    });
    return positionNumber(text);
}

// A failed axis operation of controller DevNo in the preparation or the return between
// cycles. After STOP it is a stop that did not reach its controller, which the controller's
// message says before the run's own.
bool axisFailed(short DevNo) {
    if (Mes_Stop)
        AxisFailedAfterStop(DevNo);
    // The constant result lets a caller report and leave in one statement.
    return false;
}

bool returnOrigin(int Env, int slot) {
    return AxisOp(RunAxis(Env, slot),
                  [](stage::AxisCtlClass &axis) { return axis.ReturnOrigin(); });
}

} // namespace

bool DoExeProc(int Pos) {
    const model::DevListClass &list = model::DeviceList();
    const model::ExePosition &pos = model::ExeProc(Pos);
    if (pos.Exe_Cnt == 0)
        return true;
    Mes_TmMsg = true;
    const int count = pos.Exe_Cnt;
    for (int i = 1; i <= count; ++i) {
        // STOP is not a failure, so the remaining entries are dropped with true; false would mean
        // an error already shown.
        if (Mes_Stop)
            return true;
        const short devNo = pos.Exe_Tbl(i);
        const short env = list.Dev_Env(devNo);
        const short kind = list.Dev_kind(devNo);
        // Nothing later in this loop sets the flag back to true, so it stays false for the entries
        // that follow.
        if (kind == 2 && model::EnvKeisoku().Retry_Num(env) != 0)
            Mes_TmMsg = false;
        const std::shared_ptr<comm::CommObject> obj = DeviceCommObj(devNo);
        if (!obj || !SetIOFlag(obj))
            return false;
        if (kind == 1) {
            const int r =
                EnvController().Hokan(env) ? MoveStartPosAll(devNo, env) : MoveStartPos(devNo, env);
            if (r == kFailed) {
                // Also after STOP: see MeasCycle.
                ControllerCommError();
                return false;
            }
        } else if (!DoDeviceExchange(kind, obj, env)) {
            // DoDeviceExchange has already shown its message, so none is added here.
            return false;
        }
        // Exe_Wait counts tenths: 15 becomes 1.5 for RunWait. The result can be ignored because
        // the loop head checks for STOP before the next entry.
        RunWait(static_cast<float>(pos.Exe_Wait(i)) * 0.1f);
    }
    return true;
}

int MoveStartPos(int DevNo, int Env) {
    const model::EnvControllerClass &e = EnvController();
    if (!SetCtlSpeed(DevNo, Env))
        return kFailed;
    // k is the place in the nesting order and a the axis number found there; axis numbers start at
    // 1, RunAxis slots at 0.
    for (int k = 1; k <= e.AxisNum(Env); ++k) {
        const short a = e.ExeTurn(Env, k);
        if (!e.Connect(Env, a))
            continue;
        // The sign comes from SetPos, not from ExeDir as in a sweep step: pitch 2.5 gives 2.5 when
        // SetPos is true and -2.5 when it is false.
        const double amount = SignedPitch(e.Pitch(Env, a), e.SetPos(Env, a));
        // The origin return must come before the move, because the pitch is a distance from
        // wherever the axis then stands.
        if (model::RunSet().Return_Org && !returnOrigin(Env, a - 1))
            return kFailed;
        if (amount != 0 && !AxisOp(RunAxis(Env, a - 1), [amount](stage::AxisCtlClass &axis) {
                return axis.Move(amount);
            }))
            return kFailed;
    }
    return 0;
}

int MoveStartPosAll(int DevNo, int Env) {
    const model::EnvControllerClass &e = EnvController();
    if (!SetCtlSpeed(DevNo, Env))
        return kFailed;
    const int axes = e.AxisNum(Env);
    std::array<double, 4> amount{};
    // Unconnected axes keep their place in the array with 0, since MoveAxesTogether finds an
    // amount by axis number minus one.
    for (int a = 1; a <= axes && a <= 4; ++a)
        amount[a - 1] = e.Connect(Env, a) ? SignedPitch(e.Pitch(Env, a), e.SetPos(Env, a)) : 0;

    if (model::RunSet().Return_Org) {
        if (!IsTwoGroupController(Env)) {
            if (!returnOrigin(Env, 4))
                return kFailed;
        } else {
            // Group 0 is axes 1 and 2 through slot 4, group 1 is axes 3 and 4 through slot 5. The
            // joint slot is used only when both axes of the group are connected.
            for (int group = 0; group < 2; ++group) {
                const int a1 = 2 * group + 1;
                const int a2 = a1 + 1;
                if (e.Connect(Env, a1) && e.Connect(Env, a2)) {
                    if (!returnOrigin(Env, 4 + group))
                        return kFailed;
                    continue;
                }
                for (int a : {a1, a2})
                    if (e.Connect(Env, a) && !returnOrigin(Env, a - 1))
                        return kFailed;
            }
        }
    }
    if (!MoveAxesTogether(Env, amount))
        return kFailed;
    // The values are dropped; the calls are made for what GetPosition does on each axis object, as
    // MoveAllAxisStep does after a joint move.
    for (int slot = 0; slot < axes; ++slot)
        readPosition(Env, slot);
    return 0;
}

bool ReadyMeasDevice() {
    const model::DevListClass &list = model::DeviceList();
    model::EnvControllerClass &e = EnvController();
    for (int k = 1; k <= model::Vell_Cnt(); ++k) {
        const short devNo = model::Vell_Tbl(k);
        const short env = list.Dev_Env(devNo);
        const std::shared_ptr<comm::CommObject> obj = DeviceCommObj(devNo);
        if (!obj || !SetIOFlag(obj))
            return false;
        if (list.Dev_kind(devNo) != 1)
            continue;
        for (int a = 1; a <= e.AxisNum(env); ++a) {
            // The wait comes before the reading so that the recorded start is not taken while the
            // axis is still moving.
            if (!AxisOp(RunAxis(env, a - 1),
                        [](stage::AxisCtlClass &axis) { return axis.Wait_Ready(); }))
                return axisFailed(devNo);
            // ExeIniPos keeps the controller's own reading, while ExeCPos is the running distance
            // from that point and so starts at 0. ReturnIniPos relies on this record, so this
            // function has to run first.
            e.setExeIniPos(env, a, readPosition(env, a - 1));
            e.setExeCPos(env, a, 0);
        }
    }
    return true;
}

bool ReturnIniPos() {
    const model::DevListClass &list = model::DeviceList();
    model::EnvControllerClass &e = EnvController();
    for (int k = 1; k <= model::Vell_Cnt(); ++k) {
        const short devNo = model::Vell_Tbl(k);
        if (list.Dev_kind(devNo) != 1)
            continue;
        const short env = list.Dev_Env(devNo);
        for (int a = 1; a <= e.AxisNum(env); ++a) {
            const double p = readPosition(env, a - 1);
            // The distance is start minus present reading, in decimal so that no binary remainder
            // creeps in: start 10.3 and present 12.5 give -2.2.
            const double back =
                (model::Decimal::fromDouble(e.ExeIniPos(env, a)) - model::Decimal::fromDouble(p))
                    .toDouble();
            if (!AxisOp(RunAxis(env, a - 1),
                        [back](stage::AxisCtlClass &axis) { return axis.Move(back); }))
                return axisFailed(devNo);
            // Cleared only after the move succeeded, so the next cycle counts its distance from
            // the start again.
            e.setExeCPos(env, a, 0);
        }
    }
    return true;
}

} // namespace quenlo::measure
