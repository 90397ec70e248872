/*
 * Builds the main window's menu bar (File, View, Settings, Tools, Help) and a window-wide Find
 * action, parented to the window so the menu object lives as long as it does. Items get object
 * names and shortcuts here, and captions come from the m_texts registrations at the end of the
 * constructor. Three menus are refreshed when they open: File rebuilds its entries for the
 * registered budget files and then enables items by whether a file is open, Tools applies that
 * same state, and Language rebuilds from the translator's list. Picking a budget file or a
 * language is reported through budgetFileChosen and languageChosen rather than handled here.
 */
#include "ui/main_window/main_menu.h"

#include "i18n/texts.h"
#include "session/application.h"
#include "session/budget_session.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenuBar>

namespace quillory {

namespace {

// Adds an action with empty text, to be captioned by m_texts; a shortcut is set only when one is
// given.
QAction* item(QMenu* menu, const char* name, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// The English title given here lasts only until the text for that menu's key is applied.
QMenu* subMenu(QMenuBar* bar, const char* name, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}
} // namespace

MainMenu::MainMenu(Application& app, QMainWindow& window)
    : QObject(&window), m_app(app), m_dm(app.session()) {
    QMenuBar* bar = window.menuBar();
    mnFile = subMenu(bar, "mnFile", QStringLiteral("&File"));
    mnOpenFileManager = item(mnFile, "mnOpenFileManager");
    // Budget file entries, or the "Open File" submenu, are inserted before this separator, so they
    // sit between "Open File Manager..." and it.
    m_filesAnchor = mnFile->addSeparator();
    mnOpenCurrent = item(mnFile, "mnOpenCurrent");
    mnFile->addSeparator();
    mnBackup = item(mnFile, "mnBackup");
    mnCompact = item(mnFile, "mnCompact");
    mnSetPassword = item(mnFile, "mnSetPassword");
    mnFile->addSeparator();
    mnRestore = item(mnFile, "mnRestore");
    mnSaveCopy = item(mnFile, "mnSaveCopy");
    mnFile->addSeparator();
    mnExit = item(mnFile, "mnExit", QKeySequence::Quit);
    // QuitRole and AboutRole below let Qt move these items to the application menu on macOS.
    mnExit->setMenuRole(QAction::QuitRole);

    mnView = subMenu(bar, "mnView", QStringLiteral("&View"));
    // The order here matches Alt+1 to Alt+4 and the indexes the View texts use below.
    mnViewTabs = {item(mnView, "mnViewTransactions", QKeySequence(Qt::ALT | Qt::Key_1)),
                  item(mnView, "mnViewRecurring", QKeySequence(Qt::ALT | Qt::Key_2)),
                  item(mnView, "mnViewCategories", QKeySequence(Qt::ALT | Qt::Key_3)),
                  item(mnView, "mnViewOverview", QKeySequence(Qt::ALT | Qt::Key_4))};
    mnView->addSeparator();
    mnNetbook = item(mnView, "mnNetbook");
    mnNetbook->setCheckable(true);

    mnSettings = subMenu(bar, "mnSettings", QStringLiteral("&Settings"));
    mnGridBackground = item(mnSettings, "mnGridBackground");
    mnBackupSettings = item(mnSettings, "mnBackupSettings");
    mnLanguage = mnSettings->addMenu(QString());
    mnLanguage->setObjectName(QStringLiteral("mnLanguage"));
    // Kept at the foot of the Language menu, which is rebuilt each time it opens.
    mnTranslation = new QAction(this);
    mnTranslation->setObjectName(QStringLiteral("mnTranslation"));

    mnTools = subMenu(bar, "mnTools", QStringLiteral("&Tools"));
    mnCategoriesSetup = item(mnTools, "mnCategoriesSetup");
    mnExportCsv = item(mnTools, "mnExportCSV");
    mnImport = item(mnTools, "mnImport");
    mnUndoImport = item(mnTools, "mnUndoImport");
    mnDeleteTransactions = item(mnTools, "mnDeleteTransactions");

    mnHelp = subMenu(bar, "mnHelp", QStringLiteral("&Help"));
    mnOnlineHelp = item(mnHelp, "mnOnlineHelp");
    mnDocumentation = item(mnHelp, "mnDocumentation", QKeySequence::HelpContents);
    mnSubmitBug = item(mnHelp, "mnSubmitBug");
    mnCheckUpdates = item(mnHelp, "mnCheckUpdates");
    mnHelp->addSeparator();
    mnAbout = item(mnHelp, "mnAbout");
    mnAbout->setMenuRole(QAction::AboutRole);

    // Not in any menu: added to the window with WindowShortcut, so Ctrl+F works anywhere in the
    // main window.
    acFind = new QAction(&window);
    acFind->setObjectName(QStringLiteral("acFind"));
    acFind->setShortcut(QKeySequence::Find);
    acFind->setShortcutContext(Qt::WindowShortcut);
    window.addAction(acFind);

    // Entries are rebuilt before the file state is applied, so the state covers the menu as it
    // will show.
    connect(mnFile, &QMenu::aboutToShow, this, [this] {
        buildFileItems();
        applyFileState();
    });
    connect(mnLanguage, &QMenu::aboutToShow, this, &MainMenu::buildLanguageMenu);
    // Built once now as well, so the Language menu has items before it is first opened.
    buildLanguageMenu();
    connect(mnTools, &QMenu::aboutToShow, this, &MainMenu::applyFileState);

    m_texts.add(29049, "Open File Manager...",
                [this](const QString& t) { mnOpenFileManager->setText(t); });
    m_texts.add(29048, "Open current", [this](const QString& t) { mnOpenCurrent->setText(t); });
    m_texts.add(29010, "Backup", [this](const QString& t) { mnBackup->setText(t); });
    m_texts.add(29017, "Compact", [this](const QString& t) { mnCompact->setText(t); });
    m_texts.add(29062, "Set Password...", [this](const QString& t) { mnSetPassword->setText(t); });
    m_texts.add(29058, "Restore from backup...",
                [this](const QString& t) { mnRestore->setText(t); });
    m_texts.add(29060, "Save Copy to...", [this](const QString& t) { mnSaveCopy->setText(t); });
    m_texts.add(29024, "E&xit", [this](const QString& t) { mnExit->setText(t); });
    m_texts.add(29034, "Grid Background Color",
                [this](const QString& t) { mnGridBackground->setText(t); });
    m_texts.add(29011, "Backup Settings...",
                [this](const QString& t) { mnBackupSettings->setText(t); });
    m_texts.add(29138, "Language", [this](const QString& t) { mnLanguage->setTitle(t); });
    m_texts.add(29139, "Add/Edit Translation...",
                [this](const QString& t) { mnTranslation->setText(t); });
    m_texts.add(29140, "Categories Setup",
                [this](const QString& t) { mnCategoriesSetup->setText(t); });
    m_texts.add(29030, "Export to CSV...", [this](const QString& t) { mnExportCsv->setText(t); });
    m_texts.add(29040, "Import from a Bank Statement...",
                [this](const QString& t) { mnImport->setText(t); });
    m_texts.add(29150, "Undo import", [this](const QString& t) { mnUndoImport->setText(t); });
    m_texts.add(29021, "Delete Transactions",
                [this](const QString& t) { mnDeleteTransactions->setText(t); });
    m_texts.add(29047, "Online Help...", [this](const QString& t) { mnOnlineHelp->setText(t); });
    m_texts.add(29022, "Documentation", [this](const QString& t) { mnDocumentation->setText(t); });
    m_texts.add(29066, "Submit Bug/Suggestion...",
                [this](const QString& t) { mnSubmitBug->setText(t); });
    m_texts.add(29016, "Check for updates...",
                [this](const QString& t) { mnCheckUpdates->setText(t); });
    // The caption's %s is filled with the application's name before it is set.
    m_texts.add(29003, "About %s", [this](const QString& t) {
        mnAbout->setText(i18n::formatText(t, {QStringLiteral("Quillory")}));
    });
    m_texts.add(29190, "&File", [this](const QString& t) { mnFile->setTitle(t); });
    m_texts.add(29191, "&View", [this](const QString& t) { mnView->setTitle(t); });
    m_texts.add(29192, "&Settings", [this](const QString& t) { mnSettings->setTitle(t); });
    m_texts.add(29193, "&Tools", [this](const QString& t) { mnTools->setTitle(t); });
    m_texts.add(29194, "&Help", [this](const QString& t) { mnHelp->setTitle(t); });
    m_texts.add(29195, "Netbook", [this](const QString& t) { mnNetbook->setText(t); });
    m_texts.add(29196, "&Transactions", [this](const QString& t) { mnViewTabs[0]->setText(t); });
    m_texts.add(29197, "Rec&urring", [this](const QString& t) { mnViewTabs[1]->setText(t); });
    m_texts.add(29198, "Cate&gories", [this](const QString& t) { mnViewTabs[2]->setText(t); });
    m_texts.add(29199, "&Overview", [this](const QString& t) { mnViewTabs[3]->setText(t); });
}

// File commands that need an open budget file are disabled without one; "Open current" shows only
// while no file is open, and "Undo import" follows the imports' canUndo.
void MainMenu::applyFileState() {
    const bool open = m_dm.file().isOpen();
    mnBackup->setEnabled(open);
    mnCompact->setEnabled(open);
    mnSaveCopy->setEnabled(open);
    mnSetPassword->setEnabled(open);
    mnOpenCurrent->setVisible(!open);
    mnUndoImport->setEnabled(m_dm.imports().canUndo());
}

// Entries from the previous build are removed and released with deleteLater; those inside the
// submenu go with the submenu, so only the ones placed directly in File are tracked in
// m_fileActions.
void MainMenu::buildFileItems() {
    for (QAction* action : std::as_const(m_fileActions)) {
        mnFile->removeAction(action);
        action->deleteLater();
    }
    m_fileActions.clear();
    if (m_openFileSub) {
        mnFile->removeAction(m_openFileSub->menuAction());
        m_openFileSub->deleteLater();
        m_openFileSub = nullptr;
    }
    BudgetFileRegistry& registry = m_app.registry();
    const int count = registry.budgetFileList().count();
    // With fewer than two registered files no entries are listed.
    if (count < 2)
        return;
    QMenu* target = mnFile;
    // With four or more files the entries go into an "Open File" submenu; two or three go straight
    // into File, so 3 files give three items and 5 files give one submenu of five.
    if (count >= 4) {
        m_openFileSub = new QMenu(mainText(29102, "Open File"), mnFile);
        m_openFileSub->setObjectName(QStringLiteral("mnOpenFile"));
        mnFile->insertMenu(m_filesAnchor, m_openFileSub);
        target = m_openFileSub;
    }
    const QString open = mainText(29103, "Open");
    for (int i = 0; i < count; ++i) {
        BudgetFileEntry* file = registry.budgetFileByIndex(i);
        auto* action = new QAction(open + QLatin1Char(' ') + file->alias, target);
        action->setObjectName(QStringLiteral("mnOpenBudgetFile%1").arg(i));
        action->setToolTip(file->fileName);
        action->setStatusTip(file->fileName);
        action->setCheckable(true);
        // The current budget file is found by comparing entry pointers and shown checked.
        action->setChecked(file == registry.currentBudgetFile());
        connect(action, &QAction::triggered, this, [this, file] { Q_EMIT budgetFileChosen(file); });
        if (target == mnFile) {
            mnFile->insertAction(m_filesAnchor, action);
            m_fileActions.append(action);
        } else {
            target->addAction(action);
        }
    }
}

// clear() deletes the old language actions; the action group is replaced too, and a new
// QActionGroup is exclusive, so only one language can be checked at a time.
void MainMenu::buildLanguageMenu() {
    mnLanguage->clear();
    delete m_languageGroup;
    m_languageGroup = new QActionGroup(mnLanguage);
    QActionGroup* group = m_languageGroup;
    for (const i18n::LanguageMenuItem& item : i18n::getTranslator().languageMenuItems()) {
        QAction* action = mnLanguage->addAction(item.caption);
        action->setObjectName(QStringLiteral("mnLanguage_") + item.code);
        action->setCheckable(true);
        action->setChecked(item.checked);
        group->addAction(action);
        // The code is copied so each action's lambda emits its own language code.
        const QString code = item.code;
        connect(action, &QAction::triggered, this, [this, code] { Q_EMIT languageChosen(code); });
    }
    mnLanguage->addSeparator();
    mnLanguage->addAction(mnTranslation);
}

} // namespace quillory
