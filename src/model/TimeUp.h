// The time-out test of every wait loop, with a clock that tests can replace.
#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

namespace quenlo::model {

// The clock the waits read; an empty function restores the system clock (local time).
using ClockFunction = std::function<QDateTime()>;
void setClock(ClockFunction clock);

// Today's date and the seconds since midnight on that clock; a wait takes both once before
// its loop and passes them to IsTimeUp on every turn.
QDate CurrentDate();
float SecondsSinceMidnight();
// The date and time of day on that clock, to the millisecond.
QDateTime CurrentDateTime();

// True once the time of day, plus one day when the date is no longer d0, is strictly later
// than t0 + s seconds.
bool IsTimeUp(const QDate &d0, float t0, float s);

} // namespace quenlo::model
