#include "app/settings_keys.h"

namespace quillory {

namespace {
QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

QString keyName(const SettingKey& key, const QString& part) {
    QString name = fromView(key.name);
    name.replace(QStringLiteral("%1"), part);
    return name;
}

QString keyNamePrefix(const SettingKey& key) {
    return fromView(key.name.substr(0, key.name.find("%1")));
}

QString defaultText(const SettingKey& key, const QString& part) {
    QString text = fromView(key.defaultValue);
    text.replace(QStringLiteral("%1"), part);
    return text;
}

int readSettingInteger(const SettingsStore& storage, const SettingKey& key, const QString& part) {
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
    if (key.type == SettingType::Utf8String)
        return storage.writeUtf8String(keyName(key, part), value);
    return storage.writeString(keyName(key, part), value);
}

bool writeSettingInteger(SettingsStore& storage, const SettingKey& key, int value,
                         const QString& part) {
    return storage.writeInteger(keyName(key, part), value);
}

} // namespace quillory
