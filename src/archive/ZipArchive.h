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
class TZipError : public std::runtime_error {
public:
    explicit TZipError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

enum class TCompressionMethod : std::uint8_t {
    cmStored,
    cmShrunk,
    cmReduced1,
    cmReduced2,
    cmReduced3,
    cmReduced4,
    cmImploded,
    cmTokenizingReserved,
    cmDeflated,
    cmDeflated64,
    cmDCLImploding,
    cmPKWAREReserved,
};

enum class TArchiveMode { ArchiveModeNone, ArchiveModeOpen, ArchiveModeCreate };

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A read-only stream of an entry's uncompressed bytes.
class TZipStream {
public:
    virtual ~TZipStream() = default;
    // Up to count bytes into buffer; fewer only at the end of the stream.
    virtual qint64 Read(char* buffer, qint64 count) = 0;
    // The new position; a position outside the stream raises.
    virtual qint64 Seek(qint64 offset, TSeekOrigin origin) = 0;
    virtual qint64 Size() = 0;
    qint64 Position() { return Seek(0, TSeekOrigin::soCurrent); }
    // Entry streams are read-only: raises "Unsupported feature".
    qint64 Write(const char* buffer, qint64 count);
    // Copies up to maxBytes (all when negative) from the current position into target, in
    // chunks; returns the number copied. Raises when target refuses a write.
    qint64 CopyTo(QIODevice& target, qint64 maxBytes = -1);
};

// A window of another stream; positions are relative to the window start.
class TZipSubStream final : public TZipStream {
public:
    TZipSubStream(QIODevice& source, qint64 start, qint64 length);
    // Positions the source itself on every read, so several windows can share one source.
    qint64 Read(char* buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override { return FLength; }

private:
    QIODevice& FSource;
    qint64 FStart;
    qint64 FLength;
    qint64 FPosition = 0;
};

// Raw deflate data (no zlib header) of a window, inflated while read.
class TZipInflateStream final : public TZipStream {
public:
    explicit TZipInflateStream(std::unique_ptr<TZipSubStream> source);
    ~TZipInflateStream() override;
    TZipInflateStream(const TZipInflateStream&) = delete;
    TZipInflateStream& operator=(const TZipInflateStream&) = delete;

    // Corrupt or truncated deflate data raises.
    qint64 Read(char* buffer, qint64 count) override;
    // Seeking backwards inflates again from the start; the end is found by inflating to it.
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override;

private:
    struct TState;
    void Restart();
    qint64 Skip(qint64 count);

    std::unique_ptr<TZipSubStream> FSource;
    std::unique_ptr<TState> FState;
    qint64 FPosition = 0;
    std::optional<qint64> FSize; // known once the end was reached
};

struct TEndOfCentralDirectoryRecord {
    quint16 DiskNumber = 0;
    quint16 CentralDirectoryDisk = 0;
    quint16 EntriesOnDisk = 0;
    quint16 EntriesTotal = 0;
    quint32 CentralDirectorySize = 0;
    quint32 CentralDirectoryOffset = 0;
    quint16 CommentLength = 0;
    qint64 Offset = 0; // where the record was found

    int TotalEntries() const { return EntriesTotal; }
};

struct TCentralDirectoryFile {
    quint16 VersionMadeBy = 0;
    quint16 VersionNeeded = 0;
    quint16 Flags = 0;
    quint16 Method = 0;
    quint32 LastModified = 0; // MS-DOS time and date
    quint32 Crc32 = 0;
    quint32 CompressedSize = 0;
    quint32 UncompressedSize = 0;
    quint16 FileNameLength = 0;
    quint16 ExtraFieldLength = 0;
    quint16 FileCommentLength = 0;
    quint16 DiskNumberStart = 0;
    quint16 InternalAttributes = 0;
    quint32 ExternalAttributes = 0;
    quint32 LocalHeaderOffset = 0;
    QString Name;

