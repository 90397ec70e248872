#pragma once
// MainWindow, the main window's frame: it holds the side bar, the menus and the four tabs, wires
// them to its commands and carries out the period controller's refresh steps. It computes
// nothing itself: every command goes through the budget session.

#include "i18n/translator.h"
#include "model/budget_file_entry.h"
#include "model/transaction.h"
#include "session/application.h"
#include "session/budget_session.h"
#include "ui/dialogs/transaction_list_dialog.h"
#include "ui/main_window/period_controller.h"
#include "ui/text_table.h"
#include "ui/widgets/category_combo.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QTabWidget;

namespace quillory {

class BudgetSession;
class CategoriesTab;
class DataGrid;
class MainMenu;
class OverviewTab;
class RecurringTab;
class SideBar;
class TransactionsTab;
enum class ReportKind;

class MainWindow final : public QMainWindow,
                         public i18n::ITranslatable,
                         public ICategoryHost,
                         public ITransactionCommands,
                         private PeriodController::IViews {
    Q_OBJECT
public:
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
    // The starter categories offered for a new (empty) budget file; the one hook of that offer.
    void offerStarterCategories();
    bool switchLanguage(const QString& code);
    // "Add/Edit Translation...": the translation editor, then the language it saved.
    void openTranslationEditor();

    // --- the period ---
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
    // ITransactionCommands: the editor and the delete on the transactions of any grid.
    bool editTransactionIn(DataGrid& grid) override;
    bool deleteTransactionsIn(DataGrid& grid) override;
    void setViewFilter(const QString& text);
    void clearSearchTransactionsTextBox();

    // --- recurring transactions ---
    // "New" and "Add Recurring": the editor on a new recurring transaction.
    void newRecurring();
    bool editCurrentRecurring();
    bool editRecurringByDoubleClick(int row);
    // "Recur": a new recurring transaction made from the current transaction.
    void recurTransaction();
    bool deleteCurrentRecurring();
    // "Process" and "Process as Today" on the current recurring transaction.
    void processCurrentRecurring(bool asToday);
    void changeViewForSchedule(const RecurringTransaction& s);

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
    MainMenu* mainMenu() const { return m_menu; }
    QTabWidget* mainTabs() const { return m_mainTabs; }
    TransactionsTab* transactionsTab() const { return m_transactions; }
    RecurringTab* recurringTab() const { return m_recurringTab; }
    CategoriesTab* categoriesTab() const { return m_categoriesTab; }
    OverviewTab* overviewTab() const { return m_overviewTab; }

    // --- categories (Categories tab, quick-add box; main_window_categories.cpp) ---
    // Adds a category of type, refreshes the views and selects it on the Categories tab.
    int newCategory(int type);
    // Edits category id (the message 29119 when it does not exist); true when stored.
    bool editCategory(int id);
    // Deletes category id, moving its transactions to a replacement the user picks when it has
    // any; true when deleted.
    bool deleteCategory(int id);
    // The transaction list window of the Categories tab's current category: 1 month, 2 year, 3
    // the 12 months.
    void showTransactionList(int range);
    // "Set Category": the selected transactions of the Categories tab's lower grid.
    void setCategoryOfCategoryTransactions(int catid);
    // --- statement import (main_window_import.cpp) ---
    // The import dialog on fileName, or on a file the user picks when it is empty; afterwards
    // the window shows the month of the last transaction stored.
    void importStatement(const QString& fileName = {});
    // Files given on a command line or dropped: each is imported in turn, after the start-up
    // questions when they are still to come.
    void importFiles(const QStringList& fileNames);
    // Tools > "Undo import".
    void undoImport();
    // Tools > "Delete Transactions".
    void bulkDelete();
    // Tools > "Export to CSV...": what the current tab shows (main_window_export.cpp).
    void exportToCsv();
    // The preview of a printed report of the selected period (main_window_reports.cpp).
    void printReport(ReportKind kind);
    DataGrid* grTransactions() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Wiring of the parts to the commands.
    void connectMenu();
    void connectSideBar();
    void connectTransactionsTab();
    void connectRecurringTab();
    void connectCategoriesTab();
    void connectReports();
    void quickAddCategoryMenu(const QPoint& pos);
    void changeGridBackgroundOf(DataGrid* grid);
    // PeriodController::IViews
    bool budgetFileOpen() const override;
    bool isShown(PeriodController::DirtyView view) const override;
    void runStep(PeriodController::Step step) override;
    void loadMonth(DayNumber day) override;
    void loadDay(DayNumber day) override;
    void clearMultiSelection() override;
    void locateDay(DayNumber day) override;
    void refreshTransactions(int tid);
    void showDaySummary();
    void showNarrowedCursor();
    // Records and categories.
    void quickAddTypeClicked(int type);
    void quickAddCategoryAddNew();
    void categoriesSetup();
    void changeGridBackground();
    void changeCurrentTransactionCategory(int catid);
    void addCategoryToCurrentTransaction(int type);
    // Recurring transactions: what the editor's result asks for, the approval at start.
    void saveRecurring(RecurringTransaction& s, int editorResult);
    void showAddedTransaction(int tid);
    void approveDueAtStart();
    // The File menu.
    void fileOpenManager();
    void openBudgetFile(BudgetFileEntry* file);
    void runFileOperation(const std::function<void()>& operation);
    void fileBackup();
    // "Backup Settings...": true when the user saved them.
    bool fileBackupSettings();
    void fileCompact();
    void fileSetPassword();
    void fileRestore();
    void fileSaveCopy();
    // Help.
    void openOnlineHelp();
    void openDocumentation();
    void submitBug();
    // Right-to-left languages turn the whole interface round.
    void applyLayoutDirection();
    void showAbout();
    // The window.
    void restoreSettings();
    void runGuarded(const std::function<void()>& command);
    int currentTab() const;

    Application& m_app;
    BudgetSession& m_dm;
    PeriodController m_period{*this};
    bool m_firstTime = true;
    // Files to import once the start-up questions are answered.
    QStringList m_pendingImports;
    MainMenu* m_menu = nullptr;
    SideBar* m_sideBar = nullptr;
    QTabWidget* m_mainTabs = nullptr;
    TransactionsTab* m_transactions = nullptr;
    RecurringTab* m_recurringTab = nullptr;
    CategoriesTab* m_categoriesTab = nullptr;
    OverviewTab* m_overviewTab = nullptr;
    bool m_netbookMode = false;
    QString m_search;
    // The Recurring tab's title before the count of due transactions is added.
    QString m_dueCaption;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
