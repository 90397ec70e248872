// MainWindow: the menu bar, the budget file items of the File menu, the language menu and the
// "Change Category To..." menu.

#include "session/budget_session.h"
#include "i18n/texts.h"
#include "ui/widgets/data_grid.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/ui_common.h"

#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QWindow>

namespace quillory {

namespace {

QAction* item(QMenu* menu, const char* name, const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

QMenu* subMenu(QMenuBar* bar, const char* name, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}
} // namespace

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    m_mnFile = subMenu(bar, "mnFile", QStringLiteral("&File"));
    m_mnOpenFileManager = item(m_mnFile, "mnOpenFileManager");
    m_mnFilesAnchor = m_mnFile->addSeparator();
    m_mnOpenCurrent = item(m_mnFile, "mnOpenCurrent");
    m_mnFile->addSeparator();
    m_mnBackup = item(m_mnFile, "mnBackup");
    m_mnCompact = item(m_mnFile, "mnCompact");
    m_mnSetPassword = item(m_mnFile, "mnSetPassword");
    m_mnFile->addSeparator();
    m_mnRestore = item(m_mnFile, "mnRestore");
    m_mnSaveCopy = item(m_mnFile, "mnSaveCopy");
    m_mnFile->addSeparator();
    m_mnExit = item(m_mnFile, "mnExit", QKeySequence::Quit);
    m_mnExit->setMenuRole(QAction::QuitRole);

    m_mnView = subMenu(bar, "mnView", QStringLiteral("&View"));
    m_mnViewTransactions = item(m_mnView, "mnViewTransactions", QKeySequence(Qt::ALT | Qt::Key_1));
    m_mnViewRecurring = item(m_mnView, "mnViewRecurring", QKeySequence(Qt::ALT | Qt::Key_2));
    m_mnViewCategories = item(m_mnView, "mnViewCategories", QKeySequence(Qt::ALT | Qt::Key_3));
    m_mnViewOverview = item(m_mnView, "mnViewOverview", QKeySequence(Qt::ALT | Qt::Key_4));
    m_mnView->addSeparator();
    m_mnNetbook = item(m_mnView, "mnNetbook");
    m_mnNetbook->setText(QStringLiteral("Netbook"));
    m_mnNetbook->setCheckable(true);

    m_mnSettings = subMenu(bar, "mnSettings", QStringLiteral("&Settings"));
    m_mnGridBackground = item(m_mnSettings, "mnGridBackground");
    m_mnBackupSettings = item(m_mnSettings, "mnBackupSettings");
    m_mnLanguage = m_mnSettings->addMenu(QString());
    m_mnLanguage->setObjectName(QStringLiteral("mnLanguage"));
    m_mnTranslation = item(m_mnSettings, "mnTranslation");

    m_mnTools = subMenu(bar, "mnTools", QStringLiteral("&Tools"));
    m_mnCategoriesSetup = item(m_mnTools, "mnCategoriesSetup");
    m_mnExportCsv = item(m_mnTools, "mnExportCSV");
    m_mnImport = item(m_mnTools, "mnImport");
    m_mnDeleteTransactions = item(m_mnTools, "mnDeleteTransactions");

    m_mnHelp = subMenu(bar, "mnHelp", QStringLiteral("&Help"));
    m_mnOnlineHelp = item(m_mnHelp, "mnOnlineHelp");
    m_mnDocumentation = item(m_mnHelp, "mnDocumentation", QKeySequence::HelpContents);
    m_mnSubmitBug = item(m_mnHelp, "mnSubmitBug");
    m_mnCheckUpdates = item(m_mnHelp, "mnCheckUpdates");
    m_mnHelp->addSeparator();
    m_mnAbout = item(m_mnHelp, "mnAbout");
    m_mnAbout->setMenuRole(QAction::AboutRole);

    // Ctrl+F: the search box of the tab shown; the Overview tab has none.
    m_acFind = new QAction(this);
    m_acFind->setObjectName(QStringLiteral("acFind"));
    m_acFind->setShortcut(QKeySequence::Find);
    m_acFind->setShortcutContext(Qt::WindowShortcut);
    addAction(m_acFind);
    connect(m_acFind, &QAction::triggered, this, [this] {
        if (currentTab() == tabTransactions) {
            m_transactions->edSearchTransactions->setFocus(Qt::ShortcutFocusReason);
            m_transactions->edSearchTransactions->selectAll();
        }
    });

    // Operations that other parts of the program bring are present but not yet available.
    for (QAction* action : {m_mnBackupSettings, m_mnTranslation, m_mnExportCsv, m_mnImport,
                            m_mnDeleteTransactions, m_mnDocumentation, m_mnSubmitBug, m_mnCheckUpdates})
        action->setEnabled(false);

