// The time-out test and its replaceable clocks.
#include "model/TimeUp.h"

#include <chrono>
#include <cmath>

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

qint64 nanosecondsOf(double s) {
    return static_cast<qint64>(std::llround(s * 1e9));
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
