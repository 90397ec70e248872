#pragma once
// The selected period and its numbers: actual, running, daily and expected totals, and the
// balance colour the side bar paints them with.

#include "db/business_model.h"

namespace quillory {

class TSqliteDatabase;

// A half-open range of whole days: [From, To).
struct TDayRange {
    TDateTime From = 0;
    TDateTime To = 0;
};

class TBudgetTotals {
public:
    // The first day of the month of aDate up to the first day of the next month.
    void UpdateMonth(TDateTime aDate);
    // aDate up to the day after aDateEnd, or after aDate when aDateEnd is 0.
    void UpdateDays(TDateTime aDate, TDateTime aDateEnd);
    // The whole months the period touches; the totals always cover them.
    TDayRange MonthRange() const;

    // TotalIn, TotalOut, NetIncome, RunningTotal and DailyTotals of the month range.
    void RefreshActualTotals(TSqliteDatabase& db, const TCategoryLookup& findCategory);
    // ExpectedIn and ExpectedOut of the month of FromDate.
    void RefreshExpectedTotals(TSqliteDatabase& db);
    // The month result if every expected amount arrives.
    double ProjectedNetIncome() const { return NetIncome + ExpectedIn - ExpectedOut; }

    TDateTime FromDate = 0;
    TDateTime ToDate = 0; // exclusive
    double TotalIn = 0;
    double TotalOut = 0;
    double NetIncome = 0;
    double RunningTotal = 0;
    double ExpectedIn = 0;
    double ExpectedOut = 0;
    TDailyTotals DailyTotals;
};

// What the recurring transactions (held ones included, "Random" ones not) still bring in and
// take out in the month of aDate. Occurrences before the month are stepped over.
void GetExpectedTotals(TSqliteDatabase& db, TDateTime aDate, double& ExpectedInResult,
                       double& ExpectedOutResult);

// The balance of every transaction dated before fromDate.
double GetInitialRunningTotal(TSqliteDatabase& db, TDateTime fromDate);

// The colour of a balance between incoming a and outgoing b: full green from a surplus of a
// third of the income, full red from a deficit of a third of the spending, pale yellow at
// zero, shades of both in between. Blue is always 104.
TColor GetBalanceColor(double a, double b);

} // namespace quillory
