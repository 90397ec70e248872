// TfmMain: record commands and the file operations of the File menu.

#include "app/clock.h"
#include "db/data_module.h"
#include "i18n/texts.h"
#include "ui/data_grid.h"
#include "ui/db_password.h"
#include "ui/dialog_hooks.h"
#include "ui/gui_prompter.h"
#include "ui/main.h"
#include "ui/side_bar.h"
#include "ui/transaction.h"
#include "ui/transactions_tab.h"
#include "ui/ui_common.h"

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
// Looks up a text by id in the TfmCategory section, with the given English text as the default.
QString CategoryText(int id, const char* english) {
    return i18n::Text(QStringLiteral("TfmCategory"), id, english);
}
// File dialog filter shared by the restore and save-copy commands.
const QString kFileFilter = QStringLiteral("Quillory Files (*.qlyf)");
} // namespace

// --- categories ---

int TfmMain::AddCategory(int aType) {
    // Returns -1 when no budget file is open or the prompt is cancelled; the shown callers treat
    // any id of 0 or less as nothing added.
    if (!FDm.CheckConnection())
        return -1;
    // A plain name prompt stands in for the category editor.
    for (;;) {
        QInputDialog prompt(this);
        prompt.setObjectName(QStringLiteral("fmCategory"));
        prompt.setWindowTitle(CategoryText(15014, "Add a new category"));
        // The ampersand accelerator marker is stripped from the label, giving "Name:".
        prompt.setLabelText(CategoryText(15002, "&Name:").remove(QLatin1Char('&')));
        prompt.setTextValue(QString());
        if (ui::ExecDialog(prompt) != QDialog::Accepted)
            return -1;
        const QString name = prompt.textValue().trimmed();
        if (name.isEmpty()) {
            ui::ShowMessage(this, CategoryText(15012, "Category name should not be empty."));
            continue;
        }
        if (FDm.CheckCategoryNameExists(name)) {
            ui::ShowMessage(
                this,
                i18n::FormatText(CategoryText(15013, "Category \"%s\" already exists."), {name}));
            continue;
        }
        TCategory category;
        category.Name = name;
        // Any type other than ctIncome becomes an expense category.
        category.CategoryType = aType == ctIncome ? ctIncome : ctExpense;
        category.Color = clWindowText;
        category.BackColor = clWindow;
        category.BackColorDefault = clWindow;
        // The value FDm.AddCategory returns is passed back; the change-category menu uses it as
        // the new category's id.
        return FDm.AddCategory(category, true);
    }
}

void TfmMain::CategoriesSetup() {
    RunGuarded([this] {
        if (!EnsureBudgetFile())
            return;
        // Combos and the category view are refreshed only when the setup reports a change.
        if (FDm.CategoriesInitialSetup()) {
            RefreshAllCombos(nullptr, 0);
            MarkDirty(dvCategories, true);
        }
    });
}

void TfmMain::ChangeCurrentTransactionCategory(int catid) {
    RunGuarded([this, catid] {
        FDm.UpdateTransactionCategory(catid);
        // Marks every view but the transaction list (63 & ~1 = 62) and refreshes at once.
        MarkDirty(dvAll & ~dvTransactions, true);
    });
}

// --- transactions ---

void TfmMain::NewTransaction() {
    if (!EnsureBudgetFile())
        return;
    TTransaction t;
    // The transaction is added only when the editor is accepted; a cancelled editor leaves the
    // data untouched.
    if (TfmTransaction::EditTransaction(FDm, *this, t, this))
        AddTransaction(t);
}

bool TfmMain::EditCurrentTransaction() {
    const TMemTable& table = FDm.tmTransactions();
    // A negative RecNo means the table has no current row.
    if (table.RecNo() < 0)
        return false;
    const int tid = table.Value(u"tid").toInt();
    TTransaction t;
    // Rows with a tid of 0 or less have no stored transaction to edit.
    if (tid <= 0 || !FDm.GetTransactionData(tid, t))
        return false;
    if (!TfmTransaction::EditTransaction(FDm, *this, t, this))
        return false;
    // The edit is stored first, then the view changes to follow the edited transaction.
    FDm.UpdateTransactionInDB(t);
    ChangeViewForTransaction(t);
    return true;
}

