/*
 * Keeps simple settings as text in the section kMainSection of an INI file, and string lists in
 * their own sections named kMainSection, an underscore and the list key. Every typed reader goes
 * through stored, which looks in the in-memory copy m_ini and falls back to the caller's default.
 * Every writer checks the name and value, then hands an edit to commit. commit reads the file
 * fresh from disk, edits and saves it, and only then replaces m_ini. assignFile must bind a file
 * first; appStorage and openSettings give the process one store bound to the program's settings
 * file.
 */
#include "app/settings_store.h"

#include "app/app_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <map>

namespace quillory {

namespace {

// For the key "recent" the items live in the section "main_recent". writeStringList checks this
// name too, since a storable key can still make an unstorable section name.
QString listSection(const QString& key) {
    return SettingsStore::kMainSection + u'_' + key;
}

// Floats in the user's locale without group separators, which would make "1.234" ambiguous.
QLocale floatLocale() {
    QLocale locale;
    // RejectGroupSeparator makes readFloat fail on separators instead of taking them as digit
    // grouping, which sends the text on to the C-locale fallback.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// The locale's short date, but with four-digit years: a two-digit year reads back in the
// wrong century.
QString dateFormat() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    QString result;
    bool quoted = false;
    // Walks the format in runs of equal characters and copies quoted literals untouched:
    // "dd/MM/yy" becomes "dd/MM/yyyy", "d.M.yyyy" stays as it is, and a 'yy' inside quotes is
    // kept.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            // An apostrophe toggles literal text and is copied as a single character, so the run
            // counting below never spans it.
            quoted = !quoted;
            result += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        // Only a run of exactly two y letters is widened; a run of four is already a full year.
        if (!quoted && c == u'y' && run == 2)
            result += QStringLiteral("yyyy");
        else
            result += format.sliced(i, run);
        i += run;
    }
    return result;
}

} // namespace

bool SettingsStore::assignFile(const QString& fileName) {
    m_iniFileName = fileName;
    // The old copy is dropped first, so a failed load below leaves no values from the previous
    // file.
    m_ini.reset();
    if (fileName.isEmpty()) // unbinds
        return true;
    m_ini.emplace();
    // Only Unreadable fails; any other status keeps the document bound. m_iniFileName stays set
    // either way, so commit can still try the file later.
    if (m_ini->load(fileName) == IniDocument::LoadStatus::Unreadable) {
        m_ini.reset();
        return false;
    }
    return true;
}

QString SettingsStore::storageFolder() const {
    if (m_iniFileName.isEmpty())
        return {};
    // absolutePath resolves a relative name against the current folder, and the trailing "/" lets
    // callers append a file name directly.
    return QFileInfo(m_iniFileName).absolutePath() + u'/';
}

std::optional<QString> SettingsStore::stored(const QString& key) const {
    if (!m_ini)
        return std::nullopt;
    // A missing m_ini, whether no file is bound or it was unreadable, makes every reader return
    // its default.
    return m_ini->value(kMainSection, key);
}

QString SettingsStore::readString(const QString& key, const QString& value) const {
    return stored(key).value_or(value);
}

int SettingsStore::readInteger(const QString& key, int value) const {
    const std::optional<QString> text = stored(key);
    if (!text)
        return value;
    // Text that parseIniInteger rejects gives the default, just as a missing key does.
    return parseIniInteger(*text).value_or(value);
}

bool SettingsStore::readBoolean(const QString& key, bool value) const {
    // Any nonzero integer reads as true. Text that is not an integer falls back to the default,
    // passed in as 1 or 0.
    return readInteger(key, value ? 1 : 0) != 0;
}

double SettingsStore::readFloat(const QString& key, double value) const {
    const std::optional<QString> text = stored(key);
    if (!text)
        return value;
    bool ok = false;
    // Tries the user's locale first, as writeFloat writes. Text such as "1.5" read where "."
    // groups digits is rejected here and then parsed by the C locale below.
    double result = floatLocale().toDouble(text->trimmed(), &ok);
    if (!ok) // written under another locale
        result = QLocale::c().toDouble(text->trimmed(), &ok);
    return ok ? result : value;
}

DayNumber SettingsStore::readDate(const QString& key, DayNumber value) const {
    const std::optional<QString> text = stored(key);
    if (!text)
        return value;
    // Reads with the same four-digit-year format that writeDate uses, then accepts the ISO form
    // yyyy-MM-dd.
    QDate date = QLocale().toDate(text->trimmed(), dateFormat());
    if (!date.isValid())
        date = QDate::fromString(text->trimmed(), Qt::ISODate);
    return date.isValid() ? dateToDayNumber(date) : value;
}

bool SettingsStore::commit(const std::function<void(IniDocument&)>& edit) {
    if (m_iniFileName.isEmpty())
        return false;
    // Edits a fresh read of the disk file rather than m_ini, so keys another writer saved since
    // the last read survive. On any failure m_ini is left as it was.
    IniDocument disk;
    if (disk.load(m_iniFileName) == IniDocument::LoadStatus::Unreadable)
        return false;
    edit(disk);
    if (!disk.save(m_iniFileName))
        return false;
    // Adopting the saved document also makes the other writer's changes visible to later reads.
    m_ini = std::move(disk);
    return true;
}

