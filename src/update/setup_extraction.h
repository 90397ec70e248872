#pragma once
// Takes the program out of a downloaded release archive, next to the archive.

#include <QString>

namespace quillory {

struct ExtractedProgram {
    QString path;    // the extracted program; empty on failure
    QString message; // why not, translated
    bool ok() const { return !path.isEmpty(); }
};

// Whether an entry name stays inside the folder it is extracted to: no absolute path, no drive,
// no ".." step, either separator.
bool isSafeEntryName(const QString& name);

// The program is the entry named like the archive without its extension (quillory.zip holds
// quillory); it is written beside the archive, executable, with exactly the entry's
// uncompressed size. An archive with any unsafe entry name is refused whole. Nothing is left
// behind on failure.
ExtractedProgram extractSetup(const QString& zipFile);

} // namespace quillory
