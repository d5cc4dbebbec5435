// The time-out test of every wait loop, on a monotonic clock that tests can replace, and the
// wall clock of the run's date and time stamps, replaceable as well.
#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <functional>

namespace quenlo::model {

// The clock of the date and time stamps a run writes; an empty function restores the system
// clock (local time). No wait measures with it.
using ClockFunction = std::function<QDateTime()>;
void setClock(ClockFunction clock);
// The date and time of day on that clock, to the millisecond.
QDateTime CurrentDateTime();

// The clock every wait measures with, in nanoseconds from any fixed origin; it never goes
// back, so setting the system time or a change to or from daylight-saving time neither
// stretches nor cuts a wait. An empty function restores the system's monotonic clock.
using TickFunction = std::function<qint64()>;
void setTickClock(TickFunction clock);
qint64 CurrentTick();

// The start of a wait: taken once before its loop and passed to IsTimeUp on every turn.
struct TimeUpStart {
    qint64 tick = 0;
};
TimeUpStart StartTimeUp();

// True once strictly more than s seconds have passed since start.
bool IsTimeUp(const TimeUpStart &start, double s);
// Nanoseconds until s seconds from start have passed; 0 or less once they have.
qint64 NanosecondsLeft(const TimeUpStart &start, double s);
qint64 MillisecondsSince(const TimeUpStart &start);

} // namespace quenlo::model
