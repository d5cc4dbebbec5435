// The time-out test and its replaceable clock.
#include "model/TimeUp.h"

namespace quenlo::model {

namespace {

ClockFunction &clockFunction() {
    static ClockFunction clock;
    return clock;
}

QDateTime now() {
    const ClockFunction &clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

float secondsOf(const QTime &time) {
    return static_cast<float>(time.msecsSinceStartOfDay() / 1000.0);
}

} // namespace

void setClock(ClockFunction clock) {
    clockFunction() = std::move(clock);
}

QDate CurrentDate() {
    return now().date();
}

QDateTime CurrentDateTime() {
    return now();
}

float SecondsSinceMidnight() {
    return secondsOf(now().time());
}

bool IsTimeUp(const QDate &d0, float t0, float s) {
    const QDateTime current = now();
    float seconds = secondsOf(current.time());
    // However many days have passed, one day is added: waits are far shorter than a day. The
    // time stays a single like the start time, so past midnight it counts in 1/128 s steps.
    if (current.date() != d0 && seconds < 86400)
        seconds += 86400.0f;
    // The sum of two singles is exact in double, so the comparison is exact as well.
    return static_cast<double>(seconds) > static_cast<double>(t0) + static_cast<double>(s);
}

} // namespace quenlo::model
