/*
 * Keeps a copy of the settings file in memory for path-addressed reads, and queues each write as
 * an edit that is applied to that copy at once and replayed on a fresh read of the file when
 * flushed. FIni is absent until a readable file is bound; without it reads return their defaults
 * and writes are refused. AssignFile binds a file, Flush writes it and Reload refreshes the copy.
 */
#include "app/form_storage.h"

namespace quillory {

std::optional<std::pair<QString, QString>> SplitSettingsPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'\\');
    if (slash <= 0 || slash + 1 >= path.size())
        return std::nullopt;
    return std::pair{path.first(slash), path.sliced(slash + 1)};
}

TFormStorage::~TFormStorage() {
    Flush();
}

bool TFormStorage::AssignFile(const QString& aFileName) {
    Flush();
    // Edits that could not be written to the old file are dropped here rather than replayed into
    // the new one.
    FPending.clear();
    FFileName = aFileName;
    return Reload();
}

QString TFormStorage::ReadString(const QString& path, const QString& value) const {
    const auto parts = SplitSettingsPath(path);
    if (!FIni || !parts)
        return value;
    return FIni->Value(parts->first, parts->second).value_or(value);
}

int TFormStorage::ReadInteger(const QString& path, int value) const {
    const auto parts = SplitSettingsPath(path);
    if (!FIni || !parts)
        return value;
    const std::optional<QString> text = FIni->Value(parts->first, parts->second);
    return text ? ParseIniInteger(*text).value_or(value) : value;
}

bool TFormStorage::ValueStored(const QString& path) const {
    const auto parts = SplitSettingsPath(path);
    return FIni && parts && FIni->HasValue(parts->first, parts->second);
}

QStringList TFormStorage::SectionNames() const {
    return FIni ? FIni->SectionNames() : QStringList();
}

// Applying the edit at once lets reads see it before Flush; keeping it lets Flush and Reload
// replay it on another copy.
bool TFormStorage::Apply(TEdit edit) {
    if (!FIni)
        return false;
    edit(*FIni);
    FPending.push_back(std::move(edit));
    return true;
}

bool TFormStorage::WriteString(const QString& path, const QString& value) {
    const auto parts = SplitSettingsPath(path);
    if (!parts || !IsStorableName(parts->first) || !IsStorableName(parts->second) ||
        !IsStorableValue(value))
        return false;
    return Apply([section = parts->first, key = parts->second, value](TIniDocument& ini) {
        ini.SetValue(section, key, value);
    });
}

bool TFormStorage::WriteInteger(const QString& path, int value) {
    return WriteString(path, QString::number(value));
}

bool TFormStorage::EraseSection(const QString& section) {
    return Apply([section](TIniDocument& ini) { ini.RemoveSection(section); });
}

bool TFormStorage::Flush() {
    if (FPending.empty())
        return true;
    if (FFileName.isEmpty())
        return false;
    TIniDocument disk;
    // A missing file starts from an empty document and is created by Save; an unreadable one stops
    // here so it is never replaced.
    if (disk.Load(FFileName) == TIniDocument::TLoadStatus::Unreadable)
        return false;
    for (const TEdit& edit : FPending)
        edit(disk);
    // On failure the edits stay pending, so a later Flush retries them.
    if (!disk.Save(FFileName))
        return false;
    FIni = std::move(disk);
    FPending.clear();
    return true;
}

bool TFormStorage::Reload() {
    if (FFileName.isEmpty())
        return false;
    TIniDocument disk;
    if (disk.Load(FFileName) == TIniDocument::TLoadStatus::Unreadable) {
        FIni.reset();
        return false;
    }
    for (const TEdit& edit : FPending)
        edit(disk);
    FIni = std::move(disk);
    return true;
}

} // namespace quillory
