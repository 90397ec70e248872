/*
 * Implements the export and report commands, which write one month of a budget file to a CSV file
 * or to a PDF, HTML or RTF report. Each validates its options, then calls selectMonth, which
 * points the session's totals, transactions and summaries at that month; the tables read
 * afterwards depend on that refresh. Export hands the transactions or category-summary table to a
 * CSV writer. Report turns one of several tables into ReportData, builds a document for the
 * template kind and writes it in the chosen format. Bad options give usage errors; build or write
 * errors give failures.
 */
#include "cli/report_commands.h"

#include "app/clock.h"
#include "cli/tsv.h"
#include "db/search_filter.h"
#include "reports/csv_export.h"
#include "reports/report_catalog.h"
#include "reports/report_output.h"

namespace quillory::cli {

namespace {
// Each option name is a single string, so the name declared and the name looked up cannot drift
// apart.
const QString kWhat = QStringLiteral("what");
const QString kMonth = QStringLiteral("month");
const QString kOutput = QStringLiteral("output");
const QString kTemplate = QStringLiteral("template");
const QString kFormat = QStringLiteral("format");
const QString kSearch = QStringLiteral("search");

// Selects the month of --month and loads what the window would show for it.
std::optional<QDate> selectMonth(BudgetSession& dm, const QCommandLineParser& parser) {
    // A missing or malformed --month gives nothing and leaves the session unchanged; callers turn
    // that into a usage error.
    const std::optional<QDate> month = parseMonth(parser.value(kMonth));
    if (!month)
        return std::nullopt;
    // The range runs from the month's first day to the day before the next month's first: for
    // 2024-02, 2024-02-01 through 2024-02-29.
    const DayNumber first = dateToDayNumber(*month);
    dm.totals().selectMonth(first);
    dm.transactions().refresh(first, dateToDayNumber(month->addMonths(1)) - 1);
    dm.summaries().refresh(-1);
    return month;
}
} // namespace

void ExportCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOption({kWhat, QStringLiteral("transactions or categories (the category summary)."),
                      QStringLiteral("WHAT")});
    parser.addOption({kMonth, QStringLiteral("The month."), QStringLiteral("YYYY-MM")});
    parser.addOption({{QStringLiteral("o"), kOutput},
                      QStringLiteral("The CSV file to write; an existing one is replaced."),
                      QStringLiteral("FILE")});
}

int ExportCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                             CliContext& context) {
    const QString what = parser.value(kWhat);
    // --what and -o are checked before selectMonth, so a bad command does not trigger the month
    // refresh.
    if (what != u"transactions" && what != u"categories")
        return usageError(context, QStringLiteral("--what transactions|categories is required."));
    if (parser.value(kOutput).isEmpty())
        return usageError(context, QStringLiteral("-o FILE is required."));
    const std::optional<QDate> month = selectMonth(dm, parser);
    if (!month)
        return usageError(context, QStringLiteral("--month YYYY-MM is required."));
    // The category summary export also receives the month; the transactions export only needs the
    // table refreshed for it.
    const Result written =
        what == u"transactions"
            ? exportTransactionsCsv(dm.transactions().table(), parser.value(kOutput))
            : exportCategorySummaryCsv(dm.summaries().categoriesTable(), *month,
                                       parser.value(kOutput));
    if (!written.ok)
        return failure(context, written.message);
    return ecSuccess;
}

void ReportCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOption({kTemplate,
                      QStringLiteral("transactions, summary, by-group, by-group-12m or by-color."),
                      QStringLiteral("NAME")});
    parser.addOption({kMonth, QStringLiteral("The month."), QStringLiteral("YYYY-MM")});
    parser.addOption({kFormat, QStringLiteral("pdf, html or rtf."), QStringLiteral("FORMAT")});
    parser.addOption({{QStringLiteral("o"), kOutput},
                      QStringLiteral("The file to write; an existing one is replaced."),
                      QStringLiteral("FILE")});
    parser.addOption({kSearch,
                      QStringLiteral("The transactions report: only those the search finds, as "
                                     "the search box of the Transactions tab."),
                      QStringLiteral("TEXT")});
}

int ReportCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                             CliContext& context) {
    // An unknown template is reported as a failure listing the accepted names, not as a usage
    // error.
    const std::optional<ReportKind> kind = reportKindOf(parser.value(kTemplate));
    if (!kind)
        return failure(context, QStringLiteral("Unknown report template \"%1\": use transactions, "
                                               "summary, by-group, by-group-12m or by-color.")
                                    .arg(parser.value(kTemplate)));
    const std::optional<ReportFormat> format = reportFormatOf(parser.value(kFormat));
    if (!format)
        return usageError(context, QStringLiteral("--format pdf|html|rtf is required."));
    if (parser.value(kOutput).isEmpty())
        return usageError(context, QStringLiteral("-o FILE is required."));
    // --search only filters the transactions table, so with any other template it is rejected
    // rather than silently ignored.
    if (parser.isSet(kSearch) && *kind != ReportKind::Transactions)
        return usageError(context, QStringLiteral("--search applies to the transactions report."));
    const std::optional<QDate> month = selectMonth(dm, parser);
    if (!month)
        return usageError(context, QStringLiteral("--month YYYY-MM is required."));

    ReportContext report;
    // The period is read back from totals after selectMonth, so the report shows the range totals
    // chose for the month.
    report.fromDate = dm.totals().period().fromDate;
    report.toDate = dm.totals().period().toDate;
    ReportData data;
    if (*kind == ReportKind::Transactions) {
        RecordTable& table = dm.transactions().table();
        // The filter is always set from the normalized text; the report's search line gets the
        // user's trimmed text, and only when the normalized text is not empty.
        const QString search = normalizeSearch(parser.value(kSearch));
        table.setFilter(transactionsFilter(table, search));
        if (!search.isEmpty())
            report.search = parser.value(kSearch).trimmed();
        data = transactionsReportData(table);
    } else if (*kind == ReportKind::Summary) {
        data = summaryReportData(dm.summaries().categoriesTable());
    } else {
        // By-group, by-group-12m and by-color read the summary that reportSummaryKind picks for
        // the template.
        data = summaryReportData(dm.summaries().summary(reportSummaryKind(*kind)));
    }
    ReportOptions options;
    options.title = reportDescription(*kind);
    options.printedAt = Clock::now();
    const std::optional<ReportDocument> document = buildReport(*kind, data, report, options);
    // buildReport gives nothing when the template for the kind cannot be found, which is reported
    // as a failure.
    if (!document)
        return failure(context, QStringLiteral("The report template is missing."));
    const Result written = writeReport(*document, *format, parser.value(kOutput));
    if (!written.ok)
        return failure(context, written.message);
    return ecSuccess;
}

} // namespace quillory::cli
