#include "budget/totals.h"

#include "budget/schedule_calendar.h"
#include "db/sqlite_db.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillory {

namespace {

QDate FirstOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}

QString Day(TDateTime d) {
    return DateToFileText(d);
}

// A money column or its sum: exact ten-thousandths while the column holds integers, as this
// program writes it; a value another tool stored as a real is rounded to them.
TMoney MoneyColumn(const TSqliteStatement& st, int column) {
    const TMoney whole = st.Int(column);
    const double real = st.Real(column);
    return static_cast<double>(whole) == real ? whole : std::llround(real);
}

TDateTime WholeDay(TDateTime d) {
    return std::floor(d);
}

// The part of the transactions' time span that lies before day, as an estimate of the part
// of the rows: 0 when none does, 1 when all do. Two index look-ups.
double PartBefore(TSqliteDatabase& db, TDateTime day) {
    TSqliteStatement st = db.Prepare(QStringLiteral(
        "SELECT (SELECT min(tdate) FROM transactions), (SELECT max(tdate) FROM transactions)"));
    if (!st.Step() || st.IsNull(0) || st.IsNull(1))
        return 0;
    const TDateTime first = WholeDay(FileTextToDateTime(st.Text(0)).value_or(0));
    const TDateTime last = WholeDay(FileTextToDateTime(st.Text(1)).value_or(0));
    return std::clamp((day - first) / (last - first + 1), 0.0, 1.0);
}

} // namespace

void TBudgetTotals::UpdateMonth(TDateTime aDate) {
    const QDate first = FirstOfMonth(DayNumberToDate(aDate));
    FromDate = DateToDayNumber(first);
    ToDate = DateToDayNumber(first.addMonths(1));
}

void TBudgetTotals::UpdateDays(TDateTime aDate, TDateTime aDateEnd) {
    FromDate = WholeDay(aDate);
    ToDate = WholeDay(aDateEnd != 0 ? aDateEnd : aDate) + 1;
}

TDayRange TBudgetTotals::MonthRange() const {
    const QDate first = FirstOfMonth(DayNumberToDate(FromDate));
    const QDate lastMonth = FirstOfMonth(DayNumberToDate(ToDate - 1));
    return {DateToDayNumber(first), DateToDayNumber(lastMonth.addMonths(1))};
}

void TBudgetTotals::RefreshActualTotals(TSqliteDatabase& db, const TCategoryLookup& findCategory) {
    TotalIn = TotalOut = NetIncome = RunningTotal = 0;
    DailyTotals.Clear();
    const TDayRange range = MonthRange();

    // Grouped by day of month and category: a few rows per day, however many transactions.
    TSqliteStatement st = db.Prepare(QStringLiteral(
        "SELECT CAST(substr(tdate, 9, 2) AS INTEGER) AS day, catid, sum(inflow), sum(outflow) "
        "FROM transactions WHERE tdate >= ?1 AND tdate < ?2 GROUP BY day, catid ORDER BY day"));
    st.Bind(1, Day(range.From)).Bind(2, Day(range.To));
    // Summed in ten-thousandths, so that a day's amounts are as exact as the month's.
    struct TDayMoney {
        int Day;
        TMoney Income = 0, Expense = 0, Refund = 0;
    };
    std::vector<TDayMoney> days;
    TMoney in = 0;
    TMoney out = 0;
    while (st.Step()) {
        const int day = static_cast<int>(st.Int(0));
        const TMoney inflow = MoneyColumn(st, 2);
        const TMoney outflow = MoneyColumn(st, 3);
        if (days.empty() || days.back().Day != day)
            days.push_back(TDayMoney{day});
        TDayMoney& item = days.back();
        const TCategory* category = findCategory(static_cast<int>(st.Int(1)));
        if (category && category->CategoryType == ctIncome) {
            item.Income += inflow;
        } else {
            item.Expense += outflow;
            item.Refund += inflow;
        }
        in += inflow;
        out += outflow;
    }
    for (const TDayMoney& d : days) {
        TDailyTotal& item = DailyTotals.Add(d.Day);
        item.INCOME = MoneyToAmount(d.Income);
        item.EXPENSE = MoneyToAmount(d.Expense);
        item.REFUND = MoneyToAmount(d.Refund);
    }
    TotalIn = MoneyToAmount(in);
    TotalOut = MoneyToAmount(out);
    NetIncome = MoneyToAmount(in - out);
    RunningTotal = GetInitialRunningTotal(db, range.To);
}

