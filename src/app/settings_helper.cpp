/*
 * Keeps settings in one INI file through a process-wide store. Reads come from a copy loaded when
 * the file is bound. Each write instead loads the file from disk again, applies its change, saves
 * it, and only then replaces the cached copy. Floats and dates are written in the user's locale,
 * with dates always given a four-digit year. They are read back with that locale first, then with
 * the C locale or ISO form. A string list is stored as a count in "main" plus numbered keys in a
 * section of its own. OpenSettings finds the file and binds AppStorage() to it.
 */
#include "app/settings_helper.h"

#include "app/app_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <map>

namespace quillory {

namespace {

// For example, key "grTransactions_width" gives the section "main_grTransactions_width".
QString ListSection(const QString& key) {
    return TStorage::MainSection + u'_' + key;
}

// Floats in the user's locale without group separators, which would make "1.234" ambiguous.
QLocale FloatLocale() {
    QLocale locale;
    // A grouped number fails to parse instead of being read, and written numbers never contain a
    // separator.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// The locale's short date, but with four-digit years: a two-digit year reads back in the
// wrong century.
QString DateFormat() {
    // Walks the format in runs of one repeated character. For example, "dd/MM/yy" becomes
    // "dd/MM/yyyy", while "M/d/yyyy" stays as it is because its run of y is four long.
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            // Each quote toggles the literal state, so letters inside a quoted piece are copied
            // and never taken as fields.
            quoted = !quoted;
            result += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (!quoted && c == u'y' && run == 2)
            result += QStringLiteral("yyyy");
        else
            result += format.sliced(i, run);
        i += run;
    }
    return result;
}

} // namespace

// The name is kept even when the load fails, so Reload can try again later. Commit still refuses,
// because it reads the file itself.
bool TStorage::AssignFile(const QString& aFileName) {
    FIniFileName = aFileName;
    FIni.reset();
    if (aFileName.isEmpty()) // unbinds
        return true;
    FIni.emplace();
    // Only Unreadable counts as failure; any other load result keeps the document.
    if (FIni->Load(aFileName) == TIniDocument::TLoadStatus::Unreadable) {
        FIni.reset();
        return false;
    }
    return true;
}

QString TStorage::StorageFolder() const {
    if (FIniFileName.isEmpty())
        return {};
    return QFileInfo(FIniFileName).absolutePath() + u'/';
}

std::optional<QString> TStorage::Stored(const QString& key) const {
    if (!FIni)
        return std::nullopt;
    return FIni->Value(MainSection, key);
}

QString TStorage::ReadString(const QString& key, const QString& value) const {
    return Stored(key).value_or(value);
}

int TStorage::ReadInteger(const QString& key, int value) const {
    const std::optional<QString> text = Stored(key);
    if (!text)
        return value;
    // Text that does not parse gives the default, not zero.
    return ParseIniInteger(*text).value_or(value);
}

bool TStorage::ReadBoolean(const QString& key, bool value) const {
    // Any non-zero integer reads as true, so "2" is true, while "yes" gives the default.
    return ReadInteger(key, value ? 1 : 0) != 0;
}

double TStorage::ReadFloat(const QString& key, double value) const {
    const std::optional<QString> text = Stored(key);
    if (!text)
        return value;
    bool ok = false;
    double result = FloatLocale().toDouble(text->trimmed(), &ok);
    // For example, a value written with a '.' decimal and read under a locale that uses ',' parses
    // in the C locale.
    if (!ok) // written under another locale
        result = QLocale::c().toDouble(text->trimmed(), &ok);
    return ok ? result : value;
}

TDateTime TStorage::ReadDate(const QString& key, TDateTime value) const {
    const std::optional<QString> text = Stored(key);
    if (!text)
        return value;
    QDate date = QLocale().toDate(text->trimmed(), DateFormat());
    // The fallback is ISO "yyyy-MM-dd".
    if (!date.isValid())
        date = QDate::fromString(text->trimmed(), Qt::ISODate);
    return date.isValid() ? DateToDayNumber(date) : value;
}

// The cached FIni changes only after a successful save, so a failed write leaves reads as they
// were. A file that was unreadable at bind time but readable now is taken over here.
bool TStorage::Commit(const std::function<void(TIniDocument&)>& edit) {
    if (FIniFileName.isEmpty())
        return false;
    TIniDocument disk;
    if (disk.Load(FIniFileName) == TIniDocument::TLoadStatus::Unreadable)
        return false;
    edit(disk);
    if (!disk.Save(FIniFileName))
        return false;
    FIni = std::move(disk);
    return true;
}

bool TStorage::WriteString(const QString& key, const QString& value) {
    // Both are checked before the disk is touched.
    if (!IsStorableName(key) || !IsStorableValue(value))
        return false;
    return Commit([&](TIniDocument& ini) { ini.SetValue(MainSection, key, value); });
}

bool TStorage::WriteUtf8String(const QString& key, const QString& value) {
    // CutUtf8 runs first, so the shortened text is what gets checked and stored.
    return WriteString(key, CutUtf8(value));
}

bool TStorage::WriteInteger(const QString& key, int value) {
    return WriteString(key, QString::number(value));
}

bool TStorage::WriteBoolean(const QString& key, bool value) {
    return WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TStorage::WriteFloat(const QString& key, double value) {
    // Uses 15 significant digits, so 0.1 is written as "0.1"; digits beyond the fifteenth are
    // lost.
    return WriteString(key, FloatLocale().toString(value, 'g', 15));
}

bool TStorage::WriteDate(const QString& key, TDateTime value) {
    return WriteString(key, QLocale().toString(DayNumberToDate(value), DateFormat()));
}

void TStorage::ReadStringList(const QString& key, QStringList& value) const {
    // When the store is bound, value is cleared first, so a missing list reads as empty.
    if (!FIni)
        return;
    value.clear();
    // A count of 3 admits only the keys "0", "1" and "2"; leftovers beyond it are ignored.
    const int count = ReadInteger(key, 0);
    if (count <= 0)
        return;
    // Walk the keys that are there rather than count: a damaged count must not cost a hang.
    const QString section = ListSection(key);
    std::map<int, QString> items;
    for (const QString& itemKey : FIni->Keys(section)) {
        bool ok = false;
        const int n = itemKey.toInt(&ok);
        // Comparing with the number's own spelling rejects "01" or "+1". The contains test keeps
        // the first of any duplicate key.
        if (ok && n >= 0 && n < count && itemKey == QString::number(n) && !items.contains(n))
            items.emplace(n, FIni->Value(section, itemKey).value_or(QString()));
    }
    // The map orders the items by index. Empty items are dropped, so the result can be shorter
    // than count.
    for (const auto& [n, item] : items) {
        if (!item.isEmpty())
            value.append(item);
    }
}

bool TStorage::WriteStringList(const QString& key, const QStringList& value) {
    const QString section = ListSection(key);
    // The section name must be storable as well as the key.
    if (!IsStorableName(key) || !IsStorableName(section))
        return false;
    for (const QString& item : value) {
        if (!IsStorableValue(item))
            return false;
    }
    return Commit([&](TIniDocument& ini) {
        // Removing the count makes a later read see 0 and return an empty list.
        if (value.isEmpty()) {
            ini.RemoveValue(MainSection, key);
            ini.RemoveSection(section);
            return;
        }
        ini.SetValue(MainSection, key, QString::number(value.size()));
        // Clearing the section first stops items of an earlier, longer list from lingering.
        ini.ClearSection(section);
        for (qsizetype i = 0; i < value.size(); ++i)
            ini.SetValue(section, QString::number(i), value[i]);
    });
}

bool TStorage::DeleteValue(const QString& key) {
    // A list's section is left in place; only the key in "main" is removed.
    return Commit([&](TIniDocument& ini) { ini.RemoveValue(MainSection, key); });
}

bool TStorage::ValueStored(const QString& key) const {
    return Stored(key).has_value();
}

bool TStorage::Flush() {
    // Commit has already saved every write, so this only reports whether a file is bound.
    return !FIniFileName.isEmpty();
}

bool TStorage::Reload() {
    if (FIniFileName.isEmpty())
        return false;
    // If the file has become unreadable, the cached copy is dropped and reads return defaults.
    return AssignFile(FIniFileName);
}

TStorage& AppStorage() {
    // The function-local static is built on the first call.
    static TStorage storage;
    return storage;
}

QString LocateSettingsFile(const QString& appDataFolder, const QString& name) {
    const QDir folder(appDataFolder);
    const QString direct = folder.filePath(name + QStringLiteral(".ini"));
    const QFileInfo info(direct);
    // A folder named name.ini does not count as the file.
    if (info.exists() && !info.isDir())
        return direct;
    const QString maker = QStringLiteral("Vexmoor");
    folder.mkpath(maker); // a failure shows when the first write is refused
    return folder.filePath(maker + u'/' + name + QStringLiteral(".ini"));
}

QString OpenSettings(const QString& name) {
    const QString appData = ApplicationDataFolder();
    // Without an application-data folder, the store is left as it was.
    if (appData.isEmpty())
        return {};
    const QString fileName = LocateSettingsFile(appData, name);
    // The load result is not checked; the path is returned even for an unreadable file.
    AppStorage().AssignFile(fileName);
    return fileName;
}

} // namespace quillory
