// MainWindow: Tools > "Export to CSV...", the export of what the current tab shows.

#include "i18n/texts.h"
#include "reports/csv_export.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/side_bar.h"

#include <QDir>
#include <QFileInfo>
#include <QTabWidget>

namespace quillory {

// Exports what the current tab shows. The Categories tab writes the category summary at the
// calendar's date, and any other tab writes the transactions table. Requires an open file with a
// current entry.
void MainWindow::exportToCsv() {
    if (!m_dm.file().isOpen() || !m_dm.file().current())
        return;
    const bool categories = m_mainTabs->currentIndex() == tabCategories;
    const QDate date = m_sideBar->mcActivityCalendar->selectedDate();
    // The save dialog starts in the budget file's folder, with a name built from the file alias,
    // the tab choice and the date.
    const QString folder = QFileInfo(m_dm.file().fileName()).absolutePath();
    const QString proposed = proposedCsvFileName(m_dm.file().current()->alias, categories, date) +
                             QStringLiteral(".csv");
    QString fileName = ui::getSaveFileName(
        this, mainText(29030, "Export to CSV...").remove(QStringLiteral("...")),
        QDir(folder).filePath(proposed), mainText(29128, "CSV Files") + QStringLiteral(" (*.csv)"));
    if (fileName.isEmpty())
        return;
    // A name without an extension gets ".csv", so "budget" becomes "budget.csv", while
    // "budget.txt" is kept as typed.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".csv");
    const Result written =
        categories ? exportCategorySummaryCsv(m_dm.summaries().categoriesTable(), date, fileName)
                   : exportTransactionsCsv(m_dm.transactions().table(), fileName);
    // Only failures are reported.
    if (!written.ok)
        ui::showMessage(this, written.message, QMessageBox::Critical);
}

} // namespace quillory
