// TfmMain: the menu bar, the budget file items of the File menu, the language menu and the
// "Change Category To..." menu.

#include "db/data_module.h"
#include "i18n/texts.h"
#include "ui/data_grid.h"
#include "ui/main.h"
#include "ui/side_bar.h"
#include "ui/transactions_tab.h"
#include "ui/ui_common.h"

#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QWindow>

namespace quillory {

namespace {

// Adds an action with empty text and a fixed object name. The text arrives later through FTexts or
// an explicit setText, and a shortcut is set only when one is given.
QAction* Item(QMenu* menu, const char* name, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// Adds a top-level menu with its title and an object name.
QMenu* SubMenu(QMenuBar* bar, const char* name, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}
} // namespace

// Builds the menu bar in one pass: items first, then the Ctrl+F action, the disabled entries, the
// signal connections and finally the translatable texts. Items are created before the FTexts
// setters that reference them are registered.
void TfmMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    mnFile = SubMenu(bar, "mnFile", QStringLiteral("&File"));
    mnOpenFileManager = Item(mnFile, "mnOpenFileManager");
    // Kept as mnFilesAnchor so that BuildFileMenuFiles can insert file entries between the manager
    // item and this separator.
    mnFilesAnchor = mnFile->addSeparator();
    mnOpenCurrent = Item(mnFile, "mnOpenCurrent");
    mnFile->addSeparator();
    mnBackup = Item(mnFile, "mnBackup");
    mnCompact = Item(mnFile, "mnCompact");
    mnSetPassword = Item(mnFile, "mnSetPassword");
    mnFile->addSeparator();
    mnRestore = Item(mnFile, "mnRestore");
    mnSaveCopy = Item(mnFile, "mnSaveCopy");
    mnFile->addSeparator();
    mnExit = Item(mnFile, "mnExit", QKeySequence::Quit);
    // QuitRole lets Qt move the item into the platform's application menu where there is one;
    // AboutRole below does the same for About.
    mnExit->setMenuRole(QAction::QuitRole);

    mnView = SubMenu(bar, "mnView", QStringLiteral("&View"));
    // Alt+1 to Alt+4 select tabs 0 to 3 through the connections further down.
    mnViewTransactions = Item(mnView, "mnViewTransactions", QKeySequence(Qt::ALT | Qt::Key_1));
    mnViewRecurring = Item(mnView, "mnViewRecurring", QKeySequence(Qt::ALT | Qt::Key_2));
    mnViewCategories = Item(mnView, "mnViewCategories", QKeySequence(Qt::ALT | Qt::Key_3));
    mnViewOverview = Item(mnView, "mnViewOverview", QKeySequence(Qt::ALT | Qt::Key_4));
    mnView->addSeparator();
    mnNetbook = Item(mnView, "mnNetbook");
    // Netbook has no text id, so its caption is fixed.
    mnNetbook->setText(QStringLiteral("Netbook"));
    mnNetbook->setCheckable(true);

    mnSettings = SubMenu(bar, "mnSettings", QStringLiteral("&Settings"));
    mnGridBackground = Item(mnSettings, "mnGridBackground");
    mnBackupSettings = Item(mnSettings, "mnBackupSettings");
    // The language submenu takes its title from text 29138 and gets its items each time it opens.
    mnLanguage = mnSettings->addMenu(QString());
    mnLanguage->setObjectName(QStringLiteral("mnLanguage"));
    mnTranslation = Item(mnSettings, "mnTranslation");

    mnTools = SubMenu(bar, "mnTools", QStringLiteral("&Tools"));
    mnCategoriesSetup = Item(mnTools, "mnCategoriesSetup");
    mnExportCSV = Item(mnTools, "mnExportCSV");
    mnImport = Item(mnTools, "mnImport");
    mnDeleteTransactions = Item(mnTools, "mnDeleteTransactions");

