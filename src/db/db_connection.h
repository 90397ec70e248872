#pragma once
// The one connection to the open budget file: opening with or without a password, telling a
// wrong password from every other failure.

#include "db/file_probe.h"
#include "db/sqlite_db.h"

#include <QString>

namespace quillory {

enum class TOpenStatus {
    Ok,
    Missing,
    Unreadable,
    Empty,
    NotBudgetFile,
    OlderFormat,
    Damaged,
    WrongPassword,
    Failed,
};

struct TOpenResult {
    TOpenStatus Status = TOpenStatus::Failed;
    QString Message; // for the user; empty when Ok
    bool Ok() const { return Status == TOpenStatus::Ok; }
};

enum class TOpenMode { Shared, Exclusive };

class TDBConnection {
public:
    TOpenResult Open(const QString& fileName, const QString& password,
                     TOpenMode mode = TOpenMode::Shared);
    void Close();
    bool IsOpen() const { return FDb.IsOpen(); }
    // Whether the last open failed because of the password.
    bool IsPasswordFailed() const { return FPasswordFailed; }
    const QString& FileName() const { return FFileName; }
    TSqliteDatabase& Database() { return FDb; }

private:
    TSqliteDatabase FDb;
    QString FFileName;
    bool FPasswordFailed = false;
};

// Opens a closed budget file on its own connection, for copies and compaction.
TOpenResult OpenBudgetFile(TSqliteDatabase& db, const QString& fileName, const QString& password,
                           TOpenMode mode, bool* passwordFailed = nullptr);

} // namespace quillory
