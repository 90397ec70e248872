/*
 * Checks a downloaded archive: verifyRelease compares the file's SHA-256 with the expected digest,
 * then verifies the Ed25519 signature over signedMessage of the digest it computed itself and the
 * version. Because that message is built from the bytes on disk, a signature verifies only for the
 * archive actually read. OpenSSL objects sit in unique_ptr with the deleters below, so each early
 * return frees them.
 */
#include "update/release_signature.h"

#include "update/update_texts.h"

#include <QCryptographicHash>
#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <optional>

namespace quillory {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// Accepts only well-formed base64: with AbortOnBase64DecodingErrors any stray character makes the
// decode fail and yields nullopt, instead of the character being silently skipped. Surrounding
// white space is trimmed first.
std::optional<QByteArray> strictBase64(const QString& text) {
    auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool verifyEd25519(const QByteArray& publicKeyDer, const QByteArray& signature,
                   const QByteArray& message) {
    const auto* der = reinterpret_cast<const unsigned char*>(publicKeyDer.constData());
    // d2i_PUBKEY reads a DER SubjectPublicKeyInfo; a key of any algorithm other than Ed25519 is
    // refused even when it parses.
    std::unique_ptr<EVP_PKEY, PkeyFree> key(d2i_PUBKEY(nullptr, &der, publicKeyDer.size()));
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, so the digest type is null and the message is verified in
    // one EVP_DigestVerify call rather than streamed.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(),
                            reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            static_cast<size_t>(message.size())) == 1;
}

} // namespace

QString sha256OfFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole file; a read error gives an empty string, which verifyRelease treats
    // as a mismatch.
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QByteArray signedMessage(const QString& sha256Hex, const QString& version) {
    return sha256Hex.toLower().toLatin1() + '\n' + version.toUtf8();
}

Result verifyRelease(const QString& archiveFile, const QString& version,
                     const QString& expectedSha256, const QString& signatureBase64,
                     const QString& publicKeyBase64) {
    const QString actual = sha256OfFile(archiveFile);
    if (actual.isEmpty() || actual.compare(expectedSha256.trimmed(), Qt::CaseInsensitive) != 0)
        return Result::failure(updateText(
            31010, "The downloaded update does not match its checksum. It was deleted."));
    const auto key = strictBase64(publicKeyBase64);
    const auto signature = strictBase64(signatureBase64);
    if (!key || !signature || signature->isEmpty() ||
        !verifyEd25519(*key, *signature, signedMessage(actual, version)))
        return Result::failure(updateText(
            31011, "The downloaded update is not signed by the maker of Quillory. It was "
                   "deleted."));
    return Result::success();
}

} // namespace quillory
