// MainWindow: record commands and the file operations of the File menu.

#include "app/clock.h"
#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/password_dialog.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/gui_prompter.h"
#include "ui/main_window/main_menu.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/ui_common.h"
#include "ui/widgets/data_grid.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QUrl>
#include <set>

namespace quillory {

namespace {
// Looks up text id in the TfmCategory section, passing the English text along with it.
QString categoryText(int id, const char* english) {
    return i18n::text(QStringLiteral("TfmCategory"), id, english);
}
// The file filter used by the restore and save-copy file dialogs.
const QString kFileFilter = QStringLiteral("Quillory Files (*.qlyf)");
} // namespace

// --- categories ---

int MainWindow::addCategory(int type) {
    // Returns -1 without any prompt when the session has no connection.
    if (!m_dm.checkConnection())
        return -1;
    // A plain name prompt stands in for the category editor.
    for (;;) {
        // Each pass builds a new dialog, so a rejected name is asked for again in an empty box.
        QInputDialog prompt(this);
        prompt.setObjectName(QStringLiteral("fmCategory"));
        prompt.setWindowTitle(categoryText(15014, "Add a new category"));
        // The '&' mnemonic marker is removed from the label text.
        prompt.setLabelText(categoryText(15002, "&Name:").remove(QLatin1Char('&')));
        prompt.setTextValue(QString());
        // Cancelling returns -1. Callers treat any id of zero or below as no category added.
        if (ui::execDialog(prompt) != QDialog::Accepted)
            return -1;
        const QString name = prompt.textValue().trimmed();
        // Empty or whitespace-only names, and names that already exist, show a message and loop
        // back to the prompt.
        if (name.isEmpty()) {
            ui::showMessage(this, categoryText(15012, "Category name should not be empty."));
            continue;
        }
        if (m_dm.checkCategoryNameExists(name)) {
            ui::showMessage(
                this,
                i18n::formatText(categoryText(15013, "Category \"%s\" already exists."), {name}));
            continue;
        }
        Category category;
        category.name = name;
        // Any type other than income is stored as expense.
        category.categoryType = type == ctIncome ? ctIncome : ctExpense;
        category.color = clWindowText;
        category.backColor = clWindow;
        category.backColorDefault = clWindow;
        // The session's return value becomes the id returned to the caller.
        return m_dm.addCategory(category, true);
    }
}

// Runs the initial category setup. Combos and the categories view are refreshed only when the
// setup returns true.
void MainWindow::categoriesSetup() {
    runGuarded([this] {
        if (!ensureBudgetFile())
            return;
        if (m_dm.categoriesInitialSetup()) {
            refreshAllCombos(nullptr, 0);
            m_period.markDirty(PeriodController::dvCategories, true);
        }
    });
}

void MainWindow::changeCurrentTransactionCategory(int catid) {
    runGuarded([this, catid] {
        m_dm.updateTransactionCategory(catid);
        // Every view is marked dirty except transactions: dvAll with the dvTransactions bit
        // cleared.
        m_period.markDirty(PeriodController::dvAll & ~PeriodController::dvTransactions, true);
    });
}

// Adds a category through the name prompt and assigns it to the current transaction. A cancelled
// or failed add stops before anything changes.
void MainWindow::addCategoryToCurrentTransaction(int type) {
    runGuarded([this, type] {
        const int id = addCategory(type == ctIncome ? ctIncome : ctExpense);
        if (id <= 0)
            return;
        // Combos are refreshed before the assignment so they can show the new category.
        refreshAllCombos(nullptr, 0);
        changeCurrentTransactionCategory(id);
    });
}

// --- transactions ---

void MainWindow::newTransaction() {
    // The dialog fills a default-constructed Transaction, and only an accepted dialog adds it.
    if (!ensureBudgetFile())
        return;
    Transaction t;
    if (TransactionDialog::editTransaction(m_dm, *this, t, this))
        addTransaction(t);
}

// Edits the transaction at the current record of the transactions table. Returns false when there
// is no current record, its tid is zero or below, its data cannot be read, or the dialog is
// cancelled.
bool MainWindow::editCurrentTransaction() {
    const RecordTable& table = m_dm.transactionsTable();
    if (table.recNo() < 0)
        return false;
    const int tid = table.value(u"tid").toInt();
    Transaction t;
    if (tid <= 0 || !m_dm.transactionData(tid, t))
        return false;
    if (!TransactionDialog::editTransaction(m_dm, *this, t, this))
        return false;
    // After saving, the view is moved to show the edited transaction.
    m_dm.updateTransactionInDb(t);
    changeViewForTransaction(t);
    return true;
}

// Makes the double-clicked row current and edits it. Rows out of range, or without a positive tid,
// return false.
bool MainWindow::editTransactionByDoubleClick(int row) {
    RecordTable& table = m_dm.transactionsTable();
    if (row < 0 || row >= table.recordCount() ||
        table.valueAt(row, table.fieldIndex(u"tid")).toInt() <= 0)
        return false;
    table.setRecNo(row);
    return editCurrentTransaction();
}

// Deletes the selected rows, or the current row when fewer than two are selected, after one
// confirmation. Returns true if at least one delete succeeded.
bool MainWindow::deleteSelectedTransactions() {
    RecordTable& table = m_dm.transactionsTable();
    const int tidField = table.fieldIndex(u"tid");
    const int dateField = table.fieldIndex(u"tdate");
    QList<int> rows = grTransactions()->selectedRows();
    const int currentTid = table.recNo() >= 0 ? table.value(tidField).toInt() : 0;
    // There is nothing to delete unless two or more rows are selected or the current record has a
    // positive tid.
    if (rows.size() < 2 && currentTid <= 0)
        return false;
    if (!ui::askYesNo(this, mainText(29089, "Delete selected transaction(s)?")))
        return false;
    if (rows.size() < 2)
        rows = {table.recNo()};
    // The tids being deleted, used to skip them while searching for the neighbour.
    std::set<int> doomed;
    for (int row : rows)
        doomed.insert(table.valueAt(row, tidField).toInt());
    // The row after the deleted ones, else the one before them.
    int neighbour = 0;
    // The first surviving tid after the last row, else before the first. Example: for tids 5, 6, 7
    // with only row 2 selected, the forward scan finds nothing and the backward scan gives 6.
    for (int row = rows.last() + 1; row < table.recordCount() && neighbour == 0; ++row)
        if (!doomed.count(table.valueAt(row, tidField).toInt()))
            neighbour = table.valueAt(row, tidField).toInt();
    for (int row = rows.first() - 1; row >= 0 && neighbour == 0; --row)
        if (!doomed.count(table.valueAt(row, tidField).toInt()))
            neighbour = table.valueAt(row, tidField).toInt();

    // lastDate ends up as the date of the last row whose delete succeeded. It picks the month
    // shown afterwards.
    DayNumber lastDate = 0;
    bool deleted = false;
    for (int row : rows) {
        const int tid = table.valueAt(row, tidField).toInt();
        // Rows without a positive tid are skipped.
        if (tid <= 0)
            continue;
        try {
            m_dm.deleteTransaction(tid);
            lastDate = table.valueAt(row, dateField).toDouble();
            deleted = true;
        } catch (const std::exception&) {
            // One row that cannot go does not stop the others.
        }
    }
    // Views are marked dirty even when no delete succeeded.
    m_period.markDirty(PeriodController::dvAll, true);
    if (neighbour > 0 && table.locate(tidField, neighbour))
        grTransactions()->followTable();
    // A lastDate of zero means nothing was deleted, and the shown month is kept.
    if (lastDate > 0)
        showMonthOf(lastDate);
    return deleted;
}

void MainWindow::changeGridBackground() {
    // The colour dialog opens on the grid's current alternate row colour.
    QColorDialog dialog(grTransactions()->alternateRowColor(), this);
    dialog.setObjectName(QStringLiteral("dlColor"));
    // Custom slot 0 holds the default colour. Slot 1 holds the current colour only when it differs
    // from the default.
    QColorDialog::setCustomColor(0, ui::kDefaultAlternateRowColor);
    if (grTransactions()->alternateRowColor() != ui::kDefaultAlternateRowColor)
        QColorDialog::setCustomColor(1, grTransactions()->alternateRowColor());
    if (ui::execDialog(dialog) == QDialog::Accepted)
        grTransactions()->setAlternateRowColor(dialog.selectedColor());
}

// --- budget files ---

bool MainWindow::ensureBudgetFile() {
    // Opens the file manager when there is no connection, then reports whether a connection exists
    // now.
    if (!m_dm.checkConnection())
        fileOpenManager();
    return m_dm.checkConnection();
}

// Lets the user choose a budget file. With nothing chosen and no current file, the window closes.
void MainWindow::fileOpenManager() {
    GuiPrompter prompter;
    BudgetFileEntry* current = m_dm.registry().currentBudgetFile();
    BudgetFileEntry* chosen = prompter.chooseBudgetFile(m_dm.registry(), current);
    if (chosen) {
        openBudgetFile(chosen);
    } else if (!m_dm.currentBudgetFile()) {
        close();
    }
}

// checkEmptyCategories runs after the file operation and its reload, as a separate guarded step.
void MainWindow::openBudgetFile(BudgetFileEntry* file) {
    runFileOperation([this, file] { m_dm.changeDatabaseTo(file); });
    runGuarded([this] { checkEmptyCategories(); });
}

// Saves the current transaction id and runs the operation under runGuarded with the wait cursor
// shown. It then restores the cursor and reloads everything through reopenData.
void MainWindow::runFileOperation(const std::function<void()>& operation) {
    m_dm.saveCurrentTransactionId();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runGuarded(operation);
    QApplication::restoreOverrideCursor();
    reopenData();
}

// Reloads in this order: session data, then the period at the calendar's selected date, then
// combos, caption and menu state. Last, every view is marked dirty with the third flag set.
void MainWindow::reopenData() {
    runGuarded([this] {
        m_dm.initData();
        m_period.reopen(dateToDayNumber(m_sideBar->mcActivityCalendar->selectedDate()));
        refreshAllCombos(nullptr, 0);
        setCaption();
        m_menu->applyFileState();
        m_period.markDirty(PeriodController::dvAll, true, true);
    });
}

// done is written inside the lambda by reference, and the message appears only on success.
void MainWindow::fileBackup() {
    if (!m_dm.checkConnection())
        return;
    bool done = false;
    runFileOperation([this, &done] {
        // The backup settings are read before the backup runs.
        m_dm.readBackupSettings(false);
        done = m_dm.doBackup(true);
    });
    if (done)
        ui::showMessage(this, mainText(29111, "The backup for your database is complete."));
}

void MainWindow::fileCompact() {
    if (!m_dm.checkConnection())
        return;
    bool done = false;
    runFileOperation([this, &done] { done = m_dm.compactDatabase(); });
    if (done)
        ui::showMessage(this, mainText(29114, "The database is compacted."));
}

// Asks for a new password and applies it to the open database.
void MainWindow::fileSetPassword() {
    if (!m_dm.checkConnection())
        return;
    QString password;
    if (!ChangePasswordDialog::password(password, this))
        return;
    bool done = false;
    runFileOperation([this, &done, &password] { done = m_dm.setDbPassword(password); });
    // Overwrites the password's characters with null characters once the operation is over.
    password.fill(QChar());
    if (done)
        ui::showMessage(this, mainText(29099, "New password has been set for current database."));
}

// Needs only a current file entry, not an open connection.
void MainWindow::fileRestore() {
    if (!m_dm.currentBudgetFile())
        return;
    m_dm.readBackupSettings(false);
    // The chooser starts at the backup location from the settings read just above. The trailing
    // "..." is removed from the title.
    const QString backup = ui::getOpenFileName(
        this, mainText(29058, "Restore from backup...").remove(QStringLiteral("...")),
        m_dm.backupSettings.location, kFileFilter);
    if (backup.isEmpty())
        return;
    bool done = false;
    runFileOperation(
        [this, &done, &backup] { done = m_dm.restoreDatabase(backup, m_dm.dbFileName()); });
    // One message is shown in either case: success or failure.
    ui::showMessage(this, done ? mainText(29116, "The database was restored from selected source. "
                                                 "Previous database is moved to the Recycle Bin.")
                               : mainText(29115, "The database was not restored."));
}

// Saves a copy of the current database. The dialog starts from the database's own file name.
void MainWindow::fileSaveCopy() {
    if (!m_dm.currentBudgetFile())
        return;
    const QString target =
        ui::getSaveFileName(this, mainText(29060, "Save Copy to...").remove(QStringLiteral("...")),
                            m_dm.dbFileName(), kFileFilter);
    if (target.isEmpty())
        return;
    bool done = false;
    runFileOperation([this, &done, &target] { done = m_dm.saveDatabaseCopyTo(target); });
    if (done)
        ui::showMessage(this, mainText(29113, "The database copy was saved."));
    else
        ui::showMessage(this, mainText(29112, "The database copy was not completed."),
                        QMessageBox::Critical);
}

// --- help ---

void MainWindow::openOnlineHelp() {
    // Opens the online help page with the desktop's default handler.
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://quillory.app/howto/#quillory")));
}

void MainWindow::showAbout() {
    // The version shown comes from the application and is HTML-escaped before it is inserted.
    QMessageBox::about(this,
                       i18n::formatText(mainText(29003, "About %s"), {QStringLiteral("Quillory")}),
                       QStringLiteral("<b>Quillory</b> %1<br>Household budget keeping.<br>"
                                      "<a href=\"https://quillory.app/\">quillory.app</a>")
                           .arg(QApplication::applicationVersion().toHtmlEscaped()));
}

} // namespace quillory
