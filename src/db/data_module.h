#pragma once
// Tdm, the data module: the one object the windows and the CLI talk to. A thin facade whose
// operations delegate to the classes that own each concern.

#include "app/budget_file_registry.h"
#include "app/form_storage.h"
#include "app/prompter.h"
#include "app/single_instance.h"
#include "budget/approver.h"
#include "budget/schedule_calendar.h"
#include "budget/schedule_list.h"
#include "budget/totals.h"
#include "db/application_schema.h"
#include "db/backup.h"
#include "db/business_model.h"
#include "db/category_cache.h"
#include "db/db_connection.h"
#include "db/mem_table.h"
#include "db/records.h"
#include "i18n/translator.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace quillory {

class TStorage;

class Tdm : public i18n::ITranslatable {
public:
    // storage: the key store the data module reads and writes; the process-wide one when null.
    explicit Tdm(IPrompter& prompter, TStorage* storage = nullptr);
    ~Tdm() override;
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    // --- start-up and shutdown ---
    struct TStartOptions {
        QStringList Arguments;      // this start's command line, handed to a running instance
        bool SingleInstance = true; // the GUI insists on one instance; the CLI does not
        QString InstanceName;       // empty: one per user
    };
    enum class TStartResult { Ready, AnotherInstance, Terminate };
    // Builds the data module: settings, language, budget file registry, the file to open.
    TStartResult DataModuleCreate(const TStartOptions& options);
    // Backup after a change, "launches" and the settings written.
    void DataModuleDestroy();
    // Opens the current budget file and loads its lookups.
    void InitData();
    // The initial category setup when connected; whether categories were added.
    bool CategoriesInitialSetup();
    // Binds the key store and the structured store to the settings file.
    void OpenSettingsFile();
    TSingleInstance* SingleInstance() { return FSingleInstance.get(); }
    int LaunchCounter = 0;

    // --- settings and the budget file registry ---
    TStorage& Storage() { return FStorage; }
    TFormStorage& FormStorage() { return FFormStorage; }
    TBudgetFileRegistry& Registry() { return *FRegistry; }
    // Makes registered file B current and closes the old connection; CheckConnection.
    bool ChangeDatabaseTo(TBudgetFile* B);
    // Remembers the selected transaction of the current file.
    void SaveCurrentTransactionId();
    // Returns to the remembered transaction, else today's, else the latest transaction's day
    // (DateUpdateCallback shows that day's month first).
    void RestoreLastTransactionId(const std::function<void(TDateTime)>& DateUpdateCallback);

    // --- backup, restore and copy ---
    void ReadBackupSettings(bool forceRead);
    void WriteBackupSettings();
    // A copy of the open budget file when forced or Dirty; true when one was made.
    bool DoBackup(bool mandatory);
    bool RestoreDatabase(const QString& aBackup, const QString& aDBFileName);
    bool SaveDatabaseCopyTo(const QString& aFileName);
    TBackupSettings BackupSettings;
    bool BackupSettingsSet = false;
    bool BackupSettingsRead = false;
    // The copy the last DoBackup made.
    QString LastBackupFileName;

    // --- translation ---
    void Translate(quint16 iKey, const QString& value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("Tdm"); }
    void PostTranslate() override {}
    const TScheduleTypes& ScheduleTypes() const { return FScheduleTypes; }
    void LoadScheduleTypes() { FScheduleTypes.LoadScheduleTypes(); }

    // --- the current budget file and its connection ---
    void SetCurrentBudgetFile(std::optional<TBudgetFile> file) {
        FCurrentBudgetFile = std::move(file);
    }
    const std::optional<TBudgetFile>& CurrentBudgetFile() const { return FCurrentBudgetFile; }
    QString GetDBFileName() const;
    bool CheckConnection() const { return FConnection.IsOpen(); }
    void DBConnectionClose() { FConnection.Close(); }
    // (Re)opens the current budget file, asking for the password while it is wrong, then runs
    // the schema check. Errors of the check travel as TDBError.
    TOpenResult LoadDatabase();
    bool IsPasswordFailed() const { return FConnection.IsPasswordFailed(); }
    // The schema check; the statements it executed (none when the file already matches).
    QStringList CheckDatabase();
    // What the check of the last LoadDatabase executed.
    const QStringList& LastCheckStatements() const { return FLastCheck; }
    TSqliteDatabase& Database() { return FConnection.Database(); }
    const TApplicationSchema& Schema() const { return FSchema; }

    // --- file operations ---
    bool CreateDataBaseFile(const QString& filename);
    bool CompactDatabase();
    bool BackupCompactDatabase(const QString& DBFrom, const QString& DBTo);
    // Sets, changes or (empty) removes the password of the open file; closes the connection.
    bool SetDBPassword(const QString& newpass);

    // --- categories (aType: 0 all, 1 and 3 expense, 2 income) ---
    void LoadCategories();
    const TCategoryCache& Categories() const { return FCategories; }
    const std::vector<const TCategory*>* GetCategoryList(int aType) const {
        return FCategories.GetCategoryList(aType);
    }
    int GetCategoryIndex(int aType, int category) const {
        return FCategories.GetCategoryIndex(aType, category);
    }
    int GetCategoryId(int aType, int index) const {
        return FCategories.GetCategoryId(aType, index);
    }
    const TCategory* GetCategoryById(int aType, int id) const {
        return FCategories.GetCategoryById(aType, id);
    }
    QString GetCategoryNameById(int aType, int id) const {
        return FCategories.GetCategoryNameById(aType, id);
    }
    bool CheckCategoryNameExists(const QString& name) const {
        return FCategories.CheckCategoryNameExists(name);
    }
    int AddCategory(TCategory& T, bool ReloadCategories);
    int AddCategoryInitial(TCategory& T) { return AddCategory(T, false); }
    void UpdateCategory(const TCategory& T);
    void DeleteCategory(int catid);
    bool ReplaceCategory(int catid, int newcatid);
    bool CheckExistingTransactions(int catid);
    bool CheckExistingRecurringTransactions(int catid);

