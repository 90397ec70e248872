#pragma once
// The selected period and its numbers: actual, running, daily and expected totals, and the
// balance colour the side bar paints them with.

#include "model/daily_totals.h"
#include "model/transaction.h"

#include <vector>

namespace quillory {

class SqliteDatabase;

// A half-open range of whole days: [From, To).
struct DayRange {
    DayNumber from = 0;
    DayNumber to = 0;
};

class PeriodTotals {
public:
    // The first day of the month of aDate up to the first day of the next month.
    void updateMonth(DayNumber date);
    // aDate up to the day after dateEnd, or after aDate when dateEnd is 0.
    void updateDays(DayNumber date, DayNumber dateEnd);
    // The whole months the period touches; the totals always cover them.
    DayRange monthRange() const;

    // totalIn, totalOut, netIncome, runningTotal and dailyTotals of the month range.
    void refreshActualTotals(SqliteDatabase& db, const CategoryLookup& findCategory);
    // expectedIn and expectedOut of the month of fromDate.
    void refreshExpectedTotals(SqliteDatabase& db);
    // The month result if every expected amount arrives.
    double projectedNetIncome() const { return netIncome + expectedIn - expectedOut; }

    DayNumber fromDate = 0;
    DayNumber toDate = 0; // exclusive
    double totalIn = 0;
    double totalOut = 0;
    double netIncome = 0;
    double runningTotal = 0;
    double expectedIn = 0;
    double expectedOut = 0;
    DailyTotals dailyTotals;
};

// What the recurring transactions (held ones included, "Random" ones not) still bring in and
// take out in the month of aDate. Occurrences before the month are stepped over.
void getExpectedTotals(SqliteDatabase& db, DayNumber date, double& expectedInResult,
                       double& expectedOutResult);

// The expected amounts of count months from the month of date, in one pass over the recurring
// transactions; each month as getExpectedTotals gives it.
struct ExpectedMonth {
    double in = 0;
    double out = 0;
};
std::vector<ExpectedMonth> getExpectedTotalsByMonth(SqliteDatabase& db, DayNumber date, int count);

// The balance of every transaction dated before fromDate.
double getInitialRunningTotal(SqliteDatabase& db, DayNumber fromDate);

// The colour of a balance between incoming a and outgoing b: full green from a surplus of a
// third of the income, full red from a deficit of a third of the spending, pale yellow at
// zero, shades of both in between. Blue is always 104.
ColorCode getBalanceColor(double a, double b);

} // namespace quillory
