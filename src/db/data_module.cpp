/*
 * Runs the open budget file for the application. It finds the current file through a registry,
 * opens it with the stored password, asks again while the password is wrong, then runs the schema
 * check and keeps the statements it executed. Compaction and the password change both close
 * FConnection and leave it closed. Every message and question to the user goes through FPrompter.
 */
#include "db/data_module.h"

#include "app/app_folders.h"
#include "app/settings_helper.h"
#include "db/db_schema.h"
#include "db/file_operations.h"
#include "i18n/texts.h"

namespace quillory {

// Without a storage given, the application's own storage is used. The registry creates new budget
// files through CreateDataBaseFile; the lambda holds this, and the registry is owned by this
// object.
Tdm::Tdm(IPrompter& prompter, TStorage* storage)
    : FPrompter(prompter), FStorage(storage ? *storage : AppStorage()) {
    FRegistry =
        std::make_unique<TBudgetFileRegistry>(FStorage, FFormStorage, FPrompter, DataFolder());
    FRegistry->SetFileCreator(
        [this](const QString& fileName) { return CreateDataBaseFile(fileName); });
    FTransactions = std::make_unique<TMemTable>(std::vector<TFieldDef>{
        {QStringLiteral("tid"), TFieldKind::Integer},
        {QStringLiteral("tdate"), TFieldKind::DateTime, true, 30003, "Date", 10},
        {QStringLiteral("name"), TFieldKind::Text, true, 30004, "Category", 15, 31},
        {QStringLiteral("notes"), TFieldKind::Text, true, 30005, "Notes", 20, 200},
        {QStringLiteral("inflow"), TFieldKind::Money, true, 30006, "In", 10, 0,
         QStringLiteral(",0.00;-,0.00; ")},
        {QStringLiteral("outflow"), TFieldKind::Money, true, 30007, "Out", 10, 0,
         QStringLiteral(",0.00;-,0.00; ")},
        {QStringLiteral("atid"), TFieldKind::Integer},
        {QStringLiteral("catid"), TFieldKind::Integer},
        {QStringLiteral("typeid"), TFieldKind::Word},
        {QStringLiteral("reference"), TFieldKind::Text, false, 0, "", 0, 63},
        {QStringLiteral("account"), TFieldKind::Text, false, 0, "", 0, 24},
    });

    // The user's answer is returned to the table; Dirty is set only in AfterDelete.
    FTransactions->BeforeDelete = [this] {
        return FPrompter.AskYesNo(TdmText(30039, "Delete this record?"), TMessageKind::Warning);
    };
    FTransactions->AfterDelete = [this] { Dirty = true; };
}

Tdm::~Tdm() = default;

QString Tdm::GetDBFileName() const {
    return FCurrentBudgetFile ? FCurrentBudgetFile->FileName : QString();
}

TOpenResult Tdm::LoadDatabase() {
    // With no current file the result is Missing with an empty message.
    if (!FCurrentBudgetFile)
        return {TOpenStatus::Missing, {}};
    // The old connection and the previous check result are cleared before trying, so a failed load
    // leaves neither behind.
    FConnection.Close();
    FLastCheck.clear();
    const QString fileName = FCurrentBudgetFile->FileName;
    TOpenResult result;
    // Retries while the password is wrong, storing each entered password in password for later
    // compaction and rekeying. Cancelling the prompt returns the wrong-password result without
    // showing it.
    for (;;) {
        result = FConnection.Open(fileName, password);
        if (result.Ok())
            break;
        if (FConnection.IsPasswordFailed()) {
            QString entered;
            if (!FPrompter.AskPassword(fileName, entered))
                return result;
            password = entered;
            continue;
        }
        // A missing file is told by the budget file manager when the user picks it there.
        if (result.Status != TOpenStatus::Missing)
            FPrompter.ShowMessage(result.Message, TMessageKind::Information);
        return result;
    }
    // Reached only after a successful open.
    FLastCheck = CheckDatabase();
    return result;
}

// Gives the statements the checker ran to bring the file to FSchema, or an empty list when
// CheckConnection fails.
QStringList Tdm::CheckDatabase() {
    if (!CheckConnection())
        return {};
    TSqliteDBSchema checker(FConnection.Database());
    checker.PerformCheck(FSchema);
    return checker.ExecutedStatements();
}

bool Tdm::CreateDataBaseFile(const QString& filename) {
    const TFileResult result = CreateBudgetFile(filename);
    if (result.Ok)
        return true;
    const QString text =
        i18n::FormatText(TdmText(30002, "The application has tried to create a database file and "
                                        "received this message: %s Would you like to report it?"),
                         {result.Message});
    // Agreeing to report turns the failure into a thrown TDBError with code 0 and the creation
    // message; declining returns false.
    if (FPrompter.AskYesNo(text, TMessageKind::Warning))
        throw TDBError(0, result.Message);
    return false;
}

bool Tdm::CompactDatabase() {
    if (!CheckConnection())
        return false;
    // The shared connection is closed before compacting and is not reopened here; a failure with
    // empty text is not shown.
    FConnection.Close();
    const TFileResult result = CompactBudgetFile(GetDBFileName(), password);
    if (!result.Ok && !result.Message.isEmpty())
        FPrompter.ShowMessage(result.Message, TMessageKind::Information);
    return result.Ok;
}

bool Tdm::BackupCompactDatabase(const QString& DBFrom, const QString& DBTo) {
    const TFileResult result = CompactBudgetFileInto(DBFrom, DBTo, password);
    // Unlike CompactDatabase, every failure is shown, even one with empty text.
    if (!result.Ok)
        FPrompter.ShowMessage(result.Message, TMessageKind::Information);
    return result.Ok;
}

bool Tdm::SetDBPassword(const QString& newpass) {
    if (!CheckConnection())
        return false;
    // Dirty stays true on every failure path below and is cleared only once the new key is in
    // place.
    Dirty = true;
    FConnection.Close();
    // Reopened in exclusive mode with the old password, so no other connection holds the file
    // while it is rekeyed.
    const TOpenResult opened = FConnection.Open(GetDBFileName(), password, TOpenMode::Exclusive);
    if (!opened.Ok()) {
        FPrompter.ShowMessage(opened.Message, TMessageKind::Information);
        return false;
    }
    try {
        FConnection.Database().Rekey(newpass);
    } catch (const TDBError& e) {
        FConnection.Close();
        FPrompter.ShowMessage(e.Message(), TMessageKind::Information);
        return false;
    }
    Dirty = false;
    FConnection.Close();
    // The new password is stored only after Rekey succeeded, so later opens use the key the file
    // now has.
    password = newpass;
    return true;
}

} // namespace quillory
