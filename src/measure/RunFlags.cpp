// Run flags, interface preparation, controller speeds, and the waits and device operations
// that STOP reaches.
#include "measure/RunFlags.h"

#include "comm/CommObject.h"
#include "comm/StdCommModule.h"
#include "measure/ExcelAutomation.h"
#include "measure/ExcelRunState.h"
#include "model/ControllerTypes.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/TextTable.h"
#include "model/TimeUp.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/events/PumpEvents.h"
#include "stage/AxisCtlClass.h"
#include "stage/StageObjects.h"

#include <QThread>

#include <algorithm>
#include <limits>

namespace quenlo::measure {

bool Mes_Stop = false;
bool Mes_TmMsg = false;

namespace {

// A wait sleeps at most this long between looks at the clock and the stop flag; any event
// (the STOP click among them) wakes it earlier. Up to this length the event loop's timers
// wake to the millisecond.
constexpr qint64 kMaxSleepMs = 20;
constexpr qint64 kNsPerMs = 1000000;

// The operation under way, for STOP to reach.
struct Active {
    std::shared_ptr<stage::AxisCtlClass> axis;
    bool axisStopped = false;
    comm::Exchange *port = nullptr;
};

Active &active() {
    static Active a;
    return a;
}

// The exchange of a write or read, for the length of the call, for STOP to reach. Inside the
// caller's own exchange it is part of that one, and a stop lasts until the caller's ends.
class ActivePort {
public:
    explicit ActivePort(comm::CommObject &obj) : exchange_(obj), saved_(active().port) {
        active().port = &exchange_;
        if (RunStopped())
            StopActiveOperation();
    }
    ~ActivePort() { active().port = saved_; }
    ActivePort(const ActivePort &) = delete;
    ActivePort &operator=(const ActivePort &) = delete;

private:
    comm::Exchange exchange_;
    comm::Exchange *saved_;
};

} // namespace

bool RunStopped() {
    // The abort flag outlives its run: only the spreadsheet-instructed run under way heeds it.
    return Mes_Stop || (ExcelMeasActive && RunState().ExcelMeasAbort);
}

bool SetIOFlag(const std::shared_ptr<comm::CommObject> &Obj) {
    if (!Obj)
        return false;
    Obj->setIO_TmMsg(Mes_TmMsg);
    Obj->setIO_Cancel_Msg(false);
    return true;
}

bool SetCtlSpeed(int DevNo, int Env) {
    const model::EnvControllerClass &e = model::EnvController();
    const short type = model::DeviceList().Dev_Vell(DevNo);
    // The piezo controllers keep the speeds they were given once.
    if (model::isPiezoType(type))
        return true;
    const model::ControllerType *row = model::findControllerType(type);
    const model::DriverClass driver = row ? row->driverClass : model::DriverClass::VellD4;
    const auto range1 = [&] { return static_cast<int>(e.Range(Env, 1)); };
    if (driver == model::DriverClass::DwelH5)
        return AxisOp(RunAxis(Env, 0), [&](stage::AxisCtlClass &axis) {
            return axis.SetSpeed(e.MinSpeed(Env, 1), e.MinSpeed(Env, 2), e.RateSpeed(Env, 1), {},
                                 {}, {}, {}, {}, {}, {}, {}, {}, range1());
        });
    // These controllers take both axes' speeds and the range in one command.
    const bool bothGroups = driver == model::DriverClass::RiloG5 ||
                            driver == model::DriverClass::RiloG6 ||
                            (driver == model::DriverClass::VellC1 && !e.AnsMode(Env));
    if (bothGroups)
        return AxisOp(RunAxis(Env, 0), [&](stage::AxisCtlClass &axis) {
            return axis.SetSpeed(e.MinSpeed(Env, 1), e.MaxSpeed(Env, 1), e.RateSpeed(Env, 1),
                                 e.MinSpeed(Env, 2), e.MaxSpeed(Env, 2), e.RateSpeed(Env, 2), {},
                                 {}, {}, {}, {}, {}, range1());
        });
    for (int slot = 0; slot < e.AxisNum(Env); ++slot) {
        const int a = slot + 1;
        if (!AxisOp(RunAxis(Env, slot), [&](stage::AxisCtlClass &axis) {
                return axis.SetSpeed(e.MinSpeed(Env, a), e.MaxSpeed(Env, a), e.RateSpeed(Env, a));
            }))
            return false;
    }
    return true;
}

std::shared_ptr<comm::CommObject> DeviceCommObj(int DevNo) {
    const model::DevListClass &list = model::DeviceList();
    const short kind = list.Dev_IF(DevNo);
    if (kind < comm::kRS232C || kind > comm::kUSB)
        return nullptr;
    return comm::GetCommObj(kind, list.Dev_No(DevNo));
}

std::shared_ptr<stage::AxisCtlClass> RunAxis(int Env, int slot) {
    return stage::AxisCtlObj(Env, slot);
}

bool RunWaitUnless(double Seconds, const std::function<bool()> &stop) {
    // The length is taken as a single, as the waits' callers compute it; checked first, since
    // a length beyond a single's range has no single to round to. No length (NaN) is no wait.
    if (!(Seconds > 0))
        return true;
    const double s =
        Seconds <= std::numeric_limits<float>::max() ? static_cast<float>(Seconds) : Seconds;
    const model::TimeUpStart started = model::StartTimeUp();
    for (;;) {
        if (stop())
            return false;
        const qint64 left = model::NanosecondsLeft(started, s);
        if (left < 0)
            return true;
        // Asleep until the end or the next event (a STOP or Pause click among them), the
        // last fraction of a millisecond without events: timers count whole milliseconds.
        if (left >= kNsPerMs)
            platform::pumpEvents(static_cast<int>(std::min<qint64>(left / kNsPerMs, kMaxSleepMs)));
        else
            QThread::usleep(static_cast<unsigned long>(left / 1000 + 1));
    }
}

bool RunWait(double Seconds) {
    return RunWaitUnless(Seconds, RunStopped);
}

bool AxisOp(const std::shared_ptr<stage::AxisCtlClass> &obj,
            const std::function<bool(stage::AxisCtlClass &)> &op) {
    if (!obj)
        return false;
    if (RunStopped())
        return true;
    struct Scope {
        std::shared_ptr<stage::AxisCtlClass> savedAxis;
        bool savedStopped;
        explicit Scope(const std::shared_ptr<stage::AxisCtlClass> &obj)
            : savedAxis(active().axis), savedStopped(active().axisStopped) {
            active().axis = obj;
            active().axisStopped = false;
        }
        ~Scope() {
            // A stop request that arrived after the object's last wait must not linger into
            // its next operation.
            if (active().axisStopped && active().axis)
                active().axis->StopFlg = false;
            active().axis = savedAxis;
            active().axisStopped = savedStopped;
        }
    } scope(obj);
    return op(*obj);
}

bool RunRead(const std::shared_ptr<comm::CommObject> &obj, QString &buffer) {
    const ActivePort port(*obj);
    return obj->WZIORead(buffer);
}

bool RunWrite(const std::shared_ptr<comm::CommObject> &obj, const QString &text) {
    const ActivePort port(*obj);
    return obj->WZIOWrite(text);
}

void StopActiveOperation() {
    Active &a = active();
    if (a.axis) {
        a.axis->requestStop();
        a.axisStopped = true;
    }
    if (a.port)
        a.port->stop();
}

QString RunText(const QString &japanese, model::TextId id) {
    return model::JapaneseMode() ? japanese : model::TextTable(id);
}

void RunErrorMessage(const QString &japanese, model::TextId id) {
    platform::Dialogs::MsgBox(RunText(japanese, id), platform::MsgIcon::Critical,
                              platform::MsgButtons::OK);
}

QString WithDeviceName(const QString &text, int DevNo) {
    return text + QStringLiteral("\r\n(") + model::DeviceList().Dev_Name(DevNo) + QLatin1Char(')');
}

QString ControllerErrorText(int DevNo) {
    return WithDeviceName(
        RunText(QStringLiteral("コントローラ通信処理でエラーが発生しました。"), 1030), DevNo);
}

} // namespace quenlo::measure
