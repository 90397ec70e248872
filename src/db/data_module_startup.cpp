// Tdm: start-up, shutdown, the budget file registry and the remembered transaction.

#include "app/app_folders.h"
#include "app/clock.h"
#include "app/settings_helper.h"
#include "app/settings_keys.h"
#include "db/data_module.h"
#include "i18n/texts.h"

#include <cmath>

namespace quillory {

Tdm::TStartResult Tdm::DataModuleCreate(const TStartOptions& options) {
    i18n::SetTranslatorAppName(QStringLiteral("Quillory"));
    // HandOver returning true means a running instance took the arguments, so this start stops
    // here.
    if (options.SingleInstance) {
        // Before any setting is read: a second start must leave no trace.
        FSingleInstance = std::make_unique<TSingleInstance>(options.InstanceName);
        if (FSingleInstance->HandOver(options.Arguments))
            return TStartResult::AnotherInstance;
    }
    try {
        OpenSettingsFile();
        // One above the stored count; DataModuleDestroy writes it back.
        LaunchCounter = ReadSettingInteger(FStorage, keys::Launches) + 1;
        // The callback returns the stored language, with code as the default.
        i18n::GetTranslator().ChooseStartupLanguage(DataFolder(), [this](const QString& code) {
            return FStorage.ReadString(KeyName(keys::Language), code);
        });
        FTranslation =
            std::make_unique<i18n::TTranslatorRegistration>(i18n::GetTranslator(), *this);
        FTranslation->Translate();
        password.clear();
        // Cleared so the new file's password and backup settings are read fresh.
        BackupSettingsSet = BackupSettingsRead = false;

        TBudgetFile* file = FRegistry->GetBudgetFileToLoad();
        // No file to load ends the start.
        if (!file)
            return TStartResult::Terminate;
        FRegistry->SetCurrentBudgetFile(file);
        // The registry keeps the pointer; Tdm keeps its own copy of the file.
        SetCurrentBudgetFile(*file);
        InitData();
    } catch (const std::exception& e) {
        FPrompter.ShowMessage(QString::fromUtf8(e.what()), TMessageKind::Error);
    }
    return TStartResult::Ready;
}

void Tdm::OpenSettingsFile() {
    const QString fileName = OpenSettings(QStringLiteral("quillory"));
    // Only a storage other than the process-wide one is bound here.
    if (&FStorage != &AppStorage())
        FStorage.AssignFile(fileName);
    FFormStorage.AssignFile(fileName);
}

// A failing backup is shown and shutdown continues. The launch count is written only when the
// storage has a settings file, after reloading it.
void Tdm::DataModuleDestroy() {
    try {
        DoBackup(false);
    } catch (const std::exception& e) {
        FPrompter.ShowMessage(QString::fromUtf8(e.what()), TMessageKind::Error);
    }
    if (!FStorage.FileName().isEmpty()) {
        FStorage.Reload();
        FStorage.WriteInteger(KeyName(keys::Launches), LaunchCounter);
        FFormStorage.Reload();
    }
    FTranslation.reset();
    FConnection.Close();
}

void Tdm::InitData() {
    // The open result is not checked, so with a failed open the categories load from a null
    // database.
    LoadDatabase();
    LoadScheduleTypes();
    LoadCategories();
}

// Categories are added without reloading each time; the cache is reloaded once afterwards if any
// were added.
bool Tdm::CategoriesInitialSetup() {
    if (!CheckConnection())
        return false;
    const bool added = FPrompter.InitialCategorySetup(
        [this](const QString& name) { return CheckCategoryNameExists(name); },
        [this](TCategory& category) { return AddCategoryInitial(category); });
    if (added)
        LoadCategories();
    return added;
}

bool Tdm::ChangeDatabaseTo(TBudgetFile* B) {
    // Saved before the switch because the key uses the old file's alias.
    SaveCurrentTransactionId();
    FRegistry->SetCurrentBudgetFile(B);
    SetCurrentBudgetFile(B ? std::optional<TBudgetFile>(*B) : std::nullopt);
    FRegistry->SaveBudgetFiles();
    // The closed connection and cleared password mean the new file needs LoadDatabase before
    // guarded methods act.
    FConnection.Close();
    password.clear();
    return CheckConnection();
}

QString Tdm::LastTransactionKey() const {
    return FCurrentBudgetFile ? KeyName(keys::LastTransaction, FCurrentBudgetFile->Alias)
                              : QString();
}

// Only a positive tid of the current row is stored, and only while connected.
void Tdm::SaveCurrentTransactionId() {
    if (!CheckConnection() || !FCurrentBudgetFile || FTransactions->RecNo() < 0)
        return;
    const int tid = FTransactions->Value(u"tid").toInt();
    if (tid > 0)
        FStorage.WriteInteger(LastTransactionKey(), tid);
}

// Tries the stored tid, then a row dated today, then the last row. In that last case the callback
// shows the latest transaction's month and the row of that date is located.
void Tdm::RestoreLastTransactionId(const std::function<void(TDateTime)>& DateUpdateCallback) {
    if (!FCurrentBudgetFile)
        return;
    TMemTable& table = *FTransactions;
    table.DisableControls();
    const int tid = FStorage.ReadInteger(LastTransactionKey(), 0);
    bool found = tid > 0 && table.Locate(table.FieldIndex(u"tid"), tid);
    if (!found)
        found = table.Locate(table.FieldIndex(u"tdate"), TClock::Today());
    if (!found) {
        table.Last();
        const auto latest =
            CheckConnection() ? records::GetLatestDate(FConnection.Database()) : std::nullopt;
        if (latest && *latest > 0 && DateUpdateCallback) {
            DateUpdateCallback(*latest);
            table.Locate(table.FieldIndex(u"tdate"), *latest);
        }
    }
    table.EnableControls();
}

// Only these keys reload lists that hold translated names; the value itself is unused.
void Tdm::Translate(quint16 iKey, const QString&) {
    // The core's texts are read when shown; only names kept in lists need renewing.
    if (iKey == 30001 || iKey == 30020)
        FCategories.Translate();
    if (iKey == 30035)
        LoadScheduleTypes();
}

} // namespace quillory