void TBudgetTotals::RefreshExpectedTotals(TSqliteDatabase& db) {
    GetExpectedTotals(db, FromDate, ExpectedIn, ExpectedOut);
}

void GetExpectedTotals(TSqliteDatabase& db, TDateTime aDate, double& ExpectedInResult,
                       double& ExpectedOutResult) {
    const QDate first = FirstOfMonth(DayNumberToDate(aDate));
    const TDateTime S = DateToDayNumber(first);
    const TDateTime E = DateToDayNumber(first.addMonths(1)) - 1;
    TMoney in = 0;
    TMoney out = 0;
    TSqliteStatement st =
        db.Prepare(QStringLiteral("SELECT tnext, tend, stype, inflow, outflow FROM schedule"));
    while (st.Step()) {
        const int stype = static_cast<int>(st.Int(2));
        if (stype == stRandom)
            continue;
        const auto read = [&st](int column) -> TDateTime {
            if (st.IsNull(column))
                return 0;
            return WholeDay(FileTextToDateTime(st.Text(column)).value_or(0));
        };
        TDateTime t = read(0);
        const TDateTime end = read(1);
        const TMoney inflow = MoneyColumn(st, 3);
        const TMoney outflow = MoneyColumn(st, 4);
        for (;;) {
            if (t > E || (end != 0 && t > end))
                break;
            if (t >= S) {
                in += inflow;
                out += outflow;
            }
            const TDateTime n = GetNextScheduleDate(t, stype);
            if (n <= t || (end != 0 && t >= end))
                break;
            t = n;
        }
    }
    ExpectedInResult = MoneyToAmount(in);
    ExpectedOutResult = MoneyToAmount(out);
}

double GetInitialRunningTotal(TSqliteDatabase& db, TDateTime fromDate) {
    // Two sums rather than sum(inflow - outflow): a row missing one amount still counts.
    const QString sql =
        QStringLiteral("SELECT sum(inflow), sum(outflow) FROM transactions %1 WHERE tdate < ?1");
    // Each row the date index finds costs a lookup in the table, scattered when transactions
    // were not entered in date order; for more than a small part of the table one pass over
    // it is many times faster.
    const bool fewRows = PartBefore(db, fromDate) < 0.05;
    TSqliteStatement st = db.Prepare(sql.arg(fewRows ? QString() : QStringLiteral("NOT INDEXED")));
    st.Bind(1, Day(fromDate));
    if (!st.Step())
        return 0;
    return MoneyToAmount(MoneyColumn(st, 0) - MoneyColumn(st, 1));
}

TColor GetBalanceColor(double a, double b) {
    // In ten-thousandths, so that a boundary case is not decided by a rounding error.
    double in = static_cast<double>(AmountToMoney(a));
    double out = static_cast<double>(AmountToMoney(b));
    if (in < 0) {
        out -= in;
        in = 0;
    }
    if (out < 0) {
        in -= out;
        out = 0;
    }
    int red = 255;
    int green = 255;
    if (in > out) {
        const double surplus = in - out;
        red = 3 * surplus > in ? 102 : 255 - static_cast<int>(std::trunc(459 * surplus / in));
    } else if (out > in) {
        const double deficit = out - in;
        green = 3 * deficit > out ? 102 : 255 - static_cast<int>(std::trunc(459 * deficit / out));
    }
    constexpr TColor blue = 104;
    return static_cast<TColor>(red) | static_cast<TColor>(green) << 8 | blue << 16;
}

} // namespace quillory