    mnHelp = SubMenu(bar, "mnHelp", QStringLiteral("&Help"));
    mnOnlineHelp = Item(mnHelp, "mnOnlineHelp");
    mnDocumentation = Item(mnHelp, "mnDocumentation", QKeySequence::HelpContents);
    mnSubmitBug = Item(mnHelp, "mnSubmitBug");
    mnCheckUpdates = Item(mnHelp, "mnCheckUpdates");
    mnHelp->addSeparator();
    mnAbout = Item(mnHelp, "mnAbout");
    mnAbout->setMenuRole(QAction::AboutRole);

    // Ctrl+F: the search box of the tab shown; the Overview tab has none.
    acFind = new QAction(this);
    acFind->setObjectName(QStringLiteral("acFind"));
    acFind->setShortcut(QKeySequence::Find);
    // The window shortcut context keeps Ctrl+F working wherever focus is inside the window, even
    // though the action is in no menu.
    acFind->setShortcutContext(Qt::WindowShortcut);
    addAction(acFind);
    connect(acFind, &QAction::triggered, this, [this] {
        // Only the Transactions tab reacts; on every other tab the shortcut does nothing.
        if (CurrentTab() == tabTransactions) {
            FTransactions->edSearchTransactions->setFocus(Qt::ShortcutFocusReason);
            FTransactions->edSearchTransactions->selectAll();
        }
    });

    // Operations that other parts of the program bring are present but not yet available.
    for (QAction* action : {mnBackupSettings, mnTranslation, mnExportCSV, mnImport,
                            mnDeleteTransactions, mnDocumentation, mnSubmitBug, mnCheckUpdates})
        action->setEnabled(false);

    // File entries and enabled states are rebuilt on every opening, so they follow the registry
    // and the connection at that moment.
    connect(mnFile, &QMenu::aboutToShow, this, [this] {
        BuildFileMenuFiles();
        ApplyFileMenuState();
    });
    connect(mnOpenFileManager, &QAction::triggered, this, &TfmMain::FileOpenManager);
    connect(mnOpenCurrent, &QAction::triggered, this, &TfmMain::ReopenData);
    connect(mnBackup, &QAction::triggered, this, &TfmMain::FileBackup);
    connect(mnCompact, &QAction::triggered, this, &TfmMain::FileCompact);
    connect(mnSetPassword, &QAction::triggered, this, &TfmMain::FileSetPassword);
    connect(mnRestore, &QAction::triggered, this, &TfmMain::FileRestore);
    connect(mnSaveCopy, &QAction::triggered, this, &TfmMain::FileSaveCopy);
    connect(mnExit, &QAction::triggered, this, &QWidget::close);
    const QList<QAction*> tabs{mnViewTransactions, mnViewRecurring, mnViewCategories,
                               mnViewOverview};
    // Index i follows the list order, which matches TTab: tabTransactions is 0 through tabOverview
    // at 3.
    for (int i = 0; i < tabs.size(); ++i)
        connect(tabs[i], &QAction::triggered, this, [this, i] { pcMain->setCurrentIndex(i); });
    // triggered carries the checkable item's new checked state.
    connect(mnNetbook, &QAction::triggered, this, [this](bool on) { SetNetbookMode(on); });
    connect(mnGridBackground, &QAction::triggered, this, &TfmMain::ChangeGridBackground);
    connect(mnLanguage, &QMenu::aboutToShow, this, &TfmMain::BuildLanguageMenu);
    connect(mnCategoriesSetup, &QAction::triggered, this, &TfmMain::CategoriesSetup);
    connect(mnOnlineHelp, &QAction::triggered, this, &TfmMain::OpenOnlineHelp);
    connect(mnAbout, &QAction::triggered, this, &TfmMain::ShowAbout);

