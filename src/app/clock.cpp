#include "app/clock.h"

namespace quillory {

namespace {
std::optional<QDateTime>& Fixed() {
    static std::optional<QDateTime> fixed;
    return fixed;
}
} // namespace

QDateTime TClock::Now() {
    return Fixed() ? *Fixed() : QDateTime::currentDateTime();
}

TDateTime TClock::Today() {
    return DateToDayNumber(Now().date());
}

void TClock::Set(std::optional<QDateTime> fixed) {
    Fixed() = std::move(fixed);
}

} // namespace quillory
