/*
 * Implements the shared session services: a category lookup over the cache, the reopen of a closed
 * connection, the translation of engine errors into messages, and change, the wrapper the session
 * parts' write paths use.
 */
#include "session/session_state.h"

#include "db/month_sums.h"
#include "i18n/texts.h"

#include <QDir>

namespace quillory {

CategoryLookup SessionState::lookup() const {
    // Searches type 0, all categories. The lambda holds this, so it must not outlive the state.
    return [this](int id) { return categories.categoryById(0, id); };
}

SqliteDatabase& SessionState::reopenedDatabase() {
    if (!isOpen()) {
        const OpenResult opened = connection.open(fileName(), password);
        // A failed reopen is thrown as a DatabaseError so that change reports it like any other
        // engine failure.
        if (!opened.ok())
            throw DatabaseError(0, opened.message);
    }
    return connection.database();
}

QString SessionState::changeFailure(const DatabaseError& e, const QString& fileName) {
    const QString shown = QDir::toNativeSeparators(fileName);
    // Checked in this order: busy, full disk, damage, then the general message.
    if (e.isBusy())
        return i18n::formatText(tdmText(30106, "The budget file \"%s\" is busy: another program "
                                               "is changing it. Nothing was changed; try again "
                                               "in a moment."),
                                {shown});
    if (e.isDiskFull())
        return i18n::formatText(tdmText(30107, "The disk that holds \"%s\" is full. Nothing was "
                                               "changed; free some space and try again."),
                                {shown});
    if (e.isDamage())
        return i18n::formatText(tdmText(30056, "The budget file \"%s\" is damaged: %s"),
                                {shown, e.message()});
    return i18n::formatText(tdmText(30064, "The budget file \"%s\" could not be changed: %s"),
                            {shown, e.message()});
}

Result SessionState::noFileOpen() {
    return Result::failure(tdmText(30065, "No budget file is open."));
}

Result SessionState::change(const std::function<bool(SqliteDatabase&)>& write, bool reopen) {
    try {
        if (!reopen && !isOpen())
            return SessionState::noFileOpen();
        // With reopen, a closed connection is reopened first, and any failure lands in the catch
        // below.
        SqliteDatabase& db = reopen ? reopenedDatabase() : connection.database();
        // A file opened without building its sums gets them before its first change, so
        // that the triggers count the change.
        ensureMonthSums(db);
        // A write that returns false leaves dirty as it was, never clearing it.
        if (write(db))
            dirty = true;
    } catch (const DatabaseError& e) {
        return Result::failure(changeFailure(e, fileName()));
    }
    return Result::success();
}

} // namespace quillory