bool SettingsStore::writeString(const QString& key, const QString& value) {
    // The checks run before commit, so a refused key or value leaves both the file and m_ini
    // untouched.
    if (!isStorableName(key) || !isStorableValue(value))
        return false;
    return commit([&](IniDocument& ini) { ini.setValue(kMainSection, key, value); });
}

bool SettingsStore::writeUtf8String(const QString& key, const QString& value) {
    return writeString(key, cutUtf8(value));
}

bool SettingsStore::writeInteger(const QString& key, int value) {
    return writeString(key, QString::number(value));
}

bool SettingsStore::writeBoolean(const QString& key, bool value) {
    return writeString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::writeFloat(const QString& key, double value) {
    // Fifteen significant digits in 'g' form, without group separators, so readFloat can parse the
    // value back.
    return writeString(key, floatLocale().toString(value, 'g', 15));
}

bool SettingsStore::writeDate(const QString& key, DayNumber value) {
    // Written in the locale's short format with a four-digit year, the form readDate tries first.
    return writeString(key, QLocale().toString(dayNumberToDate(value), dateFormat()));
}

void SettingsStore::readStringList(const QString& key, QStringList& value) const {
    if (!m_ini)
        return;
    // Once a file is bound the list is cleared before reading, so a missing or zero count gives an
    // empty list, not the caller's old content.
    value.clear();
    const int count = readInteger(key, 0);
    if (count <= 0)
        return;
    // Walk the keys that are there rather than count: a damaged count must not cost a hang.
    const QString section = listSection(key);
    std::map<int, QString> items;
    for (const QString& itemKey : m_ini->keys(section)) {
        bool ok = false;
        const int n = itemKey.toInt(&ok);
        // The round-trip test rejects keys like "01" or "+1" that toInt accepts, and indices
        // outside 0..count-1 are dropped. With count 3 and keys "0", "2" and "7", only items 0 and
        // 2 are kept.
        if (ok && n >= 0 && n < count && itemKey == QString::number(n) && !items.contains(n))
            items.emplace(n, m_ini->value(section, itemKey).value_or(QString()));
    }
    // std::map orders the items by index, and empty items are skipped, so gaps never produce empty
    // entries.
    for (const auto& [n, item] : items) {
        if (!item.isEmpty())
            value.append(item);
    }
}

bool SettingsStore::writeStringList(const QString& key, const QStringList& value) {
    const QString section = listSection(key);
    if (!isStorableName(key) || !isStorableName(section))
        return false;
    for (const QString& item : value) {
        if (!isStorableValue(item))
            return false;
    }
    return commit([&](IniDocument& ini) {
        // An empty list leaves no trace: neither the count nor the section stays in the file.
        if (value.isEmpty()) {
            ini.removeValue(kMainSection, key);
            ini.removeSection(section);
            return;
        }
        ini.setValue(kMainSection, key, QString::number(value.size()));
        // Clearing first removes items beyond the new size: shrinking from 3 items to 2 deletes
        // the key "2".
        ini.clearSection(section);
        for (qsizetype i = 0; i < value.size(); ++i)
            ini.setValue(section, QString::number(i), value[i]);
    });
}

bool SettingsStore::deleteValue(const QString& key) {
    return commit([&](IniDocument& ini) { ini.removeValue(kMainSection, key); });
}

bool SettingsStore::valueStored(const QString& key) const {
    return stored(key).has_value();
}

bool SettingsStore::flush() {
    return !m_iniFileName.isEmpty();
}

bool SettingsStore::reload() {
    if (m_iniFileName.isEmpty())
        return false;
    // Rebinding to the same name reloads from disk, and returns false if the file has become
    // unreadable.
    return assignFile(m_iniFileName);
}

SettingsStore& appStorage() {
    // A function-local static is created once, on the first call, with thread-safe initialisation
    // under C++11 rules.
    static SettingsStore storage;
    return storage;
}

QString locateSettingsFile(const QString& appDataFolder, const QString& name) {
    const QDir folder(appDataFolder);
    const QString direct = folder.filePath(name + QStringLiteral(".ini"));
    const QFileInfo info(direct);
    // A directory with the file's name does not count; only a real file at the top level is used.
    if (info.exists() && !info.isDir())
        return direct;
    const QString maker = QString::fromLatin1(kSettingsFolderName);
    folder.mkpath(maker); // a failure shows when the first write is refused
    return folder.filePath(maker + u'/' + name + QStringLiteral(".ini"));
}

QString openSettings(const QString& name) {
    const QString appData = applicationDataFolder();
    // Without an application-data folder nothing is bound and an empty path is returned.
    if (appData.isEmpty())
        return {};
    const QString fileName = locateSettingsFile(appData, name);
    appStorage().assignFile(fileName);
    return fileName;
}

} // namespace quillory
