/*
 * Reads the server's information file: the bytes are decoded, line endings are made uniform, and
 * each line is matched against four names. Only the first matching line of each name sets its
 * field. Version texts are compared as plain strings.
 */
#include "update/update_information.h"

#include <QStringList>

namespace quillory {

namespace {

// Single-byte text of the system's code page: on this platform, its 8-bit text.
QStringList informationLines(const QByteArray& bytes) {
    QString text = QString::fromLocal8Bit(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // "\r\n" is collapsed before lone "\r" is replaced, so a Windows line end gives one break, not
    // two.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

} // namespace

UpdateInformation parseUpdateInformation(const QByteArray& bytes) {
    UpdateInformation info;
    struct Field {
        QLatin1StringView name;
        QString* value;
        bool found = false;
    } fields[] = {
        {QLatin1StringView("version"), &info.version},
        {QLatin1StringView("description"), &info.description},
        {QLatin1StringView("sha256"), &info.sha256},
        {QLatin1StringView("signature"), &info.signature},
    };
    for (const QString& line : informationLines(bytes)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines with no "=" and lines that start with "=", which have no name.
        if (equals <= 0)
            continue;
        const QStringView name = QStringView(line).left(equals);
        for (Field& field : fields) {
            // The found flag keeps the first match: "Version=2" then "version=3" gives "2".
            if (!field.found && name.compare(field.name, Qt::CaseInsensitive) == 0) {
                *field.value = line.mid(equals + 1);
                field.found = true;
            }
        }
    }
    return info;
}

bool isNewerVersion(const QString& serverVersion, const QString& currentVersion) {
    // A case-sensitive compare in UTF-16 code unit order; equal texts give false.
    return QString::compare(serverVersion, currentVersion, Qt::CaseSensitive) > 0;
}

} // namespace quillory
