// The budget file manager, the file dialog and the backup settings on real files in a
// temporary home.

#include "app/app_folders.h"
#include "app/settings_keys.h"
#include "db/file_operations.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/backup_settings_dialog.h"
#include "ui/dialogs/budget_file_dialog.h"
#include "ui/dialogs/budget_file_manager_dialog.h"
#include "ui/main_window/main_menu.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace quillory::test {
namespace {

// Every budget file in these tests lives in this folder. The trailing slash lets callers append a
// bare name such as "home.qlyf" or "Backup".
QString budgetFolder(const TempHome& home) {
    return home.documentsFolder() + "/Quillory/";
}

// Registered files as an earlier run left them, without a default.
void registerFiles(const TempHome& home, const QStringList& aliases) {
    // Creates the budget folder first, so createBudgetFile has a folder to write each file into.
    QDir().mkpath(budgetFolder(home));
    // Builds the settings text by hand: a [DBFiles] section with the count, then one numbered
    // [BudgetFile\N] section per alias. For {"Home", "Holiday"} that is Count=2, then sections 0
    // and 1 naming home.qlyf and holiday.qlyf with aliases Home and Holiday. No section marks a
    // default.
    QByteArray ini = "[DBFiles]\nCount=" + QByteArray::number(aliases.size()) + "\n";
    for (int i = 0; i < aliases.size(); ++i) {
        // The file name is the alias in lower case plus ".qlyf"; for example, Holiday gives
        // holiday.qlyf.
        const QString file = budgetFolder(home) + aliases[i].toLower() + ".qlyf";
        // Each registered entry points at a real budget file, so the program can open whichever
        // file the manager picks.
        EXPECT_TRUE(createBudgetFile(file).ok);
        // The doubled backslash is C++ escaping, so the settings text holds BudgetFile\0,
        // BudgetFile\1 and so on.
        ini += "[BudgetFile\\" + QByteArray::number(i) + "]\nFileName=" + file.toUtf8() +
               "\nAlias=" + aliases[i].toUtf8() + "\n";
    }
    // The settings file goes under the temporary home's config folder, so the program reads these
    // entries and not any real user's settings.
    QDir().mkpath(home.configFolder() + "/Vexmoor");
    writeBytes(home.configFolder() + "/Vexmoor/quillory.ini", ini);
}

// Gives one string per row of the manager's list: alias, file name and the default column joined
// by "|". An example is "Home|<folder>home.qlyf|", or a row with "✓" last when it is the default.
QStringList rowsOf(BudgetFileManagerDialog& manager) {
    auto* list = manager.findChild<QTreeWidget*>("lvFiles");
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // fromNativeSeparators turns backslashes into slashes, so the rows compare equal to paths
        // built from budgetFolder on every platform.
        rows.append(item->text(0) + "|" + QDir::fromNativeSeparators(item->text(1)) + "|" +
                    item->text(2));
    }
    return rows;
}

void selectRow(BudgetFileManagerDialog& manager, int row) {
    auto* list = manager.findChild<QTreeWidget*>("lvFiles");
    // Setting the current item is how a test selects a row. The manager's Open, Edit, Remove and
    // Default controls then act on that row.
    list->setCurrentItem(list->topLevelItem(row));
}

// show and processEvents lay out and paint the widget before grab takes its picture. ASSERT_TRUE
// stops the test if the PNG cannot be saved.
void saveShot(QWidget& widget, const char* name) {
    widget.show();
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(QUILLORY_ARTIFACTS_DIR));
    ASSERT_TRUE(widget.grab().save(QStringLiteral(QUILLORY_ARTIFACTS_DIR) + "/" + name));
}

// The file dialog filled and proceeded, as the user would.
void scriptFileDialog(const QString& fileName, const QString& alias, Application::FileAction action,
                      const QString& backup = {}) {
    // The lambda captures by value because it runs later, when the program shows its next dialog,
    // and by then this function's parameters are gone. The lambda returns the result the dialog
    // reached, so a refused Proceed does not count as Accepted.
    ui::hooks::pushDialog([=](QDialog& d) {
        auto& dialog = dynamic_cast<BudgetFileDialog&>(d);
        dialog.chooseAction(action);
        dialog.findChild<QLineEdit*>("edFile")->setText(fileName);
        dialog.findChild<QLineEdit*>("edAlias")->setText(alias);
        dialog.findChild<QLineEdit*>("edBackup")->setText(backup);
        dialog.btProceedClick();
        return dialog.result();
    });
}

