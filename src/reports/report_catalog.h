#pragma once
// The printed reports of the product: which template each uses, the rows it prints and the
// variables its templates ask for by name.

#include "budget/category_summary.h"
#include "reports/report_data.h"
#include "reports/report_layout.h"

#include <optional>

namespace quillory {

class RecordTable;

enum class ReportKind {
    Transactions,        // the transactions as a grid shows them
    Summary,             // the month summary as the Categories tab shows it
    ByGroupYearToDate,   // by type and group, with the year to date
    ByGroupLast12Months, // by type and group, with the last 12 months
    ByColor,             // by category colour, with swatches
};

// The name of each report in quillory-cli and in its screenshots: transactions, summary,
// by-group, by-group-12m, by-color.
QString reportKindName(ReportKind kind);
std::optional<ReportKind> reportKindOf(const QString& name);
// The template resource: REP_TRANSACTIONS, REP_CATEGORIES_SIMPLE, REP_CATEGORIES,
// REP_CATEGORIES_12MONTHS, REP_CATEGORIES_GROUP. (REP_CATEGORIES_LITE is shipped but unused.)
QString reportTemplateName(ReportKind kind);
// The report's description, translated ("Transactions", "Monthly Summary", ...).
QString reportDescription(ReportKind kind);
// The summary a category report prints (Summary: the month summary).
SummaryKind reportSummaryKind(ReportKind kind);

// The rows of a transactions grid as shown: tdate, name, notes, inflow, outflow.
ReportData transactionsReportData(const RecordTable& table);
// The rows of a category summary as shown (the Categories tab's table).
ReportData summaryReportData(const RecordTable& table);
// The rows of a category summary; ytdDiff is inflowYTD - outflowYTD.
ReportData summaryReportData(const std::vector<CategorySummaryRow>& rows);

// What the variables of a report are made from.
struct ReportContext {
    QString caption;        // set by the transaction list window: replaces the period
    DayNumber fromDate = 0; // the selected period [fromDate, toDate)
    DayNumber toDate = 0;
    QString search; // the Transactions search box, when it holds a search
};

// The variables of the templates (period, period1, ctypeidname, PageN, ...), translated.
ReportVariables reportVariables(const ReportContext& context, const ReportData& data);

// Everything at once: the template of kind laid out over data; nothing when the template is
// missing.
std::optional<ReportDocument> buildReport(ReportKind kind, const ReportData& data,
                                          const ReportContext& context,
                                          const ReportOptions& options);

} // namespace quillory
