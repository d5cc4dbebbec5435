// A simulated stage controller of any dialect: command tables per dialect, motion over time,
// acknowledgements and the three status reply layouts.
#include "SimController.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace simbench {

namespace {

// Ties a numeric type code to the behaviour the simulator takes on. The constructor copies
// dialect, axis count and answer mode out of the matching row, so supporting another code means
// adding a row here, plus a rule table if its dialect is new.
struct ModelRow {
    int code;
    Dialect dialect;
    int axes;
    bool answerMode;
};

// Type code, dialect, axes in the status reply (UBEX: axes of the controller) and whether the
// controller answers "OK" to commands out of the box.
constexpr ModelRow kModels[] = {
    {1, Dialect::Basic, 2, false},    {2, Dialect::Basic, 2, false},
    {3, Dialect::Basic, 2, false},    {4, Dialect::Basic, 2, false},
    {5, Dialect::Basic, 2, true},     {6, Dialect::Full, 2, true},
    {7, Dialect::Full, 2, true},      {9, Dialect::Full, 4, true},
    {10, Dialect::Full, 4, true},     {11, Dialect::Full, 4, true},
    {12, Dialect::Piezo, 3, true},    {13, Dialect::Piezo, 1, true},
    {14, Dialect::OldPiezo, 2, true}, {15, Dialect::Kesh, 1, true},
    {24, Dialect::Full, 4, true},     {31, Dialect::Piezo, 1, true},
    {32, Dialect::OldPiezo, 2, true}, {33, Dialect::Piezo, 3, true},
    {34, Dialect::Piezo, 1, true},    {50, Dialect::UbexM2, 2, false},
    {51, Dialect::UbexM2, 2, false},  {52, Dialect::UbexM4, 4, false},
    {53, Dialect::UbexM4, 4, false},  {60, Dialect::Full, 2, true},
    {61, Dialect::Full, 4, true},     {62, Dialect::TarnB, 2, false},
    {63, Dialect::TarnB, 2, false},   {64, Dialect::TarnB, 2, false},
    {65, Dialect::TarnB, 4, false},   {66, Dialect::TarnB, 4, false},
    {67, Dialect::TarnB, 4, false},
};

// Linear search by type code. It returns a reference into the constant table, so the result stays
// valid for the whole program.
const ModelRow &modelOf(int code) {
    for (const ModelRow &row : kModels)
        if (row.code == code)
            return row;
    // 14 is an index into kModels, not a type code: counted from zero it is the row of code 24.
    // Inserting or removing a row above it changes the fallback.
    return kModels[14]; // an unknown code behaves as the four-axis full dialect
}

// Default time source in seconds. It is monotonic, so changes to the wall clock do not move the
// axes; a caller can pass its own clock to the constructor and control time itself.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// "+000001000": a sign and the whole count in `digits` digits.
QString field(double value, int digits) {
    // Rounds before choosing the sign, so -0.4 prints as a plus sign and zeros, never as minus
    // zero. The digit count is a minimum: a longer number is not cut and makes the field wider.
    const long long n = std::llround(value);
    return QString(n < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QString::number(std::llabs(n)).rightJustified(digits, QLatin1Char('0'));
}

} // namespace

// The order matters: the dialect has to be known before buildRules() picks its table, and
// lastUpdate_ takes the clock's present value so that the first update() measures time from
// construction and not from zero.
SimController::SimController(int typeCode, Clock clock)
    : clock_(clock ? std::move(clock) : Clock(steadySeconds)), typeCode_(typeCode) {
    const ModelRow &row = modelOf(typeCode);
    dialect_ = row.dialect;
    axisCount_ = row.axes;
    answerMode_ = row.answerMode;
    // In the UBEX dialects a move command starts the axis at once. In the others it is only stored
    // until a Go command arrives.
    moveStartsItself_ = dialect_ == Dialect::UbexM2 || dialect_ == Dialect::UbexM4;
    lastUpdate_ = clock_();
    buildRules();
}

// Appends to the list that handleLine() searches from the front, so where two patterns could match
// the same line the one added first wins. The patterns are anchored at both ends: a command with
// missing or extra text does not match and counts as unknown.
void SimController::addRule(const char *pattern, SimOp op) {
    rules_.push_back({QRegularExpression(QLatin1String(pattern)), op});
}

// One table per dialect. Named groups: ax (axis digit, "W" or the UBEX 3), grp (UBEX group),
// args (what follows the axis part).
void SimController::buildRules() {
    switch (dialect_) {
    case Dialect::UbexM4:
        addRule(R"(^(?<grp>[12])M(?<ax>[123]):(?<args>.+)$)", SimOp::MoveRel);
        addRule(R"(^(?<grp>[12])A(?<ax>[123]):(?<args>.+)$)", SimOp::MoveAbs);
        addRule(R"(^(?<grp>[12])L(?<ax>[123])$)", SimOp::Stop);
        addRule(R"(^(?<grp>[12])H(?<ax>[123])$)", SimOp::Origin);
        addRule(R"(^(?<grp>[12])R(?<ax>[123])$)", SimOp::LogicalOrigin);
        addRule(R"(^(?<grp>[12])Q$)", SimOp::Status);
        addRule(R"(^D:(?<args>\d+)$)", SimOp::Speed);
        // Leaves before the shared colon rules are added, so a UBEX controller does not understand
        // commands such as "M:1+P100".
        return;
    case Dialect::UbexM2:
        addRule(R"(^M(?<ax>[123]):(?<args>.+)$)", SimOp::MoveRel);
        addRule(R"(^A(?<ax>[123]):(?<args>.+)$)", SimOp::MoveAbs);
        addRule(R"(^L(?<ax>[123])$)", SimOp::Stop);
        addRule(R"(^H(?<ax>[123])$)", SimOp::Origin);
        addRule(R"(^R(?<ax>[123])$)", SimOp::LogicalOrigin);
        addRule(R"(^Q(?<ax>[12])$)", SimOp::Status);
        addRule(R"(^D:(?<args>\d+)$)", SimOp::Speed);
        return;
    default:
        break;
    }
    // The colon dialects share their core.
    addRule(R"(^M:(?<ax>[1-4W])(?<args>.+)$)", SimOp::MoveRel);
    addRule(R"(^L:E$)", SimOp::StopEmergency);
    addRule(R"(^L:(?<ax>[1-4W])$)", SimOp::Stop);
    // The signs after the axis are accepted, but execute() does not look at them for this
    // operation.
    addRule(R"(^H:(?<ax>[1-4W])(?<args>[+-]*)$)", SimOp::Origin);
    addRule(R"(^R:(?<ax>[1-4W])$)", SimOp::LogicalOrigin);
    addRule(R"(^D:(?<ax>[0-9W])(?<args>.*)$)", SimOp::Speed);
    addRule(R"(^Q:$)", SimOp::Status);
    addRule(R"(^!:$)", SimOp::ReadyQuery);
    switch (dialect_) {
    case Dialect::Full:
        addRule(R"(^A:(?<ax>[1-4W])(?<args>.+)$)", SimOp::MoveAbs);
        addRule(R"(^G:$)", SimOp::Go);
        addRule(R"(^J:(?<ax>[1-4W])(?<args>[+-]+)$)", SimOp::Jog);
        addRule(R"(^C:(?<ax>[1-4W])(?<args>[01])$)", SimOp::FreeHold);
        addRule(R"(^T:(?<args>.+)$)", SimOp::Trigger);
        addRule(R"(^O:(?<args>\d+)$)", SimOp::OutputIO);
        addRule(R"(^I:$)", SimOp::InputIO);
        break;
    case Dialect::Basic:
        // The drive command is "G", or "G:" for a model in its own protocol.
        addRule(R"(^G:?$)", SimOp::Go);
        addRule(R"(^J:(?<ax>[1-4W])(?<args>[+-]+)$)", SimOp::Jog);
        addRule(R"(^C:(?<ax>[1-4W])(?<args>[01])$)", SimOp::FreeHold);
        break;
    case Dialect::Kesh:
        addRule(R"(^A:(?<ax>[1W])(?<args>.+)$)", SimOp::MoveAbs);
        addRule(R"(^G:$)", SimOp::Go);
        addRule(R"(^J:(?<ax>[1W])(?<args>[+-])$)", SimOp::Jog);
        addRule(R"(^C:(?<ax>[1W])(?<args>[01])$)", SimOp::FreeHold);
        addRule(R"(^O:(?<args>\d+)$)", SimOp::OutputIO);
        break;
    case Dialect::Piezo:
    case Dialect::OldPiezo:
        addRule(R"(^A:(?<ax>[1-4W])(?<args>.+)$)", SimOp::MoveAbs);
        addRule(R"(^G:$)", SimOp::Go);
        addRule(R"(^J:(?<ax>[1-4W])(?<args>[+-]+)$)", SimOp::Jog);
        addRule(R"(^V:(?<ax>[1-3W])$)", SimOp::Volt);
        addRule(R"(^K:(?<args>[01])$)", SimOp::Track);
        break;
    case Dialect::TarnB:
        addRule(R"(^A:(?<ax>[1-4W])(?<args>.+)$)", SimOp::MoveAbs);
        addRule(R"(^G$)", SimOp::Go);
        addRule(R"(^JY:(?<ax>[1-4]) (?<args>[+-][1-4])$)", SimOp::JogNow);
        addRule(R"(^ACC:(?<ax>[1-4]) (?<args>\d+)$)", SimOp::Accel);
        addRule(R"(^C:(?<ax>[1-4W])(?<args>[01])$)", SimOp::FreeHold);
        addRule(R"(^O:(?<args>\d+)$)", SimOp::OutputIO);
        addRule(R"(^I:$)", SimOp::InputIO);
        break;
    default:
        break;
    }
}

// Runs one command line and returns the reply, or nothing when the controller stays silent. The
// command takes effect first and the reply is altered afterwards, so a refused or dropped reply
// does not undo the motion it belongs to.
std::optional<QString> SimController::handleLine(const QString &line) {
    std::lock_guard lock(mutex_);
    // Brings all axes up to the present first, so that the command acts on current positions and
    // time already passed is not charged to a move that starts now.
    update();
    // Logged before matching, so unknown commands appear in the log too.
    log_.append(line);

    std::optional<QString> reply;
    bool matched = false;
    for (const Rule &rule : rules_) {
        const QRegularExpressionMatch m = rule.pattern.match(line);
        if (!m.hasMatch())
            continue;
        matched = true;
        bool silent = false;
        const QString answer = execute(rule.op, m, silent);
        if (!silent)
            reply = answer;
        break;
    }
    // An unknown command gets "NG" only in answer mode; otherwise the controller says nothing.
    if (!matched && answerMode_)
        reply = QStringLiteral("NG");
    // Only an "OK" is turned into "NG". Status and other query replies pass unchanged, and a
    // controller with answer mode off stays silent even for a refused prefix.
    for (const QString &prefix : refused_)
        if (reply && line.startsWith(prefix) && *reply == QLatin1String("OK"))
            reply = QStringLiteral("NG");

    // The loop ends as soon as the reply is gone, so one line uses up at most one count even if
    // several prefixes fit it.
    for (auto it = dropPrefixes_.begin(); reply && it != dropPrefixes_.end(); ++it) {
        if (it.value() > 0 && line.startsWith(it.key())) {
            --it.value();
            reply.reset();
        }
    }
    // Counts only replies that would really have gone out: silent commands and replies already
    // dropped by prefix leave dropCount_ as it is.
    if (reply && dropCount_ > 0) {
        --dropCount_;
        reply.reset();
    }
    return reply;
}

// Turns the axis text of a command into zero-based indices into axes_. An empty axis part gives an
// empty list.
std::vector<int> SimController::axesOf(const QString &axisPart, const QString &group) const {
    std::vector<int> out;
    if (dialect_ == Dialect::UbexM2 || dialect_ == Dialect::UbexM4) {
        // Each UBEX group owns two consecutive axes, so group 2 starts at index 2: "2M1:"
        // addresses index 2 and "2M3:" addresses 2 and 3. Without a group the base is 0.
        const int base = group.isEmpty() ? 0 : (group.toInt() - 1) * 2;
        if (axisPart == QLatin1String("3"))
            out = {base, base + 1};
        else if (!axisPart.isEmpty())
            out = {base + axisPart.toInt() - 1};
        return out;
    }
    if (axisPart == QLatin1String("W")) {
        for (int a = 0; a < axisCount_; ++a)
            out.push_back(a);
    } else if (!axisPart.isEmpty()) {
        const int a = axisPart.toInt() - 1;
        // An axis the controller does not have is left out without an error: "M:3+P100" on a
        // two-axis model moves nothing, yet is still acknowledged like any other move.
        if (a >= 0 && a < axisCount_)
            out.push_back(a);
    }
    return out;
}

// Carries out one matched command with the mutex already held by handleLine(). The return value is
// the reply text; `silent` tells the caller to withhold it. Groups a pattern does not define are
// captured as empty strings.
QString SimController::execute(SimOp op, const QRegularExpressionMatch &m, bool &silent) {
    const QString args = m.captured(u"args");
    const std::vector<int> axes = axesOf(m.captured(u"ax"), m.captured(u"grp"));
    const QString ok = QStringLiteral("OK");
    // Acknowledgements follow the answer mode. The query cases below set this back to false,
    // because a query is answered in either mode.
    silent = !answerMode_;

    switch (op) {
    case SimOp::MoveRel:
    case SimOp::MoveAbs: {
        // Every amount needs a sign, while the "P" is optional. From "M:W+P1000-P500" the args
        // "+P1000-P500" give the values 1000 and -500, for the first and second axis.
        static const QRegularExpression amount(QStringLiteral(R"(([+-])P?(\d+(?:\.\d*)?))"));
        std::vector<double> values;
        for (auto it = amount.globalMatch(args); it.hasNext();) {
            const auto a = it.next();
            values.push_back((a.captured(1) == QLatin1String("-") ? -1 : 1) *
                             a.captured(2).toDouble());
        }
        // Pairs axes with amounts by position and stops at the shorter list, so an axis without an
        // amount keeps its state.
        for (size_t i = 0; i < axes.size() && i < values.size(); ++i) {
            Axis &axis = axes_[axes[i]];
            if (moveStartsItself_) {
                startMove(axes[i], op == SimOp::MoveRel ? axis.pos + values[i] : values[i]);
            } else if (op == SimOp::MoveRel) {
                // Storing one kind of move clears the other, so an axis has at most one pending
                // target and the latest command wins.
                axis.pendingRel = values[i];
                axis.pendingAbs.reset();
            } else {
                axis.pendingAbs = values[i];
                axis.pendingRel.reset();
            }
        }
        return ok;
    }
    case SimOp::Go:
        // Goes over all axes, so moves prepared by several separate commands start together. A
        // relative move is added to the position at this moment, not to the one when it was
        // requested. A pending move takes precedence over a pending jog.
        for (int a = 0; a < axisCount_; ++a) {
            Axis &axis = axes_[a];
            if (axis.pendingRel)
                startMove(a, axis.pos + *axis.pendingRel);
            else if (axis.pendingAbs)
                startMove(a, *axis.pendingAbs);
            else if (axis.pendingJog != 0) {
                axis.jogDir = axis.pendingJog;
                axis.moving = true;
                axis.stopAt.reset();
            }
            // Everything pending is used up here, so a second Go without new commands starts
            // nothing.
            axis.pendingRel.reset();
            axis.pendingAbs.reset();
            axis.pendingJog = 0;
        }
        return ok;
    case SimOp::Stop:
        stopAxes(axes, QLatin1Char('K'));
        return ok;
    case SimOp::StopEmergency: {
        std::vector<int> all;
        for (int a = 0; a < axisCount_; ++a)
            all.push_back(a);
        stopAxes(all, QLatin1Char('E'));
        return ok;
    }
    case SimOp::Origin:
    case SimOp::LogicalOrigin:
        for (int a : axes)
            startMove(a, 0);
        return ok;
    case SimOp::Jog:
        for (size_t i = 0; i < axes.size(); ++i) {
            // Each axis takes its own sign, and axes beyond the last sign use the first one:
            // "J:W+" sends all axes forward, "J:W+-" sends the second one back. The patterns
            // require at least one sign, which at() relies on.
            const int flag = i < size_t(args.size()) ? int(i) : 0;
            axes_[axes[i]].pendingJog = args.at(flag) == QLatin1Char('-') ? -1 : 1;
        }
        return ok;
    // Starts at once without a Go. Only the leading sign counts; the digit after it is not used.
    case SimOp::JogNow:
        for (int a : axes) {
            axes_[a].jogDir = args.startsWith(QLatin1Char('-')) ? -1 : 1;
            axes_[a].moving = true;
            axes_[a].stopAt.reset();
        }
        return ok;
    case SimOp::Speed: {
        if (dialect_ == Dialect::UbexM2 || dialect_ == Dialect::UbexM4) {
            // Sets all axes, whichever group is in use, and the argument counts from zero: "D:0"
            // gives 1000 units per second, "D:4" gives 5000.
            for (Axis &axis : axes_)
                axis.speed = 1000.0 * (args.toInt() + 1);
            return ok;
        }
        // The maximum speed "F" of each group; one group sets the addressed axis, several
        // groups set the axes in order.
        static const QRegularExpression fast(QStringLiteral(R"(F(\d+))"));
        std::vector<double> values;
        for (auto it = fast.globalMatch(args); it.hasNext();)
            values.push_back(it.next().captured(1).toDouble());
        // "D:2S100F5000R200" has one group and one axis, so axis 2 gets 5000. In
        // "D:WS1F100R1S1F300R1" the two F values go to axes 1 and 2 in order.
        if (values.size() == 1 && axes.size() == 1)
            axes_[axes[0]].speed = values[0];
        else
            for (size_t i = 0; i < values.size() && i < size_t(axisCount_); ++i)
                axes_[i].speed = values[i];
        return ok;
    }
    // Acknowledged so that the program can carry on, but without effect on the simulated state.
    case SimOp::Accel:
    case SimOp::FreeHold:
    case SimOp::Trigger:
    case SimOp::OutputIO:
    case SimOp::Track:
        return ok;
    case SimOp::InputIO:
        silent = false;
        return QStringLiteral("0");
    case SimOp::ReadyQuery:
        silent = false;
        return readyFor({}) ? QStringLiteral("R") : QStringLiteral("B");
    case SimOp::Volt:
        silent = false;
        return voltReply_;
    case SimOp::Status:
        silent = false;
        return statusReply(m);
    }
    return ok;
}

// Gives the axis a new target and cancels a jog or a deceleration still in progress. The caller
// holds the mutex.
void SimController::startMove(int axis, double target) {
    Axis &a = axes_[axis];
    a.target = target;
    a.jogDir = 0;
    a.moving = true;
    a.stopAt.reset();
    // A speed of zero or less means an instant move: update() puts the axis on its target right
    // away, so it is already at rest when the reply is made. While stalled, the move stays open.
    if (a.speed <= 0 && !stalled_)
        update();
}

// Stops the given axes at once, or lets moving ones run on for stopDelay_ seconds. `cause` is the
// character that the status reply shows afterwards.
void SimController::stopAxes(const std::vector<int> &axes, QChar cause) {
    for (int a : axes) {
        Axis &axis = axes_[a];
        axis.pendingJog = 0;
        if (stopDelay_ > 0 && axis.moving) {
            // Decelerating: the axis goes on for a while and comes to rest later.
            if (!axis.stopAt) {
                // Set only by the first stop: repeating the command neither postpones the end nor
                // replaces the cause. lastStop_ follows in update(), once the axis has come to
                // rest.
                axis.stopAt = clock_() + stopDelay_;
                axis.stopCause = cause;
            }
            continue;
        }
        axis.moving = false;
        axis.jogDir = 0;
        axis.stopAt.reset();
        lastStop_ = cause;
    }
}

// Advances every moving axis to where its speed has taken it since the last look.
void SimController::update() {
    // There is no timer: motion is worked out only when someone asks. That is why methods that
    // read or change motion call this first. It does not lock by itself, so the caller must hold
    // the mutex.
    const double now = clock_();
    // A clock that steps back counts as no time passed, so an axis never runs backwards because of
    // it.
    const double dt = std::max(0.0, now - lastUpdate_);
    // Taken over even while stalled, so stalled time is lost: after a stall from second 10 to 15,
    // an axis goes on from where it stood without jumping five seconds ahead.
    lastUpdate_ = now;
    if (stalled_)
        return;
    for (Axis &a : axes_) {
        if (!a.moving)
            continue;
        // The end of a deceleration is checked before any travel, so the axis rests at the
        // position of the previous update.
        if (a.stopAt && now >= *a.stopAt) {
            a.moving = false;
            a.jogDir = 0;
            a.stopAt.reset();
            lastStop_ = a.stopCause;
            continue;
        }
        double next;
        if (a.jogDir != 0) {
            next = a.pos + a.jogDir * a.speed * dt;
        } else if (a.speed <= 0) {
            next = a.target;
        } else {
            // At speed 1000 and 0.25 s the step is 250: from 0 towards 1000 the axis gets to 250,
            // while from 900 it lands exactly on 1000. Assigning the target itself, not a sum, is
            // what lets the equality test below detect arrival.
            const double step = a.speed * dt;
            next = std::abs(a.target - a.pos) <= step ? a.target
                                                      : a.pos + (a.target > a.pos ? step : -step);
        }
        // Running past a limit ends the move at the limit with cause "L". A target exactly on the
        // limit is not past it and ends normally with "K".
        if (next < a.low || next > a.high) {
            a.pos = std::clamp(next, a.low, a.high);
            a.moving = false;
            a.jogDir = 0;
            a.stopAt.reset();
            lastStop_ = QLatin1Char('L');
            continue;
        }
        a.pos = next;
        // A jog has no target, so it ends only by a stop, a limit or a new move.
        if (a.jogDir == 0 && a.pos == a.target) {
            a.moving = false;
            a.stopAt.reset();
            lastStop_ = QLatin1Char('K');
        }
    }
}

// An empty list asks about all axes. The "never ready" switch beats "ready while moving" when both
// are on, and either one hides the real motion.
bool SimController::readyFor(const std::vector<int> &axes) const {
    if (neverReady_)
        return false;
    if (readyWhileMoving_)
        return true;
    if (axes.empty())
        return std::none_of(axes_.begin(), axes_.end(), [](const Axis &a) { return a.moving; });
    return std::none_of(axes.begin(), axes.end(), [this](int a) { return axes_[a].moving; });
}

// The stop field: still moving, or the cause of the last end.
QChar SimController::stopChar() const {
    // Looks at the axes themselves and not at readyFor(), so the switches that fake readiness do
    // not change this field: a reply can show "X" and "R" together. A decelerating axis still
    // counts as moving.
    const bool moving =
        std::any_of(axes_.begin(), axes_.end(), [](const Axis &a) { return a.moving; });
    return moving ? QLatin1Char('X') : lastStop_;
}

QString SimController::statusReply(const QRegularExpressionMatch &m) {
    // A set override replaces the reply in every dialect; setting an empty text brings the
    // computed reply back.
    if (!statusOverride_.isEmpty())
        return statusOverride_;
    switch (dialect_) {
    case Dialect::UbexM2:
        return ubexStatus(axesOf(m.captured(u"ax"), {}));
    case Dialect::UbexM4:
        // The query names only a group, so the axis part "3" is supplied to report both of its
        // axes: "2Q" gives indices 2 and 3.
        return ubexStatus(axesOf(QStringLiteral("3"), m.captured(u"grp")));
    case Dialect::TarnB:
        return tarnBStatus();
    default:
        return standardStatus();
    }
}

// N ten-character positions, then status characters 1 to 3: "+000001000,-000000500,K,K,R".
QString SimController::standardStatus() {
    QStringList parts;
    for (int a = 0; a < axisCount_; ++a)
        parts << field(axes_[a].pos, 9);
    // The first status character is constant; the stop state is in the second and readiness in the
    // third.
    parts << QStringLiteral("K") << QString(stopChar())
          << (readyFor({}) ? QStringLiteral("R") : QStringLiteral("B"));
    return parts.join(QLatin1Char(','));
}

// Six-character positions of the polled axes, then fields 1/2, 3 (ready "N") and 4:
// "+00100,A,N,XY" for one axis, "+00100,-00050,B,C,N,XY" for a group.
QString SimController::ubexStatus(const std::vector<int> &axes) {
    QStringList parts;
    for (int a : axes)
        parts << field(axes_[a].pos, 5);
    // Asks only about the polled axes, so one group can report ready while the other is still
    // moving.
    const QString ready = readyFor(axes) ? QStringLiteral("N") : QStringLiteral("B");
    if (axes.size() == 1)
        parts << QStringLiteral("A") << ready << QStringLiteral("XY");
    else
        parts << QStringLiteral("B") << QStringLiteral("C") << ready << QStringLiteral("XY");
    return parts.join(QLatin1Char(','));
}

// Nine-character scale counts, the stop state in field 1 and ready "R" in the last column:
// "+00001234,-00000010,K,X,Y,----,R" for two axes.
QString SimController::tarnBStatus() {
    QStringList parts;
    for (int a = 0; a < axisCount_; ++a)
        parts << field(axes_[a].pos, 8);
    parts << QString(stopChar()) << QStringLiteral("X") << QStringLiteral("Y");
    // Four-axis models carry two more columns before the dashes: "K,X,Y,Z,Z,----,R" after the four
    // positions.
    if (axisCount_ == 4)
        parts << QStringLiteral("Z") << QStringLiteral("Z");
    parts << QStringLiteral("----") << (readyFor({}) ? QStringLiteral("R") : QStringLiteral("B"));
    return parts.join(QLatin1Char(','));
}

void SimController::setAnswerMode(bool on) {
    std::lock_guard lock(mutex_);
    answerMode_ = on;
}

bool SimController::answerMode() const {
    std::lock_guard lock(mutex_);
    return answerMode_;
}

// Axis numbers in the public methods count from 1, as in the commands. The update comes first so
// that the time already passed is travelled at the old speed.
void SimController::setSpeed(int axis, double unitsPerSecond) {
    std::lock_guard lock(mutex_);
    update();
    axes_.at(axis - 1).speed = unitsPerSecond;
}

double SimController::speed(int axis) const {
    std::lock_guard lock(mutex_);
    return axes_.at(axis - 1).speed;
}

// Places the axis without a move. One that is under way keeps its target and continues from the
// new position.
void SimController::setPosition(int axis, double position) {
    std::lock_guard lock(mutex_);
    update();
    axes_.at(axis - 1).pos = position;
}

// Not const, since reading the position first advances the motion to the present.
double SimController::position(int axis) {
    std::lock_guard lock(mutex_);
    update();
    return axes_.at(axis - 1).pos;
}

// An axis at rest outside the new range stays there, because update() skips it; the limits take
// hold once it moves.
void SimController::setLimits(int axis, double low, double high) {
    std::lock_guard lock(mutex_);
    axes_.at(axis - 1).low = low;
    axes_.at(axis - 1).high = high;
}

void SimController::setStalled(bool on) {
    std::lock_guard lock(mutex_);
    // Must come before the switch: travel up to this moment still counts when a stall begins, and
    // the stalled time is discarded when it ends.
    update();
    stalled_ = on;
}

void SimController::setNeverReady(bool on) {
    std::lock_guard lock(mutex_);
    neverReady_ = on;
}

void SimController::setReadyWhileMoving(bool on) {
    std::lock_guard lock(mutex_);
    readyWhileMoving_ = on;
}

// Applies to later stop commands; a deceleration already running keeps its end time. Zero makes
// axes stop at once.
void SimController::setStopDelay(double seconds) {
    std::lock_guard lock(mutex_);
    stopDelay_ = seconds;
}

// Replaces the remaining count and does not add to it. The commands concerned are still executed
// and logged.
void SimController::dropReplies(int count) {
    std::lock_guard lock(mutex_);
    dropCount_ = count;
}

void SimController::dropReplyTo(const QString &prefix, int count) {
    std::lock_guard lock(mutex_);
    dropPrefixes_[prefix] = count;
}

// Prefixes accumulate with each call. A matching command is still carried out; only its "OK"
// becomes "NG".
void SimController::refuseCommand(const QString &prefix) {
    std::lock_guard lock(mutex_);
    refused_.append(prefix);
}

void SimController::setStatusOverride(const QString &reply) {
    std::lock_guard lock(mutex_);
    statusOverride_ = reply;
}

void SimController::setVoltReply(const QString &reply) {
    std::lock_guard lock(mutex_);
    voltReply_ = reply;
}

// Only stored here: handleLine() returns without waiting, so the delay has to be applied by
// whoever sends the reply.
void SimController::setReplyDelay(int milliseconds) {
    std::lock_guard lock(mutex_);
    replyDelayMs_ = milliseconds;
}

int SimController::replyDelay() const {
    std::lock_guard lock(mutex_);
    return replyDelayMs_;
}

bool SimController::isMoving(int axis) {
    std::lock_guard lock(mutex_);
    update();
    return axes_.at(axis - 1).moving;
}

bool SimController::anyMoving() {
    std::lock_guard lock(mutex_);
    update();
    return std::any_of(axes_.begin(), axes_.end(), [](const Axis &a) { return a.moving; });
}

QStringList SimController::commandLog() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void SimController::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

} // namespace simbench
