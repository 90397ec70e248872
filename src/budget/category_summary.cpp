/*
 * Builds the per-category summaries and the six-month category trend as SQL over the month sums,
 * reading the sums back as ten-thousandths so they stay exact until the last conversion to
 * amounts. SummaryDates::of turns the selected period into whole months, summaryParameters picks
 * the five dates for a summary kind, and categorySummary prepares that kind's query, binds the
 * dates by name and converts each row. testCategoryFilter is the row test of the categories search
 * and reads no database.
 */
#include "budget/category_summary.h"

#include "budget/money_column.h"
#include "db/month_sums.h"
#include "db/search_filter.h"
#include "db/sqlite_database.h"

#include <QLocale>
#include <cmath>

namespace quillory {

namespace {

QDate firstOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}

// The transactions of [from_date, to_date) summed by their stored category from the month
// sums; the month figures are those of the months from from_date1 on (all dates are first days).
QString sumsSql(const SqliteDatabase& db) {
    // The month columns compare the month key with the first seven characters of the bound date
    // text, while inflowYTD and outflowYTD sum every month the source yields for [from_date,
    // to_date), so one CTE serves both spans.
    return QStringLiteral(
               "WITH s AS (SELECT catid, "
               "sum(CASE WHEN month >= substr(:from_date1, 1, 7) THEN tcount ELSE 0 END) AS "
               "tcount, "
               "sum(CASE WHEN month >= substr(:from_date2, 1, 7) THEN inflow ELSE 0 END) AS "
               "inflow, "
               "sum(CASE WHEN month >= substr(:from_date3, 1, 7) THEN outflow ELSE 0 END) AS "
               "outflow, "
               "sum(inflow) AS inflowYTD, sum(outflow) AS outflowYTD FROM %1 GROUP BY catid) ")
        .arg(monthSumsSource(db, QStringLiteral(":from_date"), QStringLiteral(":to_date")));
}

// Every category with its sums (zero without transactions), then one row for the sums whose
// category is missing (none, 0, or an id no category has).
QString summarySql(const SqliteDatabase& db, SummaryKind kind) {
    QString type;
    QString missingType;
    QString group = QStringLiteral("coalesce(trim(c.groupname), '')");
    QString order;
    switch (kind) {
    case SummaryKind::Month:
        type = QStringLiteral("c.typeid");
        missingType = QStringLiteral("NULL");
        // Column 4 is the name and 1 the id; the missing row's empty name sorts before every other
        // name.
        order = QStringLiteral("4 COLLATE NOCASE, 1");
        break;
    case SummaryKind::ByColor:
        type = QStringLiteral("c.typeid");
        missingType = QStringLiteral("NULL");
        // The colour report has no groups, so every row gets the empty group and ordering starts
        // with column 5, the stored colour text.
        group = QStringLiteral("''");
        order = QStringLiteral("5, 4 COLLATE NOCASE, 1");
        break;
    case SummaryKind::ByGroupYearToDate:
    case SummaryKind::ByGroupLast12Months:
        // Category type 2 becomes the income key and every other type the expense key; the missing
        // row's key 2 sorts before both, so that row leads the group reports.
        type = QStringLiteral("CASE WHEN c.typeid = 2 THEN %1 ELSE %2 END")
                   .arg(kReportIncomeKey)
                   .arg(kReportExpenseKey);
        missingType = QString::number(kReportMissingKey);
        order = QStringLiteral("2, 3 COLLATE NOCASE, 4 COLLATE NOCASE, 1");
        break;
    }
    // The second branch always aggregates, so without HAVING it would yield one all-NULL row even
    // when every transaction has a valid category. ORDER BY applies to the whole UNION ALL.
    return sumsSql(db) +
           QStringLiteral(
               "SELECT c.catid, %1, %2, coalesce(c.name, ''), coalesce(c.backcolor, ''), "
               "coalesce(s.tcount, 0), coalesce(s.inflow, 0), coalesce(s.outflow, 0), "
               "coalesce(s.inflowYTD, 0), coalesce(s.outflowYTD, 0) "
               "FROM categories c LEFT JOIN s ON s.catid = c.catid "
               "UNION ALL "
               "SELECT 0, %3, '', '', '', sum(tcount), sum(inflow), sum(outflow), "
               "sum(inflowYTD), sum(outflowYTD) FROM s "
               "WHERE s.catid IS NULL OR NOT EXISTS "
               "(SELECT 1 FROM categories k WHERE k.catid = s.catid) HAVING count(*) > 0 "
               "ORDER BY %4")
               .arg(type, group, missingType, order);
}

void bindDate(SqliteStatement& st, const char* name, DayNumber day) {
    st.bind(st.parameterIndex(name), dateToFileText(day));
}

} // namespace

SummaryDates SummaryDates::of(DayNumber fromDate, DayNumber toDate) {
    const QDate first = firstOfMonth(dayNumberToDate(fromDate));
    // toDate is exclusive, so its last day is floor(toDate) - 1: for [15 Jan, 10 Mar) monthStart
    // and yearStart are 1 Jan and monthEnd is 1 Apr.
    const QDate lastMonth = firstOfMonth(dayNumberToDate(std::floor(toDate) - 1));
    SummaryDates dates;
    dates.monthStart = dateToDayNumber(first);
    dates.monthEnd = dateToDayNumber(lastMonth.addMonths(1));
    dates.yearStart = dateToDayNumber(QDate(first.year(), 1, 1));
    // Going back 365 days from the month start lands on day 1 or 2 of the same month a year
    // earlier; one month after that month's first day starts the window, so 1 May 2024 gives 1
    // June 2023.
    dates.windowStart =
        dateToDayNumber(firstOfMonth(dayNumberToDate(dates.monthStart - 365)).addMonths(1));
    return dates;
}