    connect(m_mnFile, &QMenu::aboutToShow, this, [this] {
        buildFileMenuFiles();
        applyFileMenuState();
    });
    connect(m_mnOpenFileManager, &QAction::triggered, this, &MainWindow::fileOpenManager);
    connect(m_mnOpenCurrent, &QAction::triggered, this, &MainWindow::reopenData);
    connect(m_mnBackup, &QAction::triggered, this, &MainWindow::fileBackup);
    connect(m_mnCompact, &QAction::triggered, this, &MainWindow::fileCompact);
    connect(m_mnSetPassword, &QAction::triggered, this, &MainWindow::fileSetPassword);
    connect(m_mnRestore, &QAction::triggered, this, &MainWindow::fileRestore);
    connect(m_mnSaveCopy, &QAction::triggered, this, &MainWindow::fileSaveCopy);
    connect(m_mnExit, &QAction::triggered, this, &QWidget::close);
    const QList<QAction*> tabs{m_mnViewTransactions, m_mnViewRecurring, m_mnViewCategories,
                               m_mnViewOverview};
    for (int i = 0; i < tabs.size(); ++i)
        connect(tabs[i], &QAction::triggered, this, [this, i] { pcMain->setCurrentIndex(i); });
    connect(m_mnNetbook, &QAction::triggered, this, [this](bool on) { setNetbookMode(on); });
    connect(m_mnGridBackground, &QAction::triggered, this, &MainWindow::changeGridBackground);
    connect(m_mnLanguage, &QMenu::aboutToShow, this, &MainWindow::buildLanguageMenu);
    connect(m_mnCategoriesSetup, &QAction::triggered, this, &MainWindow::categoriesSetup);
    connect(m_mnOnlineHelp, &QAction::triggered, this, &MainWindow::openOnlineHelp);
    connect(m_mnAbout, &QAction::triggered, this, &MainWindow::showAbout);

