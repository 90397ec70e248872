/*
 * Reads zip archives from a file or a random-access device. Opening scans backwards from the end
 * for the end record, then reads each central directory record it announces. It then reads each
 * entry's local header to find where the entry's data starts and how long it is; any damage throws
 * TZipError and leaves the archive closed. Entries are indexed by name, normalised to forward
 * slashes and lowercased in ASCII. OpenFile returns a read-only stream over an entry: the raw
 * window of a stored entry, or an inflating stream on that window that emulates seeking by
 * decompressing again.
 */
#include "archive/ZipArchive.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <limits>
#include <zlib.h>

namespace quillory {

namespace {

// Fixed sizes in bytes of the end record, the central directory record and the local file header,
// not counting their variable-length names, extras and comments.
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kCentralRecordSize = 46;
constexpr qint64 kLocalHeaderSize = 30;
// The end record plus the longest comment it can announce.
constexpr qint64 kEndSearchLength = kEndRecordSize + 65535;
// Bytes read per step of the backward search, so an archive without a comment needs only one small
// read.
constexpr qint64 kSearchWindow = 256;
// A signature split across two windows lies whole in the next one.
constexpr qint64 kSearchOverlap = 3;
constexpr qint64 kChunk = 64 * 1024;
constexpr quint16 kDataDescriptorFlag = 0x08;

const char kEndSignature[] = "PK\x05\x06";
const char kCentralSignature[] = "PK\x01\x02";
const char kLocalSignature[] = "PK\x03\x04";

// Every failure leaves by TZipError; FailOpen is the single message for any structural damage
// found while opening.
[[noreturn]] void Fail(const char* text) {
    throw TZipError(QString::fromLatin1(text));
}
[[noreturn]] void FailOpen() {
    Fail("Can't open zip archive");
}

// Little-endian fields of a record read whole.
class TRecordReader {
public:
    // Holds a reference, so the byte array must outlive the reader; every caller keeps it in a
    // local next to it.
    explicit TRecordReader(const QByteArray& bytes) : FBytes(bytes) {}
    // Low byte first: bytes 0x34 and 0x12 at at and at+1 give 0x1234. U32 joins two such halves
    // the same way.
    quint16 U16(int at) const { return quint16(Byte(at) | Byte(at + 1) << 8); }
    quint32 U32(int at) const { return quint32(U16(at)) | quint32(U16(at + 2)) << 16; }
    bool HasSignature(const char* signature) const { return FBytes.startsWith(signature); }

private:
    unsigned Byte(int at) const { return static_cast<unsigned char>(FBytes.at(at)); }
    const QByteArray& FBytes;
};

// Exactly length bytes at position, or the open failure.
QByteArray ReadAt(QIODevice& device, qint64 position, qint64 length, qint64 archiveSize) {
    // Compares against archiveSize - length instead of adding position + length, so large values
    // cannot overflow. With size 100 and length 30, any position above 70 fails.
    if (position < 0 || length < 0 || position > archiveSize - length)
        FailOpen();
    // Zero-length reads, such as an empty name, return without seeking.
    if (length == 0)
        return {};
    if (!device.seek(position))
        FailOpen();
    QByteArray bytes = device.read(length);
    // A short read also counts as damage, so callers always get exactly length bytes.
    if (bytes.size() != length)
        FailOpen();
    return bytes;
}

// UTF-8 where the bytes are valid UTF-8 (what current tools write), else one character per
// byte, so that every name converts without loss of distinction.
QString DecodeName(const QByteArray& bytes) {
    // Converts the whole name in one stateless call; hasError then tells whether any byte sequence
    // was invalid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Latin-1 maps each byte to its own character, so names that differ in bytes still differ as
    // strings.
    return QString::fromLatin1(bytes);
}

QString AsciiLower(QString text) {
    // Only A to Z are folded, whatever the locale, so lookups ignore ASCII case but match other
    // letters exactly.
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

qint64 SeekTarget(qint64 base, qint64 offset) {
    qint64 target = 0;
    // The builtin reports overflow instead of wrapping. With a negative offset the sum can only
    // have gone below the minimum, hence the negative-position message.
    if (__builtin_add_overflow(base, offset, &target))
        Fail(offset < 0 ? "negative position" : "invalid position");
    if (target < 0)
        Fail("negative position");
    return target;
}

} // namespace

// --- streams ---

qint64 TZipStream::Write(const char*, qint64) {
    // Entry streams are read-only; every write throws.
    Fail("Unsupported feature");
}

qint64 TZipStream::CopyTo(QIODevice& target, qint64 maxBytes) {
    std::array<char, kChunk> buffer;
    qint64 copied = 0;
    // A negative maxBytes means copy to the end; otherwise each read is capped so that no more
    // than maxBytes are copied.
    while (maxBytes < 0 || copied < maxBytes) {
        const qint64 want = maxBytes < 0 ? kChunk : std::min(kChunk, maxBytes - copied);
        const qint64 got = Read(buffer.data(), want);
        // Zero or less from Read ends the copy, and the count actually copied is returned.
        if (got <= 0)
            break;
        if (target.write(buffer.data(), got) != got)
            Fail("Stream write error");
        copied += got;
    }
    return copied;
}

TZipSubStream::TZipSubStream(QIODevice& source, qint64 start, qint64 length)
    : FSource(source), FStart(start), FLength(std::max<qint64>(0, length)) {}

qint64 TZipSubStream::Read(char* buffer, qint64 count) {
    if (count <= 0 || FPosition >= FLength)
        return 0;
    const qint64 want = std::min(count, FLength - FPosition);
    // Seeks before every read because other streams over the same device may have moved its
    // position since the last call.
    if (!FSource.seek(FStart + FPosition))
        Fail("Stream read error");
    const qint64 got = FSource.read(buffer, want);
    // The archive was checked to hold the whole window; less means the file changed under us.
    if (got != want)
        Fail("Stream read error");
    FPosition += got;
    return got;
}

qint64 TZipSubStream::Seek(qint64 offset, TSeekOrigin origin) {
    // soEnd counts from the window's length, not the device's, so positions stay relative to the
    // entry.
    const qint64 base = origin == TSeekOrigin::soBeginning ? 0
                        : origin == TSeekOrigin::soCurrent ? FPosition
                                                           : FLength;
    const qint64 target = SeekTarget(base, offset);
    // Seeking to exactly FLength is allowed; reads then return 0.
    if (target > FLength)
        Fail("invalid position");
    FPosition = target;
    return FPosition;
}

struct TZipInflateStream::TState {
    // Value-initialisation leaves zalloc, zfree and opaque null, which tells zlib to use its
    // default allocator.
    z_stream Z{};
    std::array<unsigned char, kChunk> Input;
    // Set once inflate reports the end of the stream; Read then returns 0 until Restart.
    bool Finished = false;
};

TZipInflateStream::TZipInflateStream(std::unique_ptr<TZipSubStream> source)
    : FSource(std::move(source)), FState(std::make_unique<TState>()) {
    const int rc = inflateInit2(&FState->Z, -MAX_WBITS); // raw deflate, no zlib header
    // Construction fails outright if zlib cannot set up, so every constructed stream has a valid
    // z_stream for the destructor.
    if (rc != Z_OK)
        throw TZipError(QString::fromLatin1(zError(rc)));
}

TZipInflateStream::~TZipInflateStream() {
    inflateEnd(&FState->Z);
}

qint64 TZipInflateStream::Read(char* buffer, qint64 count) {
    z_stream& z = FState->Z;
    qint64 done = 0;
    while (done < count && !FState->Finished) {
        bool inputEnded = false;
        // Input is refilled only once zlib has used up the previous chunk. A refill of zero bytes
        // marks the end of the compressed window.
        if (z.avail_in == 0) {
            const qint64 got = FSource->Read(reinterpret_cast<char*>(FState->Input.data()),
                                             static_cast<qint64>(FState->Input.size()));
            z.next_in = FState->Input.data();
            z.avail_in = static_cast<uInt>(got);
            inputEnded = got == 0;
        }
        const auto room =
            static_cast<uInt>(std::min<qint64>(count - done, std::numeric_limits<int>::max()));
        z.next_out = reinterpret_cast<Bytef*>(buffer + done);
        z.avail_out = room;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = room - z.avail_out;
        done += produced;
        FPosition += produced;
        if (rc == Z_STREAM_END) {
            FState->Finished = true;
            // The final position is the total uncompressed size, so Size need not decompress
            // again.
            FSize = FPosition;
        } else if (rc == Z_BUF_ERROR && inputEnded) {
            Fail("Unexpected end of compressed data");
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            throw TZipError(QString::fromLatin1(z.msg ? z.msg : zError(rc)));
        }
    }
    return done;
}

void TZipInflateStream::Restart() {
    inflateReset(&FState->Z);
    // Clearing avail_in discards leftover buffered input, so the next Read refills from the
    // window's start.
    FState->Z.avail_in = 0;
    FState->Finished = false;
    FSource->Seek(0, TSeekOrigin::soBeginning);
    FPosition = 0;
}

qint64 TZipInflateStream::Skip(qint64 count) {
    std::array<char, kChunk> scratch;
    qint64 skipped = 0;
    while (skipped < count) {
        // Stops short at the end of the data; Seek compares the position afterwards to detect
        // that.
        const qint64 got = Read(scratch.data(), std::min(kChunk, count - skipped));
        if (got <= 0)
            break;
        skipped += got;
    }
    return skipped;
}

qint64 TZipInflateStream::Seek(qint64 offset, TSeekOrigin origin) {
    const qint64 base = origin == TSeekOrigin::soBeginning ? 0
                        : origin == TSeekOrigin::soCurrent ? FPosition
                                                           : Size();
    const qint64 target = SeekTarget(base, offset);
    if (FSize && target > *FSize)
        Fail("invalid position");
    // Inflate cannot run backwards: a seek from 1000 back to 200 restarts at zero and decompresses
    // 200 bytes again, while a forward seek only skips.
    if (target < FPosition)
        Restart();
    Skip(target - FPosition);
    // If the size was still unknown, running out of data before the target shows that the target
    // lay past the end.
    if (FPosition != target)
        Fail("invalid position");
    return FPosition;
}

qint64 TZipInflateStream::Size() {
    if (!FSize) {
        const qint64 position = FPosition;
        // Decompresses to the end to learn the size, then seeks back, which restarts and
        // decompresses again up to the old position. A soBeginning seek never calls Size, so this
        // cannot recurse.
        Skip(std::numeric_limits<qint64>::max());
        FSize = FPosition;
        Seek(position, TSeekOrigin::soBeginning);
    }
    return *FSize;
}

// --- entries ---

QString NormaliseZipFileName(const QString& name) {
    QString result = name;
    // Backslashes become slashes, and a drive prefix and one leading slash are removed:
    // "C:\dir\a.txt" becomes "dir/a.txt".
    result.replace(u'\\', u'/');
    const qsizetype drive = result.indexOf(QStringLiteral(":/"));
    if (drive > 0)
        result.remove(0, drive + 2);
    if (result.startsWith(u'/'))
        result.remove(0, 1);
    return result;
}

TZipEntry::TZipEntry(TCentralDirectoryFile central)
    : FCentral(std::move(central)), FZipFileName(NormaliseZipFileName(FCentral.Name)) {}

void TZipEntries::Add(TZipEntry entry) {
    // Count() is taken before push_back, so the indexed value is the position the new entry gets.
    FIndex.insert(AsciiLower(entry.ZipFileName()), Count());
    FItems.push_back(std::move(entry));
}

void TZipEntries::Clear() {
    FItems.clear();
    FIndex.clear();
}

const TZipEntry* TZipEntries::Find(const QString& FileName) const {
    // The query is normalised and lowercased the same way, so "Docs\A.TXT" finds an entry named
    // "docs/a.txt".
    const auto found = FIndex.constFind(AsciiLower(NormaliseZipFileName(FileName)));
    return found == FIndex.cend() ? nullptr : &Items(found.value());
}

qint64 TZipEntries::GetUncompressedSize(const QString& FileName) const {
    const TZipEntry* entry = Find(FileName);
    // An unknown name gives 0, the same as an empty entry; Find tells the two apart.
    return entry ? entry->CentralDirectoryFile().UnCompressedSize() : 0;
}

// --- the archive ---

TZipArchive::~TZipArchive() = default;

void TZipArchive::OpenArchive(const QString& filename) {
    Close();
    auto file = std::make_unique<QFile>(filename);
    if (!file->open(QIODevice::ReadOnly))
        throw TZipError(QStringLiteral("Cannot open file %1").arg(filename));
    // The archive owns a file it opened itself; FStream points into it, and Close clears both.
    FOwnedStream = std::move(file);
    FStream = FOwnedStream.get();
    try {
        ReadCentralDirectory();
    } catch (const TZipError&) {
        Close();
        throw;
    }
    // The mode is set only after the directory has been read completely.
    FMode = TArchiveMode::ArchiveModeOpen;
}

void TZipArchive::OpenArchive(QIODevice& stream) {
    Close();
    // The end record is found by seeking near the end, so the device must be open, readable and
    // random-access. It stays owned by the caller.
    if (!stream.isOpen() || !stream.isReadable() || stream.isSequential())
        FailOpen();
    FStream = &stream;
    try {
        ReadCentralDirectory();
    } catch (const TZipError&) {
        Close();
        throw;
    }
    FMode = TArchiveMode::ArchiveModeOpen;
}

void TZipArchive::Close() {
    FDirectory = {};
    FStream = nullptr;
    FOwnedStream.reset();
    FMode = TArchiveMode::ArchiveModeNone;
}

void TZipArchive::ReadCentralDirectory() {
    QIODevice& device = *FStream;
    const qint64 size = device.size();
    // Anything no longer than a bare end record is refused.
    if (size <= kEndRecordSize)
        FailOpen();

    // The end record, nearest the end of the archive first.
    const qint64 regionStart = size - std::min(size, kEndSearchLength);
    qint64 found = -1;
    for (qint64 windowEnd = size; found < 0;) {
        const qint64 windowStart = std::max(regionStart, windowEnd - kSearchWindow);
        const QByteArray window = ReadAt(device, windowStart, windowEnd - windowStart, size);
        // Scans each window from its end backwards, so the match nearest the end of the archive
        // wins.
        for (qsizetype i = window.size() - 4; i >= 0; --i) {
            if (std::equal(kEndSignature, kEndSignature + 4, window.constData() + i)) {
                found = windowStart + i;
                break;
            }
        }
        if (windowStart == regionStart)
            break;
        windowEnd = windowStart + kSearchOverlap;
    }
    if (found < 0)
        FailOpen();

    // ReadAt fails if fewer than 22 bytes follow the match.
    const QByteArray endBytes = ReadAt(device, found, kEndRecordSize, size);
    const TRecordReader end(endBytes);
    TEndOfCentralDirectoryRecord& record = FDirectory.EndRecord;
    record.DiskNumber = end.U16(4);
    record.CentralDirectoryDisk = end.U16(6);
    record.EntriesOnDisk = end.U16(8);
    record.EntriesTotal = end.U16(10);
    record.CentralDirectorySize = end.U32(12);
    record.CentralDirectoryOffset = end.U32(16);
    record.CommentLength = end.U16(20);
    record.Offset = found;

    // Reserve no more than the archive can hold, whatever the count claims.
    TZipEntries& entries = FDirectory.Entries;
    qint64 offset = record.CentralDirectoryOffset;
    // With 10000 bytes and the directory at 9000, at most 1000 / 46 = 21 slots are reserved, even
    // if the count claims 65535.
    entries.Reserve(static_cast<int>(std::min<qint64>(
        record.TotalEntries(), std::max<qint64>(0, size - offset) / kCentralRecordSize)));
    for (int i = 0; i < record.TotalEntries(); ++i) {
        // Records are read back to back from the stated directory offset; ReadAt refuses one that
        // runs past the end.
        const QByteArray bytes = ReadAt(device, offset, kCentralRecordSize, size);
        const TRecordReader r(bytes);
        if (!r.HasSignature(kCentralSignature))
            FailOpen();
        TCentralDirectoryFile central;
        central.VersionMadeBy = r.U16(4);
        central.VersionNeeded = r.U16(6);
        central.Flags = r.U16(8);
        central.Method = r.U16(10);
        central.LastModified = r.U32(12);
        central.Crc32 = r.U32(16);
        central.CompressedSize = r.U32(20);
        central.UncompressedSize = r.U32(24);
        central.FileNameLength = r.U16(28);
        central.ExtraFieldLength = r.U16(30);
        central.FileCommentLength = r.U16(32);
        central.DiskNumberStart = r.U16(34);
        central.InternalAttributes = r.U16(36);
        central.ExternalAttributes = r.U32(38);
        central.LocalHeaderOffset = r.U32(42);
        central.Name =
            DecodeName(ReadAt(device, offset + kCentralRecordSize, central.FileNameLength, size));
        offset += central.Size();
        entries.Add(TZipEntry(std::move(central)));
    }

    for (int i = 0; i < entries.Count(); ++i) {
        TZipEntry& entry = entries.Items(i);
        const qint64 at = entry.CentralDirectoryFile().LocalFileHeaderOffset();
        const QByteArray bytes = ReadAt(device, at, kLocalHeaderSize, size);
        const TRecordReader r(bytes);
        if (!r.HasSignature(kLocalSignature))
            FailOpen();
        TLocalFile local;
        local.VersionNeeded = r.U16(4);
        local.Flags = r.U16(6);
        local.Method = r.U16(8);
        local.LastModified = r.U32(10);
        local.Crc32 = r.U32(14);
        local.CompressedSizeField = r.U32(18);
        local.UncompressedSize = r.U32(22);
        local.FileNameLength = r.U16(26);
        local.ExtraFieldLength = r.U16(28);
        local.FileName =
            DecodeName(ReadAt(device, at + kLocalHeaderSize, local.FileNameLength, size));
        // Uses the local lengths, which may differ from the central ones: a header at 100 with a
        // 9-byte name and a 4-byte extra puts the data at 100 + 30 + 9 + 4 = 143.
        local.DataOffset = at + kLocalHeaderSize + local.FileNameLength + local.ExtraFieldLength;
        // Streaming writers leave the local sizes zero and put them after the data.
        local.DataLength = (local.Flags & kDataDescriptorFlag)
                               ? entry.CentralDirectoryFile().CompressedSize
                               : local.CompressedSizeField;
        // An entry whose data would run past the end is damage, not a short entry.
        if (local.DataOffset > size - local.CompressedSize())
            FailOpen();
        entry.SetLocalFile(std::move(local));
    }
}

std::unique_ptr<TZipStream> TZipArchive::OpenFile(const QString& filename) const {
    const TZipEntry* entry = FDirectory.Entries.Find(filename);
    // An unknown name or a closed archive gives null rather than throwing.
    if (!entry || !FStream)
        return nullptr;
    if (entry->IsFolder())
        Fail("Can't get the stream for folder");
    const TCompressionMethod method = entry->CompressionMethod();
    if (method != TCompressionMethod::cmStored && method != TCompressionMethod::cmDeflated)
        Fail("Unsupported compression method");
    const std::optional<TLocalFile>& local = entry->LocalFile();
    if (!local)
        FailOpen();
    auto window =
        std::make_unique<TZipSubStream>(*FStream, local->DataOffset, local->CompressedSize());
    if (method == TCompressionMethod::cmStored)
        return window;
    // Deflated data is decompressed on the fly from the same window.
    return std::make_unique<TZipInflateStream>(std::move(window));
}

} // namespace quillory