bool TfmMain::EditTransactionByDoubleClick(int row) {
    TMemTable& table = FDm.tmTransactions();
    // Row and tid are checked before the current row moves, so an invalid double click leaves the
    // selection where it was.
    if (row < 0 || row >= table.RecordCount() ||
        table.ValueAt(row, table.FieldIndex(u"tid")).toInt() <= 0)
        return false;
    table.SetRecNo(row);
    return EditCurrentTransaction();
}

bool TfmMain::DeleteSelectedTransactions() {
    TMemTable& table = FDm.tmTransactions();
    const int tidField = table.FieldIndex(u"tid");
    const int dateField = table.FieldIndex(u"tdate");
    QList<int> rows = grTransactions()->SelectedRows();
    const int currentTid = table.RecNo() >= 0 ? table.Value(tidField).toInt() : 0;
    // Deletion needs either two or more selected rows or a current row with a valid tid.
    if (rows.size() < 2 && currentTid <= 0)
        return false;
    if (!ui::AskYesNo(this, MainText(29089, "Delete selected transaction(s)?")))
        return false;
    // With fewer than two rows selected, only the current row is deleted, whichever single row is
    // selected.
    if (rows.size() < 2)
        rows = {table.RecNo()};
    // Tids to delete, so the neighbour search can skip every one of them.
    std::set<int> doomed;
    for (int row : rows)
        doomed.insert(table.ValueAt(row, tidField).toInt());
    // The row after the deleted ones, else the one before them.
    int neighbour = 0;
    // Each search stops once a neighbour is found. For example, rows [3, 4] of six records try row
    // 5 first; if row 5 holds a doomed tid, the search falls back to rows 2, 1, 0.
    for (int row = rows.last() + 1; row < table.RecordCount() && neighbour == 0; ++row)
        if (!doomed.count(table.ValueAt(row, tidField).toInt()))
            neighbour = table.ValueAt(row, tidField).toInt();
    for (int row = rows.first() - 1; row >= 0 && neighbour == 0; --row)
        if (!doomed.count(table.ValueAt(row, tidField).toInt()))
            neighbour = table.ValueAt(row, tidField).toInt();

    TDateTime lastDate = 0;
    bool deleted = false;
    for (int row : rows) {
        const int tid = table.ValueAt(row, tidField).toInt();
        // Rows with no stored transaction are skipped and do not count as deleted.
        if (tid <= 0)
            continue;
        try {
            FDm.DeleteTransaction(tid);
            // lastDate ends as the date of the last row deleted, in selection order.
            lastDate = table.ValueAt(row, dateField).toDouble();
            deleted = true;
        } catch (const std::exception&) {
            // One row that cannot go does not stop the others.
        }
    }
    // Every view is marked even when no row could be deleted.
    MarkDirty(dvAll, true);
    // The grid follows the table to the neighbour only when that tid is still found after the
    // refresh.
    if (neighbour > 0 && table.Locate(tidField, neighbour))
        grTransactions()->FollowTable();
    if (lastDate > 0)
        ShowMonthOf(lastDate);
    return deleted;
}

void TfmMain::ChangeGridBackground() {
    QColorDialog dialog(grTransactions()->AlternateRowColor(), this);
    dialog.setObjectName(QStringLiteral("dlColor"));
    // Custom slot 0 always holds the default colour; slot 1 holds the current one only when it
    // differs.
    QColorDialog::setCustomColor(0, ui::kDefaultAlternateRowColor);
    if (grTransactions()->AlternateRowColor() != ui::kDefaultAlternateRowColor)
        QColorDialog::setCustomColor(1, grTransactions()->AlternateRowColor());
    if (ui::ExecDialog(dialog) == QDialog::Accepted)
        grTransactions()->SetAlternateRowColor(dialog.selectedColor());
}

// --- budget files ---

bool TfmMain::EnsureBudgetFile() {
    // Offers the manager only when no file is open; the result is the connection state afterwards.
    if (!FDm.CheckConnection())
        FileOpenManager();
    return FDm.CheckConnection();
}

void TfmMain::FileOpenManager() {
    TGuiPrompter prompter;
    TBudgetFile* current = FDm.Registry().CurrentBudgetFile();
    TBudgetFile* chosen = prompter.ChooseBudgetFile(FDm.Registry(), current);
    if (chosen) {
        OpenBudgetFile(chosen);
    } else if (!FDm.CurrentBudgetFile()) {
        close();
    }
}

