// The axis object: binding, positions, waits and the motion, speed and I/O operations.
#include "stage/AxisCtlClass.h"

#include "comm/CommObject.h"
#include "comm/LastWrites.h"
#include "model/ControllerTypes.h"
#include "model/Decimal.h"
#include "model/DevListClass.h"
#include "model/EnvControllerClass.h"
#include "model/ExeProc.h"
#include "model/NumberText.h"
#include "model/ReplyFields.h"
#include "model/RuntimeError.h"
#include "model/TextTable.h"
#include "model/TimeUp.h"
#include "model/Units.h"
#include "platform/events/PumpEvents.h"
#include "stage/DriverTable.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

namespace quenlo::stage {

using model::RuntimeError;

namespace {

// Polls of a wait come 1, 2, 4 and 8 ms apart, then every 10 ms, however often the screens
// repaint meanwhile: a short move is seen done almost at once, a long one costs no more than a
// poll every 10 ms.
constexpr int kFirstPollIntervalMs = 1;
constexpr int kPollIntervalMs = 10;

// Holds a guard for the length of a scope when it was free on entry; a guard that was already
// held stays as it is, so an operation never releases a guard it did not take.
class GuardHold {
public:
    explicit GuardHold(bool &flag) : flag_(flag), taken_(!flag) { flag_ = true; }
    ~GuardHold() {
        if (taken_)
            flag_ = false;
    }
    GuardHold(const GuardHold &) = delete;
    GuardHold &operator=(const GuardHold &) = delete;

private:
    bool &flag_;
    bool taken_;
};

int flag(bool value) {
    return value ? kTrue : kFalse;
}

// Text that reads as a number: blanks around it, a sign, leading zeros and a point are all
// accepted ("+000001000", " -12.5 "). The reply delimiter counts as blanks. Every poll of a
// wait reads a position, so this is a plain scan, not a pattern match.
std::optional<double> numberIn(const QString &text) {
    const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    // Digits, a sign, a point and an exponent are all a number holds; from_chars judges their
    // order the same way whatever the locale.
    QVarLengthArray<char, 64> ascii;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = text[i].unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' ||
              c == u'E'))
            return std::nullopt;
        ascii.append(static_cast<char>(c));
    }
    // from_chars takes no "+" of its own.
    const bool plus = !ascii.isEmpty() && ascii.front() == '+';
    const char *first = ascii.begin() + (plus ? 1 : 0);
    const char *last = ascii.end();
    if (plus && first != last && *first == '-')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (end != last || error == std::errc::invalid_argument)
        return std::nullopt;
    if (error != std::errc())
        return QStringView(text).sliced(from, to - from).toDouble(); // beyond a double's range
    return value;
}

// A whole count for the controller: halves go to the even neighbour.
int wholeCount(double value) {
    const double r = std::nearbyint(value);
    if (!(r >= INT_MIN && r <= INT_MAX))
        throw RuntimeError::Overflow();
    return static_cast<int>(r);
}

QString unitDefault() {
    return model::JapaneseMode() ? QStringLiteral("パルス") : model::TextTable(194);
}

} // namespace

AxisCtlClass::AxisCtlClass() {
    Class_Initialize();
}

void AxisCtlClass::Class_Initialize() {
    StopFlg = false;
    devListNo_ = 0;
    axisNo_ = 1;
    grpNo_ = 1;
    io_.reset();
    form_ = nullptr;
    currentPosition_ = 0;
    textIndex_ = 0;
    type_ = 0;
    env_ = 0;
    ansMode_ = false;
    hosei_ = 200;
    own_ = AxisSettings{true, unitDefault(), 1};
    windowFlag_ = false;
    axisTable_ = {};
    lockCommand_ = false;
    lockWait_ = false;
    stopSeen_ = false;
    stopFailed_ = false;
    ownStopDepth_ = -1;
}

// ---- Binding ------------------------------------------------------------------------------

void AxisCtlClass::setDevListNo(int n) {
    devListNo_ = static_cast<short>(n);
    if (n <= 0)
        return;
    type_ = model::DeviceList().Dev_Vell(n);
    env_ = model::DeviceList().Dev_Env(n);
    ansMode_ = model::EnvController().AnsMode(env_);
    hosei_ = model::EnvController().Hosei(env_);
    own_ = envAxisSettings(axisNo_);
    if (form_)
        windowFlag_ = model::StageFormOpen(n);
}

