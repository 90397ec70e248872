#pragma once
// MainWindow, the main window: side bar, the four tabs, menus, the period and the refresh cycle.
// It computes nothing itself: every command goes through the data module.

#include "model/budget_file_entry.h"
#include "session/application.h"
#include "session/budget_session.h"
#include "model/transaction.h"
#include "i18n/translator.h"
#include "ui/widgets/category_combo.h"
#include "ui/text_table.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTabWidget;

namespace quillory {

class BudgetSession;
class DataGrid;
class SideBar;
class TransactionsTab;

class MainWindow final : public QMainWindow, public i18n::ITranslatable, public ICategoryHost {
    Q_OBJECT
public:
    // Refresh flags: the views a change affects.
    enum DirtyView {
        dvTransactions = 1,
        dvRecurring = 2,
        dvCategories = 4,
        dvOverview = 8,
        dvActualTotals = 16,
        dvScheduleTotals = 32,
        dvAll = 63,
    };
    enum Tab { tabTransactions, tabRecurring, tabCategories, tabOverview };

    explicit MainWindow(Application& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    void translate(quint16 key, const QString& value) override;
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmMain";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

    // --- categories (ICategoryHost) ---
    int addCategory(int type) override;
    void refreshAllCombos(QWidget* currentControl, int newId) override;
    bool confirmAmount(double value, const QString& label) override;
    void checkEmptyCategories();
    bool switchLanguage(const QString& code);

    // --- the period and the refresh cycle ---
    void markDirty(int flags, bool refreshNow, bool force = false);
    void refreshDirtyViews(bool force);
    void changeMonth();
    void showMonthOf(DayNumber date);
    bool locateDate(DayNumber date);
    void changeViewForTransaction(const Transaction& t);
    void dateUpdateCallback(DayNumber date);
    void calendarClick();
    void calendarDblClick();
    void tabChanged();

    // --- transactions ---
    bool addTransaction(Transaction& t);
    // "Add Transaction" of the quick-add panel.
    void quickAdd();
    void newTransaction();
    bool editCurrentTransaction();
    bool editTransactionByDoubleClick(int row);
    bool deleteSelectedTransactions();
    void setViewFilter(const QString& text);
    void clearSearchTransactionsTextBox();

    // --- window ---
    void firstIdle();
    void setCaption();
    void setNetbookMode(bool on);
    bool netbookMode() const { return m_netbookMode; }
    // The close query's settings: grid layouts, placement, colours, layout.
    void saveSettings();
    // Reloads everything after a file operation.
    void reopenData();
    // Needs an open budget file: offers the manager when there is none.
    bool ensureBudgetFile();

    SideBar* sideBar() const { return m_sideBar; }
    TransactionsTab* transactionsTab() const { return m_transactions; }
    DataGrid* grTransactions() const;
    QTabWidget* pcMain = nullptr;

    bool firstTime = true;
    int currentMonth = 0;
    DayNumber currentSDate = 0;
    DayNumber currentEDate = 0;
    bool doubleClickDay = false;
    DayNumber doubleClickDate = 0;
    bool dirtyTransactions = false;
    bool dirtyRecurring = false;
    bool dirtyCategories = false;
    bool dirtyOverview = false;
    bool dirtyActualTotals = false;
    bool dirtyRecurringTotals = false;
    // How often the refresh pass reloaded the transactions (tests watch the cycle).
    int transactionsReloads = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // main_menus.cpp
    void buildMenus();
    void buildFileMenuFiles();
    void buildLanguageMenu();
    void buildChangeCategoryMenu();
    // main_commands.cpp
    void fileOpenManager();
    void openBudgetFile(BudgetFileEntry* file);
    void runFileOperation(const std::function<void()>& operation);
    void fileBackup();
    void fileCompact();
    void fileSetPassword();
    void fileRestore();
    void fileSaveCopy();
    void categoriesSetup();
    void changeGridBackground();
    void changeCurrentTransactionCategory(int catid);
    void openOnlineHelp();
    void showAbout();
    // main.cpp
    void restoreSettings();
    void quickAddTypeClicked(int type);
    void quickAddCategoryAddNew();
    void refreshTransactions(int tid);
    void showDaySummary();
    void runGuarded(const std::function<void()>& command);
    int currentTab() const;
    void applyFileMenuState();

    Application& m_app;
    BudgetSession& m_dm;
    SideBar* m_sideBar = nullptr;
    TransactionsTab* m_transactions = nullptr;
    QWidget* m_recurringTab = nullptr;
    QWidget* m_categoriesTab = nullptr;
    QWidget* m_overviewTab = nullptr;
    bool m_netbookMode = false;
    QString m_search;

    QMenu* m_mnFile = nullptr;
    QMenu* m_mnView = nullptr;
    QMenu* m_mnSettings = nullptr;
    QMenu* m_mnTools = nullptr;
    QMenu* m_mnHelp = nullptr;
    QMenu* m_mnLanguage = nullptr;
    QMenu* m_mnOpenFileSub = nullptr;
    QAction* m_mnOpenFileManager = nullptr;
    QAction* m_mnFilesAnchor = nullptr;
    QList<QAction*> m_fileActions;
    QAction* m_mnOpenCurrent = nullptr;
    QAction* m_mnBackup = nullptr;
    QAction* m_mnCompact = nullptr;
    QAction* m_mnSetPassword = nullptr;
    QAction* m_mnRestore = nullptr;
    QAction* m_mnSaveCopy = nullptr;
    QAction* m_mnExit = nullptr;
    QAction* m_mnViewTransactions = nullptr;
    QAction* m_mnViewRecurring = nullptr;
    QAction* m_mnViewCategories = nullptr;
    QAction* m_mnViewOverview = nullptr;
    QAction* m_mnNetbook = nullptr;
    QAction* m_mnGridBackground = nullptr;
    QAction* m_mnBackupSettings = nullptr;
    QAction* m_mnTranslation = nullptr;
    QAction* m_mnCategoriesSetup = nullptr;
    QAction* m_mnExportCsv = nullptr;
    QAction* m_mnImport = nullptr;
    QAction* m_mnDeleteTransactions = nullptr;
    QAction* m_mnOnlineHelp = nullptr;
    QAction* m_mnDocumentation = nullptr;
    QAction* m_mnSubmitBug = nullptr;
    QAction* m_mnCheckUpdates = nullptr;
    QAction* m_mnAbout = nullptr;
    QAction* m_acFind = nullptr;

    QString m_dueCaption;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