void TfmMain::OpenBudgetFile(TBudgetFile* file) {
    // The file switch runs as a file operation, with its reload, before empty categories are
    // checked.
    RunFileOperation([this, file] { FDm.ChangeDatabaseTo(file); });
    RunGuarded([this] { CheckEmptyCategories(); });
}

void TfmMain::RunFileOperation(const std::function<void()>& operation) {
    // Order matters here: the current transaction id is saved before the operation, and ReopenData
    // reloads after it, whatever the operation's own result.
    FDm.SaveCurrentTransactionId();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunGuarded(operation);
    QApplication::restoreOverrideCursor();
    ReopenData();
}

void TfmMain::ReopenData() {
    RunGuarded([this] {
        FDm.InitData();
        if (FDm.CheckConnection())
            FDm.UpdateMonth(DateToDayNumber(FSideBar->mcActivityCalendar->selectedDate()));
        DoubleClickDay = false;
        RefreshAllCombos(nullptr, 0);
        SetCaption();
        ApplyFileMenuState();
        // Marks every view and refreshes now, passing force as true.
        MarkDirty(dvAll, true, true);
    });
}

void TfmMain::FileBackup() {
    if (!FDm.CheckConnection())
        return;
    bool done = false;
    RunFileOperation([this, &done] {
        // Backup settings are read again right before the backup runs.
        FDm.ReadBackupSettings(false);
        done = FDm.DoBackup(true);
    });
    if (done)
        ui::ShowMessage(this, MainText(29111, "The backup for your database is complete."));
}

void TfmMain::FileCompact() {
    if (!FDm.CheckConnection())
        return;
    bool done = false;
    RunFileOperation([this, &done] { done = FDm.CompactDatabase(); });
    if (done)
        ui::ShowMessage(this, MainText(29114, "The database is compacted."));
}

void TfmMain::FileSetPassword() {
    if (!FDm.CheckConnection())
        return;
    QString password;
    if (!TfmSetDBPassword::GetPassword(password, this))
        return;
    bool done = false;
    RunFileOperation([this, &done, &password] { done = FDm.SetDBPassword(password); });
    // The password text is overwritten with null characters once the operation has used it.
    password.fill(QChar());
    if (done)
        ui::ShowMessage(this, MainText(29099, "New password has been set for current database."));
}

void TfmMain::FileRestore() {
    // Restore and save-copy need a current budget file, not an open connection.
    if (!FDm.CurrentBudgetFile())
        return;
    FDm.ReadBackupSettings(false);
    // The dialog title is the menu text without its trailing dots, and the dialog starts in the
    // backup location.
    const QString backup = ui::GetOpenFileName(
        this, MainText(29058, "Restore from backup...").remove(QStringLiteral("...")),
        FDm.BackupSettings.Location, kFileFilter);
    if (backup.isEmpty())
        return;
    bool done = false;
    RunFileOperation(
        [this, &done, &backup] { done = FDm.RestoreDatabase(backup, FDm.GetDBFileName()); });
    // A message is shown for both outcomes, unlike backup and compact, which report only success.
    ui::ShowMessage(this, done ? MainText(29116, "The database was restored from selected source. "
                                                 "Previous database is moved to the Recycle Bin.")
                               : MainText(29115, "The database was not restored."));
}

void TfmMain::FileSaveCopy() {
    if (!FDm.CurrentBudgetFile())
        return;
    // Suggests the current database file name as the target.
    const QString target =
        ui::GetSaveFileName(this, MainText(29060, "Save Copy to...").remove(QStringLiteral("...")),
                            FDm.GetDBFileName(), kFileFilter);
    if (target.isEmpty())
        return;
    bool done = false;
    RunFileOperation([this, &done, &target] { done = FDm.SaveDatabaseCopyTo(target); });
    if (done)
        ui::ShowMessage(this, MainText(29113, "The database copy was saved."));
    else
        ui::ShowMessage(this, MainText(29112, "The database copy was not completed."),
                        QMessageBox::Critical);
}

// --- help ---

void TfmMain::OpenOnlineHelp() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://quillory.app/howto/#quillory")));
}

void TfmMain::ShowAbout() {
    QMessageBox::about(this,
                       i18n::FormatText(MainText(29003, "About %s"), {QStringLiteral("Quillory")}),
                       QStringLiteral("<b>Quillory</b> %1<br>Household budget keeping.<br>"
                                      "<a href=\"https://quillory.app/\">quillory.app</a>")
                           .arg(QApplication::applicationVersion().toHtmlEscaped()));
}

} // namespace quillory