    // Each entry pairs a text id and an English default with the setter that puts the text on its
    // item.
    FTexts.Add(29049, "Open File Manager...",
               [this](const QString& t) { mnOpenFileManager->setText(t); });
    FTexts.Add(29048, "Open current", [this](const QString& t) { mnOpenCurrent->setText(t); });
    FTexts.Add(29010, "Backup", [this](const QString& t) { mnBackup->setText(t); });
    FTexts.Add(29017, "Compact", [this](const QString& t) { mnCompact->setText(t); });
    FTexts.Add(29062, "Set Password...", [this](const QString& t) { mnSetPassword->setText(t); });
    FTexts.Add(29058, "Restore from backup...",
               [this](const QString& t) { mnRestore->setText(t); });
    FTexts.Add(29060, "Save Copy to...", [this](const QString& t) { mnSaveCopy->setText(t); });
    FTexts.Add(29024, "E&xit", [this](const QString& t) { mnExit->setText(t); });
    FTexts.Add(29034, "Grid Background Color",
               [this](const QString& t) { mnGridBackground->setText(t); });
    FTexts.Add(29011, "Backup Settings...",
               [this](const QString& t) { mnBackupSettings->setText(t); });
    FTexts.Add(29138, "Language", [this](const QString& t) { mnLanguage->setTitle(t); });
    FTexts.Add(29139, "Add/Edit Translation...",
               [this](const QString& t) { mnTranslation->setText(t); });
    FTexts.Add(29140, "Categories Setup",
               [this](const QString& t) { mnCategoriesSetup->setText(t); });
    FTexts.Add(29030, "Export to CSV...", [this](const QString& t) { mnExportCSV->setText(t); });
    FTexts.Add(29040, "Import from a Bank Statement...",
               [this](const QString& t) { mnImport->setText(t); });
    FTexts.Add(29021, "Delete Transactions",
               [this](const QString& t) { mnDeleteTransactions->setText(t); });
    FTexts.Add(29047, "Online Help...", [this](const QString& t) { mnOnlineHelp->setText(t); });
    FTexts.Add(29022, "Documentation", [this](const QString& t) { mnDocumentation->setText(t); });
    FTexts.Add(29066, "Submit Bug/Suggestion...",
               [this](const QString& t) { mnSubmitBug->setText(t); });
    FTexts.Add(29016, "Check for updates...",
               [this](const QString& t) { mnCheckUpdates->setText(t); });
    // The About caption is a format text; the program name fills its %s.
    FTexts.Add(29003, "About %s", [this](const QString& t) {
        mnAbout->setText(i18n::FormatText(t, {QStringLiteral("Quillory")}));
    });
    // The View menu's items have no ids of their own: they stay as designed.
    mnViewRecurring->setText(QStringLiteral("Rec&urring"));
    mnViewCategories->setText(QStringLiteral("Cate&gories"));
    mnViewOverview->setText(QStringLiteral("&Overview"));
    mnViewTransactions->setText(QStringLiteral("&Transactions"));
}

void TfmMain::ApplyFileMenuState() {
    // Backup, compact, save-copy and password need an open connection; Open current is shown only
    // when there is none.
    const bool open = FDm.CheckConnection();
    mnBackup->setEnabled(open);
    mnCompact->setEnabled(open);
    mnSaveCopy->setEnabled(open);
    mnSetPassword->setEnabled(open);
    mnOpenCurrent->setVisible(!open);
}

void TfmMain::BuildFileMenuFiles() {
    // Entries from the previous opening are removed first; deleteLater defers their destruction to
    // the event loop.
    for (QAction* action : std::as_const(FFileActions)) {
        mnFile->removeAction(action);
        action->deleteLater();
    }
    FFileActions.clear();
    // The submenu is removed the same way; its actions are its children and go with it.
    if (mnOpenFileSub) {
        mnFile->removeAction(mnOpenFileSub->menuAction());
        mnOpenFileSub->deleteLater();
        mnOpenFileSub = nullptr;
    }
    TBudgetFileRegistry& registry = FDm.Registry();
    const int count = registry.GetBudgetFileList().Count();
    // With fewer than two files there are no entries. Two or three files give entries in the File
    // menu itself; four or more give an Open File submenu.
    if (count < 2)
        return;
    QMenu* target = mnFile;
    if (count >= 4) {
        mnOpenFileSub = new QMenu(MainText(29102, "Open File"), mnFile);
        mnOpenFileSub->setObjectName(QStringLiteral("mnOpenFile"));
        mnFile->insertMenu(mnFilesAnchor, mnOpenFileSub);
        target = mnOpenFileSub;
    }
    const QString open = MainText(29103, "Open");
    for (int i = 0; i < count; ++i) {
        TBudgetFile* file = registry.GetBudgetFileByIndex(i);
        // The caption is the translated Open plus the file's alias; the file name shows as the
        // tool tip and the status tip.
        auto* action = new QAction(open + QLatin1Char(' ') + file->Alias, target);
        action->setObjectName(QStringLiteral("mnOpenBudgetFile%1").arg(i));
        action->setToolTip(file->FileName);
        action->setStatusTip(file->FileName);
        action->setCheckable(true);
        // Only the registry's current file is checked.
        action->setChecked(file == registry.CurrentBudgetFile());
        connect(action, &QAction::triggered, this, [this, file] { OpenBudgetFile(file); });
        // Only entries placed in the File menu itself are tracked for removal; submenu entries are
        // owned by the submenu.
        if (target == mnFile) {
            mnFile->insertAction(mnFilesAnchor, action);
            FFileActions.append(action);
        } else {
            target->addAction(action);
        }
    }
}

void TfmMain::BuildLanguageMenu() {
    // Cleared and refilled on every opening, so the list and its check marks follow the
    // translator's current state.
    mnLanguage->clear();
    // The action group makes the language items mutually exclusive.
    auto* group = new QActionGroup(mnLanguage);
    for (const i18n::TLanguageMenuItem& item : i18n::GetTranslator().GetLanguageMenuItems()) {
        QAction* action = mnLanguage->addAction(item.Caption);
        action->setObjectName(QStringLiteral("mnLanguage_") + item.Code);
        action->setCheckable(true);
        action->setChecked(item.Checked);
        group->addAction(action);
        // The code is copied so the lambda keeps its own value after item goes out of scope.
        const QString code = item.Code;
        connect(action, &QAction::triggered, this,
                [this, code] { RunGuarded([this, code] { SwitchLanguage(code); }); });
    }
}

void TfmMain::BuildChangeCategoryMenu() {
    QMenu* menu = FTransactions->mnChangeCategory;
    menu->clear();
    const TMemTable& table = FDm.tmTransactions();
    int type = 0;
    // type stays 0 with no current row; an income transaction gives ctIncome, and any other type
    // gives ctExpense.
    if (table.RecNo() >= 0)
        type = table.Value(u"typeid").toInt() == ttIncome ? ctIncome : ctExpense;
    // Icons use the window's own pixel ratio when it has a native window, otherwise the widget's.
    const qreal ratio = windowHandle() ? windowHandle()->devicePixelRatio() : devicePixelRatioF();
    if (const auto* list = FDm.GetCategoryList(type)) {
        for (const TCategory* category : *list) {
            // Entries with an id of 0 or less are not offered as targets.
            if (category->Id <= 0)
                continue;
            QAction* action =
                menu->addAction(ui::CategoryIcon(*category, palette(), ratio), category->Name);
            action->setObjectName(QStringLiteral("mnCategory%1").arg(category->Id));
            const int id = category->Id;
            connect(action, &QAction::triggered, this,
                    [this, id] { ChangeCurrentTransactionCategory(id); });
        }
    }
    menu->addSeparator();
    QAction* addNew = menu->addAction(MainText(29083, "Add New Category"));
    addNew->setObjectName(QStringLiteral("mnAddNewCategory"));
    // Adding is offered only with a current transaction, since the new category is applied to it.
    addNew->setEnabled(table.RecNo() >= 0);
    connect(addNew, &QAction::triggered, this, [this, type] {
        RunGuarded([this, type] {
            // Any type other than ctIncome asks for an expense category.
            const int id = AddCategory(type == ctIncome ? ctIncome : ctExpense);
            // Nothing is refreshed or changed when the prompt is cancelled or no file is open,
            // since AddCategory then returns -1.
            if (id <= 0)
                return;
            // Combos are refreshed before the current transaction takes the new id.
            RefreshAllCombos(nullptr, 0);
            ChangeCurrentTransactionCategory(id);
        });
    });
}

} // namespace quillory
