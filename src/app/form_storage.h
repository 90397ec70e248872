#pragma once
// The structured store: a second view of the settings file that addresses values by path. The
// last element of a path is the key, the elements before it, joined by "\", the section:
// "BudgetFile\0\FileName" is the key FileName of the section "BudgetFile\0". It works on a copy
// of the whole file in memory and writes the file when flushed.

#include "app/ini_file.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace quillory {

class TFormStorage {
public:
    TFormStorage() = default;
    TFormStorage(const TFormStorage&) = delete;
    TFormStorage& operator=(const TFormStorage&) = delete;
    // Writes what is pending, as the process ends.
    ~TFormStorage();

    // Flushes to the old file, binds aFileName and reads it; false when it cannot be read.
    bool AssignFile(const QString& aFileName);
    QString FileName() const { return FFileName; }

    QString ReadString(const QString& path, const QString& value) const;
    int ReadInteger(const QString& path, int value) const;
    bool ValueStored(const QString& path) const;
    QStringList SectionNames() const;

    // Change the copy in memory until Flush. False, changing nothing, when no file is bound or
    // the path or value cannot be stored.
    bool WriteString(const QString& path, const QString& value);
    bool WriteInteger(const QString& path, int value);
    bool EraseSection(const QString& section);

    // Writes the pending changes. They are applied to the file as it is on disk now, so that
    // keys the key store wrote since this copy was read are not lost. True when nothing was
    // pending or the file was written.
    bool Flush();
    // Reads the file again from disk; pending changes stay pending and on top.
    bool Reload();
    bool HasPendingChanges() const { return !FPending.empty(); }

private:
    using TEdit = std::function<void(TIniDocument&)>;
    bool Apply(TEdit edit);

    QString FFileName;
    std::optional<TIniDocument> FIni;
    std::vector<TEdit> FPending;
};

// Splits "a\b\key" into the section "a\b" and the key "key"; nothing without a section.
std::optional<std::pair<QString, QString>> SplitSettingsPath(const QString& path);

} // namespace quillory
