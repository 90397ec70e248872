/*
 * Implements the overview and spending commands. Both take no positional arguments, require
 * --month, ask dm.overview() for the chart data ending with that month, and print one
 * tab-separated record per month or per slice. monthOption is shared so both commands describe
 * --month the same way.
 */
#include "cli/overview_commands.h"

#include "cli/tsv.h"

namespace quillory::cli {

namespace {

const QString kMonth = QStringLiteral("month");
const QString kPeriod = QStringLiteral("period");
const QString kBy = QStringLiteral("by");
const QString kAll = QStringLiteral("all");

// The month is given as YYYY-MM and names the last month of the chart.
QCommandLineOption monthOption() {
    return {kMonth, QStringLiteral("The month the charts end with."), QStringLiteral("YYYY-MM")};
}

// Turns a slice kind into the word printed in the record's first field. An unknown kind gives an
// empty word.
QString kindWord(PieSlice::Kind kind) {
    switch (kind) {
    case PieSlice::Kind::Spending:
        return QStringLiteral("spending");
    case PieSlice::Kind::Other:
        return QStringLiteral("other");
    case PieSlice::Kind::NetIncome:
        return QStringLiteral("net_income");
    case PieSlice::Kind::Income:
        return QStringLiteral("income");
    case PieSlice::Kind::Overspent:
        return QStringLiteral("overspent");
    }
    return {};
}

} // namespace

void OverviewCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOption(monthOption());
}

int OverviewCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                               CliContext& context) {
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            context,
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    // A missing --month and one that does not parse both end in the same usage error.
    const std::optional<QDate> month =
        parser.isSet(kMonth) ? parseMonth(parser.value(kMonth)) : std::nullopt;
    if (!month)
        return usageError(context, QStringLiteral("--month YYYY-MM is required."));
    // The month is printed from monthIndex divided into year and month. For example, 24293 gives
    // 24293 / 12 = 2024 and 24293 % 12 + 1 = 6, printed as "2024-06" with the month padded to two
    // digits.
    for (const OverviewMonth& m : dm.overview().totals(dateToDayNumber(*month)))
        writeRecord(context.out, {QStringLiteral("%1-%2")
                                      .arg(m.monthIndex / 12)
                                      .arg(m.monthIndex % 12 + 1, 2, 10, QLatin1Char('0')),
                                  formatAmount(m.income), formatAmount(m.expenses),
                                  formatAmount(m.net), formatAmount(m.running)});
    context.out.flush();
    return ecSuccess;
}

void SpendingCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOptions({
        monthOption(),
        {kPeriod,
         QStringLiteral("month (the default), ytd (the year to date) or 12m (the last 12 "
                        "months)."),
         QStringLiteral("PERIOD")},
        {kBy, QStringLiteral("category (the default) or group."), QStringLiteral("GROUPING")},
        {kAll, QStringLiteral("Every slice, instead of the largest and \"Other\".")},
    });
}

int SpendingCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                               CliContext& context) {
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            context,
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    const std::optional<QDate> month =
        parser.isSet(kMonth) ? parseMonth(parser.value(kMonth)) : std::nullopt;
    if (!month)
        return usageError(context, QStringLiteral("--month YYYY-MM is required."));
    const QString periodText =
        parser.isSet(kPeriod) ? parser.value(kPeriod) : QStringLiteral("month");
    // An absent --period means "month". Any word other than month, ytd or 12m is a usage error.
    PiePeriod period = PiePeriod::Month;
    if (periodText == u"ytd")
        period = PiePeriod::YearToDate;
    else if (periodText == u"12m")
        period = PiePeriod::Last12Months;
    else if (periodText != u"month")
        return usageError(context, QStringLiteral("--period is month, ytd or 12m."));
    const QString byText = parser.isSet(kBy) ? parser.value(kBy) : QStringLiteral("category");
    // The grouping is checked before the pie is built, so a bad --by never reaches the overview.
    if (byText != u"category" && byText != u"group")
        return usageError(context, QStringLiteral("--by is category or group."));
    // --all is passed through as a flag that asks for every slice instead of the largest ones plus
    // "Other".
    const ExpensesPie pie = dm.overview().expenses(
        dateToDayNumber(*month), period,
        byText == u"group" ? PieGrouping::Groups : PieGrouping::Categories, parser.isSet(kAll));
    // The spending slices are printed first, then the income slices, all in one stream with the
    // same three fields.
    for (const auto* slices : {&pie.slices, &pie.incomeSlices})
        for (const PieSlice& s : *slices)
            writeRecord(context.out, {kindWord(s.kind), s.name, formatAmount(s.value)});
    context.out.flush();
    return ecSuccess;
}

} // namespace quillory::cli
