// The measuring cycle and the controller step table.
#include "measure/MeasCycle.h"

#include "comm/CommObject.h"
#include "measure/CtlStep.h"
#include "measure/DoKeisoku.h"
#include "measure/ProgramOutput.h"
#include "measure/RunFlags.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/EnvKeisokuClass.h"
#include "model/ExeProc.h"
#include "model/RunSettings.h"
#include "stage/AxisCtlClass.h"

#include <optional>

namespace quenlo::measure {

namespace {

constexpr short kUnderWay = -1;
constexpr int kMeasurePosition = 2;

} // namespace

bool IsVellStat() {
    for (int k = 1; k <= model::Vell_Cnt(); ++k)
        if (model::Vell_Stat(k) == kUnderWay)
            return true;
    return false;
}

void SetVellStatAll(short Value) {
    for (int k = 1; k <= model::Vell_Cnt(); ++k)
        model::Vell_Stat(k) = Value;
}

void SetVellStat(int DevNo, short Value) {
    for (int k = 1; k <= model::Vell_Cnt(); ++k) {
        if (model::Vell_Tbl(k) == DevNo) {
            model::Vell_Stat(k) = Value;
            return;
        }
    }
}

short GetVellStat(int DevNo) {
    for (int k = 1; k <= model::Vell_Cnt(); ++k)
        if (model::Vell_Tbl(k) == DevNo)
            return model::Vell_Stat(k);
    return 0;
}

bool IsVellBefore(int Index) {
    const model::ExePosition &pos = model::ExeProc(kMeasurePosition);
    for (int i = 1; i < Index; ++i) {
        const short devNo = pos.Exe_Tbl(i);
        if (model::DeviceList().Dev_kind(devNo) == 1 && GetVellStat(devNo) == kUnderWay)
            return true;
    }
    return false;
}

void SetVellBefore(int Index) {
    const model::ExePosition &pos = model::ExeProc(kMeasurePosition);
    for (int i = 1; i < Index; ++i) {
        const short devNo = pos.Exe_Tbl(i);
        if (model::DeviceList().Dev_kind(devNo) == 1)
            SetVellStat(devNo, kUnderWay);
    }
}

int GetExeProcIndex(int Row, bool WantPos) {
    const int c1 = model::ExeProc(1).Exe_Cnt;
    const int c2 = model::ExeProc(2).Exe_Cnt;
    const int c3 = model::ExeProc(3).Exe_Cnt;
    int pos = 0;
    int entry = 0;
    if (Row >= 1 && Row <= c1) {
        pos = 1;
        entry = Row;
    } else if (Row > c1 && Row <= c1 + c2) {
        pos = 2;
        entry = Row - c1;
    } else if (Row > c1 + c2 && Row <= c1 + c2 + c3) {
        pos = 3;
        entry = Row - c1 - c2;
    }
    return WantPos ? pos : entry;
}

int GetVellIndex(int Row) {
    const int pos = GetExeProcIndex(Row, true);
    const int entry = GetExeProcIndex(Row, false);
    const short devNo = model::ExeProc(pos).Exe_Tbl(entry);
    for (int k = 1; k <= model::Vell_Cnt(); ++k)
        if (model::Vell_Tbl(k) == devNo)
            return k;
    return 0;
}

void ResetExeCount(int Env) {
    model::EnvControllerClass &e = model::EnvController();
    const auto reset = [&e](int env) {
        for (int a = 1; a <= model::EnvControllerClass::kAxes; ++a) {
            e.setExeDir(env, a, true);
            e.setExeCurrent(env, a, 1);
        }
        e.setExeBit(env, 0);
    };
    if (Env == 0) {
        for (int env = 1; env <= model::EnvControllerClass::kCount; ++env)
            reset(env);
    } else if (Env >= 1 && Env <= model::EnvControllerClass::kCount) {
        reset(Env);
    }
}

namespace {

// One measuring cycle over a position: passes over its entries, one result row each, until
// the controllers have stepped through their grids. What one pass leaves for the next (the
// last step's outcome, whether a controller stepped) is kept here.
class Cycle {
public:
    explicit Cycle(int Pos) : pos_(model::ExeProc(Pos)) {}
    bool run();

private:
    // Set when the cycle ends, holding its result.
    using Ending = std::optional<bool>;

