#pragma once
// The one connection to the open budget file: opening with or without a password, telling a
// wrong password from every other failure.

#include "db/file_probe.h"
#include "db/sqlite_database.h"

#include <QString>

namespace quillory {

enum class OpenStatus {
    Ok,
    Missing,
    Unreadable,
    ReadOnly, // may be read, not changed
    Empty,
    NotBudgetFile,
    OlderFormat,
    Damaged,
    WrongPassword,
    Failed,
    Cancelled, // the user stopped a check; nothing was changed
};

struct OpenResult {
    OpenStatus status = OpenStatus::Failed;
    QString message; // for the user; empty when Ok
    bool ok() const { return status == OpenStatus::Ok; }
};

enum class OpenMode { Shared, Exclusive };

class BudgetConnection {
public:
    OpenResult open(const QString& fileName, const QString& password,
                    OpenMode mode = OpenMode::Shared);
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    // Whether the last open failed because of the password.
    bool isPasswordFailed() const { return m_passwordFailed; }
    const QString& fileName() const { return m_fileName; }
    SqliteDatabase& database() { return m_db; }

private:
    SqliteDatabase m_db;
    QString m_fileName;
    bool m_passwordFailed = false;
};

// Opens a closed budget file on its own connection, for copies and compaction.
OpenResult openBudgetFile(SqliteDatabase& db, const QString& fileName, const QString& password,
                          OpenMode mode, bool* passwordFailed = nullptr);

} // namespace quillory