    TCompressionMethod CompressionMethod() const {
        return static_cast<TCompressionMethod>(Method & 0xFF);
    }
    qint64 LocalFileHeaderOffset() const { return LocalHeaderOffset; }
    const QString& FileName() const { return Name; }
    // The MS-DOS directory attribute.
    bool IsFolder() const { return (ExternalAttributes & 0x10) != 0; }
    // The record's length in the central directory.
    qint64 Size() const {
        return 46 + qint64(FileNameLength) + ExtraFieldLength + FileCommentLength;
    }
    qint64 UnCompressedSize() const { return UncompressedSize; }
};

struct TLocalFile {
    quint16 VersionNeeded = 0;
    quint16 Flags = 0;
    quint16 Method = 0;
    quint32 LastModified = 0;
    quint32 Crc32 = 0;
    quint32 CompressedSizeField = 0;
    quint32 UncompressedSize = 0;
    quint16 FileNameLength = 0;
    quint16 ExtraFieldLength = 0;
    QString FileName;
    qint64 DataOffset = 0; // where the entry's data starts in the archive
    // The length of the data: the local compressed size, or the central one when the local
    // header defers its sizes to a data descriptor (flag bit 3).
    qint64 DataLength = 0;

    qint64 CompressedSize() const { return DataLength; }
};

class TZipEntry {
public:
    explicit TZipEntry(TCentralDirectoryFile central);

    const TCentralDirectoryFile& CentralDirectoryFile() const { return FCentral; }
    // Present once the local header was read, which opening the archive does for every entry.
    const std::optional<TLocalFile>& LocalFile() const { return FLocal; }
    void SetLocalFile(TLocalFile local) { FLocal = std::move(local); }

    // The name as stored.
    const QString& FileName() const { return FCentral.Name; }
    // The name with "/" separators, without a drive prefix or a leading "/".
    const QString& ZipFileName() const { return FZipFileName; }
    bool IsFolder() const { return FCentral.IsFolder(); }
    TCompressionMethod CompressionMethod() const { return FCentral.CompressionMethod(); }

private:
    TCentralDirectoryFile FCentral;
    std::optional<TLocalFile> FLocal;
    QString FZipFileName;
};

class TZipEntries {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const TZipEntry& Items(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
    TZipEntry& Items(int index) { return FItems.at(static_cast<std::size_t>(index)); }
    // Appends an entry; a later entry of the same name hides an earlier one from lookups.
    void Add(TZipEntry entry);
    void Clear();
    void Reserve(int count) { FItems.reserve(static_cast<std::size_t>(count)); }

    // The entry of that name (normalised, ASCII letters in any case); nullptr when none.
    const TZipEntry* Find(const QString& FileName) const;
    bool Exists(const QString& filename) const { return Find(filename) != nullptr; }
    // From the central directory; 0 when there is no such entry.
    qint64 GetUncompressedSize(const QString& FileName) const;

private:
    std::vector<TZipEntry> FItems;
    QHash<QString, int> FIndex; // lookup key to position
};

struct TCentralDirectory {
    TEndOfCentralDirectoryRecord EndRecord;
    TZipEntries Entries;
};

// Backslashes become "/", a drive prefix such as "C:/" and one leading "/" are dropped.
QString NormaliseZipFileName(const QString& name);

class TZipArchive {
public:
    TZipArchive() = default;
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;
    ~TZipArchive();

    // Raises "Cannot open file <name>" when the file cannot be opened for reading and
    // "Can't open zip archive" when it is no archive this reader can read.
    void OpenArchive(const QString& filename);
    // The same on a random-access device open for reading, which the caller keeps owning.
    void OpenArchive(QIODevice& stream);
    void Close();

    TArchiveMode Mode() const { return FMode; }
    const TZipEntries& ZipEntries() const { return FDirectory.Entries; }
    const TEndOfCentralDirectoryRecord& EndRecord() const { return FDirectory.EndRecord; }

    // A stream of the entry's uncompressed bytes, nullptr when there is no such entry. Raises
    // for a folder entry and for a method other than stored and deflated. The stream reads from
    // the archive's stream: release it before the archive.
    std::unique_ptr<TZipStream> OpenFile(const QString& filename) const;

private:
    void ReadCentralDirectory();

    std::unique_ptr<QIODevice> FOwnedStream;
    QIODevice* FStream = nullptr;
    TCentralDirectory FDirectory;
    TArchiveMode FMode = TArchiveMode::ArchiveModeNone;
};

} // namespace quillory
