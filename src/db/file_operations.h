#pragma once
// Budget file operations on closed files: creating, compacting, and the temporary names whose
// moves keep the original in place until a complete replacement exists.

#include "model/progress.h"
#include "model/result.h"

#include <QString>
#include <functional>

namespace quillory {

// quillory.qlyf gives quillory.~qlyf; a name without extension gets ".~" appended.
QString getTemporaryName(const QString& fileName);

// Creates a new empty, unprotected budget file; never replaces an existing file.
Result createBudgetFile(const QString& fileName);

// The failure of work that progress asked to stop; it changed nothing.
Result cancelledResult();

// Copies source to target, which must not exist, reporting the bytes copied. The copy is written
// aside and renamed when complete, so target never holds part of it; a stop leaves no target.
Result copyFileWithProgress(const QString& source, const QString& target,
                            const ProgressCallback& progress);

// Compacts fromFile into the new file toFile, which keeps the password. A stop asked by progress
// leaves no toFile.
Result compactBudgetFileInto(const QString& fromFile, const QString& toFile,
                             const QString& password, const ProgressCallback& progress = {});

using CompactInto =
    std::function<Result(const QString& fromFile, const QString& toFile, const QString& password)>;

// Compacts a closed budget file in place: a non-empty compacted copy takes the file's place in one
// rename, so the file's name always holds a complete file. A stop asked by progress leaves the
// file as it was.
Result compactBudgetFile(const QString& fileName, const QString& password,
                         const CompactInto& compactInto);
Result compactBudgetFile(const QString& fileName, const QString& password,
                         const ProgressCallback& progress = {});

// Sets, changes or (empty) removes the password of a closed budget file: a re-keyed compacted
// copy takes the file's place in one rename, as in compactBudgetFile. Re-keying in place is not
// safe against a crash: the journal and the file would hold pages under different keys.
Result changeBudgetFilePassword(const QString& fileName, const QString& password,
                                const QString& newPassword);

// Replaces target with source by renaming, atomically; target need not exist.
Result replaceFile(const QString& source, const QString& target);

} // namespace quillory
