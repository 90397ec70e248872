#pragma once
// Budget file operations on closed files: creating, compacting, and the temporary names whose
// moves keep the original in place until a complete replacement exists.

#include <QString>
#include <functional>

namespace quillory {

struct TFileResult {
    bool Ok = false;
    QString Message; // the engine's or the file system's text when not Ok
};

// quillory.qlyf gives quillory.~qlyf; a name without extension gets ".~" appended.
QString GetTemporaryName(const QString& fileName);

// Creates a new empty, unprotected budget file; never replaces an existing file.
TFileResult CreateBudgetFile(const QString& fileName);

// Compacts fromFile into the new file toFile, which keeps the password.
TFileResult CompactBudgetFileInto(const QString& fromFile, const QString& toFile,
                                  const QString& password);

using TCompactInto = std::function<TFileResult(const QString& fromFile, const QString& toFile,
                                               const QString& password)>;

// Compacts a closed budget file in place. The file is moved away only once a non-empty
// compacted copy exists, and moved back when the copy cannot take its place.
TFileResult CompactBudgetFile(const QString& fileName, const QString& password,
                              const TCompactInto& compactInto = CompactBudgetFileInto);

// Replaces target with source by renaming, atomically; target need not exist.
TFileResult ReplaceFile(const QString& source, const QString& target);

} // namespace quillory