    // --- transactions and recurring transactions ---
    // Fills t from an editor's values; the category is the one at aCategoryIndex of the list
    // for aType.
    void AssignTransaction(TBaseTransaction& t, TDateTime aDate, int aType, int aCategoryIndex,
                           double anAmount, const QString& aNotes) const;
    void FixTransactionType(TBaseTransaction& t) const;
    int AddTransactionToDB(TTransaction& t);
    // Stores all of them in one transaction; the number stored.
    int AddTransactionsToDB(std::vector<TTransaction>& ts);
    void UpdateTransactionInDB(const TTransaction& t);
    void DeleteTransaction(int tId);
    // The row under the cursor of tmTransactions gets category catid, in the table and file.
    void UpdateTransactionCategory(int catid);
    void UpdateTransactionCategoryInDB(int tId, int catid);
    int DeleleTransactionsInDateRange(TDateTime d1, TDateTime d2);
    int GetTransactionCount(TDateTime d1, TDateTime d2);
    bool GetTransactionData(int tid, TTransaction& T);
    std::vector<TTransactionRow> GetTransactions(TDateTime d1, TDateTime d2);
    // The earliest transaction's date; today when there is none.
    TDateTime GetEarliestDate();
    int AddScheduleToDB(TSchedule& t);
    void UpdateScheduleInDB(const TSchedule& t);
    void DeleteSchedule(int atId);
    bool GetScheduleData(int atid, TSchedule& T);
    std::vector<TSchedule> GetSchedules();

    // The transactions the main window lists.
    TMemTable& tmTransactions() { return *FTransactions; }
    // Fills tmTransactions with the whole days from..to; the cursor goes to the first row.
    void RefreshTransactions(TDateTime from, TDateTime to);
    static TMemTable::TRow TransactionToRow(const TTransactionRow& row);

    // The password of the open file: in memory only, never stored.
    QString password;
    // The budget file changed since the last backup copy.
    bool Dirty = false;

    // --- recurring transactions and totals ---
    // The recurring transactions the Recurring tab lists.
    TMemTable& tmSchedule() { return ScheduleList.Table(); }
    void LoadrecurringToMemoryTable(int atid);
    void RefreshRecurring(int atid = 0);
    // Held recurring transactions that are due: the count on the Recurring tab.
    int getDueScheduleCount();
    void FillTransactionFromSchedule(const TSchedule& s, TTransaction& t) const;
    void FillScheduleFromTransaction(const TTransaction& t, TSchedule& s) const;
    void AssignSchedule(TSchedule& t, TDateTime aDate, TDateTime anEndDate, int aType,
                        int aScheduleType, int aCategoryIndex, double anAmount,
                        const QString& aNotes, bool aHold) const;
    // Hands the due occurrences of atid (0: of all) to ViewCallback; how many.
    int TryProcessSchedule(const TScheduleItemCallback& ViewCallback, int atid);
    // Stores approved occurrences, all in one transaction, moving next dates forward; the
    // last new tid.
    int AddScheduledTransaction(TTransaction& t);
    int AddScheduledTransactions(std::vector<TTransaction>& ts);
    // The approval of the due occurrences of atid (0: of all); the last new tid, 0 for none.
    int ShowForApprove(IApprover& approver, int atid);
    // "Process", "Process as Today" (asks first) and "Save && Process": the last new tid.
    int ProcessSchedule(int atid, IApprover& approver);
    int ProcessScheduleAsToday(int atid, IApprover& approver);
    int SaveAndProcessSchedule(TSchedule& s, IApprover& approver);
    // The selected period and its totals (Totals holds them for the side bar).
    void UpdateMonth(TDateTime aDate);
    void UpdateDays(TDateTime aDate, TDateTime aDateEnd);
    void RefreshActualTotals();
    void RefreshExpectedTotals();
    bool GetExpectedTotals(TDateTime aDate, double& ExpectedInResult, double& ExpectedOutResult);
    double GetInitialRunningTotal(TDateTime fromDate);
    TBudgetTotals Totals;
    TScheduleList ScheduleList;
    // --- end of recurring transactions and totals ---

private:
    // For the writes that reopen a closed connection with the last file and password.
    TSqliteDatabase& ReopenedDatabase();
    TCategoryLookup Lookup() const;

    QString HistoryKey() const;
    QString LastTransactionKey() const;

    IPrompter& FPrompter;
    TStorage& FStorage;
    TFormStorage FFormStorage;
    std::unique_ptr<TBudgetFileRegistry> FRegistry;
    std::unique_ptr<TSingleInstance> FSingleInstance;
    std::unique_ptr<i18n::TTranslatorRegistration> FTranslation;
    TScheduleTypes FScheduleTypes;
    TCategoryCache FCategories;
    std::unique_ptr<TMemTable> FTransactions;
    TApplicationSchema FSchema;
    TDBConnection FConnection;
    std::optional<TBudgetFile> FCurrentBudgetFile;
    QStringList FLastCheck;
};

} // namespace quillory