void AxisCtlClass::setAxisNo(int value) {
    if (value >= 0 && value <= 4)
        axisNo_ = static_cast<short>(value);
}

void AxisCtlClass::setGrpNo(int value) {
    if (value == 1 || value == 2)
        grpNo_ = static_cast<short>(value);
}

void AxisCtlClass::setTextCurrentPosIndex(int value) {
    if (value >= 0 && value <= 3)
        textIndex_ = static_cast<short>(value);
}

// An all-axes object bound while its axis is 0 (the graphic screen's) reads axis 1.
AxisCtlClass::AxisSettings AxisCtlClass::envAxisSettings(int axis) const {
    const int a = axis == 0 ? 1 : axis;
    const model::EnvControllerClass &env = model::EnvController();
    return AxisSettings{env.LsLev(env_, a), env.unit(env_, a), env.PulseRate(env_, a)};
}

ControllerDriver *AxisCtlClass::driver() const {
    if (env_ < 1 || env_ > CtlObjTable::kSlots)
        return nullptr;
    return CtlObj().driver(env_).get();
}

bool AxisCtlClass::isUbex() const {
    return model::IsUbexType(type_);
}

bool AxisCtlClass::isTarnB() const {
    return model::IsTarnBType(type_);
}

bool AxisCtlClass::isPiezo() const {
    return model::isPiezoType(type_);
}

// Both axes of a two-axis UBEX controller, whose status query answers for one axis.
bool AxisCtlClass::isUbexPair() const {
    return isUbex() && !model::isGroupedType(type_) && axisNo_ == 0;
}

// The group argument of the UBEX commands: the group on the four-axis models, the axis on the
// two-axis ones.
short AxisCtlClass::ubexGroup() const {
    return model::isGroupedType(type_) ? grpNo_ : axisNo_;
}

// ---- Exchange -----------------------------------------------------------------------------

// A command, or a query when `reply` is given. A stop request ends a write the handshake holds
// back. A command that has gone out has its reply read in full, since the stage may already be
// moving on it. The stop request ends a query's read at once, whatever the controller and the
// port: the stop command must not wait behind a status reply that may never come, nor behind a
// time-out box. A read ended so has not failed, whatever it brought: the stop request decides
// what comes next, and the stop passes over the cut query's reply should it still come.
bool AxisCtlClass::exchange(const QString &command, QString *reply) {
    if (command.isEmpty() || !io_)
        return false;
    // The port stays this exchange's even if the object is bound elsewhere meanwhile.
    const std::shared_ptr<comm::CommObject> io = io_;
    std::optional<comm::Exchange> exchange(std::in_place, *io);
    bool written = false;
    const bool stopped = stoppable(*exchange, [&] { written = io->WZIOWrite(command); });
    if (!written)
        return false;
    if (!reply && !ansMode_) {
        exchange->noReply();
        return true;
    }
    if (reply) {
        bool read = false;
        const bool cut = stoppable(*exchange, [&] { read = io->WZIORead(*reply); });
        return read || cut;
    }
    // A stop that came as the text left ended the exchange of the write; the reply is read in
    // one of its own.
    if (stopped) {
        exchange.reset();
        exchange.emplace(*io);
    }
    QString answer;
    return io->WZIORead(answer) && answer.toUpper().contains(QLatin1String("OK"));
}

bool AxisCtlClass::moveCommand(const QString &command) {
    return !operationStopped() && exchange(command);
}

bool AxisCtlClass::writeAndRead(const QString &command, QString &reply) {
    reply.clear();
    return exchange(command, &reply);
}

