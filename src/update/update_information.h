#pragma once
// The information file of the update server and the comparison of version texts.

#include <QByteArray>
#include <QString>

namespace quillory {

// What the server says about its newest release. Absent names give empty texts.
struct UpdateInformation {
    QString version;
    QString description;
    QString sha256;    // of the release archive, hexadecimal
    QString signature; // Ed25519 over the archive's SHA-256 and the version, base64
};

// Lines "name=value": the first line of a name counts, names in any letter case, "=" directly
// after the name, the value is everything after the first "=" (blanks kept).
UpdateInformation parseUpdateInformation(const QByteArray& bytes);

// Plain text order, code unit by code unit: "1.9.7.0" is newer than "1.9.6.9", "1.10.0.0" is
// not; an empty server version never is.
bool isNewerVersion(const QString& serverVersion, const QString& currentVersion);

} // namespace quillory
