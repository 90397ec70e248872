/*
 * Builds the UpdateConfig from the settings and from the running program's own file. versionText
 * pads the build version to four numbers and appends the first line of "origin.txt". The three
 * addresses all go through withVersion, which joins a base address, a fixed path ending in a query
 * key, and the version text.
 */
#include "update/update_config.h"

#include "app/settings_keys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace quillory {

namespace {

QString withVersion(const QString& address, const char* path, const QString& version) {
    QString base = address;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The origin text is free text: it must not change the query's shape.
    return base + QLatin1String(path) + QString::fromLatin1(QUrl::toPercentEncoding(version));
}

} // namespace

QString versionText(const QString& fileVersion, const QString& programFolder) {
    QStringList numbers = fileVersion.split(QLatin1Char('.'));
    while (numbers.size() < 4)
        numbers.append(QStringLiteral("0"));
    QString text = numbers.join(QLatin1Char('.'));
    QFile origin(QDir(programFolder).filePath(QStringLiteral("origin.txt")));
    if (origin.open(QIODevice::ReadOnly)) {
        // Reads at most 4096 bytes of the first line; removing "\r" also handles Windows line
        // endings.
        const QString first = QString::fromLocal8Bit(origin.readLine(4096));
        const QString line = first.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
        // The text is cut to 50 characters before trimming, so leading blanks count toward the 50.
        const QString cut = line.left(50).trimmed();
        // An empty or blank first line adds no "-" at all.
        if (!cut.isEmpty())
            text += QLatin1Char('-') + cut;
    }
    return text;
}

QString UpdateConfig::informationAddress() const {
    return withVersion(serverAddress, "quillory.inf?version=", versionText);
}

QString UpdateConfig::downloadAddress() const {
    return withVersion(serverAddress, "quillory.zip?version=", versionText);
}

QString UpdateConfig::downloadPageAddress() const {
    return withVersion(QString::fromLatin1(kWebSiteAddress),
                       "download/quillory?version=", versionText);
}

UpdateConfig updateConfig(const SettingsStore& settings) {
    UpdateConfig config;
    const QString program = QCoreApplication::applicationFilePath();
    // The version comes from the build macro; "origin.txt" is looked for in the running program's
    // folder.
    config.versionText =
        versionText(QStringLiteral(QUILLORY_VERSION), QFileInfo(program).absolutePath());
    config.serverAddress = readSettingString(settings, keys::kUpdateServer);
    config.allowPlainHttp = readSettingBoolean(settings, keys::kUpdateAllowHttp);
    config.publicKey = readSettingString(settings, keys::kUpdatePublicKey);
    config.installedProgram = program;
    config.tempFolder = QDir::tempPath();
    return config;
}

} // namespace quillory
