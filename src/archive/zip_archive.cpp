/*
 * Reads a ZIP archive from a random-access device. openArchive takes or borrows the device, and
 * readCentralDirectory finds the end record by scanning backwards from the end. It then parses
 * every central record in order and every entry's local header, and stores them in ZipEntries,
 * whose index maps a lower-cased normalised name to a position. openFile looks an entry up and
 * wraps its data range in a ZipSubStream, adding a ZipInflateStream for deflated data. All streams
 * read through the archive's one device, so they share its seek position and must be released
 * before the archive.
 */
#include "archive/zip_archive.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <limits>
#include <zlib.h>

namespace quillory {

namespace {

// Fixed lengths of the end record, a central record and a local header, before their
// variable-length name, extra and comment fields.
constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kCentralRecordSize = 46;
constexpr qint64 kLocalHeaderSize = 30;
// The end record plus the longest comment it can announce.
constexpr qint64 kEndSearchLength = kEndRecordSize + 65535;
// The end record is searched in windows of this many bytes from the end backwards, so a short
// comment costs one small read rather than 64 KiB.
constexpr qint64 kSearchWindow = 256;
// A signature split across two windows lies whole in the next one.
constexpr qint64 kSearchOverlap = 3;
// Used for copying, inflate input and skipping; copyTo and skip each hold a buffer of this size on
// the stack.
constexpr qint64 kChunk = 64 * 1024;
// Bit 3 of the general-purpose flags: the local header's sizes are zero and follow the data.
constexpr quint16 kDataDescriptorFlag = 0x08;

const char kEndSignature[] = "PK\x05\x06";
const char kCentralSignature[] = "PK\x01\x02";
const char kLocalSignature[] = "PK\x03\x04";

// Every failure leaves as a ZipError; openArchive catches only ZipError, so this is how a parse
// error reaches its cleanup.
[[noreturn]] void fail(const char* text) {
    throw ZipError(QString::fromLatin1(text));
}
// Any unreadable, out-of-range or malformed header found while opening maps to this one text.
[[noreturn]] void failOpen() {
    fail("Can't open zip archive");
}

// Little-endian fields of a record read whole.
class RecordReader {
public:
    // Holds a reference, so the QByteArray must outlive the reader; callers keep it in a named
    // local.
    explicit RecordReader(const QByteArray& bytes) : m_bytes(bytes) {}
    // Little-endian, low byte first: bytes 0x34 0x12 give 0x1234. Callers read only within the
    // fixed record length they fetched with readAt.
    quint16 u16(int at) const { return quint16(byte(at) | byte(at + 1) << 8); }
    // The lower half comes first: bytes 78 56 34 12 give 0x12345678.
    quint32 u32(int at) const { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; }
    bool hasSignature(const char* signature) const { return m_bytes.startsWith(signature); }

private:
    unsigned byte(int at) const { return static_cast<unsigned char>(m_bytes.at(at)); }
    const QByteArray& m_bytes;
};

// Exactly length bytes at position, or the open failure.
QByteArray readAt(QIODevice& device, qint64 position, qint64 length, qint64 archiveSize) {
    // Written as position > archiveSize - length, not as a sum, so a huge position cannot
    // overflow; with size 100 and length 22, positions 0 to 78 pass.
    if (position < 0 || length < 0 || position > archiveSize - length)
        failOpen();
    // A zero-length name needs no seek and yields an empty array, even at the archive's end.
    if (length == 0)
        return {};
    if (!device.seek(position))
        failOpen();
    QByteArray bytes = device.read(length);
    // A short read, from a truncated or failing device, counts as a malformed archive.
    if (bytes.size() != length)
        failOpen();
    return bytes;
}

// UTF-8 where the bytes are valid UTF-8 (what current tools write), else one character per
// byte, so that every name converts without loss of distinction.
QString decodeName(const QByteArray& bytes) {
    // Stateless, so each name is decoded on its own and hasError reports only these bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Latin-1 maps each byte to its own character, so names whose bytes differ never become the
    // same string.
    return QString::fromLatin1(bytes);
}

// Only A to Z are folded, independent of locale; other letters keep their case, so lookups ignore
// case only for ASCII.
QString asciiLower(QString text) {
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

qint64 seekTarget(qint64 base, qint64 offset) {
    qint64 target = 0;
    // True when the sum does not fit in 64 bits; the upper bound is left to each stream's own
    // check.
    if (__builtin_add_overflow(base, offset, &target))
        fail(offset < 0 ? "negative position" : "invalid position");
    if (target < 0)
        fail("negative position");
    return target;
}

} // namespace

// --- streams ---

qint64 ZipStream::write(const char*, qint64) {
    fail("Unsupported feature");
}

// Goes through the virtual read, so it serves stored and inflated streams alike; the first empty
// read ends the copy.
qint64 ZipStream::copyTo(QIODevice& target, qint64 maxBytes) {
    std::array<char, kChunk> buffer;
    qint64 copied = 0;
    while (maxBytes < 0 || copied < maxBytes) {
        // With maxBytes 100000, the first pass asks for 65536 bytes and the second for 34464.
        const qint64 want = maxBytes < 0 ? kChunk : std::min(kChunk, maxBytes - copied);
        const qint64 got = read(buffer.data(), want);
        if (got <= 0)
            break;
        if (target.write(buffer.data(), got) != got)
            fail("Stream write error");
        copied += got;
    }
    return copied;
}

// A negative length becomes an empty window.
ZipSubStream::ZipSubStream(QIODevice& source, qint64 start, qint64 length)
    : m_source(source), m_start(start), m_length(std::max<qint64>(0, length)) {}

qint64 ZipSubStream::read(char* buffer, qint64 count) {
    if (count <= 0 || m_position >= m_length)
        return 0;
    const qint64 want = std::min(count, m_length - m_position);
    // Seeks before every read because other windows and the archive move the same device position.
    if (!m_source.seek(m_start + m_position))
        fail("Stream read error");
    const qint64 got = m_source.read(buffer, want);
    // The archive was checked to hold the whole window; less means the file changed under us.
    if (got != want)
        fail("Stream read error");
    m_position += got;
    return got;
}

qint64 ZipSubStream::seek(qint64 offset, SeekOrigin origin) {
    // End is relative to the window length: seek(-4, End) on a 10-byte window lands on 6.
    const qint64 base = origin == SeekOrigin::Beginning ? 0
                        : origin == SeekOrigin::Current ? m_position
                                                        : m_length;
    const qint64 target = seekTarget(base, offset);
    // The length itself is allowed; it is the end of the stream.
    if (target > m_length)
        fail("invalid position");
    m_position = target;
    return m_position;
}

struct ZipInflateStream::State {
    z_stream z{};
    std::array<unsigned char, kChunk> input;
    bool finished = false;
};

ZipInflateStream::ZipInflateStream(std::unique_ptr<ZipSubStream> source)
    : m_source(std::move(source)), m_state(std::make_unique<State>()) {
    // Negative window bits select raw deflate, the form ZIP stores, with the full 32 KiB window.
    const int rc = inflateInit2(&m_state->z, -MAX_WBITS); // raw deflate, no zlib header
    if (rc != Z_OK)
        throw ZipError(QString::fromLatin1(zError(rc)));
}

ZipInflateStream::~ZipInflateStream() {
    inflateEnd(&m_state->z);
}

qint64 ZipInflateStream::read(char* buffer, qint64 count) {
    z_stream& z = m_state->z;
    qint64 done = 0;
    // Runs until count bytes are produced or the deflate data ends, so a short return means the
    // end.
    while (done < count && !m_state->finished) {
        bool inputEnded = false;
        // Refills only after zlib has used all input; leftover input carries over to the next
        // call.
        if (z.avail_in == 0) {
            const qint64 got = m_source->read(reinterpret_cast<char*>(m_state->input.data()),
                                              static_cast<qint64>(m_state->input.size()));
            z.next_in = m_state->input.data();
            z.avail_in = static_cast<uInt>(got);
            // An exhausted window is noted so a later buffer error can be told apart from needing
            // more input.
            inputEnded = got == 0;
        }
        // avail_out is a uInt, so a request above INT_MAX is served over several passes.
        const auto room =
            static_cast<uInt>(std::min<qint64>(count - done, std::numeric_limits<int>::max()));
        z.next_out = reinterpret_cast<Bytef*>(buffer + done);
        z.avail_out = room;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = room - z.avail_out;
        done += produced;
        m_position += produced;
        // Reaching the end fixes the size as the bytes produced since the start.
        if (rc == Z_STREAM_END) {
            m_state->finished = true;
            m_size = m_position;
        } else if (rc == Z_BUF_ERROR && inputEnded) {
            fail("Unexpected end of compressed data");
        } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
            throw ZipError(QString::fromLatin1(z.msg ? z.msg : zError(rc)));
        }
    }
    return done;
}

// Returns both the compressed window and the output to byte 0; clearing avail_in drops input
// buffered by the old pass.
void ZipInflateStream::restart() {
    inflateReset(&m_state->z);
    m_state->z.avail_in = 0;
    m_state->finished = false;
    m_source->seek(0, SeekOrigin::Beginning);
    m_position = 0;
}

// Discards bytes by inflating into a scratch buffer; returns fewer than count only when the data
// ended first.
qint64 ZipInflateStream::skip(qint64 count) {
    std::array<char, kChunk> scratch;
    qint64 skipped = 0;
    while (skipped < count) {
        const qint64 got = read(scratch.data(), std::min(kChunk, count - skipped));
        if (got <= 0)
            break;
        skipped += got;
    }
    return skipped;
}

qint64 ZipInflateStream::seek(qint64 offset, SeekOrigin origin) {
    const qint64 base = origin == SeekOrigin::Beginning ? 0
                        : origin == SeekOrigin::Current ? m_position
                                                        : size();
    const qint64 target = seekTarget(base, offset);
    // A target past a known end fails at once; while the end is unknown, the skip below finds it.
    if (m_size && target > *m_size)
        fail("invalid position");
    // Inflate cannot go back, so moving from 5000 to 100 restarts and inflates 100 bytes again.
    if (target < m_position)
        restart();
    skip(target - m_position);
    // The data ended before the target.
    if (m_position != target)
        fail("invalid position");
    return m_position;
}

// The first call inflates the whole entry to learn its size, then seeks back, which restarts and
// inflates up to the old position again; later calls use the cached size.
qint64 ZipInflateStream::size() {
    if (!m_size) {
        const qint64 position = m_position;
        skip(std::numeric_limits<qint64>::max());
        m_size = m_position;
        seek(position, SeekOrigin::Beginning);
    }
    return *m_size;
}

// --- entries ---

QString normaliseZipFileName(const QString& name) {
    QString result = name;
    result.replace(u'\\', u'/');
    // The first ":/" after index 0 counts as a drive: "C:/a/b" becomes "a/b", and "a/b:/c" becomes
    // "c".
    const qsizetype drive = result.indexOf(QStringLiteral(":/"));
    if (drive > 0)
        result.remove(0, drive + 2);
    // Only one slash is dropped: "//a" becomes "/a".
    if (result.startsWith(u'/'))
        result.remove(0, 1);
    return result;
}

// m_central is declared before m_zipFileName, so it is already set when the name is normalised
// from it.
ZipEntry::ZipEntry(CentralDirectoryFile central)
    : m_central(std::move(central)), m_zipFileName(normaliseZipFileName(m_central.name)) {}

void ZipEntries::add(ZipEntry entry) {
    // insert replaces an existing key, so the newest entry wins lookups while both stay in
    // m_items; count() before push_back is the new entry's position.
    m_index.insert(asciiLower(entry.zipFileName()), count());
    m_items.push_back(std::move(entry));
}

void ZipEntries::clear() {
    m_items.clear();
    m_index.clear();
}

const ZipEntry* ZipEntries::find(const QString& fileName) const {
    // The query gets the same normalising and folding as the stored keys, so "Docs\\Readme.TXT"
    // finds "docs/readme.txt".
    const auto found = m_index.constFind(asciiLower(normaliseZipFileName(fileName)));
    return found == m_index.cend() ? nullptr : &items(found.value());
}

qint64 ZipEntries::uncompressedSize(const QString& fileName) const {
    const ZipEntry* entry = find(fileName);
    return entry ? entry->centralDirectoryFile().unCompressedSize() : 0;
}

// --- the archive ---

ZipArchive::~ZipArchive() = default;

void ZipArchive::openArchive(const QString& filename) {
    // The previous archive is dropped first, so a failed open leaves the object closed, not on the
    // old archive.
    close();
    auto file = std::make_unique<QFile>(filename);
    if (!file->open(QIODevice::ReadOnly))
        throw ZipError(QStringLiteral("Cannot open file %1").arg(filename));
    // Set before parsing because readCentralDirectory reads through m_stream.
    m_ownedStream = std::move(file);
    m_stream = m_ownedStream.get();
    try {
        readCentralDirectory();
    } catch (const ZipError&) {
        // Discards the half-read directory and any owned file before rethrowing.
        close();
        throw;
    }
    m_mode = ArchiveMode::ArchiveModeOpen;
}

void ZipArchive::openArchive(QIODevice& stream) {
    close();
    // Parsing seeks freely, so a sequential device is refused like an unreadable archive.
    if (!stream.isOpen() || !stream.isReadable() || stream.isSequential())
        failOpen();
    m_stream = &stream;
    try {
        readCentralDirectory();
    } catch (const ZipError&) {
        close();
        throw;
    }
    m_mode = ArchiveMode::ArchiveModeOpen;
}

void ZipArchive::close() {
    // Afterwards openFile finds no entry and no stream, so it returns nullptr.
    m_directory = {};
    m_stream = nullptr;
    m_ownedStream.reset();
    m_mode = ArchiveMode::ArchiveModeNone;
}

void ZipArchive::readCentralDirectory() {
    QIODevice& device = *m_stream;
    const qint64 size = device.size();
    // An archive no longer than the 22-byte end record cannot hold one with anything before it.
    if (size <= kEndRecordSize)
        failOpen();

    // The end record, nearest the end of the archive first.
    const qint64 regionStart = size - std::min(size, kEndSearchLength);
    qint64 found = -1;
    for (qint64 windowEnd = size; found < 0;) {
        const qint64 windowStart = std::max(regionStart, windowEnd - kSearchWindow);
        const QByteArray window = readAt(device, windowStart, windowEnd - windowStart, size);
        // Scanning each window from its end finds the signature closest to the archive's end.
        for (qsizetype i = window.size() - 4; i >= 0; --i) {
            if (std::equal(kEndSignature, kEndSignature + 4, window.constData() + i)) {
                found = windowStart + i;
                break;
            }
        }
        // Stops after the window that reaches the region start, found or not.
        if (windowStart == regionStart)
            break;
        // The next window ends 3 bytes into this one, so a straddling signature is seen whole;
        // size 1000 scans 744 to 1000, then 491 to 747.
        windowEnd = windowStart + kSearchOverlap;
    }
    if (found < 0)
        failOpen();

    // A signature within 21 bytes of the end makes readAt fail the open instead of reading past
    // it.
    const QByteArray endBytes = readAt(device, found, kEndRecordSize, size);
    const RecordReader end(endBytes);
    EndOfCentralDirectoryRecord& record = m_directory.endRecord;
    record.diskNumber = end.u16(4);
    record.centralDirectoryDisk = end.u16(6);
    record.entriesOnDisk = end.u16(8);
    record.entriesTotal = end.u16(10);
    record.centralDirectorySize = end.u32(12);
    record.centralDirectoryOffset = end.u32(16);
    record.commentLength = end.u16(20);
    record.offset = found;

    // Reserve no more than the archive can hold, whatever the count claims.
    ZipEntries& entries = m_directory.entries;
    qint64 offset = record.centralDirectoryOffset;
    // Each central record takes at least 46 bytes, so a claimed 65535 entries in a 1000-byte
    // archive with the directory at offset 0 reserves only 21 slots.
    entries.reserve(static_cast<int>(std::min<qint64>(
        record.totalEntries(), std::max<qint64>(0, size - offset) / kCentralRecordSize)));
    // Records follow one another from the directory offset; each step adds the full record length,
    // skipping the extra field and comment.
    for (int i = 0; i < record.totalEntries(); ++i) {
        const QByteArray bytes = readAt(device, offset, kCentralRecordSize, size);
        const RecordReader r(bytes);
        if (!r.hasSignature(kCentralSignature))
            failOpen();
        CentralDirectoryFile central;
        central.versionMadeBy = r.u16(4);
        central.versionNeeded = r.u16(6);
        central.flags = r.u16(8);
        central.method = r.u16(10);
        central.lastModified = r.u32(12);
        central.crc32 = r.u32(16);
        central.compressedSize = r.u32(20);
        central.uncompressedSize = r.u32(24);
        central.fileNameLength = r.u16(28);
        central.extraFieldLength = r.u16(30);
        central.fileCommentLength = r.u16(32);
        central.diskNumberStart = r.u16(34);
        central.internalAttributes = r.u16(36);
        central.externalAttributes = r.u32(38);
        central.localHeaderOffset = r.u32(42);
        // readAt bounds the name against the archive, so a length running past the end fails the
        // open.
        central.name =
            decodeName(readAt(device, offset + kCentralRecordSize, central.fileNameLength, size));
        offset += central.size();
        entries.add(ZipEntry(std::move(central)));
    }

    // A second pass, after all central records, reads each local header at the offset its central
    // record gives.
    for (int i = 0; i < entries.count(); ++i) {
        ZipEntry& entry = entries.items(i);
        const qint64 at = entry.centralDirectoryFile().localFileHeaderOffset();
        const QByteArray bytes = readAt(device, at, kLocalHeaderSize, size);
        const RecordReader r(bytes);
        if (!r.hasSignature(kLocalSignature))
            failOpen();
        LocalFile local;
        local.versionNeeded = r.u16(4);
        local.flags = r.u16(6);
        local.method = r.u16(8);
        local.lastModified = r.u32(10);
        local.crc32 = r.u32(14);
        local.compressedSizeField = r.u32(18);
        local.uncompressedSize = r.u32(22);
        local.fileNameLength = r.u16(26);
        local.extraFieldLength = r.u16(28);
        local.fileName =
            decodeName(readAt(device, at + kLocalHeaderSize, local.fileNameLength, size));
        local.dataOffset = at + kLocalHeaderSize + local.fileNameLength + local.extraFieldLength;
        // Streaming writers leave the local sizes zero and put them after the data.
        local.dataLength = (local.flags & kDataDescriptorFlag)
                               ? entry.centralDirectoryFile().compressedSize
                               : local.compressedSizeField;
        // An entry whose data would run past the end is damage, not a short entry.
        if (local.dataOffset > size - local.compressedSize())
            failOpen();
        entry.setLocalFile(std::move(local));
    }
}

std::unique_ptr<ZipStream> ZipArchive::openFile(const QString& filename) const {
    const ZipEntry* entry = m_directory.entries.find(filename);
    // Also nullptr when no archive is open.
    if (!entry || !m_stream)
        return nullptr;
    if (entry->isFolder())
        fail("Can't get the stream for folder");
    const CompressionMethod method = entry->compressionMethod();
    if (method != CompressionMethod::Stored && method != CompressionMethod::Deflated)
        fail("Unsupported compression method");
    const std::optional<LocalFile>& local = entry->localFile();
    if (!local)
        failOpen();
    auto window =
        std::make_unique<ZipSubStream>(*m_stream, local->dataOffset, local->compressedSize());
    // Stored data is the entry's bytes as they are, so the window alone serves it.
    if (method == CompressionMethod::Stored)
        return window;
    return std::make_unique<ZipInflateStream>(std::move(window));
}

} // namespace quillory
