#pragma once
// Schedule types of recurring transactions: codes, names, pick-list order and next dates.

#include "model/day_number.h"

#include <QString>
#include <QStringList>

namespace quillory {

// Schedule type codes, as stored in schedule.stype and RecurringTransaction::recurrenceType.
inline constexpr int stDaily = 0;
inline constexpr int stWeekly = 1;
inline constexpr int stBiWeekly = 2;
inline constexpr int stSemiMonthly = 3;
inline constexpr int stMonthly = 4;
inline constexpr int stYearly = 5;
inline constexpr int stRandom = 6; // no calendar: entered by hand when it happens
inline constexpr int stEveryTwoMonths = 7;
inline constexpr int stEveryThreeMonths = 8;
inline constexpr int stEveryFourMonths = 9;
inline constexpr int stEveryHalfYear = 10;
inline constexpr int stEveryFourWeeks = 11;
inline constexpr int stEveryThreeWeeks = 12;
inline constexpr int stEveryFiveWeeks = 13;
inline constexpr int stEverySixWeeks = 14;

inline constexpr int kScheduleTypeCount = 15;

// Text ids of the names in section i18n::kCoreSection: list position p has id
// kFirstScheduleTypeTextId + p.
inline constexpr int kFirstScheduleTypeTextId = 30021;
// When the translator delivers this id, the names are reloaded.
inline constexpr int kLastScheduleTypeTextId = 30035;

// The date of the occurrence after date1, as a whole day; 0 when the type has no rule, when
// date1 is no date (its day is 0 or earlier) or when the result would lie past 31 December 9999.
DayNumber getNextRecurringDate(DayNumber date1, int recurrenceType);

// The date n months after d; a month end stays a month end, a missing day becomes one.
QDate stepMonths(const QDate& d, int n);

// List position to code; positions outside 0..14 give stRandom.
int getRecurringIdByIndex(int index);
// Code to list position; codes outside 0..14 give -1.
int getRecurringIndexById(int id);

// The schedule type names in list-position order, in the current interface language.
class RecurrenceTypes {
public:
    RecurrenceTypes() { loadRecurrenceTypes(); }

    // Refills the names from the current texts; call again after a change of language.
    void loadRecurrenceTypes();
    const QStringList& recurrenceTypes() const { return m_names; }

    // Empty for a position outside the list.
    QString recurringNameByIndex(int index) const;
    // "#" and the code for a code without a list position.
    QString recurringNameById(int id) const;

private:
    QStringList m_names;
};

} // namespace quillory
