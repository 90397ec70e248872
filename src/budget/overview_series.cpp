/*
 * Computes the Overview tab's figures from the month sums: the 12-month totals with recurring
 * expectations and a running balance, and the expenses pie with its slice names, colours and extra
 * slices. totalsOverview and expensesPie each run one grouped query and keep amounts in
 * ten-thousandths until they fill their result. piePeriodRange gives the pie its range and
 * expensesPieTitle the matching title. expensesPie shares palette state with its caller through
 * colorCounter and writes default colours into the category cache.
 */
#include "budget/overview_series.h"

#include "budget/category_summary.h"
#include "budget/money_column.h"
#include "budget/period_totals.h"
#include "db/category_cache.h"
#include "db/month_sums.h"
#include "i18n/texts.h"
#include "model/chart_palette.h"

#include <QLocale>
#include <QVariant>
#include <cmath>

namespace quillory {

namespace {

constexpr int kOverviewMonths = 12;
constexpr ColorCode kWhite = 0xFFFFFF;

// White and the window colour stand for "no colour of its own".
bool hasOwnColor(ColorCode color) {
    return color != kWhite && color != clWindow;
}

// Spending (inflow - outflow of all but income transactions, so refunds reduce it) and income
// per category or group, in one pass over the period's month sums; the largest spending first.
QString pieSql(const SqliteDatabase& db, PieGrouping grouping) {
    // The first column is the non-income net, negative when money went out, so ORDER BY 2
    // ascending puts the largest spending first with the key breaking ties; the second is the net
    // of type 2 rows.
    const QString sums = QStringLiteral("sum(CASE WHEN t.typeid = 2 THEN 0 ELSE t.inflow END) - "
                                        "sum(CASE WHEN t.typeid = 2 THEN 0 ELSE t.outflow END), "
                                        "sum(CASE WHEN t.typeid = 2 THEN t.inflow ELSE 0 END) - "
                                        "sum(CASE WHEN t.typeid = 2 THEN t.outflow ELSE 0 END) "
                                        "FROM %1 t ")
                             .arg(monthSumsSource(db, QStringLiteral("?1"), QStringLiteral("?2")));
    if (grouping == PieGrouping::Groups)
        // A missing category has no group (NULL); a category without one stores NULL or
        // blanks, which is the empty group.
        return QStringLiteral("SELECT CASE WHEN c.catid IS NULL THEN NULL ELSE "
                              "coalesce(trim(c.groupname), '') END AS grp, ") +
               sums +
               QStringLiteral("LEFT JOIN categories c ON c.catid = t.catid "
                              "GROUP BY grp ORDER BY 2, 1");
    return QStringLiteral("SELECT t.catid, ") + sums +
           QStringLiteral("GROUP BY t.catid ORDER BY 2, 1");
}

} // namespace

std::vector<OverviewMonth> totalsOverview(SqliteDatabase& db, DayNumber date) {
    const int last = monthIndexOf(date);
    // For May 2024 the window runs from June 2023 to May 2024, and the query range ends at the
    // start of June 2024.
    const int first = last - (kOverviewMonths - 1);
    const DayNumber from = monthIndexStart(first);
    SqliteStatement st = db.prepare(
        QStringLiteral(
            "SELECT CAST(substr(month, 1, 4) AS INTEGER) * 12 + CAST(substr(month, 6, 2) AS "
            "INTEGER) - 1 AS ym, sum(inflow), sum(outflow) FROM %1 GROUP BY ym")
            .arg(monthSumsSource(db, QStringLiteral("?1"), QStringLiteral("?2"))));
    st.bind(1, dateToFileText(from)).bind(2, dateToFileText(monthIndexStart(last + 1)));
    std::vector<Money> in(kOverviewMonths, 0);
    std::vector<Money> out(kOverviewMonths, 0);
    while (st.step()) {
        const int m = static_cast<int>(st.integer(0)) - first;
        // Rows are placed by month index; any outside the 12 slots are dropped and empty months
        // keep 0.
        if (m < 0 || m >= kOverviewMonths)
            continue;
        in[static_cast<std::size_t>(m)] = moneyColumn(st, 1);
        out[static_cast<std::size_t>(m)] = moneyColumn(st, 2);
    }
    const std::vector<ExpectedMonth> expected = getExpectedTotalsByMonth(db, from, kOverviewMonths);
    // The balance starts from everything before the window's first day and adds each month's net,
    // expectations included, in ten-thousandths so twelve additions gather no rounding.
    Money running = amountToMoney(getInitialRunningTotal(db, from));
    std::vector<OverviewMonth> months;
    months.reserve(kOverviewMonths);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kOverviewMonths); ++i) {
        const Money income = in[i] + amountToMoney(expected[i].in);
        const Money spending = out[i] + amountToMoney(expected[i].out);
        running += income - spending;
        months.push_back({first + static_cast<int>(i), moneyToAmount(income),
                          moneyToAmount(spending), moneyToAmount(income - spending),
                          moneyToAmount(running)});
    }
    return months;
}

void piePeriodRange(PiePeriod period, DayNumber date, DayNumber& from, DayNumber& to) {
    // A one-day period makes SummaryDates give the months around date: on 14 May 2024 the pie ends
    // at 1 June and starts 1 May, 1 January or 1 June 2023.
    const SummaryDates dates = SummaryDates::of(date, std::floor(date) + 1);
    to = dates.monthEnd;
    switch (period) {
    case PiePeriod::Month:
        from = dates.monthStart;
        break;
    case PiePeriod::YearToDate:
        from = dates.yearStart;
        break;
    case PiePeriod::Last12Months:
        from = dates.windowStart;
        break;
    }
}

