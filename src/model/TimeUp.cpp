// The time-out test and its replaceable clocks.
#include "model/TimeUp.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace quenlo::model {

namespace {

ClockFunction &clockFunction() {
    static ClockFunction clock;
    return clock;
}

TickFunction &tickFunction() {
    static TickFunction clock;
    return clock;
}

// The longest wait there is, about 146 years each way: far enough inside the 64-bit range
// that a tick difference added to or taken from it cannot overflow.
constexpr qint64 kLongestNs = std::numeric_limits<qint64>::max() / 2;

// Checked before it is converted, as a length outside the 64-bit range has no integer to
// round to: beyond the longest wait it is the longest wait, and a length that is no number
// at all (NaN) is none.
qint64 nanosecondsOf(double s) {
    const double ns = s * 1e9;
    if (std::isnan(ns))
        return 0;
    if (ns >= static_cast<double>(kLongestNs))
        return kLongestNs;
    if (ns <= -static_cast<double>(kLongestNs))
        return -kLongestNs;
    return static_cast<qint64>(std::llround(ns));
}

} // namespace

void setClock(ClockFunction clock) {
    clockFunction() = std::move(clock);
}

QDateTime CurrentDateTime() {
    const ClockFunction &clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setTickClock(TickFunction clock) {
    tickFunction() = std::move(clock);
}

qint64 CurrentTick() {
    const TickFunction &clock = tickFunction();
    if (clock)
        return clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TimeUpStart StartTimeUp() {
    return TimeUpStart{CurrentTick()};
}

bool IsTimeUp(const TimeUpStart &start, double s) {
    return CurrentTick() - start.tick > nanosecondsOf(s);
}

qint64 NanosecondsLeft(const TimeUpStart &start, double s) {
    return nanosecondsOf(s) - (CurrentTick() - start.tick);
}

qint64 MillisecondsSince(const TimeUpStart &start) {
    return (CurrentTick() - start.tick) / 1000000;
}

} // namespace quenlo::model