// The stop command: no stop request reaches its write or its reply, so a second STOP cannot
// drop it; only the port's time-out ends it. In answer mode its reply must hold "OK": a stop
// the controller refused ("NG") has not stopped it. A status query the stop cut, or one whose
// reply came too late for its own read, is answered before the stop: a reply that is no
// acknowledgement is that query's (or what was left of it when the stop's write dropped the
// unread input), and the read passes over it within the stop's own time-out.
bool AxisCtlClass::halt(const QString &command) {
    if (command.isEmpty() || !io_)
        return false;
    const std::shared_ptr<comm::CommObject> io = io_;
    comm::Exchange exchange(*io);
    if (!io->WZIOWrite(command))
        return false;
    if (!ansMode_) {
        exchange.noReply();
        return true;
    }
    const auto queryReply = [this](const QString &reply) {
        const QString upper = reply.toUpper();
        if (upper.contains(QLatin1String("OK")) || upper.contains(QLatin1String("NG")))
            return false;
        // The newest position there is; a wait over both two-axis UBEX axes asks them apart,
        // and one reply alone cannot say which axis it holds.
        if (!isUbexPair())
            refresh(reply);
        return true;
    };
    QString reply;
    return io->WZIORead(reply, 0, queryReply) && reply.toUpper().contains(QLatin1String("OK"));
}

bool AxisCtlClass::stoppable(comm::Exchange &exchange, const std::function<void()> &step) {
    comm::Exchange *const outer = std::exchange(stopExchange_, &exchange);
    // However the step ends, the stop request no longer points at its exchange.
    struct Restore {
        comm::Exchange *&current;
        comm::Exchange *outer;
        ~Restore() { current = outer; }
    } restore{stopExchange_, outer};
    step();
    return exchange.stopped();
}

void AxisCtlClass::requestStop() {
    StopFlg = true;
    if (stopExchange_)
        stopExchange_->stop();
}

QString AxisCtlClass::statusCommand(short group) const {
    ControllerDriver *d = driver();
    if (!d)
        return {};
    return isUbex() ? d->StatusQ(group) : d->StatusQ();
}

bool AxisCtlClass::isReady(const QString &reply) const {
    const int field = isTarnB() ? 6 : 3;
    const QString expected = isUbex() ? QStringLiteral("N") : QStringLiteral("R");
    return driver()->Get_Stage_Status(reply, field).toUpper() == expected;
}

// "K" is a normal end; the other letters and digits are ends for another cause (a limit, an
// alarm), which end the wait all the same.
bool AxisCtlClass::isStopped(const QString &reply) const {
    const QString c = driver()->Get_Stage_Status(reply, isTarnB() ? 1 : 2);
    return c.size() == 1 && QStringLiteral("KMLWABCDE123456789").contains(c);
}

// Whether the reply holds the whole layout of this controller's status.
bool AxisCtlClass::statusComplete(const QString &reply) const {
    QString text = reply;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    int length;
    if (isUbex())
        length = model::Get_UbexLen(model::isGroupedType(type_) ? 4 : 2);
    else if (isTarnB())
        length = model::Get_TarnBLen(driver()->Max_Axis());
    else
        length = model::Get_StatusLen(driver()->Max_Axis());
    return text.size() >= length;
}

// ---- Positions ----------------------------------------------------------------------------

// The position of `axis` in a status reply, in the display unit of the axis. A reply cut
// short (a controller interrupted mid-reply) holds no position at all: nothing is returned,
// and the caller keeps the last one.
std::optional<double> AxisCtlClass::positionFrom(const QString &reply, int axis,
                                                 const AxisSettings &settings) const {
    if (!statusComplete(reply))
        return std::nullopt;
    const std::optional<double> v = numberIn(driver()->Get_Coordinate_Value(reply, axis));
    if (!v)
        return 0.0;
    if (model::isCorrectionType(type_) && !settings.LsLev) {
        if (hosei_ == 0)
            return *v;
        return (model::Decimal::fromDouble(*v) / model::Decimal::fromDouble(hosei_)).toDouble();
    }
    if (isTarnB())
        return model::ScaleToValue(*v, settings.PulseRate, settings.unit);
    if (model::IsPulseAxis(type_, settings.unit, flag(settings.LsLev)))
        return *v;
    return model::PulseToDist(*v, settings.PulseRate);
}

void AxisCtlClass::show(const AxisCtlClass &entry) const {
    if (windowFlag_ && entry.form_)
        entry.form_->setTextCurrentPos(entry.textIndex_,
                                       model::NumberToText(entry.currentPosition_));
}