// Two files are registered and none is the default, so the manager opens at start-up. The hook
// reads the rows, selects the second and opens it, which makes holiday.qlyf the open file. Neither
// row carries the default mark.
TEST_F(GuiTest, StartWithTwoFilesAndNoDefaultLetsTheManagerChoose) {
    registerFiles(m_home, {"Home", "Holiday"});
    QStringList shown;
    ui::hooks::pushDialog([&](QDialog& d) {
        auto& manager = dynamic_cast<BudgetFileManagerDialog&>(d);
        shown = rowsOf(manager);
        selectRow(manager, 1);
        manager.btOpenClick();
        return manager.result();
    });
    // Constructing RunningApp starts the program, which shows the manager through the hook pushed
    // above. The hook must therefore be queued before this line.
    RunningApp app;
    EXPECT_EQ(shown, (QStringList{"Home|" + budgetFolder(m_home) + "home.qlyf|",
                                  "Holiday|" + budgetFolder(m_home) + "holiday.qlyf|"}));
    EXPECT_EQ(app.dm().file().fileName(), budgetFolder(m_home) + "holiday.qlyf");
    EXPECT_TRUE(app.dm().file().isOpen());
}

// Rejecting the start-up manager leaves no file chosen, so start returns Terminate. The objects
// are built by hand here, not through RunningApp, so that the result of start can be checked
// directly.
TEST_F(GuiTest, ClosingTheStartUpManagerWithoutAChoiceEndsTheProgram) {
    registerFiles(m_home, {"Home", "Holiday"});
    ui::hooks::pushDialog([](QDialog&) { return int(QDialog::Rejected); });
    GuiPrompter prompter;
    SettingsStore storage;
    BudgetSession dm(prompter, &storage);
    Application app(dm);
    prompter.setApplication(&app);
    EXPECT_EQ(app.start({{}, false, {}}), Application::StartResult::Terminate);
}

