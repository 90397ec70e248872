// MainWindow: statement import from the Tools menu, dropped files and the command line, and
// undoing the last import.

#include "i18n/texts.h"
#include "import/statement_reader.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/main_window/main_menu.h"
#include "ui/main_window/main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace quillory {

namespace {
// The local files among dropped URLs.
QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            files.append(url.toLocalFile());
    }
    return files;
}
} // namespace

void MainWindow::importStatement(const QString& fileName) {
    runGuarded([this, &fileName] {
        if (!ensureBudgetFile())
            return;
        const ImportOutcome outcome = ImportDialog::showForImport(m_dm, *this, this, fileName);
        // Patterns may have been learnt and categories added even when nothing was stored.
        refreshAllCombos(nullptr, 0);
        m_menu->applyFileState();
        if (outcome.lastId > 0)
            showAddedTransaction(outcome.lastId);
        else
            m_period.markDirty(PeriodController::dvAll, true);
    });
}

void MainWindow::importFiles(const QStringList& fileNames) {
    if (m_firstTime) {
        m_pendingImports += fileNames;
        return;
    }
    for (const QString& fileName : fileNames) {
        // A running instance receives the whole command line of the later start.
        if (QFileInfo(fileName).isFile())
            importStatement(QFileInfo(fileName).absoluteFilePath());
    }
}

void MainWindow::undoImport() {
    runGuarded([this] {
        int removed = 0;
        const Result undone = m_dm.imports().undoLastImport(removed);
        if (!undone.ok) {
            ui::showMessage(this, undone.message, QMessageBox::Critical);
            return;
        }
        m_menu->applyFileState();
        if (m_dm.imports().canUndo())
            return; // the user kept it
        ui::showMessage(this, i18n::formatText(mainText(29151, "The import was undone: %d "
                                                               "transactions were removed."),
                                               {QString::number(removed)}));
        m_period.markDirty(PeriodController::dvAll, true);
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    importFiles(files);
}

} // namespace quillory