    Ending entry(int i, int n);
    Ending controllerEntry(int i, short devNo, short env);
    Ending endOfPass();

    const model::RunSettings &set_ = model::RunSet();
    const model::DevListClass &list_ = model::DeviceList();
    model::ExePosition &pos_;
    const bool manual_ = set_.Mes_Mode == 2;
    bool firstPass_ = true;
    int r_ = 0;
    bool stepped_ = false;
    QString line_;
};

bool Cycle::run() {
    if (pos_.Exe_Cnt == 0)
        return true;
    Mes_TmMsg = true;
    for (;;) {
        const int n = pos_.Exe_Cnt;
        for (int i = 1; i <= n; ++i)
            if (const Ending ending = entry(i, n))
                return *ending;
        firstPass_ = false;
        if (const Ending ending = endOfPass())
            return *ending;
    }
}

// Entry i of the n in this pass: its device served, then its wait.
Cycle::Ending Cycle::entry(int i, int n) {
    if (Mes_Stop)
        return true;
    const short devNo = pos_.Exe_Tbl(i);
    const short env = list_.Dev_Env(devNo);
    const short kind = list_.Dev_kind(devNo);
    if (kind == 2 && model::EnvKeisoku().Retry_Num(env) != 0)
        Mes_TmMsg = false;
    // An entry that cannot reach its device ends the cycle before any row: a row written now
    // would carry readings that were never taken.
    const std::shared_ptr<comm::CommObject> obj = DeviceCommObj(devNo);
    if (!obj)
        return false;
    if (!SetIOFlag(obj))
        return false;

    if (kind == 1) {
        if (const Ending ending = controllerEntry(i, devNo, env))
            return ending;
    } else if (!DoDeviceExchange(kind, obj, env)) {
        return false;
    }

    // STOP during the last entry's work: its reading or position is not whole, so the pass
    // gives no row.
    if (Mes_Stop && i == n)
        return true;

    const bool waits = !set_.Mes_VellLink || (kind == 1 && stepped_);
    if (waits)
        RunWait(static_cast<float>(pos_.Exe_Wait(i)) * 0.1f);

    if (!manual_ && !IsVellStat() && model::Vell_Cnt() != 0 && i >= pos_.Exe_Cnt)
        return true;
    return std::nullopt;
}

// A controller's entry: in the manual mode its position read; otherwise, after the first
// pass, its next step unless a linked controller before it is still stepping.
Cycle::Ending Cycle::controllerEntry(int i, short devNo, short env) {
    if (manual_) {
        for (int slot = 0; slot < model::EnvController().AxisNum(env); ++slot)
            AxisOp(RunAxis(env, slot), [](stage::AxisCtlClass &axis) {
                axis.GetPosition();
                return true;
            });
        return std::nullopt;
    }
    if (firstPass_) {
        // The first row is taken where the stages stand.
        SetVellStatAll(kUnderWay);
        r_ = 0;
        return std::nullopt;
    }
    if (set_.Mes_VellLink && IsVellBefore(i)) {
        stepped_ = false;
        return std::nullopt;
    }
    stepped_ = true;
    r_ = model::EnvController().Hokan(env) ? CtlStepAll(devNo, env) : CtlStep(devNo, env);
    if (r_ == -2) {
        // Also after STOP: an axis operation STOP ended reports only a stop that did not reach
        // its controller, whose stage may still be moving.
        ControllerCommError();
        return false;
    }
    if (r_ == -1)
        SetVellStat(devNo, 0);
    else if (set_.Mes_VellLink)
        SetVellBefore(i);
    return std::nullopt;
}

// The pass's row written, and whether another pass follows.
Cycle::Ending Cycle::endOfPass() {
    bool more = true;
    if (manual_ || model::Vell_Cnt() == 0) {
        more = false;
    } else if (r_ >= 0) {
        r_ = -1;
    } else if (!IsVellStat()) {
        return true;
    }
    if (!WriteData(OutColCount, line_)) {
        RunErrorMessage(QStringLiteral("ファイルの書込みでエラーが発生しました。"), 1071);
        return false;
    }
    if (!more)
        return true;
    return std::nullopt;
}

} // namespace

bool MeasCycle(int Pos) {
    return Cycle(Pos).run();
}

} // namespace quenlo::measure