void AxisCtlClass::Set_Cpos(const QString &pos, bool StrMode, bool DspMode) {
    if (!StrMode) {
        currentPosition_ = numberIn(pos).value_or(0);
    } else {
        if (!driver())
            return;
        const std::optional<double> p = positionFrom(pos, axisNo_, own_);
        if (!p)
            return;
        currentPosition_ = *p;
    }
    if (DspMode)
        show(*this);
}

void AxisCtlClass::Set_CposAll(const QString &pos, bool StrMode, bool DspMode) {
    if (StrMode && !driver())
        return;
    for (const std::shared_ptr<AxisCtlClass> &entry : axisTable_) {
        if (!entry)
            continue;
        const int e = entry->axisNo_;
        if (e < 1 || e > 4)
            continue;
        if (!StrMode) {
            entry->currentPosition_ = numberIn(pos).value_or(0);
        } else {
            const std::optional<double> p = positionFrom(pos, e, envAxisSettings(e));
            if (!p)
                continue;
            entry->currentPosition_ = *p;
        }
        if (DspMode)
            show(*entry);
    }
}

// The two-axis UBEX controllers answer one axis per status query, so each axis has a reply
// of its own; their positions are pulses or distances, never scale counts.
void AxisCtlClass::Set_CposAllUbexDX(const std::array<QString, 2> &pos, bool StrMode,
                                     bool DspMode) {
    if (StrMode && !driver())
        return;
    for (int i = 1; i <= 2; ++i) {
        const std::shared_ptr<AxisCtlClass> &entry = axisTable_[i - 1];
        if (!entry)
            continue;
        const QString &reply = pos[i - 1];
        if (!StrMode) {
            entry->currentPosition_ = numberIn(reply).value_or(0);
        } else {
            if (!statusComplete(reply))
                continue;
            const AxisSettings s = envAxisSettings(i);
            const std::optional<double> v = numberIn(driver()->Get_Coordinate_Value(reply, i));
            double p = 0;
            if (v)
                p = model::IsPulseAxis(type_, s.unit, flag(s.LsLev))
                        ? *v
                        : model::PulseToDist(*v, s.PulseRate);
            entry->currentPosition_ = p;
        }
        if (DspMode)
            show(*entry);
    }
}

void AxisCtlClass::SetAllAxisTbl(int AxisIx, std::shared_ptr<AxisCtlClass> Obj) {
    if (AxisIx >= 1 && AxisIx <= 4)
        axisTable_[AxisIx - 1] = std::move(Obj);
}

void AxisCtlClass::refresh(const QString &reply) {
    if (axisNo_ != 0)
        Set_Cpos(reply, true, true);
    else
        Set_CposAll(reply, true, true);
}

QString AxisCtlClass::GetPosition() {
    if (lockCommand_)
        return {};
    GuardHold hold(lockCommand_);
    if (!driver())
        return QStringLiteral("0");
    try {
        QString reply;
        if (!writeAndRead(statusCommand(ubexGroup()), reply))
            return QStringLiteral("0");
        // A reply cut short is a failed read, not a position of 0.
        if (!statusComplete(reply))
            return QStringLiteral("0");
        const QString s = driver()->Get_Coordinate_Value(reply, axisNo_);
        const std::optional<double> v = numberIn(s);
        if (!v)
            return QStringLiteral("0");
        QString text;
        if (model::isCorrectionType(type_) && !own_.LsLev)
            text = hosei_ == 0
                       ? s
                       : (model::Decimal::fromDouble(*v) / model::Decimal::fromDouble(hosei_))
                             .toText();
        else if (isTarnB())
            text = model::NumberToText(model::ScaleToValue(*v, own_.PulseRate, own_.unit));
        else if (model::IsPulseAxis(type_, own_.unit, flag(own_.LsLev)))
            text = s;
        else
            text = model::NumberToText(model::PulseToDist(*v, own_.PulseRate));
        currentPosition_ = numberIn(text).value_or(0);
        return text;
    } catch (const RuntimeError &) {
        return QStringLiteral("0");
    }
}

// ---- Operations and waits -----------------------------------------------------------------

