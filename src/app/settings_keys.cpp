#include "app/settings_keys.h"

namespace quillory {

namespace {
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

QString KeyName(const TSettingKey& key, const QString& part) {
    QString name = FromView(key.Name);
    name.replace(QStringLiteral("%1"), part);
    return name;
}

QString DefaultText(const TSettingKey& key) {
    return FromView(key.Default);
}

int ReadSettingInteger(const TStorage& storage, const TSettingKey& key, const QString& part) {
    return storage.ReadInteger(KeyName(key, part), ParseIniInteger(DefaultText(key)).value_or(0));
}

bool ReadSettingBoolean(const TStorage& storage, const TSettingKey& key, const QString& part) {
    return storage.ReadBoolean(KeyName(key, part),
                               ParseIniInteger(DefaultText(key)).value_or(0) != 0);
}

QString ReadSettingString(const TStorage& storage, const TSettingKey& key, const QString& part) {
    return storage.ReadString(KeyName(key, part), DefaultText(key));
}

bool WriteSettingString(TStorage& storage, const TSettingKey& key, const QString& value,
                        const QString& part) {
    if (key.Type == TSettingType::Utf8String)
        return storage.WriteUtf8String(KeyName(key, part), value);
    return storage.WriteString(KeyName(key, part), value);
}

} // namespace quillory