// A fresh start has one file, quillory.qlyf, with the alias "My Finances" as the default. The
// first row of afterAdd shows this.
TEST_F(GuiTest, TheManagerAddsEditsRemovesAndMarksTheDefault) {
    RunningApp app;
    const QString first = budgetFolder(m_home) + "quillory.qlyf";
    const QString household = budgetFolder(m_home) + "household.qlyf";
    const QString restored = m_home.path("restored.qlyf");
    app.addCategory("Groceries", ctExpense);
    // The category gives the backup real content. lastCopy names that copy for the restore step
    // below.
    ASSERT_TRUE(app.dm().backup().make(true));
    const QString copy = app.dm().backup().lastCopy();
    // A text file with the budget extension, used to show that a restore checks the file's content
    // and not its name.
    writeBytes(m_home.path("notes.qlyf"), "a shopping list\n");

    // The rows are captured inside the manager hook, because the manager exists only while that
    // hook runs. They are checked after the menu action returns.
    QStringList afterAdd, afterEdit, afterDefault, afterRemove;
    ui::hooks::pushDialog([&](QDialog& d) {
        auto& manager = dynamic_cast<BudgetFileManagerDialog&>(d);
        // Add: a new file through the file dialog; a taken alias is refused first.
        scriptFileDialog(household, "My Finances", Application::FileAction::Create);
        // The first Add uses the alias "My Finances", which the open file already has. The file
        // dialog is therefore not accepted and no entry is added.
        manager.btAddClick();
        EXPECT_EQ(ui::hooks::shownMessages().last(),
                  "This alias is already used for another file.");
        // The second Add checks what a new entry is offered: the next free file name,
        // quillory2.qlyf, and the alias "My Finances 2". The alias is typed with spaces and is
        // listed trimmed as "Household".
        ui::hooks::pushDialog([&](QDialog& f) {
            auto& dialog = dynamic_cast<BudgetFileDialog&>(f);
            EXPECT_EQ(dialog.windowTitle(), "Add New File");
            EXPECT_EQ(dialog.action(), Application::FileAction::Create);
            EXPECT_EQ(dialog.findChild<QLineEdit*>("edFile")->text(),
                      budgetFolder(m_home) + "quillory2.qlyf");
            EXPECT_EQ(dialog.findChild<QLineEdit*>("edAlias")->text(), "My Finances 2");
            dialog.findChild<QLineEdit*>("edFile")->setText(household);
            dialog.findChild<QLineEdit*>("edAlias")->setText("  Household ");
            dialog.btProceedClick();
            return dialog.result();
        });
        manager.btAddClick();
        afterAdd = rowsOf(manager);

        // Restore from a backup copy into a new entry; a text file is refused with a message.
        scriptFileDialog(restored, "Restored", Application::FileAction::Restore,
                         m_home.path("notes.qlyf"));
        manager.btAddClick();
        // The text file is refused before anything is written, so the target file is never
        // created.
        EXPECT_TRUE(ui::hooks::shownMessages().last().contains("is not a budget file"));
        EXPECT_FALSE(QFileInfo::exists(restored));
        scriptFileDialog(restored, "Restored", Application::FileAction::Restore, copy);
        manager.btAddClick();
        // The restored file is byte for byte the backup copy.
        EXPECT_EQ(readBytes(restored), readBytes(copy));

        // Edit: the new entry gets another alias.
        selectRow(manager, 1);
        ui::hooks::pushDialog([&](QDialog& f) {
            auto& dialog = dynamic_cast<BudgetFileDialog&>(f);
            EXPECT_EQ(dialog.windowTitle(), "Edit Existing File");
            EXPECT_EQ(dialog.action(), Application::FileAction::UseExisting);
            dialog.findChild<QLineEdit*>("edAlias")->setText("Household 2024");
            dialog.btProceedClick();
            return dialog.result();
        });
        manager.btEditClick();
        afterEdit = rowsOf(manager);

        // Set Default on the selected row.
        selectRow(manager, 1);
        // Ticking Default moves the mark from row 0 to row 1. The Restored entry, which is now row
        // 2, has no mark.
        manager.findChild<QCheckBox*>("ckDefault")->click();
        afterDefault = rowsOf(manager);
        saveShot(manager, "budget-file-manager.png");

        // Remove the restored entry and its file.
        selectRow(manager, 2);
        // The check box shows the state of the selected row, so it is clear on the Restored row.
        EXPECT_FALSE(manager.findChild<QCheckBox*>("ckDefault")->isChecked());
        // Queues the answer Yes for the question Remove asks. With this answer the entry's file on
        // disk goes too, as the check on restored after the manager closes shows.
        ui::hooks::pushMessageAnswer(QMessageBox::Yes);
        manager.btRemoveClick();
        afterRemove = rowsOf(manager);

        // Opens Household, which makes it the current file once the manager closes.
        selectRow(manager, 1);
        manager.btOpenClick();
        return manager.result();
    });
    // The manager hook runs while this action executes, so every captured list is filled when
    // trigger returns.
    app.window().findChild<QAction*>("mnOpenFileManager")->trigger();

    EXPECT_EQ(afterAdd,
              (QStringList{"My Finances|" + first + "|✓", "Household|" + household + "|"}));
    EXPECT_EQ(afterEdit.value(1), "Household 2024|" + household + "|");
    EXPECT_EQ(afterDefault,
              (QStringList{"My Finances|" + first + "|", "Household 2024|" + household + "|✓",
                           "Restored|" + restored + "|"}));
    EXPECT_EQ(afterRemove, afterDefault.mid(0, 2));
    EXPECT_FALSE(QFileInfo::exists(restored));
    EXPECT_EQ(app.app().registry().defaultBudgetFileName(), household);
    EXPECT_EQ(app.dm().file().fileName(), household);
    EXPECT_EQ(app.dm().file().current()->alias, "Household 2024");
    EXPECT_TRUE(app.dm().file().isOpen());
}

// Removing the only entry, the open file, with No as the answer empties the list and disables
// Default. Closing the manager then ends the program: the window is hidden, no file is current and
// no default is left.
TEST_F(GuiTest, RemovingTheOpenFileAndClosingTheManagerEndsTheProgram) {
    RunningApp app;
    ui::hooks::pushDialog([](QDialog& d) {
        auto& manager = dynamic_cast<BudgetFileManagerDialog&>(d);
        ui::hooks::pushMessageAnswer(QMessageBox::No);
        manager.btRemoveClick();
        EXPECT_TRUE(rowsOf(manager).isEmpty());
        EXPECT_FALSE(manager.findChild<QCheckBox*>("ckDefault")->isEnabled());
        return int(QDialog::Rejected);
    });
    app.window().findChild<QAction*>("mnOpenFileManager")->trigger();
    // Lets the window's closing run before its visibility is checked.
    QApplication::processEvents();
    EXPECT_FALSE(app.window().isVisible());
    EXPECT_FALSE(app.dm().file().current());
    EXPECT_TRUE(app.app().registry().defaultBudgetFileName().isEmpty());
}