class AxisCtlClass::Operation {
public:
    explicit Operation(AxisCtlClass &axis) : axis_(axis), outermost_(!axis.insideOperation()) {
        if (!outermost_)
            return;
        axis_.stopSeen_ = false;
        axis_.stopFailed_ = false;
    }
    ~Operation() {
        if (outermost_ && axis_.stopSeen_)
            axis_.StopFlg = false;
    }
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

private:
    AxisCtlClass &axis_;
    bool outermost_;
};

// An operation, a wait, or the stop a wait sends runs below.
bool AxisCtlClass::insideOperation() const {
    return lockCommand_ || lockWait_ || ownStopDepth_ >= 0;
}

bool AxisCtlClass::Wait_Ready() {
    return waitFor(WaitKind::Ready);
}

bool AxisCtlClass::Wait_Stop() {
    return waitFor(WaitKind::Stop);
}

// The message loop runs on every turn. The first look at the controller is immediate; after
// it the wait handles events until the turn's interval has passed, so a long move costs next
// to no processor time however often the screens repaint, while a stop request ends the turn
// as soon as it is made.
void AxisCtlClass::yieldTurn(int turn) const {
    if (turn > 0)
        platform::pumpEventsFor(
            std::min(kFirstPollIntervalMs << std::min(turn - 1, 4), kPollIntervalMs),
            [this] { return stopToSend(); });
    else
        platform::processPending();
}

bool AxisCtlClass::waitFor(WaitKind kind) {
    // Inside a wait, only the stop that wait sends skips its own waits (the stage is being
    // stopped from here); a handler that runs during the wait's turns gets a failure, never a
    // "ready" for a stage that is still moving.
    if (lockWait_)
        return ownStopDepth_ == platform::eventDepth();
    const Operation operation(*this);
    GuardHold hold(lockWait_);
    if (!driver())
        return false;
    const bool ready = kind == WaitKind::Ready;
    const bool both = ready && isUbexPair();
    const short t =
        ready ? model::EnvController().CmdTimeOut(env_) : model::EnvController().StopTimeOut(env_);
    if (t <= 0)
        return true;
    const model::TimeUpStart started = model::StartTimeUp();
    short g = 0;
    if (ready && isUbex())
        g = model::isGroupedType(type_) ? grpNo_ : (axisNo_ == 0 ? 1 : axisNo_);

    for (int turn = 0;; ++turn) {
        yieldTurn(turn);
        if (stopToSend())
            return stopOnRequest(kind);
        if (both)
            g = 1;
        QString r1;
        bool polled = writeAndRead(ready ? statusCommand(g) : driver()->StatusQ(), r1);
        QString r2;
        if (polled && both && !stopToSend())
            polled = writeAndRead(statusCommand(2), r2);
        // The position a reply brought holds whatever comes next: the stop keeps it.
        const bool over = polled && pollSaysOver(kind, both, r1, r2);
        // A stop request that cut the poll, or came while its reply was read, stops the stage
        // as one seen between polls does.
        if (stopToSend())
            return stopOnRequest(kind);
        if (!polled)
            return false;
        if (over)
            return true;
        if (model::IsTimeUp(started, t))
            return false;
    }
}

// Shows the positions of a poll's replies; true when they say what the wait waits for.
bool AxisCtlClass::pollSaysOver(WaitKind kind, bool both, const QString &r1, const QString &r2) {
    if (both) {
        if (r1.isEmpty() || r2.isEmpty())
            return false;
        Set_CposAllUbexDX({r1, r2}, true, true);
        return driver()->Get_Stage_Status(r1, 3).toUpper() == QLatin1String("N") &&
               driver()->Get_Stage_Status(r2, 3).toUpper() == QLatin1String("N");
    }
    if (r1.isEmpty())
        return false;
    refresh(r1);
    return kind == WaitKind::Ready ? isReady(r1) : isStopped(r1);
}

// A stop request seen by a wait or a command: the controller is stopped from here, and the
// wait ends. A stop that could not be sent or was refused ends the wait as a failure.
bool AxisCtlClass::stopOnRequest(WaitKind kind) {
    stopSeen_ = true;
    const bool deceleration = isPiezo() || (kind == WaitKind::Stop && isTarnB());
    const int outer = ownStopDepth_;
    ownStopDepth_ = platform::eventDepth();
    const bool stopped = deceleration ? StopStage() : StopStageEmergency();
    ownStopDepth_ = outer;
    stopFailed_ = !stopped;
    return stopped;
}

