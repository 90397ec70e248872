#pragma once
// Reading entries of a ZIP archive: one disk, no ZIP64, no encryption, stored or deflated.
// Everything in an archive comes from outside: every size and offset is checked against the
// archive before it is used, and nothing is allocated on a header's word alone.

#include <QHash>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quillory {

// Every failure of the reader; the text is one of the fixed texts of the reader.
class ZipError : public std::runtime_error {
public:
    explicit ZipError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

enum class CompressionMethod : std::uint8_t {
    Stored,
    Shrunk,
    Reduced1,
    Reduced2,
    Reduced3,
    Reduced4,
    Imploded,
    TokenizingReserved,
    Deflated,
    Deflated64,
    DCLImploding,
    PKWAREReserved,
};

enum class ArchiveMode { ArchiveModeNone, ArchiveModeOpen, ArchiveModeCreate };

enum class SeekOrigin { Beginning, Current, End };

// A read-only stream of an entry's uncompressed bytes.
class ZipStream {
public:
    virtual ~ZipStream() = default;
    // Up to count bytes into buffer; fewer only at the end of the stream.
    virtual qint64 read(char* buffer, qint64 count) = 0;
    // The new position; a position outside the stream raises.
    virtual qint64 seek(qint64 offset, SeekOrigin origin) = 0;
    virtual qint64 size() = 0;
    qint64 position() { return seek(0, SeekOrigin::Current); }
    // Entry streams are read-only: raises "Unsupported feature".
    qint64 write(const char* buffer, qint64 count);
    // Copies up to maxBytes (all when negative) from the current position into target, in
    // chunks; returns the number copied. Raises when target refuses a write.
    qint64 copyTo(QIODevice& target, qint64 maxBytes = -1);
};

// A window of another stream; positions are relative to the window start.
class ZipSubStream final : public ZipStream {
public:
    ZipSubStream(QIODevice& source, qint64 start, qint64 length);
    // Positions the source itself on every read, so several windows can share one source.
    qint64 read(char* buffer, qint64 count) override;
    qint64 seek(qint64 offset, SeekOrigin origin) override;
    qint64 size() override { return m_length; }

private:
    QIODevice& m_source;
    qint64 m_start;
    qint64 m_length;
    qint64 m_position = 0;
};

// Raw deflate data (no zlib header) of a window, inflated while read.
class ZipInflateStream final : public ZipStream {
public:
    explicit ZipInflateStream(std::unique_ptr<ZipSubStream> source);
    ~ZipInflateStream() override;
    ZipInflateStream(const ZipInflateStream&) = delete;
    ZipInflateStream& operator=(const ZipInflateStream&) = delete;

    // Corrupt or truncated deflate data raises.
    qint64 read(char* buffer, qint64 count) override;
    // Seeking backwards inflates again from the start; the end is found by inflating to it.
    qint64 seek(qint64 offset, SeekOrigin origin) override;
    qint64 size() override;

private:
    struct State;
    void restart();
    qint64 skip(qint64 count);

    std::unique_ptr<ZipSubStream> m_source;
    std::unique_ptr<State> m_state;
    qint64 m_position = 0;
    std::optional<qint64> m_size; // known once the end was reached
};

struct EndOfCentralDirectoryRecord {
    quint16 diskNumber = 0;
    quint16 centralDirectoryDisk = 0;
    quint16 entriesOnDisk = 0;
    quint16 entriesTotal = 0;
    quint32 centralDirectorySize = 0;
    quint32 centralDirectoryOffset = 0;
    quint16 commentLength = 0;
    qint64 offset = 0; // where the record was found

    int totalEntries() const { return entriesTotal; }
};

struct CentralDirectoryFile {
    quint16 versionMadeBy = 0;
    quint16 versionNeeded = 0;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 lastModified = 0; // MS-DOS time and date
    quint32 crc32 = 0;
    quint32 compressedSize = 0;
    quint32 uncompressedSize = 0;
    quint16 fileNameLength = 0;
    quint16 extraFieldLength = 0;
    quint16 fileCommentLength = 0;
    quint16 diskNumberStart = 0;
    quint16 internalAttributes = 0;
    quint32 externalAttributes = 0;
    quint32 localHeaderOffset = 0;
    QString name;