// Each case passes the checks before it and fails one, shown by its message. For example, the
// first case has the blank alias " " and gets "Please enter an alias."
TEST_F(GuiTest, TheFileDialogChecksItsFieldsInOrder) {
    RunningApp app;
    const BudgetFileRegistry& registry = app.app().registry();
    // The entry holds the registry's proposals for a new file name and alias, the same values the
    // manager's Add starts from.
    BudgetFileEntry entry{registry.newBudgetFileName(false), registry.newBudgetAlias()};
    BudgetFileDialog dialog(registry, entry, nullptr, BudgetFileDialog::Mode::Add);
    const QString existing = app.dm().file().fileName();
    struct Case {
        Application::FileAction action;
        QString file, alias, message;
    };
    const Case cases[] = {
        {Application::FileAction::Create, m_home.path("a.qlyf"), " ", "Please enter an alias."},
        {Application::FileAction::Create, existing, "Other",
         "This file name is already used "
         "for another file."},
        {Application::FileAction::Create, m_home.path("notes.txt"), "Other",
         "This file name already exists."},
        {Application::FileAction::Create, m_home.path("no/such/a.qlyf"), "Other",
         "Directory does not exist."},
        {Application::FileAction::UseExisting, m_home.path("none.qlyf"), "Other",
         "This file name does not exist."},
    };
    // notes.txt is written after the table is built but before the loop, so the third case finds
    // an existing file.
    writeBytes(m_home.path("notes.txt"), "x");
    for (const Case& c : cases) {
        dialog.chooseAction(c.action);
        dialog.findChild<QLineEdit*>("edFile")->setText(c.file);
        dialog.findChild<QLineEdit*>("edAlias")->setText(c.alias);
        dialog.btProceedClick();
        EXPECT_EQ(ui::hooks::shownMessages().last(), c.message);
        // No refused case may leave the dialog Accepted.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // The same alias in other letter case is another alias.
    dialog.findChild<QLineEdit*>("edAlias")->setText("MY FINANCES");
    dialog.findChild<QLineEdit*>("edFile")->setText(m_home.path("b.qlyf"));
    dialog.chooseAction(Application::FileAction::Create);
    dialog.findChild<QLineEdit*>("edBackup")->setText(m_home.path("backup.qlyf"));
    // The alias "MY FINANCES" differs from the taken "My Finances" only in case and is accepted,
    // so the dialog compares aliases exactly. b.qlyf is new, so Create passes.
    dialog.btProceedClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The dialog is refilled with a restore case for the screenshot only; Proceed is not clicked.
    dialog.chooseAction(Application::FileAction::Restore);
    dialog.findChild<QLineEdit*>("edAlias")->setText("Family budget");
    dialog.findChild<QLineEdit*>("edFile")->setText(budgetFolder(m_home) + "family.qlyf");
    dialog.findChild<QLineEdit*>("edBackup")
        ->setText(budgetFolder(m_home) + "Backup/quillory_backup_20261213_101500.qlyf");
    saveShot(dialog, "budget-file-dialog.png");
}

TEST_F(GuiTest, BackupSettingsAreAskedFirstSavedAndUsedByTheNextBackups) {
    RunningApp app;
    MainWindow& w = app.window();
    const QString folder = m_home.path("My Backups");
    QDir().mkpath(folder);
    // The first backup asks for the settings; cancelling makes no copy.
    ui::hooks::pushDialog([](QDialog&) { return int(QDialog::Rejected); });
    const QStringList before = ui::hooks::shownMessages();
    w.findChild<QAction*>("mnBackup")->trigger();
    EXPECT_EQ(ui::hooks::shownMessages(), before);
    // entryList of a folder that does not exist is empty, so this check holds whether or not
    // Backup was created.
    EXPECT_FALSE(QDir(budgetFolder(m_home) + "Backup").entryList(QDir::Files).size() > 0);

    ui::hooks::pushDialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<BackupSettingsDialog&>(d);
        // The location offered by default is the Backup folder inside the budget folder.
        EXPECT_EQ(QDir::fromNativeSeparators(dialog.findChild<QLineEdit*>("edLocation")->text()),
                  budgetFolder(m_home) + "Backup/");
        EXPECT_EQ(dialog.findChild<QSpinBox*>("edHistories")->maximum(), 20);
        // Queues the folder the picker behind btLocation will return.
        ui::hooks::pushFileName(folder);
        dialog.findChild<QToolButton*>("btLocation")->click();
        dialog.findChild<QLineEdit*>("edSuffix")->setText("_copy");
        dialog.findChild<QSpinBox*>("edHistories")->setValue(1);
        saveShot(dialog, "backup-settings.png");
        return int(QDialog::Accepted);
    });
    w.findChild<QAction*>("mnBackup")->trigger();
    EXPECT_EQ(ui::hooks::shownMessages().last(), "The backup for your database is complete.");
    // Three more backups, four in all, use the saved settings without asking. With a history count
    // of 1, the folder ends up with two copies, as the next check states.
    for (int i = 0; i < 3; ++i)
        w.findChild<QAction*>("mnBackup")->trigger();
    const QStringList copies = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 2) << copies.join(", ").toStdString();
    // Copy names start with the budget file's base name followed by the "_copy" suffix set above.
    EXPECT_TRUE(copies.first().startsWith("quillory_copy_")) << copies.first().toStdString();
    EXPECT_EQ(readSettingString(app.storage(), keys::kBackupSuffix), "_copy");
    EXPECT_EQ(readSettingInteger(app.storage(), keys::kBackupHistories), 1);

    // A folder that is gone: the window says so instead of staying silent.
    QDir(folder).removeRecursively();
    // The folder is gone, so this backup fails. The message names the path it tried to write.
    w.findChild<QAction*>("mnBackup")->trigger();
    EXPECT_TRUE(ui::hooks::shownMessages().last().startsWith(
        "The backup copy could not be written to \"" + folder + "/quillory_copy_"))
        << ui::hooks::shownMessages().last().toStdString();
}