bool AxisCtlClass::Check_Ready() {
    if (lockCommand_)
        return false;
    GuardHold hold(lockCommand_);
    if (!driver())
        return false;
    const short g = model::isGroupedType(type_) ? grpNo_ : axisNo_;
    QString reply;
    if (!writeAndRead(statusCommand(g), reply))
        return false;
    return !reply.isEmpty() && isReady(reply);
}

// ---- Operation frame ----------------------------------------------------------------------

// Guard, the ready wait before, the commands, the waits after. A conversion that overflows
// fails the operation; the guard is released on every way out. When the operation moves the
// stage, a stop request seen before the command ends it without sending anything, and one that
// comes between its commands keeps every later one that moves back (moveCommand). A stop
// request that cut or held back a command stops the stage as one seen by a wait does, and the
// operation's result is the stop's. A wait that fails after the command stops the stage before the
// failure is reported, unless it failed in sending that very stop.
bool AxisCtlClass::framed(const Frame &frame, const std::function<bool()> &commands) {
    // Another operation of this object runs below: this one did nothing, so it failed.
    if (lockCommand_)
        return false;
    const Operation operation(*this);
    GuardHold hold(lockCommand_);
    try {
        if (!driver())
            return false;
        if (frame.waitBefore) {
            if (!Wait_Ready())
                return false;
            if (frame.motion && stopSeen_)
                return true;
        }
        if (!commands())
            return stopToSend() && stopOnRequest(WaitKind::Ready);
        if (!Wait_Ready() || (frame.waitStop && !Wait_Stop())) {
            // The operation has failed already; the stop's own result only tells the caller
            // whether the port still takes a stop.
            if (frame.motion && !stopFailed_)
                stopFailed_ = !halt(stopCommand(StopKind::Deceleration));
            return false;
        }
        return true;
    } catch (const RuntimeError &) {
        return false;
    }
}

// UBEX and TARN-B stop only by decelerating; the others have an immediate stop as well. Where
// the model lacks the kind asked for (a TARN/VELL-C1 addressed as a whole has no deceleration
// stop), the other kind stands in: the stage must not be left moving.
QString AxisCtlClass::stopCommand(StopKind kind) const {
    ControllerDriver *d = driver();
    if (!d)
        return {};
    const QString deceleration =
        isUbex() ? d->StopStage(axisNo_, ubexGroup()) : d->StopStage(axisNo_);
    const QString immediate = isUbex() || isTarnB() ? deceleration : d->StopStageEmergency();
    const bool fast = kind == StopKind::Immediate;
    const QString &asked = fast ? immediate : deceleration;
    return !asked.isEmpty() ? asked : fast ? deceleration : immediate;
}

bool AxisCtlClass::StopNow(comm::LastWrites &stops) {
    const QString command = stopCommand(StopKind::Immediate);
    if (command.isEmpty() || !io_)
        return false;
    stops.add(io_, command);
    return true;
}

// The move command and, except on UBEX, the drive command.
bool AxisCtlClass::sendMove(MoveKind kind, const std::array<double, 4> &v, bool perAxis) {
    ControllerDriver *d = driver();
    const bool absolute = kind == MoveKind::Absolute;
    QString command;
    if (isUbex()) {
        const double a1 = wholeCount(v[0]);
        const double a2 = wholeCount(v[1]);
        const double g = ubexGroup();
        command = absolute ? d->MoveAbsolutely(axisNo_, a1, a2, g)
                           : d->MoveRelativity(axisNo_, a1, a2, g);
        return moveCommand(command);
    }
    std::array<double, 4> x{};
    for (int i = 0; i < 4; ++i) {
        const AxisSettings s = perAxis ? envAxisSettings(i + 1) : own_;
        if (isTarnB()) {
            x[i] = model::ValueToScale(v[i], s.PulseRate, s.unit);
            continue;
        }
        x[i] = model::IsPulseAxis(type_, s.unit, flag(s.LsLev))
                   ? v[i]
                   : model::DistToPulse(v[i], s.PulseRate);
        const bool real = model::isRealAmountType(type_) && (perAxis || !own_.LsLev);
        if (!real)
            x[i] = wholeCount(x[i]);
    }
    command = absolute ? d->MoveAbsolutely(axisNo_, x[0], x[1], x[2], x[3])
                       : d->MoveRelativity(axisNo_, x[0], x[1], x[2], x[3]);
    return moveCommand(command) && moveCommand(d->Go());
}

