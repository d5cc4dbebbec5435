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

bool MeasCycle(int Pos) {
    const model::RunSettings &set = model::RunSet();
    const model::DevListClass &list = model::DeviceList();
    model::ExePosition &pos = model::ExeProc(Pos);
    const bool manual = set.Mes_Mode == 2;
    bool result = true;
    bool firstPass = true;
    int r = 0;
    bool stepped = false;
    QString line;

    if (pos.Exe_Cnt == 0)
        return true;
    Mes_TmMsg = true;

    for (;;) {
        const int n = pos.Exe_Cnt;
        for (int i = 1; i <= n; ++i) {
            if (Mes_Stop)
                return result;
            const short devNo = pos.Exe_Tbl(i);
            const short env = list.Dev_Env(devNo);
            const short kind = list.Dev_kind(devNo);
            if (kind == 2 && model::EnvKeisoku().Retry_Num(env) != 0)
                Mes_TmMsg = false;
            // An entry that cannot reach its device ends the cycle before any row: a row
            // written now would carry readings that were never taken.
            const std::shared_ptr<comm::CommObject> obj = DeviceCommObj(devNo);
            if (!obj)
                return false;
            if (!SetIOFlag(obj))
                return false;

            switch (kind) {
            case 1:
                if (manual) {
                    for (int slot = 0; slot < model::EnvController().AxisNum(env); ++slot)
                        AxisOp(RunAxis(env, slot), [](stage::AxisCtlClass &axis) {
                            axis.GetPosition();
                            return true;
                        });
                    break;
                }
                if (firstPass) {
                    // The first row is taken where the stages stand.
                    SetVellStatAll(kUnderWay);
                    r = 0;
                    break;
                }
                if (set.Mes_VellLink && IsVellBefore(i)) {
                    stepped = false;
                    break;
                }
                stepped = true;
                r = model::EnvController().Hokan(env) ? CtlStepAll(devNo, env)
                                                      : CtlStep(devNo, env);
                if (r == -2) {
                    ControllerCommError();
                    return false;
                }
                if (r == -1)
                    SetVellStat(devNo, 0);
                else if (set.Mes_VellLink)
                    SetVellBefore(i);
                break;
            default:
                if (!DoDeviceExchange(kind, obj, env))
                    return false;
                break;
            }

            // STOP during the last entry's work: its reading or position is not whole, so the
            // pass gives no row.
            if (Mes_Stop && i == n)
                return result;

            const bool waits = !set.Mes_VellLink || (kind == 1 && stepped);
            if (waits)
                RunWait(static_cast<float>(pos.Exe_Wait(i)) * 0.1f);

            if (!manual && !IsVellStat() && model::Vell_Cnt() != 0 && i >= pos.Exe_Cnt)
                return result;
        }

        firstPass = false;
        bool more = true;
        if (manual || model::Vell_Cnt() == 0) {
            more = false;
        } else if (r >= 0) {
            r = -1;
        } else if (!IsVellStat()) {
            return result;
        }
        if (!WriteData(OutColCount, line)) {
            RunErrorMessage(QStringLiteral("ファイルの書込みでエラーが発生しました。"), 1071);
            return false;
        }
        if (!more)
            return result;
    }
}

} // namespace quenlo::measure
