#pragma once
// BudgetSession, the data module: the one object the windows and the CLI talk to. A thin facade whose
// operations delegate to the classes that own each concern.

#include "app/budget_file_registry.h"
#include "app/settings_tree.h"
#include "app/prompter.h"
#include "app/single_instance.h"
#include "budget/approver.h"
#include "budget/recurrence.h"
#include "budget/recurring_list.h"
#include "budget/period_totals.h"
#include "db/application_schema.h"
#include "db/backup.h"
#include "model/transaction.h"
#include "db/category_cache.h"
#include "db/budget_connection.h"
#include "db/record_table.h"
#include "db/records.h"
#include "i18n/translator.h"
#include "session/session_import_target.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace quillory {

class SettingsStore;

class BudgetSession : public i18n::ITranslatable {
public:
    // storage: the key store the data module reads and writes; the process-wide one when null.
    explicit BudgetSession(IPrompter& prompter, SettingsStore* storage = nullptr);
    ~BudgetSession() override;
    BudgetSession(const BudgetSession&) = delete;
    BudgetSession& operator=(const BudgetSession&) = delete;

    // --- start-up and shutdown ---
    struct StartOptions {
        QStringList arguments;      // this start's command line, handed to a running instance
        bool singleInstance = true; // the GUI insists on one instance; the CLI does not
        QString instanceName;       // empty: one per user
    };
    enum class StartResult { Ready, AnotherInstance, Terminate };
    // Builds the data module: settings, language, budget file registry, the file to open.
    StartResult dataModuleCreate(const StartOptions& options);
    // Backup after a change, "launches" and the settings written.
    void dataModuleDestroy();
    // Opens the current budget file and loads its lookups.
    void initData();
    // The initial category setup when connected; whether categories were added.
    bool categoriesInitialSetup();
    // Binds the key store and the structured store to the settings file.
    void openSettingsFile();
    SingleInstance* singleInstance() { return m_singleInstance.get(); }
    int launchCounter = 0;

    // --- settings and the budget file registry ---
    SettingsStore& storage() { return m_storage; }
    SettingsTree& formStorage() { return m_formStorage; }
    BudgetFileRegistry& registry() { return *m_registry; }
    // Makes registered file B current and closes the old connection; checkConnection.
    bool changeDatabaseTo(BudgetFileEntry* b);
    // Remembers the selected transaction of the current file.
    void saveCurrentTransactionId();
    // Returns to the remembered transaction, else today's, else the latest transaction's day
    // (dateUpdateCallback shows that day's month first).
    void restoreLastTransactionId(const std::function<void(DayNumber)>& dateUpdateCallback);

    // --- backup, restore and copy ---
    void readBackupSettings(bool forceRead);
    void writeBackupSettings();
    // A copy of the open budget file when forced or Dirty; true when one was made.
    bool doBackup(bool mandatory);
    bool restoreDatabase(const QString& backup, const QString& aDBFileName);
    bool saveDatabaseCopyTo(const QString& fileName);
    BackupSettings backupSettings;
    bool backupSettingsSet = false;
    bool backupSettingsRead = false;
    // The copy the last doBackup made.
    QString lastBackupFileName;

