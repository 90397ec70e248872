#pragma once
// The series the Overview tab draws, computed here so the CLI and tests see the chart's figures:
// the 12-month totals overview and the expenses pie with its palette colours.

#include "model/transaction.h"

#include <QString>
#include <vector>

namespace quillory {

class CategoryCache;
class SqliteDatabase;

// One month of the totals overview: actual sums plus what recurring transactions still expect.
struct OverviewMonth {
    int monthIndex = 0; // 12 x year + month - 1
    double income = 0;
    double expenses = 0;
    double net = 0;     // income - expenses
    double running = 0; // the balance at the end of the month
};

// The 12 months that end with the month of date, oldest first.
std::vector<OverviewMonth> totalsOverview(SqliteDatabase& db, DayNumber date);

enum class PiePeriod { Month, YearToDate, Last12Months };
enum class PieGrouping { Categories, Groups };

struct PieSlice {
    enum class Kind { Spending, Other, NetIncome, Income, Overspent };
    Kind kind = Kind::Spending;
    QString name;
    double value = 0;
    ColorCode color = 0;
};

struct ExpensesPie {
    DayNumber from = 0; // first day of the period
    DayNumber to = 0;   // first day after it
    double income = 0;
    double spending = 0;
    // The main pie: spending slices (largest first), then "Other" and "Net Income" when due.
    std::vector<PieSlice> slices;
    // The second pie when spending exceeds income: "Income" and "Overspent"; else empty.
    std::vector<PieSlice> incomeSlices;
};

// The period of the pie around date: [from, first day after date's month).
void piePeriodRange(PiePeriod period, DayNumber date, DayNumber& from, DayNumber& to);

// The pie of where the money went. colorCounter is the last palette index handed out; it
// advances by the slices that took a palette colour. A category without a colour of its own
// keeps the palette colour it got as its default back colour in categories.
ExpensesPie expensesPie(SqliteDatabase& db, DayNumber date, PiePeriod period, PieGrouping grouping,
                        bool allSlices, CategoryCache& categories, int& colorCounter);

// "Expenses for May, 2024, Year To Date, by categories".
QString expensesPieTitle(DayNumber date, PiePeriod period, PieGrouping grouping);

} // namespace quillory
