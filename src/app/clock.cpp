/*
 * Answers now and today from a time fixed through set, or from the system clock when none is set
 * or std::nullopt cleared it.
 */
#include "app/clock.h"

namespace quillory {

namespace {
std::optional<QDateTime>& fixed() {
    static std::optional<QDateTime> fixed;
    return fixed;
}
} // namespace

QDateTime Clock::now() {
    return fixed() ? *fixed() : QDateTime::currentDateTime();
}

DayNumber Clock::today() {
    return dateToDayNumber(now().date());
}

void Clock::set(std::optional<QDateTime> value) {
    fixed() = std::move(value);
}

} // namespace quillory