    // --- translation ---
    void translate(quint16 key, const QString& value) override;
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "Tdm";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}
    const RecurrenceTypes& recurrenceTypes() const { return m_recurrenceTypes; }
    void loadRecurrenceTypes() { m_recurrenceTypes.loadRecurrenceTypes(); }

    // --- the current budget file and its connection ---
    void setCurrentBudgetFile(std::optional<BudgetFileEntry> file) {
        m_currentBudgetFile = std::move(file);
    }
    const std::optional<BudgetFileEntry>& currentBudgetFile() const { return m_currentBudgetFile; }
    QString dbFileName() const;
    bool checkConnection() const { return m_connection.isOpen(); }
    void dbConnectionClose() { m_connection.close(); }
    // (Re)opens the current budget file, asking for the password while it is wrong, then runs
    // the schema check. Errors of the check travel as DatabaseError.
    OpenResult loadDatabase();
    bool isPasswordFailed() const { return m_connection.isPasswordFailed(); }
    // The schema check; the statements it executed (none when the file already matches).
    QStringList checkDatabase();
    // What the check of the last loadDatabase executed.
    const QStringList& lastCheckStatements() const { return m_lastCheck; }
    SqliteDatabase& database() { return m_connection.database(); }
    const ApplicationSchema& schema() const { return m_schema; }

    // --- file operations ---
    bool createDataBaseFile(const QString& filename);
    bool compactDatabase();
    bool backupCompactDatabase(const QString& dbFrom, const QString& dbTo);
    // Sets, changes or (empty) removes the password of the open file; closes the connection.
    bool setDbPassword(const QString& newpass);

    // --- categories (aType: 0 all, 1 and 3 expense, 2 income) ---
    void loadCategories();
    const CategoryCache& categories() const { return m_categories; }
    const std::vector<const Category*>* categoryList(int type) const {
        return m_categories.categoryList(type);
    }
    int categoryIndex(int type, int category) const {
        return m_categories.categoryIndex(type, category);
    }
    int categoryId(int type, int index) const {
        return m_categories.categoryId(type, index);
    }
    const Category* categoryById(int type, int id) const {
        return m_categories.categoryById(type, id);
    }
    QString categoryNameById(int type, int id) const {
        return m_categories.categoryNameById(type, id);
    }
    bool checkCategoryNameExists(const QString& name) const {
        return m_categories.checkCategoryNameExists(name);
    }
    int addCategory(Category& t, bool reloadCategories);
    int addCategoryInitial(Category& t) { return addCategory(t, false); }
    void updateCategory(const Category& t);
    void deleteCategory(int catid);
    bool replaceCategory(int catid, int newcatid);
    bool checkExistingTransactions(int catid);
    bool checkExistingRecurringTransactions(int catid);

    // --- transactions and recurring transactions ---
    // Fills t from an editor's values; the category is the one at categoryIndex of the list
    // for aType.
    void assignTransaction(TransactionBase& t, DayNumber date, int type, int categoryIndex,
                           double anAmount, const QString& notes) const;
    void fixTransactionType(TransactionBase& t) const;
    int addTransactionToDb(Transaction& t);
    // Stores all of them in one transaction; the number stored.
    int addTransactionsToDb(std::vector<Transaction>& ts);
    void updateTransactionInDb(const Transaction& t);
    void deleteTransaction(int tId);
    // The row under the cursor of transactionsTable gets category catid, in the table and file.
    void updateTransactionCategory(int catid);
    void updateTransactionCategoryInDb(int tId, int catid);
    int deleteTransactionsInRange(DayNumber d1, DayNumber d2);
    int transactionCount(DayNumber d1, DayNumber d2);
    bool transactionData(int tid, Transaction& t);
    std::vector<TransactionRow> transactions(DayNumber d1, DayNumber d2);
    // The earliest transaction's date; today when there is none.
    DayNumber earliestDate();
    int addRecurringToDb(RecurringTransaction& t);
    void updateRecurringInDb(const RecurringTransaction& t);
    void deleteRecurring(int atId);
    bool recurringData(int atid, RecurringTransaction& t);
    std::vector<RecurringTransaction> recurringTransactions();

    // The open file as an import stores into it.
    IImportTarget& importTarget() { return m_importTarget; }

    // The transactions the main window lists.
    RecordTable& transactionsTable() { return *m_transactions; }
    // Fills transactionsTable with the whole days from..to; the cursor goes to the first row.
    void refreshTransactions(DayNumber from, DayNumber to);
    static RecordTable::Row transactionToRow(const TransactionRow& row);

    // The password of the open file: in memory only, never stored.
    QString password;
    // The budget file changed since the last backup copy.
    bool dirty = false;

    // --- recurring transactions and totals ---
    // The recurring transactions the Recurring tab lists.
    RecordTable& recurringTable() { return recurringList.table(); }
    void loadRecurringToTable(int atid);
    void refreshRecurring(int atid = 0);
    // Held recurring transactions that are due: the count on the Recurring tab.
    int getDueRecurringCount();
    void fillTransactionFromRecurring(const RecurringTransaction& s, Transaction& t) const;
    void fillRecurringFromTransaction(const Transaction& t, RecurringTransaction& s) const;
    void assignRecurring(RecurringTransaction& t, DayNumber date, DayNumber anEndDate, int type,
                        int scheduleType, int categoryIndex, double anAmount,
                        const QString& notes, bool hold) const;
    // Hands the due occurrences of atid (0: of all) to viewCallback; how many.
    int tryProcessRecurring(const OccurrenceCallback& viewCallback, int atid);
    // Stores approved occurrences, all in one transaction, moving next dates forward; the
    // last new tid.
    int addRecurringdTransaction(Transaction& t);
    int addRecurringdTransactions(std::vector<Transaction>& ts);
    // The approval of the due occurrences of atid (0: of all); the last new tid, 0 for none.
    int showForApprove(IApprover& approver, int atid);
    // "Process", "Process as Today" (asks first) and "Save && Process": the last new tid.
    int processRecurring(int atid, IApprover& approver);
    int processRecurringAsToday(int atid, IApprover& approver);
    int saveAndProcessRecurring(RecurringTransaction& s, IApprover& approver);
    // The selected period and its totals (Totals holds them for the side bar).
    void updateMonth(DayNumber date);
    void updateDays(DayNumber date, DayNumber dateEnd);
    void refreshActualTotals();
    void refreshExpectedTotals();
    bool expectedTotals(DayNumber date, double& expectedInResult, double& expectedOutResult);
    double initialRunningTotal(DayNumber fromDate);
    PeriodTotals totals;
    RecurringList recurringList;
    // --- end of recurring transactions and totals ---

private:
    // For the writes that reopen a closed connection with the last file and password.
    SqliteDatabase& reopenedDatabase();
    CategoryLookup lookup() const;

    QString historyKey() const;
    QString lastTransactionKey() const;

    IPrompter& m_prompter;
    SettingsStore& m_storage;
    SettingsTree m_formStorage;
    std::unique_ptr<BudgetFileRegistry> m_registry;
    std::unique_ptr<SingleInstance> m_singleInstance;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
    RecurrenceTypes m_recurrenceTypes;
    CategoryCache m_categories;
    std::unique_ptr<RecordTable> m_transactions;
    ApplicationSchema m_schema;
    BudgetConnection m_connection;
    std::optional<BudgetFileEntry> m_currentBudgetFile;
    QStringList m_lastCheck;
    SessionImportTarget m_importTarget{*this};
};

} // namespace quillory
