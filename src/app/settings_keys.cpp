/*
 * Turns entries of the settings table into concrete key names and defaults, and routes typed reads
 * and writes to the key store. keyName fills the "%1" placeholder with the part, percent-encoding
 * parts that could not stand in a key. Readers convert the table default into the type the store
 * expects.
 */
#include "app/settings_keys.h"

namespace quillory {

namespace {
QString fromView(std::string_view text) {
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

QString keyName(const SettingKey& key, const QString& part) {
    const QString pattern = fromView(key.name);
    QString name = pattern;
    name.replace(QStringLiteral("%1"), part);
    // For example, part "Home" in "BudgetFile\%1\Alias" gives "BudgetFile\Home\Alias" unchanged.
    if (!pattern.contains(QStringLiteral("%1")) ||
        (isStorableName(name) && !part.contains(QLatin1Char('%'))))
        return name;
    // An alias may hold what a key cannot ("=", a leading ";" or "[", blanks at its ends): such
    // a part is percent-encoded, '%' included, so it never meets a part stored as it is.
    QString encoded;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        const bool edge = i == 0 || i == part.size() - 1;
        // Blanks, ';' and '[' are encoded only as the first or last character.
        const bool unsafe = c == u'%' || c == u'=' || c == u'\n' || c == u'\r' ||
                            c == QChar::Null || (edge && (c.isSpace() || c == u';' || c == u'['));
        if (!unsafe) {
            encoded += c;
            continue;
        }
        // Each UTF-8 byte becomes %XX in upper case, so "a=b" gives "a%3Db" and "%" gives "%25".
        for (const char byte : QString(c).toUtf8())
            encoded += QStringLiteral("%%1")
                           .arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'))
                           .toUpper();
    }
    name = pattern;
    name.replace(QStringLiteral("%1"), encoded);
    return name;
}

QString keyNamePrefix(const SettingKey& key) {
    // When there is no "%1", find gives npos, and substr(0, npos) keeps the whole name.
    return fromView(key.name.substr(0, key.name.find("%1")));
}

QString defaultText(const SettingKey& key, const QString& part) {
    QString text = fromView(key.defaultValue);
    text.replace(QStringLiteral("%1"), part);
    return text;
}

int readSettingInteger(const SettingsStore& storage, const SettingKey& key, const QString& part) {
    // An empty table default, as for kFormTop, parses to nothing and gives 0.
    return storage.readInteger(keyName(key, part),
                               parseIniInteger(defaultText(key, part)).value_or(0));
}

bool readSettingBoolean(const SettingsStore& storage, const SettingKey& key, const QString& part) {
    return storage.readBoolean(keyName(key, part),
                               parseIniInteger(defaultText(key, part)).value_or(0) != 0);
}

QString readSettingString(const SettingsStore& storage, const SettingKey& key,
                          const QString& part) {
    return storage.readString(keyName(key, part), defaultText(key, part));
}

bool writeSettingString(SettingsStore& storage, const SettingKey& key, const QString& value,
                        const QString& part) {
    // Only Utf8String is cut; String and Path values are stored whole.
    if (key.type == SettingType::Utf8String)
        return storage.writeUtf8String(keyName(key, part), value);
    return storage.writeString(keyName(key, part), value);
}

bool writeSettingInteger(SettingsStore& storage, const SettingKey& key, int value,
                         const QString& part) {
    return storage.writeInteger(keyName(key, part), value);
}

} // namespace quillory
