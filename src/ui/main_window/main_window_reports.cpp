// MainWindow: the printed reports of the Transactions and Categories tabs, shown in the preview.

#include "app/clock.h"
#include "reports/report_catalog.h"
#include "session/budget_session.h"
#include "ui/main_window/categories_tab.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/reports/report_preview.h"
#include "ui/widgets/progress_dialog.h"

#include <QAction>
#include <QLineEdit>

namespace quillory {

// Several actions share one report kind. The init-capture copies kind, because structured bindings
// cannot be captured directly before C++20.
void MainWindow::connectReports() {
    connect(m_transactions->acPrint, &QAction::triggered, this,
            [this] { printReport(ReportKind::Transactions); });
    const CategoriesTab& tab = *m_categoriesTab;
    const std::pair<QAction*, ReportKind> actions[] = {
        {tab.acPrint, ReportKind::Summary},
        {tab.acPrintSummary, ReportKind::Summary},
        {tab.acSummary, ReportKind::Summary},
        {tab.acPrintGroupYtd, ReportKind::ByGroupYearToDate},
        {tab.acSummaryByGroup, ReportKind::ByGroupYearToDate},
        {tab.acPrintGroup12Months, ReportKind::ByGroupLast12Months},
        {tab.acPrintColor, ReportKind::ByColor},
        {tab.acSummaryByColor, ReportKind::ByColor},
    };
    for (const auto& [action, kind] : actions)
        connect(action, &QAction::triggered, this, [this, kind = kind] { printReport(kind); });
}

// Rows and context are gathered now, from the current period and tables. The preview's lambda owns
// moved copies and rebuilds the document for each page size it asks for. A failed build yields an
// empty ReportDocument.
void MainWindow::printReport(ReportKind kind) {
    if (!m_dm.file().isOpen())
        return;
    ReportContext context;
    context.fromDate = m_dm.totals().period().fromDate;
    context.toDate = m_dm.totals().period().toDate;
    ReportData rows;
    if (kind == ReportKind::Transactions) {
        rows = transactionsReportData(m_dm.transactions().table());
        // The search line goes into the report only when a filter is active; it uses the trimmed
        // box text rather than the normalized filter.
        if (!m_search.isEmpty())
            context.search = m_transactions->edSearchTransactions->text().trimmed();
    } else if (kind == ReportKind::Summary) {
        rows = summaryReportData(m_dm.summaries().categoriesTable());
    } else {
        rows = summaryReportData(m_dm.summaries().summary(reportSummaryKind(kind)));
    }
    ReportPreview::showReport(
        [this, kind, rows = std::move(rows), context](QSizeF pageSize) {
            ProgressDialog progress(this, mainText(29178, "Preparing the report..."));
            ReportOptions options;
            options.title = reportDescription(kind);
            options.pageSize = pageSize;
            options.printedAt = Clock::now();
            options.progress = progress.callback();
            return buildReport(kind, rows, context, options).value_or(ReportDocument{});
        },
        this);
}

} // namespace quillory
