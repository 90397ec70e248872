#include "app/app_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillory {

namespace {
QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}
} // namespace

QString ApplicationDataFolder() {
    return WithSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString DataFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {};
    return WithSeparator(QDir(documents).filePath(QStringLiteral("Quillory")));
}

bool EnsureFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

} // namespace quillory
