#pragma once
// What the parts of a budget session share about the open file: its connection, entry,
// password, changed flag and category lookups.

#include "app/prompter.h"
#include "budget/recurrence.h"
#include "db/application_schema.h"
#include "db/budget_connection.h"
#include "db/category_cache.h"
#include "model/budget_file_entry.h"
#include "model/result.h"

#include <functional>
#include <optional>

namespace quillory {

class SettingsStore;

struct SessionState {
    SessionState(IPrompter& userPrompter, SettingsStore& settingsStore)
        : prompter(userPrompter), settings(settingsStore) {}

    bool isOpen() const { return connection.isOpen(); }
    QString fileName() const { return file ? file->fileName : QString(); }
    CategoryLookup lookup() const;
    // For the writes that reopen a closed connection with the last file and password.
    SqliteDatabase& reopenedDatabase();
    // Runs a change of the file; when write says it changed something, the file counts as
    // changed. A failure of the engine comes back as a translated message.
    Result change(const std::function<bool(SqliteDatabase&)>& write, bool reopen = false);
    // The failure of an operation that needs an open file.
    static Result noFileOpen();
    // The message for a change of fileName that the engine refused: a busy file and a full
    // disk get their own, as the user can do something about them.
    static QString changeFailure(const DatabaseError& e, const QString& fileName);

    IPrompter& prompter;
    SettingsStore& settings;
    BudgetConnection connection;
    ApplicationSchema schema;
    std::optional<BudgetFileEntry> file;
    QString password;   // in memory only, never stored
    bool dirty = false; // changed since the last backup copy
    // Whether opening builds the month sums an older file lacks; a command that only reads
    // leaves the file as it found it, and the sums come with its first change.
    bool buildSumsOnOpen = true;
    CategoryCache categories;
    RecurrenceTypes recurrenceTypes;
};

} // namespace quillory
