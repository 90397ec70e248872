#pragma once
// The key store: simple values in the section "main" of the settings file, string lists in
// sections of their own. Every part of the program reads and writes its settings through it.

#include "app/ini_document.h"
#include "model/day_number.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quillory {

class SettingsStore {
public:
    static inline const QString kMainSection = QStringLiteral("main");

    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Binds the store to fileName and reads it; an empty name unbinds it. False when the file
    // exists but cannot be read: then reads give defaults and writes are refused, so the file
    // is never overwritten blindly.
    bool assignFile(const QString& fileName);
    QString fileName() const { return m_iniFileName; }
    // The folder of the bound file, with a trailing separator; empty when none is bound.
    QString storageFolder() const;

    // The stored value, or value when the key is missing or unreadable or no file is bound.
    QString readString(const QString& key, const QString& value) const;
    int readInteger(const QString& key, int value) const;
    bool readBoolean(const QString& key, bool value) const;
    double readFloat(const QString& key, double value) const;
    // A whole day; the time of day is not stored.
    DayNumber readDate(const QString& key, DayNumber value) const;

    // Writers store in "main" and write the file at once. They return false, changing nothing,
    // when no file is bound, the key or value cannot be stored (a line break, a key with "="),
    // or the file cannot be written.
    bool writeString(const QString& key, const QString& value);
    // For texts that may hold any character and are kept to a bounded length: the value is cut
    // to 255 bytes of UTF-8, never inside a character.
    bool writeUtf8String(const QString& key, const QString& value);
    bool writeInteger(const QString& key, int value);
    bool writeBoolean(const QString& key, bool value);
    bool writeFloat(const QString& key, double value);
    bool writeDate(const QString& key, DayNumber value);

    // Replaces value's content by the stored list; unchanged when no file is bound.
    void readStringList(const QString& key, QStringList& value) const;
    // The count under key in "main" (removed for an empty list) and the items "0", "1", ... in
    // the section "main_" + key, which is rewritten as a whole.
    bool writeStringList(const QString& key, const QStringList& value);

    bool deleteValue(const QString& key);
    bool valueStored(const QString& key) const;

    // Every write already reached the disk; true when a file is bound.
    bool flush();
    // Reads the file again from disk; false when none is bound or it cannot be read.
    bool reload();

private:
    std::optional<QString> stored(const QString& key) const;
    // Applies edit to the file as it is on disk now and writes it, so that what another
    // writer (the structured store) put there meanwhile is kept.
    bool commit(const std::function<void(IniDocument&)>& edit);

    QString m_iniFileName;
    std::optional<IniDocument> m_ini; // absent before assignFile and when the file is unreadable
};

// The process-wide key store, created on first use.
SettingsStore& appStorage();

// Where users' settings files are: the program's settings are kSettingsName in the folder
// kSettingsFolderName of the application-data folder.
inline constexpr char kSettingsName[] = "quillory";
inline constexpr char kSettingsFolderName[] = "Vexmoor";

// The settings file for name in appDataFolder: appDataFolder/name.ini when it exists (an older
// installation), else appDataFolder/kSettingsFolderName/name.ini, creating that folder.
QString locateSettingsFile(const QString& appDataFolder, const QString& name);

// Binds appStorage() to the settings file for name in the application-data folder; the path.
QString openSettings(const QString& name);

} // namespace quillory
