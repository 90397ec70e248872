/*
 * Maps schedule type codes to pick-list positions and translated names, and computes the next
 * occurrence date for each calendar type. getNextRecurringDate turns a day number into a QDate and
 * steps it by a fixed count of days, by stepMonths, by the semi-monthly rule or by the yearly
 * rule. It then turns the result back into a day number, answering 0 for Random, unknown codes and
 * dates outside the range up to 31 December 9999. kByPosition is the one table behind the
 * position/code lookups and behind RecurrenceTypes, which fills its names from it in position
 * order.
 */
#include "budget/recurrence.h"

#include "i18n/texts.h"

#include <array>
#include <cmath>

namespace quillory {

namespace {

// One pick-list entry: the stored schedule code, and the English name passed to tdmText together
// with the entry's text id.
struct RecurrenceTypeInfo {
    int code;
    const char* english;
};

// By list position; the text id is kFirstScheduleTypeTextId + position.
constexpr std::array<RecurrenceTypeInfo, kScheduleTypeCount> kByPosition{{
    {stRandom, "Random"},
    {stDaily, "Daily"},
    {stWeekly, "Weekly"},
    {stBiWeekly, "Bi-Weekly"},
    {stSemiMonthly, "Semi-Monthly"},
    {stEveryThreeWeeks, "Every three weeks"},
    {stEveryFourWeeks, "Every four weeks"},
    {stMonthly, "Monthly"},
    {stEveryFiveWeeks, "Every five weeks"},
    {stEverySixWeeks, "Every six weeks"},
    {stYearly, "Yearly"},
    {stEveryTwoMonths, "Every two months"},
    {stEveryThreeMonths, "Every three months"},
    {stEveryFourMonths, "Every four months"},
    {stEveryHalfYear, "Every half-year"},
}};

// The last day a result may have: beyond it a date has no four-digit year in the file.
const QDate kLastDate(9999, 12, 31);

// Steps half a month forward, with half = daysInMonth / 2. A day in the first half moves half days
// later in the same month, and a later day wraps into the next month. January has half 15: the
// 10th gives the 25th, and the 25th gives 25 + 15 - 31 = 9 February. The 16th gives 0, which max
// raises to 1 February.
QDate semiMonthlyStep(const QDate& d) {
    const int k = d.day();
    const int days = d.daysInMonth();
    const int half = days / 2;
    if (k <= half)
        return QDate(d.year(), d.month(), k + half);
    const QDate next = d.addMonths(1);
    return QDate(next.year(), next.month(), std::max(1, k + half - days));
}

QDate yearlyStep(const QDate& d) {
    // 29 February has no twin in the following year (never a leap year): take 28 February.
    const int year = d.year() + 1;
    return QDate(year, d.month(), std::min(d.day(), QDate(year, d.month(), 1).daysInMonth()));
}

} // namespace

// Works on a running month count, 12 * year + month - 1, so n may cross year ends: 15 November
// plus 3 lands on 15 February. A last day of its month, or a day the target month lacks, becomes
// the target month's last day. So 31 January plus 1 gives the end of February, and 28 February
// 2023 plus 1 gives 31 March.
QDate stepMonths(const QDate& d, int n) {
    const int target = 12 * d.year() + d.month() - 1 + n;
    const int year = target / 12;
    const int month = target % 12 + 1;
    const int lastDay = QDate(year, month, 1).daysInMonth();
    if (d.day() == d.daysInMonth() || d.day() > lastDay)
        return QDate(year, month, lastDay);
    return QDate(year, month, d.day());
}

// The upper bound admits any time of day on 31 December 9999; non-finite values and days before 1
// are rejected before any conversion.
DayNumber getNextRecurringDate(DayNumber date1, int recurrenceType) {
    if (!std::isfinite(date1) || date1 < 1 || date1 >= dateToDayNumber(kLastDate) + 1)
        return 0;
    const QDate d = dayNumberToDate(date1);
    QDate next;
    switch (recurrenceType) {
    case stDaily:
        next = d.addDays(1);
        break;
    case stWeekly:
        next = d.addDays(7);
        break;
    case stBiWeekly:
        next = d.addDays(14);
        break;
    case stEveryThreeWeeks:
        next = d.addDays(21);
        break;
    case stEveryFourWeeks:
        next = d.addDays(28);
        break;
    case stEveryFiveWeeks:
        next = d.addDays(35);
        break;
    case stEverySixWeeks:
        next = d.addDays(42);
        break;
    case stSemiMonthly:
        next = semiMonthlyStep(d);
        break;
    case stMonthly:
        next = stepMonths(d, 1);
        break;
    case stEveryTwoMonths:
        next = stepMonths(d, 2);
        break;
    case stEveryThreeMonths:
        next = stepMonths(d, 3);
        break;
    case stEveryFourMonths:
        next = stepMonths(d, 4);
        break;
    case stEveryHalfYear:
        next = stepMonths(d, 6);
        break;
    case stYearly:
        next = yearlyStep(d);
        break;
    default: // stRandom and codes without a rule
        return 0;
    }
    // A step from late in 9999 can leave the range; the answer 0 then reads as no next date, which
    // processRecurringItem and takeOneOccurrence treat as nothing more to produce.
    if (!next.isValid() || next > kLastDate)
        return 0;
    return dateToDayNumber(next);
}

// A position outside the table falls back to stRandom rather than indexing past the array.
int getRecurringIdByIndex(int index) {
    if (index < 0 || index >= kScheduleTypeCount)
        return stRandom;
    return kByPosition[static_cast<std::size_t>(index)].code;
}

// Linear search of the fifteen entries; a code missing from kByPosition gives -1.
int getRecurringIndexById(int id) {
    for (int i = 0; i < kScheduleTypeCount; ++i) {
        if (kByPosition[static_cast<std::size_t>(i)].code == id)
            return i;
    }
    return -1;
}

// Clears first, so calling it again after a language change replaces the names instead of
// appending a second set.
void RecurrenceTypes::loadRecurrenceTypes() {
    m_names.clear();
    for (int i = 0; i < kScheduleTypeCount; ++i) {
        m_names.append(tdmText(kFirstScheduleTypeTextId + i,
                               kByPosition[static_cast<std::size_t>(i)].english));
    }
}

QString RecurrenceTypes::recurringNameByIndex(int index) const {
    if (index < 0 || index >= m_names.size())
        return {};
    return m_names.at(index);
}

// A code with no list position shows as '#' and the code, e.g. 42 gives #42, instead of an empty
// name.
QString RecurrenceTypes::recurringNameById(int id) const {
    const int index = getRecurringIndexById(id);
    if (index < 0)
        return QStringLiteral("#%1").arg(id);
    return recurringNameByIndex(index);
}

} // namespace quillory