    CompressionMethod compressionMethod() const {
        return static_cast<CompressionMethod>(method & 0xFF);
    }
    qint64 localFileHeaderOffset() const { return localHeaderOffset; }
    const QString& fileName() const { return name; }
    // The MS-DOS directory attribute.
    bool isFolder() const { return (externalAttributes & 0x10) != 0; }
    // The record's length in the central directory.
    qint64 size() const {
        return 46 + qint64(fileNameLength) + extraFieldLength + fileCommentLength;
    }
    qint64 unCompressedSize() const { return uncompressedSize; }
};

struct LocalFile {
    quint16 versionNeeded = 0;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 lastModified = 0;
    quint32 crc32 = 0;
    quint32 compressedSizeField = 0;
    quint32 uncompressedSize = 0;
    quint16 fileNameLength = 0;
    quint16 extraFieldLength = 0;
    QString fileName;
    qint64 dataOffset = 0; // where the entry's data starts in the archive
    // The length of the data: the local compressed size, or the central one when the local
    // header defers its sizes to a data descriptor (flag bit 3).
    qint64 dataLength = 0;

    qint64 compressedSize() const { return dataLength; }
};

class ZipEntry {
public:
    explicit ZipEntry(CentralDirectoryFile central);

    const CentralDirectoryFile& centralDirectoryFile() const { return m_central; }
    // Present once the local header was read, which opening the archive does for every entry.
    const std::optional<LocalFile>& localFile() const { return m_local; }
    void setLocalFile(LocalFile local) { m_local = std::move(local); }

    // The name as stored.
    const QString& fileName() const { return m_central.name; }
    // The name with "/" separators, without a drive prefix or a leading "/".
    const QString& zipFileName() const { return m_zipFileName; }
    bool isFolder() const { return m_central.isFolder(); }
    CompressionMethod compressionMethod() const { return m_central.compressionMethod(); }

private:
    CentralDirectoryFile m_central;
    std::optional<LocalFile> m_local;
    QString m_zipFileName;
};

class ZipEntries {
public:
    int count() const { return static_cast<int>(m_items.size()); }
    const ZipEntry& items(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
    ZipEntry& items(int index) { return m_items.at(static_cast<std::size_t>(index)); }
    // Appends an entry; a later entry of the same name hides an earlier one from lookups.
    void add(ZipEntry entry);
    void clear();
    void reserve(int count) { m_items.reserve(static_cast<std::size_t>(count)); }

    // The entry of that name (normalised, ASCII letters in any case); nullptr when none.
    const ZipEntry* find(const QString& fileName) const;
    bool exists(const QString& filename) const { return find(filename) != nullptr; }
    // From the central directory; 0 when there is no such entry.
    qint64 uncompressedSize(const QString& fileName) const;

private:
    std::vector<ZipEntry> m_items;
    QHash<QString, int> m_index; // lookup key to position
};

struct CentralDirectory {
    EndOfCentralDirectoryRecord endRecord;
    ZipEntries entries;
};

// Backslashes become "/", a drive prefix such as "C:/" and one leading "/" are dropped.
QString normaliseZipFileName(const QString& name);

class ZipArchive {
public:
    ZipArchive() = default;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();

    // Raises "Cannot open file <name>" when the file cannot be opened for reading and
    // "Can't open zip archive" when it is no archive this reader can read.
    void openArchive(const QString& filename);
    // The same on a random-access device open for reading, which the caller keeps owning.
    void openArchive(QIODevice& stream);
    void close();

    ArchiveMode mode() const { return m_mode; }
    const ZipEntries& zipEntries() const { return m_directory.entries; }
    const EndOfCentralDirectoryRecord& endRecord() const { return m_directory.endRecord; }

    // A stream of the entry's uncompressed bytes, nullptr when there is no such entry. Raises
    // for a folder entry and for a method other than stored and deflated. The stream reads from
    // the archive's stream: release it before the archive.
    std::unique_ptr<ZipStream> openFile(const QString& filename) const;

private:
    void readCentralDirectory();

    std::unique_ptr<QIODevice> m_ownedStream;
    QIODevice* m_stream = nullptr;
    CentralDirectory m_directory;
    ArchiveMode m_mode = ArchiveMode::ArchiveModeNone;
};

} // namespace quillory
