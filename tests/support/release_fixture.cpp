/*
 * Builds signed test releases. ReleaseKey makes a new Ed25519 key with OpenSSL for each instance,
 * exports its public key as base64 DER and signs messages with it. randomBytes gives the same
 * incompressible bytes on every run, releaseArchive wraps them in a ZIP, and informationFile
 * describes that archive with its SHA-256 and a signature from the key.
 */
#include "support/release_fixture.h"

#include "archive/zip_builder.h"
#include "update/release_signature.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <stdexcept>

namespace quillory::test {

// Owns the OpenSSL key and frees it on destruction; kept behind a pointer, so the header needs no
// OpenSSL types.
struct ReleaseKey::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

ReleaseKey::ReleaseKey() : m_key(std::make_unique<Key>()) {
    m_key->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!m_key->pkey)
        throw std::runtime_error("ED25519 key generation");
}

ReleaseKey::~ReleaseKey() = default;

QString ReleaseKey::publicKey() const {
    unsigned char* der = nullptr;
    // With der null, i2d_PUBKEY allocates the buffer, which is freed once its bytes are copied.
    const int length = i2d_PUBKEY(m_key->pkey, &der);
    const QByteArray bytes(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return QString::fromLatin1(bytes.toBase64());
}

QString ReleaseKey::sign(const QByteArray& message) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // An Ed25519 signature is 64 bytes; length comes back as the actual size and the result is cut
    // to it.
    QByteArray signature(64, '\0');
    size_t length = static_cast<size_t>(signature.size());
    // Ed25519 uses no separate digest, so no digest type is given, and the message is signed in
    // one call.
    const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key->pkey) == 1 &&
                    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                                   reinterpret_cast<const unsigned char*>(message.constData()),
                                   static_cast<size_t>(message.size())) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok)
        throw std::runtime_error("ED25519 signing");
    return QString::fromLatin1(signature.left(static_cast<qsizetype>(length)).toBase64());
}

QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes for the same size on every run.
    QRandomGenerator generator(7);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

QByteArray releaseArchive(const QByteArray& program, const QByteArray& entryName) {
    ZipBuilder zip;
    // Method 8 deflates the program; method 0 stores the read-me.
    zip.entries.push_back({.name = entryName, .data = program, .method = 8});
    zip.entries.push_back({.name = "README", .data = "Quillory release\n", .method = 0});
    return zip.build().bytes;
}

QByteArray informationFile(const QString& version, const QString& description,
                           const QByteArray& archive, const ReleaseKey& key) {
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
    // The signature covers only signedMessage of the hash and the version, so the description is
    // not part of it.
    return ("version=" + version + "\r\ndescription=" + description + "\r\nsha256=" + sha +
            "\r\nsignature=" + key.sign(signedMessage(sha, version)) + "\r\n")
        .toUtf8();
}

} // namespace quillory::test