    m_texts.add(29049, "Open File Manager...",
               [this](const QString& t) { m_mnOpenFileManager->setText(t); });
    m_texts.add(29048, "Open current", [this](const QString& t) { m_mnOpenCurrent->setText(t); });
    m_texts.add(29010, "Backup", [this](const QString& t) { m_mnBackup->setText(t); });
    m_texts.add(29017, "Compact", [this](const QString& t) { m_mnCompact->setText(t); });
    m_texts.add(29062, "Set Password...", [this](const QString& t) { m_mnSetPassword->setText(t); });
    m_texts.add(29058, "Restore from backup...",
               [this](const QString& t) { m_mnRestore->setText(t); });
    m_texts.add(29060, "Save Copy to...", [this](const QString& t) { m_mnSaveCopy->setText(t); });
    m_texts.add(29024, "E&xit", [this](const QString& t) { m_mnExit->setText(t); });
    m_texts.add(29034, "Grid Background Color",
               [this](const QString& t) { m_mnGridBackground->setText(t); });
    m_texts.add(29011, "Backup Settings...",
               [this](const QString& t) { m_mnBackupSettings->setText(t); });
    m_texts.add(29138, "Language", [this](const QString& t) { m_mnLanguage->setTitle(t); });
    m_texts.add(29139, "Add/Edit Translation...",
               [this](const QString& t) { m_mnTranslation->setText(t); });
    m_texts.add(29140, "Categories Setup",
               [this](const QString& t) { m_mnCategoriesSetup->setText(t); });
    m_texts.add(29030, "Export to CSV...", [this](const QString& t) { m_mnExportCsv->setText(t); });
    m_texts.add(29040, "Import from a Bank Statement...",
               [this](const QString& t) { m_mnImport->setText(t); });
    m_texts.add(29021, "Delete Transactions",
               [this](const QString& t) { m_mnDeleteTransactions->setText(t); });
    m_texts.add(29047, "Online Help...", [this](const QString& t) { m_mnOnlineHelp->setText(t); });
    m_texts.add(29022, "Documentation", [this](const QString& t) { m_mnDocumentation->setText(t); });
    m_texts.add(29066, "Submit Bug/Suggestion...",
               [this](const QString& t) { m_mnSubmitBug->setText(t); });
    m_texts.add(29016, "Check for updates...",
               [this](const QString& t) { m_mnCheckUpdates->setText(t); });
    m_texts.add(29003, "About %s", [this](const QString& t) {
        m_mnAbout->setText(i18n::formatText(t, {QStringLiteral("Quillory")}));
    });
    // The View menu's items have no ids of their own: they stay as designed.
    m_mnViewRecurring->setText(QStringLiteral("Rec&urring"));
    m_mnViewCategories->setText(QStringLiteral("Cate&gories"));
    m_mnViewOverview->setText(QStringLiteral("&Overview"));
    m_mnViewTransactions->setText(QStringLiteral("&Transactions"));
}

void MainWindow::applyFileMenuState() {
    const bool open = m_dm.file().isOpen();
    m_mnBackup->setEnabled(open);
    m_mnCompact->setEnabled(open);
    m_mnSaveCopy->setEnabled(open);
    m_mnSetPassword->setEnabled(open);
    m_mnOpenCurrent->setVisible(!open);
}

void MainWindow::buildFileMenuFiles() {
    for (QAction* action : std::as_const(m_fileActions)) {
        m_mnFile->removeAction(action);
        action->deleteLater();
    }
    m_fileActions.clear();
    if (m_mnOpenFileSub) {
        m_mnFile->removeAction(m_mnOpenFileSub->menuAction());
        m_mnOpenFileSub->deleteLater();
        m_mnOpenFileSub = nullptr;
    }
    BudgetFileRegistry& registry = m_app.registry();
    const int count = registry.budgetFileList().count();
    if (count < 2)
        return;
    QMenu* target = m_mnFile;
    if (count >= 4) {
        m_mnOpenFileSub = new QMenu(mainText(29102, "Open File"), m_mnFile);
        m_mnOpenFileSub->setObjectName(QStringLiteral("mnOpenFile"));
        m_mnFile->insertMenu(m_mnFilesAnchor, m_mnOpenFileSub);
        target = m_mnOpenFileSub;
    }
    const QString open = mainText(29103, "Open");
    for (int i = 0; i < count; ++i) {
        BudgetFileEntry* file = registry.budgetFileByIndex(i);
        auto* action = new QAction(open + QLatin1Char(' ') + file->alias, target);
        action->setObjectName(QStringLiteral("mnOpenBudgetFile%1").arg(i));
        action->setToolTip(file->fileName);
        action->setStatusTip(file->fileName);
        action->setCheckable(true);
        action->setChecked(file == registry.currentBudgetFile());
        connect(action, &QAction::triggered, this, [this, file] { openBudgetFile(file); });
        if (target == m_mnFile) {
            m_mnFile->insertAction(m_mnFilesAnchor, action);
            m_fileActions.append(action);
        } else {
            target->addAction(action);
        }
    }
}

void MainWindow::buildLanguageMenu() {
    m_mnLanguage->clear();
    auto* group = new QActionGroup(m_mnLanguage);
    for (const i18n::LanguageMenuItem& item : i18n::getTranslator().languageMenuItems()) {
        QAction* action = m_mnLanguage->addAction(item.caption);
        action->setObjectName(QStringLiteral("mnLanguage_") + item.code);
        action->setCheckable(true);
        action->setChecked(item.checked);
        group->addAction(action);
        const QString code = item.code;
        connect(action, &QAction::triggered, this,
                [this, code] { runGuarded([this, code] { switchLanguage(code); }); });
    }
}

void MainWindow::buildChangeCategoryMenu() {
    QMenu* menu = m_transactions->mnChangeCategory;
    menu->clear();
    const RecordTable& table = m_dm.transactions().table();
    int type = 0;
    if (table.recNo() >= 0)
        type = table.value(u"typeid").toInt() == ttIncome ? ctIncome : ctExpense;
    const qreal ratio = windowHandle() ? windowHandle()->devicePixelRatio() : devicePixelRatioF();
    if (const auto* list = m_dm.categories().list(type)) {
        for (const Category* category : *list) {
            if (category->id <= 0)
                continue;
            QAction* action =
                menu->addAction(ui::categoryIcon(*category, palette(), ratio), category->name);
            action->setObjectName(QStringLiteral("mnCategory%1").arg(category->id));
            const int id = category->id;
            connect(action, &QAction::triggered, this,
                    [this, id] { changeCurrentTransactionCategory(id); });
        }
    }
    menu->addSeparator();
    QAction* addNew = menu->addAction(mainText(29083, "Add New Category"));
    addNew->setObjectName(QStringLiteral("mnAddNewCategory"));
    addNew->setEnabled(table.recNo() >= 0);
    connect(addNew, &QAction::triggered, this, [this, type] {
        runGuarded([this, type] {
            const int id = addCategory(type == ctIncome ? ctIncome : ctExpense);
            if (id <= 0)
                return;
            refreshAllCombos(nullptr, 0);
            changeCurrentTransactionCategory(id);
        });
    });
}

} // namespace quillory
