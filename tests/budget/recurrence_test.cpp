/*
 * Checks the recurrence calendar: the next date that `getNextRecurringDate` gives for each
 * schedule code, and the mapping between list positions and codes. It also checks the display
 * names built by `RecurrenceTypes`. Dates are handled as `DayNumber` values built from `QDate`,
 * and 0 always stands for "no date". The first test walks chains of expected dates, the second
 * sweeps every day of several years, and the rest cover positions, codes and names in English and
 * through an installed text source.
 */
#include "budget/recurrence.h"
#include "i18n/texts.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace quillory {
namespace {

// Builds the day number of a calendar date, so the cases below can state dates readably.
DayNumber day(int y, int m, int d) {
    return dateToDayNumber(QDate(y, m, d));
}

// Day 0 means "no date" and is printed as "0" rather than handed to `dayNumberToDate`, so a
// failure message stays readable when a result is missing.
QString show(DayNumber day) {
    return day == 0 ? QStringLiteral("0") : dayNumberToDate(day).toString(Qt::ISODate);
}

// One chain of expectations: starting at `from`, each entry of `next` is the result of the call
// made from the entry before it.
struct NextDateCase {
    const char* what;
    // The schedule code passed to `getNextRecurringDate`; out-of-range values are used on purpose
    // to reach the "no rule" result.
    int code;
    // A day number, possibly with a fraction for a time of day, or 0, negative or NaN to test
    // rejected input.
    DayNumber from;
    // The dates that follow From one after another; an invalid date stands for the result 0.
    std::vector<QDate> next;
};

TEST(ScheduleCalendar, NextDates) {
    // A default-constructed `QDate` is invalid, so `{none}` expects the result 0.
    const QDate none;
    // Monthly steps keep the day of the month, fall back to the last day when the month is
    // shorter, and stay on the month end once they reach it. For example 2023-01-31 gives
    // 2023-02-28 and then 2023-03-31. The semi-monthly cases expect a 15-day step from 31-day
    // months and a 14-day step from February, and the 16th is moved to the 1st of the next month.
    const std::vector<NextDateCase> cases = {
        {"random has no next date", stRandom, day(2024, 3, 15), {none}},
        {"code 15 has no rule", 15, day(2024, 3, 15), {none}},
        {"negative code has no rule", -1, day(2024, 3, 15), {none}},
        {"no date in, no date out", stDaily, 0, {none}},
        {"a time on day 0 is still no date", stMonthly, 0.75, {none}},
        {"days before the epoch are no dates", stWeekly, -10, {none}},
        {"not a number", stDaily, std::numeric_limits<double>::quiet_NaN(), {none}},
        {"no result past 9999", stDaily, day(9999, 12, 31), {none}},
        {"no yearly result past 9999", stYearly, day(9999, 1, 1), {none}},
        {"a time of day is dropped", stMonthly, day(2024, 1, 31) + 0.999, {QDate(2024, 2, 29)}},
        {"a time of day is dropped by day steps",
         stDaily,
         day(2024, 1, 31) + 0.5,
         {QDate(2024, 2, 1)}},
        {"daily", stDaily, day(2023, 12, 31), {QDate(2024, 1, 1), QDate(2024, 1, 2)}},
        {"weekly over the year end", stWeekly, day(2023, 12, 28), {QDate(2024, 1, 4)}},
        {"bi-weekly", stBiWeekly, day(2024, 2, 20), {QDate(2024, 3, 5)}},
        {"every three weeks", stEveryThreeWeeks, day(2024, 2, 20), {QDate(2024, 3, 12)}},
        {"every four weeks", stEveryFourWeeks, day(2024, 2, 20), {QDate(2024, 3, 19)}},
        {"every five weeks", stEveryFiveWeeks, day(2024, 2, 20), {QDate(2024, 3, 26)}},
        {"every six weeks", stEverySixWeeks, day(2024, 2, 20), {QDate(2024, 4, 2)}},
        {"monthly stays on the month end",
         stMonthly,
         day(2023, 1, 31),
         {QDate(2023, 2, 28), QDate(2023, 3, 31), QDate(2023, 4, 30)}},
        {"monthly from the 30th reaches the month end",
         stMonthly,
         day(2023, 1, 30),
         {QDate(2023, 2, 28), QDate(2023, 3, 31)}},
        {"monthly in a leap year",
         stMonthly,
         day(2024, 1, 31),
         {QDate(2024, 2, 29), QDate(2024, 3, 31)}},
        {"monthly from 28 February of a leap year is no month end",
         stMonthly,
         day(2024, 2, 28),
         {QDate(2024, 3, 28)}},
        {"monthly over the year end", stMonthly, day(2023, 12, 15), {QDate(2024, 1, 15)}},
        {"every two months from a month end",
         stEveryTwoMonths,
         day(2023, 12, 31),
         {QDate(2024, 2, 29), QDate(2024, 4, 30), QDate(2024, 6, 30)}},
        {"every three months", stEveryThreeMonths, day(2023, 11, 15), {QDate(2024, 2, 15)}},
        {"every three months, missing day",
         stEveryThreeMonths,
         day(2023, 8, 31),
         {QDate(2023, 11, 30)}},
        {"every four months", stEveryFourMonths, day(2023, 10, 30), {QDate(2024, 2, 29)}},
        {"every half-year",
         stEveryHalfYear,
         day(2023, 8, 31),
         {QDate(2024, 2, 29), QDate(2024, 8, 31)}},
        {"semi-monthly from the 1st",
         stSemiMonthly,
         day(2023, 1, 1),
         {QDate(2023, 1, 16), QDate(2023, 2, 1), QDate(2023, 2, 15), QDate(2023, 3, 1),
          QDate(2023, 3, 16), QDate(2023, 4, 1)}},
        {"semi-monthly from the 15th",
         stSemiMonthly,
         day(2023, 1, 15),
         {QDate(2023, 1, 30), QDate(2023, 2, 14), QDate(2023, 2, 28), QDate(2023, 3, 14),
          QDate(2023, 3, 29), QDate(2023, 4, 13)}},
        {"semi-monthly from the 16th is raised to the 1st",
         stSemiMonthly,
         day(2023, 1, 16),
         {QDate(2023, 2, 1)}},
        {"semi-monthly from 31 January", stSemiMonthly, day(2023, 1, 31), {QDate(2023, 2, 15)}},
        {"semi-monthly in a 29-day February",
         stSemiMonthly,
         day(2024, 2, 14),
         {QDate(2024, 2, 28), QDate(2024, 3, 13)}},
        {"semi-monthly over the year end", stSemiMonthly, day(2023, 12, 20), {QDate(2024, 1, 4)}},
        {"yearly", stYearly, day(2023, 3, 15), {QDate(2024, 3, 15), QDate(2025, 3, 15)}},
        {"yearly from 29 February takes 28 February",
         stYearly,
         day(2024, 2, 29),
         {QDate(2025, 2, 28), QDate(2026, 2, 28)}},
    };
    for (const NextDateCase& c : cases) {
        // Each found date becomes the start of the next step, so a chain checks repeated calls and
        // not only a single one.
        DayNumber from = c.from;
        for (const QDate& expected : c.next) {
            const DayNumber next = getNextRecurringDate(from, c.code);
            // An invalid expected date means the call must return 0.
            const DayNumber want = expected.isValid() ? dateToDayNumber(expected) : 0;
            EXPECT_EQ(want, next) << c.what << ": from " << show(from).toStdString() << " got "
                                  << show(next).toStdString() << ", want "
                                  << show(want).toStdString();
            // Stops the chain at the first mismatch, because every later step would start from a
            // wrong date and only repeat the failure.
            if (next != want)
                break;
            from = next;
        }
    }
}

// Every type with a rule moves forward, by its fixed distance or by whole months, on every day
// of a stretch that includes leap years and year ends.
TEST(ScheduleCalendar, EveryRuleMovesForwardOnEveryDay) {
    // Both tables are indexed by schedule code. `dayStep` holds the fixed distance in days and
    // `monthStep` the distance in whole months, and 0 in a table means that check does not apply
    // to that code. Codes with 0 in both tables are skipped or checked only by the semi-monthly
    // bound below.
    const int dayStep[kScheduleTypeCount] = {1, 7, 14, 0, 0, 0, 0, 0, 0, 0, 0, 28, 21, 35, 42};
    const int monthStep[kScheduleTypeCount] = {0, 0, 0, 0, 1, 12, 0, 2, 3, 4, 6, 0, 0, 0, 0};
    // The stretch runs from December 2019 to January 2029, so it covers the leap years 2020, 2024
    // and 2028 and several year ends.
    for (QDate d(2019, 12, 1); d <= QDate(2029, 1, 31); d = d.addDays(1)) {
        const DayNumber day = dateToDayNumber(d);
        for (int code = 0; code < kScheduleTypeCount; ++code) {
            // Random has no rule and returns 0, which would fail the "moves forward" assertion.
            if (code == stRandom)
                continue;
            const DayNumber next = getNextRecurringDate(day, code);
            ASSERT_GT(next, day) << code << " " << d.toString(Qt::ISODate).toStdString();
            // The result must be a whole day number, with no time part.
            ASSERT_EQ(next, std::floor(next));
            const QDate n = dayNumberToDate(next);
            if (dayStep[code] > 0) {
                ASSERT_EQ(d.daysTo(n), dayStep[code]) << code;
            }
            if (monthStep[code] > 0) {
                // Counts months as year*12 + month, so a step over a year end still counts as one
                // month. For example 2023-12-15 to 2024-01-15 gives 24289 - 24288 = 1.
                ASSERT_EQ((n.year() * 12 + n.month()) - (d.year() * 12 + d.month()),
                          monthStep[code])
                    << code << " " << d.toString(Qt::ISODate).toStdString();
                // The day of the month is kept, or cut to the last day of the target month. For
                // example 2024-01-31 plus one month gives 29, which is February's length.
                ASSERT_TRUE(n.day() == d.day() || n.day() == n.daysInMonth());
            }
            if (code == stSemiMonthly) {
                // A semi-monthly step never exceeds 16 days; the longest case is the 16th moving
                // to the 1st of the next month.
                ASSERT_LE(d.daysTo(n), 16) << d.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

TEST(ScheduleCalendar, PositionsAndCodes) {
    // `codeAt[position]` is the schedule code shown at that list position. The loop checks the
    // mapping in both directions, so it must stay a one-to-one mapping.
    const int codeAt[kScheduleTypeCount] = {6, 0, 1, 2, 3, 12, 11, 4, 13, 14, 5, 7, 8, 9, 10};
    for (int position = 0; position < kScheduleTypeCount; ++position) {
        EXPECT_EQ(codeAt[position], getRecurringIdByIndex(position));
        EXPECT_EQ(position, getRecurringIndexById(codeAt[position]));
    }
    // Positions outside 0..14 map to `stRandom`, and unknown codes map to position -1.
    for (int outside : {-1, 15, 20}) {
        EXPECT_EQ(stRandom, getRecurringIdByIndex(outside)) << outside;
        EXPECT_EQ(-1, getRecurringIndexById(outside)) << outside;
    }
}

TEST(ScheduleCalendar, NamesInEnglish) {
    // A freshly built `RecurrenceTypes` already holds the English names in list-position order.
    const RecurrenceTypes types;
    const QStringList expected = {"Random",
                                  "Daily",
                                  "Weekly",
                                  "Bi-Weekly",
                                  "Semi-Monthly",
                                  "Every three weeks",
                                  "Every four weeks",
                                  "Monthly",
                                  "Every five weeks",
                                  "Every six weeks",
                                  "Yearly",
                                  "Every two months",
                                  "Every three months",
                                  "Every four months",
                                  "Every half-year"};
    EXPECT_EQ(expected, types.recurrenceTypes());
    EXPECT_EQ(u"Monthly", types.recurringNameById(stMonthly));
    EXPECT_EQ(u"Random", types.recurringNameById(stRandom));
    // An unknown code is shown as "#" followed by the number, negative numbers included.
    EXPECT_EQ(u"#99", types.recurringNameById(99));
    EXPECT_EQ(u"#-1", types.recurringNameById(-1));
    EXPECT_EQ(u"Every half-year", types.recurringNameByIndex(14));
    // An out-of-range position gives an empty name instead of a fallback.
    EXPECT_TRUE(types.recurringNameByIndex(-1).isEmpty());
    EXPECT_TRUE(types.recurringNameByIndex(15).isEmpty());
}

// Text source that returns "T" plus the id for section "TDM" and an empty string for any other
// section, which makes visible which id each name was loaded from.
class IdTexts final : public i18n::ITextSource {
public:
    QString text(const QString& section, int id) const override {
        return section == u"TDM" ? QStringLiteral("T%1").arg(id) : QString();
    }
};

TEST(ScheduleCalendar, NamesFollowTheLanguage) {
    RecurrenceTypes types;
    const IdTexts texts;
    // The text source is read while `loadRecurrenceTypes` runs and is cleared again at once. The
    // names that follow must therefore already be stored in `types`.
    i18n::setTextSource(&texts);
    types.loadRecurrenceTypes();
    i18n::setTextSource(nullptr);
    ASSERT_EQ(kScheduleTypeCount, types.recurrenceTypes().size());
    // Text ids are consecutive from 30021 by list position.
    for (int position = 0; position < kScheduleTypeCount; ++position)
        EXPECT_EQ(QStringLiteral("T%1").arg(30021 + position),
                  types.recurringNameByIndex(position));
    // `stMonthly` sits at position 7, so its name comes from id 30021 + 7 = 30028.
    EXPECT_EQ(u"T30028", types.recurringNameById(stMonthly));

    // Loading again with no text source installed goes back to the built-in English names.
    types.loadRecurrenceTypes();
    EXPECT_EQ(u"Monthly", types.recurringNameById(stMonthly));
}

} // namespace
} // namespace quillory
