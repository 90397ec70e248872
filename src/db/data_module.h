#pragma once
// Tdm, the data module: the one object the windows and the CLI talk to. A thin facade whose
// operations delegate to the classes that own each concern.

#include "app/prompter.h"
#include "db/application_schema.h"
#include "db/business_model.h"
#include "db/db_connection.h"

#include <QStringList>
#include <optional>

namespace quillory {

class Tdm {
public:
    explicit Tdm(IPrompter& prompter);
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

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

    // The password of the open file: in memory only, never stored.
    QString password;
    // The budget file changed since the last backup copy.
    bool Dirty = false;

private:
    IPrompter& FPrompter;
    TApplicationSchema FSchema;
    TDBConnection FConnection;
    std::optional<TBudgetFile> FCurrentBudgetFile;
    QStringList FLastCheck;
};

} // namespace quillory
