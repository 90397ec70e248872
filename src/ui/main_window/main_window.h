#pragma once
// MainWindow, the main window: side bar, the four tabs, menus, the period and the refresh cycle.
// It computes nothing itself: every command goes through the data module.

#include "i18n/translator.h"
#include "model/budget_file_entry.h"
#include "model/transaction.h"
#include "ui/main_window/period_controller.h"
#include "ui/text_table.h"
#include "ui/widgets/category_combo.h"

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

class MainWindow final : public QMainWindow,
                         public i18n::ITranslatable,
                         public ICategoryHost,
                         private PeriodController::IViews {
    Q_OBJECT
public:
    enum Tab { tabTransactions, tabRecurring, tabCategories, tabOverview };

    explicit MainWindow(BudgetSession& dm, QWidget* parent = nullptr);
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
    PeriodController& period() { return m_period; }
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
    // PeriodController::IViews
    bool budgetFileOpen() const override;
    bool isShown(PeriodController::DirtyView view) const override;
    void runStep(PeriodController::Step step) override;
    void loadMonth(DayNumber day) override;
    void loadDay(DayNumber day) override;
    void clearMultiSelection() override;
    void locateDay(DayNumber day) override;
    // main.cpp
    void restoreSettings();
    void quickAddTypeClicked(int type);
    void quickAddCategoryAddNew();
    void refreshTransactions(int tid);
    void showDaySummary();
    void runGuarded(const std::function<void()>& command);
    int currentTab() const;
    void showNarrowedCursor();
    void applyFileMenuState();

    BudgetSession& m_dm;
    PeriodController m_period{*this};
    bool m_firstTime = true;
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
