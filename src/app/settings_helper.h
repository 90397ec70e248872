#pragma once
// The key store: simple values in the section "main" of the settings file, string lists in
// sections of their own. Every part of the program reads and writes its settings through it.

#include "app/ini_file.h"
#include "db/field_values.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quillory {

class TStorage {
public:
    static inline const QString MainSection = QStringLiteral("main");

    TStorage() = default;
    TStorage(const TStorage&) = delete;
    TStorage& operator=(const TStorage&) = delete;

    // Binds the store to aFileName and reads it; an empty name unbinds it. False when the file
    // exists but cannot be read: then reads give defaults and writes are refused, so the file
    // is never overwritten blindly.
    bool AssignFile(const QString& aFileName);
    QString FileName() const { return FIniFileName; }
    // The folder of the bound file, with a trailing separator; empty when none is bound.
    QString StorageFolder() const;

    // The stored value, or value when the key is missing or unreadable or no file is bound.
    QString ReadString(const QString& key, const QString& value) const;
    int ReadInteger(const QString& key, int value) const;
    bool ReadBoolean(const QString& key, bool value) const;
    double ReadFloat(const QString& key, double value) const;
    // A whole day; the time of day is not stored.
    TDateTime ReadDate(const QString& key, TDateTime value) const;

    // Writers store in "main" and write the file at once. They return false, changing nothing,
    // when no file is bound, the key or value cannot be stored (a line break, a key with "="),
    // or the file cannot be written.
    bool WriteString(const QString& key, const QString& value);
    // For texts that may hold any character and are kept to a bounded length: the value is cut
    // to 255 bytes of UTF-8, never inside a character.
    bool WriteUtf8String(const QString& key, const QString& value);
    bool WriteInteger(const QString& key, int value);
    bool WriteBoolean(const QString& key, bool value);
    bool WriteFloat(const QString& key, double value);
    bool WriteDate(const QString& key, TDateTime value);

    // Replaces value's content by the stored list; unchanged when no file is bound.
    void ReadStringList(const QString& key, QStringList& value) const;
    // The count under key in "main" (removed for an empty list) and the items "0", "1", ... in
    // the section "main_" + key, which is rewritten as a whole.
    bool WriteStringList(const QString& key, const QStringList& value);

    bool DeleteValue(const QString& key);
    bool ValueStored(const QString& key) const;

    // Every write already reached the disk; true when a file is bound.
    bool Flush();
    // Reads the file again from disk; false when none is bound or it cannot be read.
    bool Reload();

private:
    std::optional<QString> Stored(const QString& key) const;
    // Applies edit to the file as it is on disk now and writes it, so that what another
    // writer (the structured store) put there meanwhile is kept.
    bool Commit(const std::function<void(TIniDocument&)>& edit);

    QString FIniFileName;
    std::optional<TIniDocument> FIni; // absent before AssignFile and when the file is unreadable
};

// The process-wide key store, created on first use.
TStorage& AppStorage();

// The settings file for name in appDataFolder: appDataFolder/name.ini when it exists (an older
// installation), else appDataFolder/Vexmoor/name.ini, creating the folder Vexmoor.
QString LocateSettingsFile(const QString& appDataFolder, const QString& name);

// Binds AppStorage() to the settings file for name in the application-data folder; the path.
QString OpenSettings(const QString& name);

} // namespace quillory
