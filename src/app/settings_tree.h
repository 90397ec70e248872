#pragma once
// The structured store: a second view of the settings file that addresses values by path. The
// last element of a path is the key, the elements before it, joined by "\", the section:
// "BudgetFile\0\fileName" is the key fileName of the section "BudgetFile\0". It works on a copy
// of the whole file in memory and writes the file when flushed.

#include "app/ini_document.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace quillory {

class SettingsTree {
public:
    SettingsTree() = default;
    SettingsTree(const SettingsTree&) = delete;
    SettingsTree& operator=(const SettingsTree&) = delete;
    // Writes what is pending, as the process ends.
    ~SettingsTree();

    // Flushes to the old file, binds fileName and reads it; false when it cannot be read.
    bool assignFile(const QString& fileName);
    QString fileName() const { return m_fileName; }

    QString readString(const QString& path, const QString& value) const;
    int readInteger(const QString& path, int value) const;
    bool valueStored(const QString& path) const;
    QStringList sectionNames() const;

    // Change the copy in memory until Flush. False, changing nothing, when no file is bound or
    // the path or value cannot be stored.
    bool writeString(const QString& path, const QString& value);
    bool writeInteger(const QString& path, int value);
    bool eraseSection(const QString& section);

    // Writes the pending changes. They are applied to the file as it is on disk now, so that
    // keys the key store wrote since this copy was read are not lost. True when nothing was
    // pending or the file was written.
    bool flush();
    // Reads the file again from disk; pending changes stay pending and on top.
    bool reload();
    bool hasPendingChanges() const { return !m_pending.empty(); }

private:
    using Edit = std::function<void(IniDocument&)>;
    bool apply(Edit edit);

    QString m_fileName;
    std::optional<IniDocument> m_ini;
    std::vector<Edit> m_pending;
};

// Splits "a\b\key" into the section "a\b" and the key "key"; nothing without a section.
std::optional<std::pair<QString, QString>> splitSettingsPath(const QString& path);

} // namespace quillory
