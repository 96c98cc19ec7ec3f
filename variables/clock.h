#pragma once
// The clock that dates, times and "today" come from. Tests set a fixed clock so
// that results never depend on when they run.
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

QDateTime ClockDateTime();
QDate ClockToday();
// The time of day to the second (the stored forms have no milliseconds).
QTime ClockTime();

// Replaces the system clock; an empty function restores it.
void SetClock(std::function<QDateTime()> clock);