SummaryParameters summaryParameters(SummaryKind kind, const SummaryDates& dates) {
    SummaryParameters p;
    p.fromDate1 = p.fromDate2 = p.fromDate3 = dates.monthStart;
    p.toDate = dates.monthEnd;
    // Month and ByColor take the year start too, for their year-to-date columns.
    p.fromDate = kind == SummaryKind::ByGroupLast12Months ? dates.windowStart : dates.yearStart;
    return p;
}

std::vector<CategorySummaryRow> categorySummary(SqliteDatabase& db, SummaryKind kind,
                                                const SummaryDates& dates) {
    const SummaryParameters p = summaryParameters(kind, dates);
    SqliteStatement st = db.prepare(summarySql(db, kind));
    bindDate(st, ":from_date1", p.fromDate1);
    bindDate(st, ":from_date2", p.fromDate2);
    bindDate(st, ":from_date3", p.fromDate3);
    bindDate(st, ":to_date", p.toDate);
    bindDate(st, ":from_date", p.fromDate);
    const bool reportKeys =
        kind == SummaryKind::ByGroupYearToDate || kind == SummaryKind::ByGroupLast12Months;
    std::vector<CategorySummaryRow> rows;
    while (st.step()) {
        CategorySummaryRow& row = rows.emplace_back();
        row.catid = static_cast<int>(st.integer(0));
        row.ctypeid = st.isNull(1) ? 0 : static_cast<int>(st.integer(1));
        row.groupName = st.text(2);
        row.name = st.text(3);
        row.backColor = st.text(4);
        row.count = static_cast<int>(st.integer(5));
        // The year-to-date sums stay in ten-thousandths so the net is subtracted exactly before
        // the one conversion.
        const Money inYtd = moneyColumn(st, 8);
        const Money outYtd = moneyColumn(st, 9);
        row.inflow = moneyToAmount(moneyColumn(st, 6));
        row.outflow = moneyToAmount(moneyColumn(st, 7));
        row.inflowYTD = moneyToAmount(inYtd);
        row.outflowYTD = moneyToAmount(outYtd);
        const bool positive = reportKeys ? row.ctypeid == kReportMissingKey : row.ctypeid == 2;
        row.ytdNet = moneyToAmount(positive ? inYtd - outYtd : outYtd - inYtd);
    }
    return rows;
}

int monthIndexOf(DayNumber day) {
    const QDate d = dayNumberToDate(day);
    // May 2024 gives 12 x 2024 + 4 = 24292; monthIndexStart divides it back into year 2024 and
    // month 4 + 1.
    return 12 * d.year() + d.month() - 1;
}

DayNumber monthIndexStart(int monthIndex) {
    return dateToDayNumber(QDate(monthIndex / 12, monthIndex % 12 + 1, 1));
}

std::vector<double> categoryTrend(SqliteDatabase& db, int catid, int categoryType, DayNumber date) {
    constexpr int kMonths = 6;
    const int last = monthIndexOf(date);
    // The window is the date's month and the five before it; the query range ends at the start of
    // the month after last.
    const int first = last - (kMonths - 1);
    SqliteStatement st = db.prepare(
        QStringLiteral(
            "SELECT CAST(substr(month, 1, 4) AS INTEGER) * 12 + CAST(substr(month, 6, 2) AS "
            "INTEGER) - 1 AS ym, sum(inflow) - sum(outflow) FROM %1 WHERE catid = ?1 GROUP BY ym "
            "ORDER BY ym")
            .arg(monthSumsSource(db, QStringLiteral("?2"), QStringLiteral("?3"))));
    st.bind(1, catid)
        .bind(2, dateToFileText(monthIndexStart(first)))
        .bind(3, dateToFileText(monthIndexStart(last + 1)));
    std::vector<double> values(kMonths, 0.0);
    while (st.step()) {
        // Rows outside the six slots are skipped, and months without rows keep their 0.
        const int m = static_cast<int>(st.integer(0)) - first;
        if (m < 0 || m >= kMonths)
            continue;
        const double amount = moneyToAmount(moneyColumn(st, 1));
        values[static_cast<std::size_t>(m)] = categoryType == ctIncome ? amount : -amount;
    }
    return values;
}

bool testCategoryFilter(const QString& search, const QString& name, double inflow, double outflow) {
    // Only the name is lower-cased here; search must arrive trimmed and lower-cased.
    if (search.isEmpty() || name.toLower().contains(search))
        return true;
    bool isNumber = false;
    // The number is read with the current locale, so its decimal separator follows that locale.
    const double number = QLocale().toDouble(search, &isNumber);
    if (!isNumber)
        return false;
    const QString prefix = formatSearchAmount(number);
    // Each amount must begin with the search written the same way, so 12 matches 120 and 12.5;
    // zero amounts are skipped.
    return (inflow != 0 && formatSearchAmount(inflow).startsWith(prefix)) ||
           (outflow != 0 && formatSearchAmount(outflow).startsWith(prefix));
}

} // namespace quillory
