#include "db/file_probe.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace quillory {

namespace {
constexpr char kSqliteHeader[] = "SQLite format 3"; // followed by a NUL: 16 bytes
constexpr char kJetHeader[] = "Standard Jet DB";    // after the 4 bytes 00 01 00 00
// The smallest page an encrypted database can have; its size is always a multiple of it.
constexpr qint64 kMinPage = 512;

// Text in the first bytes: an encrypted database is random, text is not.
bool looksLikeText(const QByteArray& head) {
    for (const char ch : head) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return false;
        if (c == 0x7F)
            return false;
    }
    return true;
}

// A plain header that lost bytes at the end of the file or a few to damage. An encrypted file
// matches it by chance only with the odds of a 3-byte constant in random salt and cipher text.
bool looksLikeDamagedHeader(const QByteArray& head) {
    constexpr qsizetype kMagic = 16;
    if (head.size() < kMagic)
        return head.size() >= 4 && std::memcmp(head.constData(), kSqliteHeader, 4) == 0 &&
               std::memcmp(head.constData(), kSqliteHeader, static_cast<size_t>(head.size())) == 0;
    if (head.size() < 100)
        return std::memcmp(head.constData(), kSqliteHeader, kMagic) == 0;
    int differing = 0;
    for (qsizetype i = 0; i < kMagic; ++i)
        differing += head[i] != kSqliteHeader[i] ? 1 : 0;
    // The payload fractions at 21..23 are fixed at 64, 32 and 32 in every SQLite file.
    return differing > 0 && differing <= 4 && head[21] == 64 && head[22] == 32 && head[23] == 32;
}
} // namespace

FileKind probeBudgetFile(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.exists())
        return FileKind::Missing;
    if (info.isDir())
        return FileKind::Folder;
    if (!info.isFile())
        return FileKind::Other;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    const qint64 size = file.size();
    if (size == 0)
        return FileKind::Empty;
    const QByteArray head = file.read(4096);
    if (looksLikeDamagedHeader(head))
        return FileKind::DamagedHeader;
    if (head.size() >= 16 && std::memcmp(head.constData(), kSqliteHeader, 16) == 0)
        return FileKind::Plain;
    if (head.size() >= 19 && head.startsWith(QByteArray("\0\1\0\0", 4)) &&
        std::memcmp(head.constData() + 4, kJetHeader, 15) == 0)
        return FileKind::Jet;
    if (size < kMinPage || size % kMinPage != 0 || looksLikeText(head))
        return FileKind::Other;
    return FileKind::Protected;
}

} // namespace quillory
