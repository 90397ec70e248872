/*
 * Turns a downloaded release archive into the runnable program beside it. extractSetup takes the
 * entry name and the output path from the archive's own file name, checks every entry name with
 * isSafeEntryName before reading any entry, then streams the one matching entry into a QSaveFile.
 * Each failure, including a ZipError thrown by the archive code, comes back as an empty path with
 * a translated message, so ok() is false.
 */
#include "update/setup_extraction.h"

#include "archive/zip_archive.h"
#include "i18n/texts.h"
#include "update/update_texts.h"

#include <QFileInfo>
#include <QSaveFile>

namespace quillory {

namespace {

// Wraps a detail into the general "could not be read" text; the empty path is what makes ok()
// false.
ExtractedProgram failure(const QString& detail) {
    return {
        {},
        i18n::formatText(updateText(31012, "The update archive could not be read: %s"), {detail})};
}

} // namespace

bool isSafeEntryName(const QString& name) {
    QString path = name;
    // Backslashes become slashes first so both separators are checked alike: "..\\x" becomes
    // "../x", whose first step is "..".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Any colon refuses the name, which covers drive forms such as "C:x".
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char(':')))
        return false;
    // Only a whole step equal to ".." refuses, so "a..b/c" passes.
    for (const QStringView step : QStringView(path).split(QLatin1Char('/')))
        if (step == u"..")
            return false;
    return true;
}

ExtractedProgram extractSetup(const QString& zipFile) {
    const QFileInfo zipInfo(zipFile);
    // completeBaseName drops only the last suffix: "a.b.zip" looks for the entry "a.b".
    const QString entryName = zipInfo.completeBaseName();
    const QString program = zipInfo.absolutePath() + QLatin1Char('/') + entryName;
    try {
        ZipArchive archive;
        archive.openArchive(zipFile);
        const ZipEntries& entries = archive.zipEntries();
        // Every name is checked before anything is written, so one unsafe entry refuses the whole
        // archive.
        for (int i = 0; i < entries.count(); ++i) {
            const QString& name = entries.items(i).fileName();
            if (!isSafeEntryName(name))
                return {{},
                        i18n::formatText(
                            updateText(31013, "The update archive holds an unsafe file name: %s"),
                            {name})};
        }
        const ZipEntry* entry = entries.find(entryName);
        if (!entry || entry->isFolder())
            return failure(i18n::formatText(updateText(31014, "the program \"%s\" is not in it"),
                                            {entryName}));
        std::unique_ptr<ZipStream> stream = archive.openFile(entryName);
        if (!stream)
            return failure(entryName);
        const qint64 size = entries.uncompressedSize(entryName);
        // Written whole or not at all: a broken entry leaves no program behind.
        QSaveFile out(program);
        if (!out.open(QIODevice::WriteOnly))
            return failure(out.errorString());
        // A copy shorter than the recorded size fails; commit() is then never reached and
        // QSaveFile discards its temporary file.
        if (stream->copyTo(out, size) != size)
            return failure(updateText(31015, "the program in it is incomplete"));
        // Owner read, write and execute, group and others read and execute (0755).
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                           QFileDevice::ReadOther | QFileDevice::ExeOther);
        // commit() moves the finished file into place; until then any file already at program is
        // untouched.
        if (!out.commit())
            return failure(out.errorString());
    } catch (const ZipError& e) {
        return failure(e.message());
    }
    return {program, {}};
}

} // namespace quillory
