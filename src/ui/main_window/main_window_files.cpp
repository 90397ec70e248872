// MainWindow: the budget file commands of the File menu. Each runs on the session, then the
// window reads everything again.

#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/backup_settings_dialog.h"
#include "ui/dialogs/budget_file_manager_dialog.h"
#include "ui/dialogs/password_dialog.h"
#include "ui/gui_prompter.h"
#include "ui/main_window/main_menu.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/side_bar.h"
#include "ui/widgets/progress_dialog.h"

#include <QApplication>

namespace quillory {

namespace {
// The file filter for the restore and save-copy dialogs.
const QString kFileFilter = QStringLiteral("Quillory Files (*.qlyf)");
} // namespace

// Opens the file manager when no file is open, then reports whether one is open now.
bool MainWindow::ensureBudgetFile() {
    if (!m_dm.file().isOpen())
        fileOpenManager();
    return m_dm.file().isOpen();
}

// Chooses among three outcomes. A chosen file is opened. No choice and no current entry closes the
// window. No choice with a current entry that is not open reloads the data.
void MainWindow::fileOpenManager() {
    BudgetFileEntry* current = m_app.registry().currentBudgetFile();
    BudgetFileEntry* chosen = BudgetFileManagerDialog::chooseFile(m_app, current, this);
    if (chosen) {
        openBudgetFile(chosen);
    } else if (!m_dm.file().current()) {
        close();
    } else if (!m_dm.file().isOpen()) {
        // The open file's entry was edited: read it again where it is now.
        reopenData();
    }
}

void MainWindow::openBudgetFile(BudgetFileEntry* file) {
    // The file is opened through the application object. Empty categories are checked afterwards
    // as a separate guarded step.
    runFileOperation([this, file] { m_app.openBudgetFile(file); });
    runGuarded([this] { checkEmptyCategories(); });
}

// Saves the current transaction id, runs the operation with the wait cursor, restores the cursor
// and reloads all data.
void MainWindow::runFileOperation(const std::function<void()>& operation) {
    m_dm.transactions().saveCurrentId();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runGuarded(operation);
    QApplication::restoreOverrideCursor();
    reopenData();
}

void MainWindow::reopenData() {
    runGuarded([this] {
        // The session loads first, then the period reopens on the calendar's date, then combos,
        // caption and menu follow. Last, every view is marked dirty.
        m_dm.load();
        m_period.reopen(dateToDayNumber(m_sideBar->mcActivityCalendar->selectedDate()));
        refreshAllCombos(nullptr, 0);
        setCaption();
        m_menu->applyFileState();
        m_period.markDirty(PeriodController::dvAll, true, true);
    });
}

void MainWindow::fileBackup() {
    if (!m_dm.file().isOpen())
        return;
    m_dm.backup().readSettings(false);
    // The first backup asks where the copies go; without a saved answer none is made.
    if (!m_dm.backup().isConfigured() && !fileBackupSettings())
        return;
    bool done = false;
    ProgressDialog progress(this, mainText(29174, "Making the backup copy..."));
    runFileOperation(
        [this, &done, &progress] { done = m_dm.backup().make(true, progress.callback()); });
    // On failure a message appears only when the backup has an error text. A cancelled run shows
    // it as information, and any other failure as critical.
    if (done)
        ui::showMessage(this, mainText(29111, "The backup for your database is complete."));
    else if (!m_dm.backup().lastError().isEmpty())
        ui::showMessage(this, m_dm.backup().lastError(),
                        progress.wasCancelled() ? QMessageBox::Information : QMessageBox::Critical);
}

// Edits a copy of the backup settings and stores and writes it only when the dialog is accepted.
// Returns whether it was accepted.
bool MainWindow::fileBackupSettings() {
    m_dm.backup().readSettings(false);
    BackupSettings settings = m_dm.backup().settings();
    if (!BackupSettingsDialog::edit(settings, this))
        return false;
    m_dm.backup().setSettings(settings);
    m_dm.backup().writeSettings();
    return true;
}

void MainWindow::fileCompact() {
    if (!m_dm.file().isOpen())
        return;
    bool done = false;
    ProgressDialog progress(this, mainText(29176, "Compacting the budget file..."));
    // A failure or a stop is told by the session's prompter.
    runFileOperation(
        [this, &done, &progress] { done = m_dm.file().compact(progress.callback()).ok; });
    // Only success is reported here.
    if (done)
        ui::showMessage(this, mainText(29114, "The database is compacted."));
}

void MainWindow::fileSetPassword() {
    if (!m_dm.file().isOpen())
        return;
    QString password;
    if (!ChangePasswordDialog::password(password, this))
        return;
    bool done = false;
    runFileOperation([this, &done, &password] { done = m_dm.file().changePassword(password).ok; });
    // Overwrites the password's characters with null characters once the operation is over.
    password.fill(QChar());
    if (done)
        ui::showMessage(this, mainText(29099, "New password has been set for current database."));
}

void MainWindow::fileRestore() {
    // Needs only a current file entry, not an open file.
    if (!m_dm.file().current())
        return;
    m_dm.backup().readSettings(false);
    const QString backup = ui::getOpenFileName(
        this, mainText(29058, "Restore from backup...").remove(QStringLiteral("...")),
        m_dm.backup().settings().location, kFileFilter);
    if (backup.isEmpty())
        return;
    Result restored;
    ProgressDialog progress(this, mainText(29175, "Restoring the budget file..."));
    runFileOperation([this, &restored, &backup, &progress] {
        restored = m_dm.backup().restore(backup, m_dm.file().fileName(), progress.callback());
    });
    // A cancelled failure shows just its own message, and success shows the confirmation. Any
    // other failure is critical, with the message placed above the standard text when there is
    // one. For example, "Disk full" gives "Disk full", a blank line, then "The database was not
    // restored."
    if (progress.wasCancelled() && !restored.ok)
        ui::showMessage(this, restored.message);
    else if (restored.ok)
        ui::showMessage(this, mainText(29116, "The database was restored from selected source. "
                                              "Previous database is moved to the Recycle Bin."));
    else
        ui::showMessage(
            this,
            (restored.message.isEmpty() ? QString() : restored.message + QStringLiteral("\n\n")) +
                mainText(29115, "The database was not restored."),
            QMessageBox::Critical);
}

void MainWindow::fileSaveCopy() {
    if (!m_dm.file().current())
        return;
    const QString target =
        ui::getSaveFileName(this, mainText(29060, "Save Copy to...").remove(QStringLiteral("...")),
                            m_dm.file().fileName(), kFileFilter);
    if (target.isEmpty())
        return;
    Result saved;
    ProgressDialog progress(this, mainText(29177, "Saving a copy of the budget file..."));
    runFileOperation([this, &saved, &target, &progress] {
        saved = m_dm.backup().saveCopyTo(target, progress.callback());
    });
    // Success is checked first, and a cancel shows the plain message. Any other failure is
    // critical, with a non-empty message placed above the standard text.
    if (saved.ok)
        ui::showMessage(this, mainText(29113, "The database copy was saved."));
    else if (progress.wasCancelled())
        ui::showMessage(this, saved.message);
    else
        ui::showMessage(
            this,
            (saved.message.isEmpty() ? QString() : saved.message + QStringLiteral("\n\n")) +
                mainText(29112, "The database copy was not completed."),
            QMessageBox::Critical);
}

} // namespace quillory
