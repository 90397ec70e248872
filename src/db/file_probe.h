#pragma once
// Tells from a file's first bytes what it is, before the engine is asked to open it.

#include <QString>

namespace quillory {

enum class FileKind {
    Missing,
    Folder,
    Unreadable,    // exists, but may not be read
    Empty,         // no bytes at all
    Plain,         // an unprotected SQLite database
    DamagedHeader, // an unprotected SQLite database whose header is cut short or broken
    Protected,     // no plain header and shaped like an encrypted database: needs a password
    Jet,           // a database of the older Microsoft Jet generation (.mdb)
    Other,         // text or anything else that is not a budget file
};

FileKind probeBudgetFile(const QString& fileName);

} // namespace quillory
