#include "variables/clock.h"

#include <utility>

namespace {

std::function<QDateTime()>& ClockSource() {
    static std::function<QDateTime()> source;
    return source;
}

}  // namespace

QDateTime ClockDateTime() {
    const auto& source = ClockSource();
    return source ? source() : QDateTime::currentDateTime();
}

QDate ClockToday() { return ClockDateTime().date(); }

QTime ClockTime() {
    const QTime t = ClockDateTime().time();
    return QTime(t.hour(), t.minute(), t.second());
}

void SetClock(std::function<QDateTime()> clock) { ClockSource() = std::move(clock); }