TEST_F(GuiTest, RestoreFromTheFileMenuRefusesATextFileAndRestoresACopy) {
    RunningApp app;
    MainWindow& w = app.window();
    app.addCategory("Groceries", ctExpense);
    // The copy is made after Groceries is added and before Rent, so restoring it must leave
    // exactly one category.
    ASSERT_TRUE(app.dm().backup().make(true));
    const QString copy = app.dm().backup().lastCopy();
    app.addCategory("Rent", ctExpense);
    app.dm().file().close();
    // fileName still gives the path after close, and the bytes read here are compared after the
    // refused restore.
    const QString budget = app.dm().file().fileName();
    const QByteArray before = readBytes(budget);

    writeBytes(m_home.path("notes.qlyf"), "a shopping list\n");
    ui::hooks::pushFileName(m_home.path("notes.qlyf"));
    w.findChild<QAction*>("mnRestore")->trigger();
    EXPECT_TRUE(ui::hooks::shownMessages().last().contains("is not a budget file"));
    EXPECT_TRUE(ui::hooks::shownMessages().last().endsWith("The database was not restored."));
    EXPECT_EQ(readBytes(budget), before);
    // After the refused restore the budget file is open again, although it was closed above.
    EXPECT_TRUE(app.dm().file().isOpen());

    ui::hooks::pushFileName(copy);
    w.findChild<QAction*>("mnRestore")->trigger();
    EXPECT_TRUE(ui::hooks::shownMessages().last().startsWith("The database was restored"));
    // Restoring the copy removes Rent, leaving only Groceries.
    EXPECT_EQ(app.dm().categories().cache().count(), 1);
}

// Receives the addresses the program hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every address handed to the catcher, in the order the program opened them.
    QList<QUrl> urls;
public Q_SLOTS:
    // The slot is looked up by its name "open", so it must stay a slot; that needs Q_OBJECT and
    // the moc include at the end of this file.
    void open(const QUrl& url) { urls.append(url); }
};

TEST_F(GuiTest, HelpOpensTheUserGuideAndTheIssuePage) {
    RunningApp app;
    UrlCatcher catcher;
    // setUrlHandler sends QDesktopServices::openUrl calls for these schemes to the catcher, not to
    // the desktop.
    for (const char* scheme : {"file", "https"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    app.window().findChild<QAction*>("mnDocumentation")->trigger();
    // The issue page is read from the settings, so it must be written before the action fires.
    writeSettingString(app.storage(), keys::kIssuePage, "https://example.org/quillory/issues");
    app.window().findChild<QAction*>("mnSubmitBug")->trigger();
    // The handlers are removed before the ASSERT below, because an early return would otherwise
    // leave them pointing at the destroyed catcher.
    for (const char* scheme : {"file", "https"})
        QDesktopServices::unsetUrlHandler(scheme);
    ASSERT_EQ(catcher.urls.size(), 2) << ui::hooks::shownMessages().join("\n").toStdString();
    // The first address is a local help file that must contain the Backups section.
    EXPECT_TRUE(readBytes(catcher.urls[0].toLocalFile()).contains("<h2>Backups</h2>"));
    EXPECT_EQ(catcher.urls[1].toString(), "https://example.org/quillory/issues");
    EXPECT_EQ(app.window().findChild<QAction*>("mnDocumentation")->shortcut(),
              QKeySequence(QKeySequence::HelpContents));
}

} // namespace
} // namespace quillory::test

#include "budget_files_test.moc"
