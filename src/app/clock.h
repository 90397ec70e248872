#pragma once
// "Today" and "now" for the whole program, from one clock that tests can set.

#include "db/field_values.h"

#include <QDateTime>
#include <optional>

namespace quillory {

class TClock {
public:
    // The local date and time: the fixed one while a test has set it.
    static QDateTime Now();
    static TDateTime NowDayNumber() { return DateTimeToDayNumber(Now()); }
    // Today as a whole day number.
    static TDateTime Today();
    // Fixes the clock (tests); nothing returns it to the system clock.
    static void Set(std::optional<QDateTime> fixed);
};

} // namespace quillory
