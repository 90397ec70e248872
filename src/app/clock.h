#pragma once
// "Today" and "now" for the whole program, from one clock that tests can set.

#include "model/day_number.h"

#include <QDateTime>
#include <optional>

namespace quillory {

class Clock {
public:
    // The local date and time: the fixed one while a test has set it.
    static QDateTime now();
    static DayNumber nowDayNumber() { return dateTimeToDayNumber(now()); }
    // Today as a whole day number.
    static DayNumber today();
    // Fixes the clock (tests); nothing returns it to the system clock.
    static void set(std::optional<QDateTime> fixed);
};

} // namespace quillory