bool AxisCtlClass::runMove(MoveKind kind, std::array<double, 4> v, bool perAxis, bool waitBefore) {
    if (kind != MoveKind::Absolute && axisNo_ != 0 && v[0] == 0)
        return true; // nothing to move
    if (kind == MoveKind::LogicalOrigin)
        for (double &x : v)
            x = -x;
    return framed({waitBefore, !isUbex(), true}, [&] { return sendMove(kind, v, perAxis); });
}

// ---- Motion -------------------------------------------------------------------------------

bool AxisCtlClass::Move(double Vdata1, double Vdata2, double Vdata3, double Vdata4, bool RdyChk) {
    return runMove(MoveKind::Relative, {Vdata1, Vdata2, Vdata3, Vdata4}, false, RdyChk);
}

bool AxisCtlClass::MoveAllAxis(double Vdata1, double Vdata2, double Vdata3, double Vdata4,
                               bool RdyChk) {
    return runMove(MoveKind::Relative, {Vdata1, Vdata2, Vdata3, Vdata4}, true, RdyChk);
}

bool AxisCtlClass::MoveAbs(double Vdata1, double Vdata2, double Vdata3, double Vdata4) {
    return runMove(MoveKind::Absolute, {Vdata1, Vdata2, Vdata3, Vdata4}, false, true);
}

bool AxisCtlClass::ReturnLogicalOrigin(double Vdata1, double Vdata2, double Vdata3, double Vdata4) {
    return runMove(MoveKind::LogicalOrigin, {Vdata1, Vdata2, Vdata3, Vdata4}, false, true);
}

bool AxisCtlClass::ReturnOrigin() {
    bool dir = false;
    return ReturnOrigin(dir);
}

bool AxisCtlClass::ReturnOrigin(bool &Dir) {
    return framed({true, !isUbex(), true}, [&] {
        ControllerDriver *d = driver();
        if (isUbex())
            return moveCommand(d->ReturnOrigin(axisNo_, ubexGroup()));
        if (!model::hasOriginDirection(type_))
            return moveCommand(d->ReturnOrigin(axisNo_, flag(Dir)));
        Dir = !model::EnvController().RevOrigin(env_, axisNo_ == 0 ? 1 : axisNo_);
        QString command = d->ReturnOrigin(axisNo_, flag(Dir));
        if (axisNo_ == 0 && !model::hasTwoProtocols(type_) && !command.isEmpty()) {
            // The RILO both-axes form carries one direction per axis; the driver writes axis
            // 1's twice, so the last one becomes axis 2's own.
            const bool dir2 = !model::EnvController().RevOrigin(env_, 2);
            const QString second = d->ReturnOrigin(2, flag(dir2));
            if (second.isEmpty())
                return false;
            command = command.chopped(1) + second.right(1);
        }
        return moveCommand(command);
    });
}

bool AxisCtlClass::ResetPosition() {
    return framed({true, false, true}, [&] {
        ControllerDriver *d = driver();
        return moveCommand(isUbex() ? d->ReturnLogicalOrigin(axisNo_, ubexGroup())
                                    : d->ReturnLogicalOrigin(axisNo_));
    });
}

bool AxisCtlClass::JogDrive(bool Dir) {
    return framed({true, true, true}, [&] {
        ControllerDriver *d = driver();
        if (!moveCommand(d->Jog(axisNo_, flag(Dir))))
            return false;
        return isTarnB() || moveCommand(d->Go());
    });
}

// The waits after a stop command that went out: a stop asked again while the stage comes to
// rest is that stop's, also when the stop was sent on its own (a stage screen's STOP with no
// wait under way), so the controller gets no second one.
bool AxisCtlClass::settleAfterStop(const std::function<bool()> &waits) {
    stopSeen_ = true;
    const int outer = std::exchange(ownStopDepth_, platform::eventDepth());
    const bool settled = waits();
    ownStopDepth_ = outer;
    return settled;
}

