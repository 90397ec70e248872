/*
 * Finds the program's folders through QStandardPaths and gives every non-empty result a trailing
 * '/', so callers can append file names directly. An empty string means there is no such folder.
 */
#include "app/app_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillory {

namespace {
QString withSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}
} // namespace

QString applicationDataFolder() {
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString dataFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    return withSeparator(QDir(documents).filePath(QString::fromLatin1(kDataFolderName)));
}

bool ensureFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    // The isDir check makes sure a folder, and not some other file, stands at the path.
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

} // namespace quillory