ExpensesPie expensesPie(SqliteDatabase& db, DayNumber date, PiePeriod period, PieGrouping grouping,
                        bool allSlices, CategoryCache& categories, int& colorCounter) {
    ExpensesPie pie;
    piePeriodRange(period, date, pie.from, pie.to);
    SqliteStatement st = db.prepare(pieSql(db, grouping));
    st.bind(1, dateToFileText(pie.from)).bind(2, dateToFileText(pie.to));
    struct Row {
        QVariant key;
        Money spent;
    };
    std::vector<Row> rows;
    Money income = 0;
    Money spending = 0;
    while (st.step()) {
        // Every row's non-income net is subtracted from spending, so a row whose refunds outweigh
        // its spending lowers the total though it gets no slice.
        const Money expense = moneyColumn(st, 1);
        income += moneyColumn(st, 2);
        spending -= expense;
        // Only income, or refunds that outweigh the spending: no slice.
        if (expense < 0)
            rows.push_back({grouping == PieGrouping::Groups
                                ? (st.isNull(0) ? QVariant() : QVariant(st.text(0)))
                                : QVariant(static_cast<int>(st.integer(0))),
                            -expense});
    }
    pie.income = moneyToAmount(income);
    pie.spending = moneyToAmount(spending);

    // The local counter advances for each palette colour taken and is written back only after the
    // spending slices.
    int counter = colorCounter;
    const auto nextColor = [&counter] { return getColor(++counter); };
    // One slot fewer when a Net Income slice will follow.
    const int limit = income > spending ? 9 : 10;
    int added = 0;
    Money other = 0;
    // Name and colour are settled before the slot check, so a row folded into Other still advances
    // the palette and may store a default colour.
    for (const Row& row : rows) {
        PieSlice slice;
        slice.value = moneyToAmount(row.spent);
        if (grouping == PieGrouping::Groups) {
            // A null key is a row with no matching category; an empty text is a category without a
            // group.
            if (row.key.isNull())
                slice.name = tdmText(30020, "Unknown");
            else if (row.key.toString().isEmpty())
                slice.name = mainText(29124, "Unassigned");
            else
                slice.name = row.key.toString();
            slice.color = nextColor();
        } else {
            const int catid = row.key.toInt();
            const Category* category =
                catid >= 1 ? categories.categoryById(clsAll, catid) : nullptr;
            if (catid < 1) {
                slice.name = tdmText(30020, "Unknown");
                slice.color = nextColor();
            } else if (category) {
                slice.name = category->name;
                // The category's own colour wins, then its stored default; only then a new palette
                // colour, kept as the default so the category gets it again next time.
                if (hasOwnColor(category->backColor)) {
                    slice.color = category->backColor;
                } else if (hasOwnColor(category->backColorDefault)) {
                    slice.color = category->backColorDefault;
                } else {
                    slice.color = nextColor();
                    categories.setBackColorDefault(catid, slice.color);
                }
            } else {
                slice.name = mainText(29085, "Category #") + QStringLiteral(" \u00A3") +
                             QString::number(catid);
                slice.color = nextColor();
            }
        }
        // With allSlices every row gets a slice; otherwise the first limit rows, largest first,
        // and the rest are summed into Other.
        if (allSlices || added < limit) {
            pie.slices.push_back(std::move(slice));
            ++added;
        } else {
            other += row.spent;
        }
    }
    // The Other, Income and Overspent colours below come from the counter after this written-back
    // value.
    colorCounter = counter;
    if (other != 0)
        pie.slices.push_back(
            {PieSlice::Kind::Other, mainText(29104, "Other"), moneyToAmount(other), nextColor()});
    // Income 3000 against spending 2000 adds a Net Income slice of 1000 in the window colour;
    // spending 2500 against income 2000 instead gives the second pie Income 2000 and Overspent
    // 500; equal totals add neither.
    if (income > spending)
        pie.slices.push_back({PieSlice::Kind::NetIncome, mainText(29098, "Net Income"),
                              moneyToAmount(income - spending), clWindow});
    if (spending > income) {
        pie.incomeSlices.push_back(
            {PieSlice::Kind::Income, mainText(29041, "Income"), pie.income, nextColor()});
        pie.incomeSlices.push_back({PieSlice::Kind::Overspent, mainText(29141, "Overspent"),
                                    moneyToAmount(spending - income), nextColor()});
    }
    return pie;
}

QString expensesPieTitle(DayNumber date, PiePeriod period, PieGrouping grouping) {
    // The localised prefix is trimmed so exactly one space separates it from the month and year.
    QString title = mainText(29092, "Expenses for").trimmed() + QLatin1Char(' ') +
                    QLocale().toString(dayNumberToDate(date), QStringLiteral("MMMM, yyyy"));
    if (period == PiePeriod::YearToDate)
        title += QStringLiteral(", ") + mainText(29078, "Year To Date");
    else if (period == PiePeriod::Last12Months)
        title += QStringLiteral(", ") + mainText(29094, "Last 12 Months");
    title +=
        QStringLiteral(", ") + (grouping == PieGrouping::Groups ? mainText(29080, "by groups")
                                                                : mainText(29079, "by categories"));
    return title;
}

} // namespace quillory