bool AxisCtlClass::StopStage() {
    // On the piezo and TARN-B controllers the waits stop the stage with this operation while
    // the interrupted one holds the guard.
    const bool guarded = !isPiezo() && !isTarnB();
    if (guarded && lockCommand_)
        return false;
    std::optional<GuardHold> hold;
    if (guarded)
        hold.emplace(lockCommand_);
    bool ok = false;
    try {
        ok = halt(stopCommand(StopKind::Deceleration)) &&
             settleAfterStop([&] { return Wait_Ready() && (isUbex() || Wait_Stop()); });
    } catch (const RuntimeError &) {
        ok = false;
    }
    StopFlg = false;
    return ok;
}

bool AxisCtlClass::StopStageEmergency() {
    StopFlg = true;
    bool ok = false;
    try {
        ok = [&] {
            if (!halt(stopCommand(StopKind::Immediate)))
                return false;
            if (isUbex() || isTarnB()) {
                // These controllers only decelerate: wait for them to stand still.
                StopFlg = false;
                lockWait_ = false;
                return settleAfterStop([&] { return Wait_Ready(); });
            }
            return true;
        }();
    } catch (const RuntimeError &) {
        ok = false;
    }
    StopFlg = false;
    return ok;
}

// ---- Settings and I/O ---------------------------------------------------------------------

bool AxisCtlClass::FreeHold(bool Mode) {
    return framed({true, false, false},
                  [&] { return exchange(driver()->FreeHold(axisNo_, flag(Mode))); });
}

bool AxisCtlClass::SetSpeed(int S1, int F1, int R1, std::optional<int> S2, std::optional<int> F2,
                            std::optional<int> R2, std::optional<int> S3, std::optional<int> F3,
                            std::optional<int> R3, std::optional<int> S4, std::optional<int> F4,
                            std::optional<int> R4, std::optional<int> Range) {
    if (isTarnB())
        return SetZephSpeed(F1, R1);
    return framed({true, false, false}, [&] {
        ControllerDriver *d = driver();
        if (isUbex())
            return exchange(d->Speed(model::CheckedInt16(S1)));
        // Every group reaches the driver, with this object's own defaults for the ones left
        // out: the driver's defaults differ.
        return exchange(d->Speed(axisNo_, S1, F1, R1, S2.value_or(500), F2.value_or(5000),
                                 R2.value_or(200), S3.value_or(750), F3.value_or(7500),
                                 R3.value_or(200), S4.value_or(1000), F4.value_or(10000),
                                 R4.value_or(200), Range.value_or(2)));
    });
}

bool AxisCtlClass::SetZephSpeed(int D1, int A1) {
    return framed({true, false, false}, [&] {
        ControllerDriver *d = driver();
        if (!exchange(d->Speed(axisNo_, D1)))
            return false;
        return A1 == -1 || exchange(d->Accele(axisNo_, A1));
    });
}

bool AxisCtlClass::Trigger() {
    return framed({true, false, false}, [&] { return exchange(driver()->OutputTrigger(4)); });
}

bool AxisCtlClass::OutputIO(int data) {
    return framed({true, false, false}, [&] { return exchange(driver()->OutputIO(data)); });
}

bool AxisCtlClass::KTrackMode(bool Mode) {
    if (!isPiezo())
        return true;
    return framed({true, false, false}, [&] {
        ControllerDriver *d = driver();
        const bool older = model::isOlderPiezoType(type_);
        return exchange(older ? d->SetTrack(flag(Mode)) : d->TrackMode(flag(Mode)));
    });
}

QString AxisCtlClass::GetVolt() {
    if (!isPiezo() || lockCommand_)
        return QStringLiteral("0");
    GuardHold hold(lockCommand_);
    ControllerDriver *d = driver();
    QString reply;
    if (!d || !writeAndRead(d->Volt(axisNo_), reply))
        return QStringLiteral("0");
    const std::optional<double> v = numberIn(reply);
    return v ? model::NumberToText(*v) : QStringLiteral("0");
}

} // namespace quenlo::stage
