#include "budget/period_totals.h"

#include "budget/money_column.h"
#include "budget/recurrence.h"
#include "db/month_sums.h"
#include "db/sqlite_database.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillory {

namespace {

QDate firstOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}

QString day(DayNumber d) {
    return dateToFileText(d);
}

DayNumber wholeDay(DayNumber d) {
    return std::floor(d);
}

// The part of the transactions' time span that lies before day, as an estimate of the part
// of the rows: 0 when none does, 1 when all do. Two index look-ups.
double partBefore(SqliteDatabase& db, DayNumber day) {
    SqliteStatement st = db.prepare(QStringLiteral(
        "SELECT (SELECT min(tdate) FROM transactions), (SELECT max(tdate) FROM transactions)"));
    if (!st.step() || st.isNull(0) || st.isNull(1))
        return 0;
    const DayNumber first = wholeDay(fileTextToDateTime(st.text(0)).value_or(0));
    const DayNumber last = wholeDay(fileTextToDateTime(st.text(1)).value_or(0));
    return std::clamp((day - first) / (last - first + 1), 0.0, 1.0);
}

} // namespace

void PeriodTotals::updateMonth(DayNumber date) {
    const QDate first = firstOfMonth(dayNumberToDate(date));
    fromDate = dateToDayNumber(first);
    toDate = dateToDayNumber(first.addMonths(1));
}

void PeriodTotals::updateDays(DayNumber date, DayNumber dateEnd) {
    fromDate = wholeDay(date);
    toDate = wholeDay(dateEnd != 0 ? dateEnd : date) + 1;
}

DayRange PeriodTotals::monthRange() const {
    const QDate first = firstOfMonth(dayNumberToDate(fromDate));
    const QDate lastMonth = firstOfMonth(dayNumberToDate(toDate - 1));
    return {dateToDayNumber(first), dateToDayNumber(lastMonth.addMonths(1))};
}

void PeriodTotals::refreshActualTotals(SqliteDatabase& db, const CategoryLookup& findCategory) {
    totalIn = totalOut = netIncome = runningTotal = 0;
    dailyTotals.clear();
    const DayRange range = monthRange();

    // Grouped by day of month and category: a few rows per day, however many transactions.
    SqliteStatement st = db.prepare(QStringLiteral(
        "SELECT CAST(substr(tdate, 9, 2) AS INTEGER) AS day, catid, sum(inflow), sum(outflow) "
        "FROM transactions WHERE tdate >= ?1 AND tdate < ?2 GROUP BY day, catid ORDER BY day"));
    st.bind(1, day(range.from)).bind(2, day(range.to));
    // Summed in ten-thousandths, so that a day's amounts are as exact as the month's.
    struct DayMoney {
        int day;
        Money income = 0, expense = 0, refund = 0;
    };
    std::vector<DayMoney> days;
    Money in = 0;
    Money out = 0;
    while (st.step()) {
        const int day = static_cast<int>(st.integer(0));
        const Money inflow = moneyColumn(st, 2);
        const Money outflow = moneyColumn(st, 3);
        if (days.empty() || days.back().day != day)
            days.push_back(DayMoney{day});
        DayMoney& item = days.back();
        const Category* category = findCategory(static_cast<int>(st.integer(1)));
        if (category && category->categoryType == ctIncome) {
            item.income += inflow;
        } else {
            item.expense += outflow;
            item.refund += inflow;
        }
        in += inflow;
        out += outflow;
    }
    for (const DayMoney& d : days) {
        DailyTotal& item = dailyTotals.add(d.day);
        item.income = moneyToAmount(d.income);
        item.expense = moneyToAmount(d.expense);
        item.refund = moneyToAmount(d.refund);
    }
    totalIn = moneyToAmount(in);
    totalOut = moneyToAmount(out);
    netIncome = moneyToAmount(in - out);
    runningTotal = getInitialRunningTotal(db, range.to);
}

void PeriodTotals::refreshExpectedTotals(SqliteDatabase& db) {
    getExpectedTotals(db, fromDate, expectedIn, expectedOut);
}

void getExpectedTotals(SqliteDatabase& db, DayNumber date, double& expectedInResult,
                       double& expectedOutResult) {
    const ExpectedMonth month = getExpectedTotalsByMonth(db, date, 1).front();
    expectedInResult = month.in;
    expectedOutResult = month.out;
}

