#pragma once
// The proof that a downloaded archive is the release its maker signed: its SHA-256 must match
// the information file, and the Ed25519 signature over "<sha256 hex>\n<version>" must verify
// with the release key. Signing the version too stops an older release from passing as newer.

#include "model/result.h"

#include <QByteArray>
#include <QString>

namespace quillory {

// The file's SHA-256 as lower-case hexadecimal; empty when it cannot be read.
QString sha256OfFile(const QString& fileName);

// The bytes the signature covers.
QByteArray signedMessage(const QString& sha256Hex, const QString& version);

// Success only when the archive's digest equals expectedSha256 (any letter case) and
// signatureBase64 is a valid signature of the release key publicKeyBase64 (DER, base64) over
// that digest and version. A failure's message tells which check refused the archive.
Result verifyRelease(const QString& archiveFile, const QString& version,
                     const QString& expectedSha256, const QString& signatureBase64,
                     const QString& publicKeyBase64);

} // namespace quillory
