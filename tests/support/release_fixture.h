#pragma once
// Signed releases for tests of the self-update: a release key made on the spot, archives that
// hold a program, and the information file that describes them.

#include <QByteArray>
#include <QString>
#include <memory>

namespace quillory::test {

class ReleaseKey {
public:
    ReleaseKey(); // a new Ed25519 key
    ~ReleaseKey();
    ReleaseKey(const ReleaseKey&) = delete;
    ReleaseKey& operator=(const ReleaseKey&) = delete;

    // For the setting: base64 of the DER public key.
    QString publicKey() const;
    // Base64 of the Ed25519 signature over message.
    QString sign(const QByteArray& message) const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};

// size bytes that do not compress: downloads of them take many pieces.
QByteArray randomBytes(qsizetype size);

// A ZIP archive holding program (deflated) under entryName and a read-me beside it.
QByteArray releaseArchive(const QByteArray& program, const QByteArray& entryName = "quillory");

// "version=...", "description=...", "sha256=..." and "signature=..." lines for archive,
// signed by key.
QByteArray informationFile(const QString& version, const QString& description,
                           const QByteArray& archive, const ReleaseKey& key);

} // namespace quillory::test