std::vector<ExpectedMonth> getExpectedTotalsByMonth(SqliteDatabase& db, DayNumber date, int count) {
    // A month's count depends on its end only through "t > E": stepping once up to the end of
    // the last month and sorting each occurrence into its month gives every month's figure.
    const QDate first = firstOfMonth(dayNumberToDate(date));
    const DayNumber s = dateToDayNumber(first);
    const DayNumber e = dateToDayNumber(first.addMonths(count)) - 1;
    const int firstIndex = 12 * first.year() + first.month() - 1;
    struct MonthMoney {
        Money in = 0, out = 0;
    };
    std::vector<MonthMoney> months(static_cast<std::size_t>(std::max(count, 0)));
    SqliteStatement st =
        db.prepare(QStringLiteral("SELECT tnext, tend, stype, inflow, outflow FROM schedule"));
    while (!months.empty() && st.step()) {
        const int stype = static_cast<int>(st.integer(2));
        if (stype == stRandom)
            continue;
        const auto read = [&st](int column) -> DayNumber {
            if (st.isNull(column))
                return 0;
            return wholeDay(fileTextToDateTime(st.text(column)).value_or(0));
        };
        DayNumber t = read(0);
        const DayNumber end = read(1);
        const Money inflow = moneyColumn(st, 3);
        const Money outflow = moneyColumn(st, 4);
        for (;;) {
            if (t > e || (end != 0 && t > end))
                break;
            if (t >= s) {
                const QDate d = dayNumberToDate(t);
                MonthMoney& m =
                    months[static_cast<std::size_t>(12 * d.year() + d.month() - 1 - firstIndex)];
                m.in += inflow;
                m.out += outflow;
            }
            const DayNumber n = getNextRecurringDate(t, stype);
            if (n <= t || (end != 0 && t >= end))
                break;
            t = n;
        }
    }
    std::vector<ExpectedMonth> result;
    result.reserve(months.size());
    for (const MonthMoney& m : months)
        result.push_back({moneyToAmount(m.in), moneyToAmount(m.out)});
    return result;
}

double getInitialRunningTotal(SqliteDatabase& db, DayNumber fromDate) {
    if (hasMonthSums(db)) {
        // The kept sums of the whole months before, and the days of fromDate's own month
        // before it from the date index.
        const QString monthStart = day(dateToDayNumber(firstOfMonth(dayNumberToDate(fromDate))));
        SqliteStatement st = db.prepare(QStringLiteral(
            "SELECT (SELECT sum(inflow) FROM month_sums WHERE month < substr(?1, 1, 7)), "
            "(SELECT sum(outflow) FROM month_sums WHERE month < substr(?1, 1, 7)), "
            "(SELECT sum(inflow) FROM transactions WHERE tdate >= ?1 AND tdate < ?2), "
            "(SELECT sum(outflow) FROM transactions WHERE tdate >= ?1 AND tdate < ?2)"));
        st.bind(1, monthStart).bind(2, day(fromDate));
        if (!st.step())
            return 0;
        return moneyToAmount(moneyColumn(st, 0) - moneyColumn(st, 1) + moneyColumn(st, 2) -
                             moneyColumn(st, 3));
    }
    // Two sums rather than sum(inflow - outflow): a row missing one amount still counts.
    const QString sql =
        QStringLiteral("SELECT sum(inflow), sum(outflow) FROM transactions %1 WHERE tdate < ?1");
    // Each row the date index finds costs a lookup in the table, scattered when transactions
    // were not entered in date order; for more than a small part of the table one pass over
    // it is many times faster.
    const bool fewRows = partBefore(db, fromDate) < 0.05;
    SqliteStatement st = db.prepare(sql.arg(fewRows ? QString() : QStringLiteral("NOT INDEXED")));
    st.bind(1, day(fromDate));
    if (!st.step())
        return 0;
    return moneyToAmount(moneyColumn(st, 0) - moneyColumn(st, 1));
}

ColorCode getBalanceColor(double a, double b) {
    // In ten-thousandths, so that a boundary case is not decided by a rounding error.
    double in = static_cast<double>(amountToMoney(a));
    double out = static_cast<double>(amountToMoney(b));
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
    constexpr ColorCode blue = 104;
    return static_cast<ColorCode>(red) | static_cast<ColorCode>(green) << 8 | blue << 16;
}

} // namespace quillory
