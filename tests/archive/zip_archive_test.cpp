/*
 * Checks ZipArchive against two fixture archives and against archives that ZipBuilder assembles in
 * memory, including patched copies whose fields point outside the bytes. Most tests write the
 * bytes to a temporary file through OpenedZip or openError and open them with openArchive. They
 * then look entries up through ZipEntries and read them with streams from openFile. The helpers
 * readAll, readSome and errorOf turn stream reads and thrown ZipError texts into plain values that
 * expectations can compare. The expectations cover name normalisation, stored and deflated data,
 * interleaved streams, seek limits, and how a failed open leaves the archive empty.
 */
#include "archive/zip_archive.h"
#include "support/temp_home.h"
#include "zip_builder.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <limits>

namespace quillory {
namespace {

using test::BuiltZip;
using test::ZipBuilder;
using test::ZipBuilderEntry;

// Builds a path inside the folder named by the QUILLORY_ARCHIVE_DATA macro.
QString fixture(const QString& name) {
    return QStringLiteral(QUILLORY_ARCHIVE_DATA "/%1").arg(name);
}

// Reads until the stream returns zero or a negative count, appending only the bytes each call
// reports. The EXPECT_LE catches a stream that claims more bytes than the buffer holds. The chunk
// argument lets tests drive odd read sizes such as 1, 7 or 65539.
QByteArray readAll(ZipStream& stream, qint64 chunk = 4096) {
    QByteArray all;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = stream.read(buffer.data(), chunk);
        EXPECT_LE(got, chunk);
        if (got <= 0)
            return all;
        all.append(buffer.constData(), got);
    }
}

// Makes one read of at most count bytes and shrinks the array to what that read returned, so a
// read at the end gives an empty array.
QByteArray readSome(ZipStream& stream, qint64 count) {
    QByteArray bytes(count, Qt::Uninitialized);
    bytes.truncate(stream.read(bytes.data(), count));
    return bytes;
}

// The text of the ZipError that action raises, or "(none)".
template <typename TAction> std::string errorOf(TAction&& action) {
    // Only ZipError is caught, so any other exception leaves the test; every caller compares
    // against the "(none)" sentinel.
    try {
        action();
    } catch (const ZipError& e) {
        return e.what();
    }
    return "(none)";
}

// Deterministic bytes that deflate well: byte i is (i*7 + i/1000) & 0xFF, so i=1 gives 7 and
// i=1000 gives 7001 & 0xFF = 89. The i/1000 term shifts the 256-byte cycle every thousand bytes.
QByteArray pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 1000) & 0xFF);
    return bytes;
}

// Seeded generator, so the same seed gives the same bytes on every run; random bytes barely
// compress, which keeps deflated entries about as large as their data.
QByteArray noise(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// An archive written to a real file and opened from it.
class OpenedZip {
public:
    // Writes the bytes as a.zip in its own temporary folder and opens that path; an open that
    // throws propagates out of the constructor.
    explicit OpenedZip(const QByteArray& bytes) {
        test::writeBytes(m_dir.path(QStringLiteral("a.zip")), bytes);
        archive.openArchive(m_dir.path(QStringLiteral("a.zip")));
    }
    // When no stream comes back for name, the expectation fails and an empty array is returned, so
    // a missing entry is reported by name and the test goes on.
    QByteArray content(const QString& name) {
        auto stream = archive.openFile(name);
        EXPECT_TRUE(stream) << name.toStdString();
        return stream ? readAll(*stream) : QByteArray();
    }

private:
    // Declared before archive, so m_dir is destroyed after archive.
    test::TempDir m_dir;

public:
    ZipArchive archive;
};

// On failure the archive must be back in ArchiveModeNone with no entries. Returns the error text,
// or "(none)" when the open succeeded.
std::string openError(const QByteArray& bytes) {
    test::TempDir dir;
    test::writeBytes(dir.path(QStringLiteral("a.zip")), bytes);
    ZipArchive archive;
    const std::string error =
        errorOf([&] { archive.openArchive(dir.path(QStringLiteral("a.zip"))); });
    if (error != "(none)") {
        EXPECT_EQ(ArchiveMode::ArchiveModeNone, archive.mode());
        EXPECT_EQ(0, archive.zipEntries().count());
    }
    return error;
}

// Both fixtures are checked the same way; "QUILLORY.EXE" and "quillory.exe" must reach the same
// entry, whose stored name is lower case.
TEST(ZipArchive, ReadsArchivesOfInfoZip) {
    for (const char* name : {"infozip.zip", "infozip_streamed.zip"}) {
        SCOPED_TRACE(name);
        ZipArchive archive;
        archive.openArchive(fixture(QString::fromLatin1(name)));
        EXPECT_EQ(ArchiveMode::ArchiveModeOpen, archive.mode());
        const ZipEntries& entries = archive.zipEntries();
        ASSERT_GE(entries.count(), 2);
        EXPECT_EQ(u"quillory.exe", entries.items(0).fileName());
        EXPECT_EQ(CompressionMethod::Deflated, entries.items(0).compressionMethod());
        EXPECT_EQ(25200, entries.uncompressedSize(QStringLiteral("QUILLORY.EXE")));

        // Streamed into a file in chunks, as the updater takes the program out.
        auto program = archive.openFile(QStringLiteral("quillory.exe"));
        ASSERT_TRUE(program);
        QBuffer copy;
        copy.open(QIODevice::WriteOnly);
        // copyTo is asked for exactly the uncompressed size and must report 25200 bytes copied.
        // The CRC of the copy is then compared with the one in the central record.
        EXPECT_EQ(25200,
                  program->copyTo(copy, entries.uncompressedSize(QStringLiteral("quillory.exe"))));
        EXPECT_EQ(entries.items(0).centralDirectoryFile().crc32, test::crc32Of(copy.data()));
        EXPECT_TRUE(copy.data().startsWith("QUILLORY-SETUP-BLOCK-0000 "));

        auto readme = archive.openFile(QStringLiteral("docs/readme.txt"));
        ASSERT_TRUE(readme);
        EXPECT_EQ("Hello from the archive\n", readAll(*readme));
    }
    // Only infozip.zip is checked for exactly three entries, with the second one marked as a
    // folder.
    ZipArchive archive;
    archive.openArchive(fixture(QStringLiteral("infozip.zip")));
    ASSERT_EQ(3, archive.zipEntries().count());
    EXPECT_TRUE(archive.zipEntries().items(1).isFolder());
    EXPECT_FALSE(archive.zipEntries().items(2).isFolder());
}

// The one-entry archive must open before its patched copies are tried, so each case fails only
// because of its own change.
TEST(ZipArchive, RefusesWhatItCannotRead) {
    ZipBuilder one;
    one.entries.push_back({.name = "a.txt", .data = "alpha"});
    const BuiltZip good = one.build();
    ASSERT_EQ("(none)", openError(good.bytes));

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // "empty archive of 22 bytes" is the end record alone with no comment, unlike the 23-byte
    // one-comment archive that FindsTheEndRecordBehindAnyComment opens. "end record cut short"
    // leaves only six bytes from the signature on, fewer than the 22 a record needs. 65536
    // trailing bytes put the record further back than the largest comment, 65535 bytes, could.
    std::vector<Case> cases = {
        {"empty file", {}},
        {"empty archive of 22 bytes", ZipBuilder{}.build().bytes},
        {"text", QByteArray(300, 'x')},
        {"end record cut short", QByteArray(40, 'x') + QByteArray("PK\x05\x06\0\0", 6)},
        {"end record too far from the end", good.bytes + QByteArray(65536, 'x')},
    };
    // Copies the good bytes, applies one change and adds the result as a named case; the offsets
    // come from BuiltZip.
    const auto patched = [&](const char* what, auto&& patch) {
        QByteArray bytes = good.bytes;
        patch(bytes);
        cases.push_back({what, bytes});
    };
    // endOffset + 16 is the end record's central directory offset field: 4 signature bytes, four
    // u16 counts and the u32 size come first, as ZipBuilder writes them.
    patched("central directory past the end",
            [&](QByteArray& b) { test::setU32(b, good.endOffset + 16, quint32(b.size() + 1000)); });
    // endOffset + 10 is the low byte of the total entry count; 2 claims a second central record
    // that is not there.
    patched("more entries than records", [&](QByteArray& b) { b[good.endOffset + 10] = 2; });
    patched("a lying count of 65535 entries", [&](QByteArray& b) {
        b[good.endOffset + 10] = char(0xFF);
        b[good.endOffset + 11] = char(0xFF);
    });
    // centralOffset + 2 and localOffsets[0] + 3 land inside the four signature bytes of the first
    // central and local headers.
    patched("bad central signature", [&](QByteArray& b) { b[good.centralOffset + 2] = 'X'; });
    patched("bad local signature", [&](QByteArray& b) { b[good.localOffsets[0] + 3] = 'X'; });
    // centralOffset + 28 is the first central record's name length, and 0xFFFF asks for a name
    // longer than the rest of the file.
    patched("name past the end", [&](QByteArray& b) {
        b[good.centralOffset + 28] = char(0xFF);
        b[good.centralOffset + 29] = char(0xFF);
    });
    // centralOffset + 42 is the local header offset in the central record. 0xFFFFFFF0 lies past
    // the file, while size - 20 starts a 30-byte local header that runs over the end.
    patched("local header past the end",
            [&](QByteArray& b) { test::setU32(b, good.centralOffset + 42, 0xFFFFFFF0); });
    patched("local header cut by the end", [&](QByteArray& b) {
        test::setU32(b, good.centralOffset + 42, quint32(b.size() - 20));
    });
    // localOffsets[0] + 18 is the compressed size field of the first local header.
    patched("entry data past the end",
            [&](QByteArray& b) { test::setU32(b, good.localOffsets[0] + 18, 0xFFFFFFFF); });

    for (const Case& c : cases)
        EXPECT_EQ("Can't open zip archive", openError(c.bytes)) << c.what;
}

// Both a missing path and a folder path fail with "Cannot open file" and the path. A QBuffer that
// was never opened fails as unreadable data instead.
TEST(ZipArchive, MissingFileAndUnusableDevices) {
    test::TempDir dir;
    const QString missing = dir.path(QStringLiteral("missing.zip"));
    ZipArchive archive;
    EXPECT_EQ("Cannot open file " + missing.toStdString(),
              errorOf([&] { archive.openArchive(missing); }));
    EXPECT_EQ("Cannot open file " + dir.path().toStdString(),
              errorOf([&] { archive.openArchive(dir.path()); }));

    QBuffer closed;
    closed.setData(ZipBuilder{.comment = "c"}.build().bytes);
    EXPECT_EQ("Can't open zip archive", errorOf([&] { archive.openArchive(closed); }));
}

// Every comment length moves the end record across the 256-byte search windows and their
// 3-byte overlaps; the longest comment puts it at the very start of the searched region.
TEST(ZipArchive, FindsTheEndRecordBehindAnyComment) {
    // Lengths 0 to 800 step through the windows near the end. The listed values run up to 65535,
    // the largest length the end record's u16 comment field holds.
    std::vector<int> lengths;
    for (int length = 0; length <= 800; ++length)
        lengths.push_back(length);
    lengths.insert(lengths.end(), {65278, 65279, 65280, 65534, 65535});
    for (int length : lengths) {
        ZipBuilder builder;
        builder.entries.push_back({.name = "a.txt", .data = "alpha"});
        builder.comment = QByteArray(length, 'c');
        QBuffer buffer;
        buffer.setData(builder.build().bytes);
        // The buffer is opened read-only first, unlike the closed QBuffer in
        // MissingFileAndUnusableDevices, so only the comment length varies.
        buffer.open(QIODevice::ReadOnly);
        ZipArchive archive;
        ASSERT_EQ("(none)", errorOf([&] { archive.openArchive(buffer); })) << length;
        ASSERT_EQ(1, archive.zipEntries().count()) << length;
        auto stream = archive.openFile(QStringLiteral("a.txt"));
        ASSERT_TRUE(stream);
        ASSERT_EQ("alpha", readAll(*stream)) << length;
    }

    // 23 bytes: an end record with a one-byte comment and nothing else.
    const QByteArray smallest = ZipBuilder{.comment = "c"}.build().bytes;
    ASSERT_EQ(23, smallest.size());
    OpenedZip opened(smallest);
    EXPECT_EQ(0, opened.archive.zipEntries().count());
    EXPECT_EQ(ArchiveMode::ArchiveModeOpen, opened.archive.mode());
    // With no entries, openFile returns a null stream instead of throwing.
    EXPECT_FALSE(opened.archive.openFile(QStringLiteral("a.txt")));
}

// A query matches after a drive letter and leading separators are stripped, backslashes become
// slashes and ASCII letters are folded. fileName keeps the raw stored name, while zipFileName
// gives the normalised form, as items 2 and 3 show.
TEST(ZipArchive, LooksUpNormalisedNamesIgnoringAsciiCase) {
    ZipBuilder builder;
    builder.entries.push_back({.name = "quillory.exe", .data = "program"});
    builder.entries.push_back({.name = "docs/a.txt", .data = "docs a"});
    builder.entries.push_back({.name = "\\Folder\\B.TXT", .data = "folder b"});
    builder.entries.push_back({.name = "D:/x/c.txt", .data = "drive c"});
    builder.entries.push_back({.name = "\xC3\x84rger.txt", .data = "umlaut"}); // UTF-8 "Ärger"
    builder.entries.push_back({.name = "caf\xE9.txt", .data = "latin"});       // not UTF-8
    OpenedZip opened(builder.build().bytes);
    const ZipEntries& entries = opened.archive.zipEntries();
    EXPECT_EQ(u"\\Folder\\B.TXT", entries.items(2).fileName());
    EXPECT_EQ(u"Folder/B.TXT", entries.items(2).zipFileName());
    EXPECT_EQ(u"x/c.txt", entries.items(3).zipFileName());
    EXPECT_EQ(u"\u00C4rger.txt", entries.items(4).fileName());
    // The name bytes here are not valid UTF-8, and the expectation requires byte 0xE9 to come back
    // as U+00E9.
    EXPECT_EQ(u"caf\u00E9.txt", entries.items(5).fileName());

    const struct {
        const char16_t* query;
        const char* content; // nullptr: no such entry
    } cases[] = {
        {u"quillory.exe", "program"},
        {u"QUILLORY.EXE", "program"},
        {u"docs/a.txt", "docs a"},
        {u"/docs/a.txt", "docs a"},
        {u"docs\\a.txt", "docs a"},
        {u"C:\\docs\\a.txt", "docs a"},
        {u"c:/DOCS/A.txt", "docs a"},
        {u"folder/b.txt", "folder b"},
        {u"\\folder\\b.txt", "folder b"},
        {u"x/c.txt", "drive c"},
        {u"\u00C4RGER.TXT", "umlaut"},
        {u"\u00E4rger.txt", nullptr}, // only ASCII letters are folded
        {u"CAF\u00E9.TXT", "latin"},
        {u"docs", nullptr},
        {u"a.txt", nullptr},
        {u":/docs/a.txt", nullptr},
        {u"", nullptr},
    };
    // Each query checks exists, openFile and uncompressedSize together; a missing entry has size
    // 0. ":/docs/a.txt" must fail, so a colon with no letter before it is not dropped as a drive.
    // "docs" and "a.txt" must fail because only whole paths match, not folders or base names.
    for (const auto& c : cases) {
        const QString query = QString::fromUtf16(c.query);
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(c.content != nullptr, entries.exists(query));
        auto stream = opened.archive.openFile(query);
        ASSERT_EQ(c.content != nullptr, stream != nullptr);
        EXPECT_EQ(c.content ? qsizetype(qstrlen(c.content)) : 0, entries.uncompressedSize(query));
        if (stream) {
            EXPECT_EQ(c.content, readAll(*stream));
        }
    }
}

// "/A.TXT" normalises to the same key as "a.txt". count still reports all three records, but
// lookup, reading and size use the later deflated one, which gives 7 bytes for "second!".
TEST(ZipArchive, ALaterEntryOfTheSameNameWins) {
    ZipBuilder builder;
    builder.entries.push_back({.name = "a.txt", .data = "first"});
    builder.entries.push_back({.name = "other.txt", .data = "other"});
    builder.entries.push_back({.name = "/A.TXT", .data = "second!", .method = 8});
    OpenedZip opened(builder.build().bytes);
    EXPECT_EQ(3, opened.archive.zipEntries().count());
    EXPECT_EQ("second!", opened.content(QStringLiteral("a.txt")));
    EXPECT_EQ(7, opened.archive.zipEntries().uncompressedSize(QStringLiteral("a.txt")));
}

// Each case is read with its own chunk size; the empty cases cover stored and deflated entries
// with no data. The megabyte of 'z' inflates to far more bytes than its compressed form.
TEST(ZipArchive, ReadsStoredAndDeflatedEntries) {
    const struct {
        const char* what;
        quint16 method;
        QByteArray data;
        qint64 chunk;
    } cases[] = {
        {"empty stored", 0, {}, 16},
        {"empty deflated", 8, {}, 16},
        {"one byte stored", 0, "x", 16},
        {"one byte deflated", 8, "x", 1},
        {"stored, odd chunks", 0, noise(70000, 1), 777},
        {"deflated noise beyond one input buffer", 8, noise(200000, 2), 65536 + 3},
        {"deflated, highly compressed", 8, QByteArray(1 << 20, 'z'), 100000},
        {"deflated pattern, small chunks", 8, pattern(30000), 7},
    };
    ZipBuilder builder;
    for (const auto& c : cases)
        builder.entries.push_back({.name = c.what, .data = c.data, .method = c.method});
    OpenedZip opened(builder.build().bytes);
    for (const auto& c : cases) {
        auto stream = opened.archive.openFile(QString::fromLatin1(c.what));
        ASSERT_TRUE(stream) << c.what;
        EXPECT_EQ(c.data, readAll(*stream, c.chunk)) << c.what;
        // After the end, a further read must return nothing and size() must equal the data length.
        EXPECT_EQ(0, readSome(*stream, 10).size()) << c.what;
        EXPECT_EQ(c.data.size(), stream->size()) << c.what;
    }
}

// The three streams come from one opened archive and are read interleaved: half of a, part of c,
// all of b, then the rest of a and c. Each stream must therefore keep its own place while the
// others read.
TEST(ZipArchive, EntryStreamsReadInTurnFromOneArchiveStream) {
    const QByteArray a = pattern(50000);
    const QByteArray b = noise(90000, 3);
    const QByteArray c = "stored entry";
    ZipBuilder builder;
    builder.entries.push_back({.name = "a", .data = a, .method = 8});
    builder.entries.push_back({.name = "b", .data = b, .method = 8});
    builder.entries.push_back({.name = "c", .data = c});
    OpenedZip opened(builder.build().bytes);
    auto sa = opened.archive.openFile(QStringLiteral("a"));
    auto sb = opened.archive.openFile(QStringLiteral("b"));
    auto sc = opened.archive.openFile(QStringLiteral("c"));
    ASSERT_TRUE(sa && sb && sc);

    const QByteArray firstA = readSome(*sa, 25000);
    const QByteArray firstC = readSome(*sc, 6);
    const QByteArray allB = readAll(*sb);
    EXPECT_EQ(a, firstA + readAll(*sa));
    EXPECT_EQ(b, allB);
    EXPECT_EQ(c, firstC + readAll(*sc));
}

// The central record names "docs/a.txt" with 4 extra bytes and a comment, while the local header
// carries a 33-byte name and 17 extra bytes. The data therefore starts at localOffset + 30 + 33 +
// 17 = localOffset + 80, and only reading from there yields the right content.
TEST(ZipArchive, DataStartsAfterTheLocalHeadersNameAndExtra) {
    ZipBuilder builder;
    builder.entries.push_back({.name = "docs/a.txt",
                               .data = "local layout wins",
                               .localName = "docs/a-much-longer-local-name.txt",
                               .localExtra = QByteArray(17, '\x01'),
                               .centralExtra = QByteArray(4, '\x02'),
                               .comment = "a comment"});
    builder.entries.push_back(
        {.name = "b.bin", .data = pattern(5000), .method = 8, .localExtra = QByteArray(3, '\x03')});
    OpenedZip opened(builder.build().bytes);
    EXPECT_EQ("local layout wins", opened.content(QStringLiteral("docs/a.txt")));
    EXPECT_EQ(pattern(5000), opened.content(QStringLiteral("b.bin")));
    const ZipEntry& first = opened.archive.zipEntries().items(0);
    // 46 fixed bytes plus the 10-byte name, the 4 central extra bytes and the 9-byte comment give
    // 69.
    EXPECT_EQ(46 + 10 + 4 + 9, first.centralDirectoryFile().size());
    EXPECT_EQ(u"docs/a-much-longer-local-name.txt", first.localFile()->fileName);
}

// Streaming writers give the sizes only after the data; the central record has them.
TEST(ZipArchive, ReadsEntriesWhoseSizesFollowTheData) {
    ZipBuilder builder;
    // With flag bit 3 the builder writes zero CRC and sizes in the local header and puts the real
    // values in a descriptor after the data.
    builder.entries.push_back({.name = "s", .data = "stored", .sizesInDescriptor = true});
    builder.entries.push_back(
        {.name = "d", .data = pattern(9000), .method = 8, .sizesInDescriptor = true});
    OpenedZip opened(builder.build().bytes);
    EXPECT_EQ("stored", opened.content(QStringLiteral("s")));
    EXPECT_EQ(pattern(9000), opened.content(QStringLiteral("d")));
}

// 0x10 in the external attributes marks docs/ as a folder. folder-like/ has only a trailing slash
// and opens as a normal file.
TEST(ZipArchive, RefusesFoldersAndUnknownMethods) {
    ZipBuilder builder;
    builder.entries.push_back({.name = "docs/", .externalAttributes = 0x10});
    builder.entries.push_back({.name = "folder-like/", .data = "attribute decides"});
    // Each listed method is refused at openFile; the entries these tests read use only methods 0
    // and 8.
    for (const quint16 method : std::initializer_list<quint16>{1, 6, 9, 12, 14, 99})
        builder.entries.push_back(
            {.name = QByteArray::number(method), .data = "x", .method = method});
    OpenedZip opened(builder.build().bytes);
    EXPECT_TRUE(opened.archive.zipEntries().items(0).isFolder());
    EXPECT_EQ("Can't get the stream for folder",
              errorOf([&] { opened.archive.openFile(QStringLiteral("docs/")); }));
    EXPECT_EQ("attribute decides", opened.content(QStringLiteral("folder-like/")));
    for (const char* method : {"1", "6", "9", "12", "14", "99"}) {
        EXPECT_EQ("Unsupported compression method",
                  errorOf([&] { opened.archive.openFile(QString::fromLatin1(method)); }))
            << method;
    }
}

// raw replaces the deflated bytes, but the central record keeps the CRC and size of the 20000-byte
// pattern. The archive therefore opens, and the fault only surfaces once readAll inflates. Every
// case must raise a ZipError with non-empty text, including data that misses only its last byte.
TEST(ZipArchive, BadDeflateDataRaisesWhenRead) {
    const QByteArray good = test::rawDeflate(pattern(20000));
    const struct {
        const char* name;
        QByteArray raw;
    } cases[] = {
        {"invalid block type", QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6)},
        {"cut in half", good.left(good.size() / 2)},
        {"nothing at all", {}},
        {"one byte short", good.left(good.size() - 1)},
    };
    ZipBuilder builder;
    for (const auto& c : cases)
        builder.entries.push_back(
            {.name = c.name, .data = pattern(20000), .method = 8, .raw = c.raw});
    OpenedZip opened(builder.build().bytes); // opening does not inflate
    for (const auto& c : cases) {
        auto stream = opened.archive.openFile(QString::fromLatin1(c.name));
        ASSERT_TRUE(stream) << c.name;
        const std::string error = errorOf([&] { readAll(*stream); });
        EXPECT_NE("(none)", error) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// "before" puts another entry's data ahead of digits, so positions must be relative to the 10-byte
// window of the digits entry.
TEST(ZipArchive, StoredStreamSeeksWithinItsWindow) {
    ZipBuilder builder;
    builder.entries.push_back({.name = "before", .data = "ABCDEFGHIJ"});
    builder.entries.push_back({.name = "digits", .data = "0123456789"});
    OpenedZip opened(builder.build().bytes);
    auto stream = opened.archive.openFile(QStringLiteral("digits"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(10, stream->size());
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // Cases run in order on one stream, and each successful seek plus 3-byte read moves the
    // position. For example, after "345" the position is 6, so {-5, Current} gives 1, reads "123"
    // and leaves 4. Failed seeks are checked only for their text; kMax from the end and kMin from
    // the current position must report a range error.
    const struct {
        qint64 offset;
        SeekOrigin origin;
        const char* expected; // what a read of 3 bytes gives, or the error
    } cases[] = {
        {3, SeekOrigin::Beginning, "345"},
        {-5, SeekOrigin::Current, "123"},
        {-3, SeekOrigin::End, "789"},
        {0, SeekOrigin::End, ""},
        {10, SeekOrigin::Beginning, ""},
        {0, SeekOrigin::Beginning, "012"},
        {1, SeekOrigin::Current, "456"},
        {-1, SeekOrigin::Beginning, "negative position"},
        {-11, SeekOrigin::End, "negative position"},
        {11, SeekOrigin::Beginning, "invalid position"},
        {1, SeekOrigin::End, "invalid position"},
        {kMax, SeekOrigin::End, "invalid position"},
        {kMin, SeekOrigin::Current, "negative position"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf([&] { stream->seek(c.offset, c.origin); });
        if (error != "(none)") {
            EXPECT_EQ(c.expected, error) << c.offset;
            continue;
        }
        EXPECT_EQ(c.expected, readSome(*stream, 3)) << c.offset;
    }
    // Writing is refused with its own message.
    EXPECT_EQ("Unsupported feature", errorOf([&] { stream->write("x", 1); }));
}

// The position jumps forwards and back across a 150000-byte noise entry, and each seek must return
// the new position: 140000, 5, then 150000 - 10 = 149990.
TEST(ZipArchive, DeflatedStreamSeeksByInflatingAgain) {
    const QByteArray data = noise(150000, 4);
    ZipBuilder builder;
    builder.entries.push_back({.name = "d", .data = data, .method = 8});
    OpenedZip opened(builder.build().bytes);
    auto stream = opened.archive.openFile(QStringLiteral("d"));
    ASSERT_TRUE(stream);

    EXPECT_EQ(data.mid(0, 100), readSome(*stream, 100));
    EXPECT_EQ(150000, stream->size());
    EXPECT_EQ(100, stream->position());
    EXPECT_EQ(140000, stream->seek(140000, SeekOrigin::Beginning));
    EXPECT_EQ(data.mid(140000, 10), readSome(*stream, 10));
    EXPECT_EQ(5, stream->seek(5, SeekOrigin::Beginning));
    EXPECT_EQ(data.mid(5, 10), readSome(*stream, 10));
    EXPECT_EQ(149990, stream->seek(-10, SeekOrigin::End));
    EXPECT_EQ(data.right(10), readAll(*stream));
    EXPECT_EQ("invalid position", errorOf([&] { stream->seek(1, SeekOrigin::End); }));
    EXPECT_EQ("negative position", errorOf([&] { stream->seek(-1, SeekOrigin::Beginning); }));
    EXPECT_EQ("Unsupported feature", errorOf([&] { stream->write("x", 1); }));

    // The size of a fresh stream is found by inflating to the end; the position stays.
    auto fresh = opened.archive.openFile(QStringLiteral("d"));
    // seek(0, End) on an unread stream must return the full length. The following seek back to 0
    // lets readAll check every byte from the start.
    EXPECT_EQ(data.size(), fresh->seek(0, SeekOrigin::End));
    EXPECT_EQ(0, fresh->seek(0, SeekOrigin::Beginning));
    EXPECT_EQ(data, readAll(*fresh, 9999));
}

// A second open replaces the first archive's entries. A failed third open leaves no entries at
// all, so "two" from the previous archive can no longer be opened.
TEST(ZipArchive, ReopeningReplacesTheDirectory) {
    ZipBuilder first;
    first.entries.push_back({.name = "one", .data = "1"});
    ZipBuilder second;
    second.entries.push_back({.name = "two", .data = "22"});
    test::TempDir dir;
    test::writeBytes(dir.path(QStringLiteral("1.zip")), first.build().bytes);
    test::writeBytes(dir.path(QStringLiteral("2.zip")), second.build().bytes);
    test::writeBytes(dir.path(QStringLiteral("bad.zip")), "not an archive at all, just text");
    ZipArchive archive;
    archive.openArchive(dir.path(QStringLiteral("1.zip")));
    archive.openArchive(dir.path(QStringLiteral("2.zip")));
    EXPECT_FALSE(archive.zipEntries().exists(QStringLiteral("one")));
    EXPECT_EQ(2, archive.zipEntries().uncompressedSize(QStringLiteral("two")));
    EXPECT_EQ("Can't open zip archive",
              errorOf([&] { archive.openArchive(dir.path(QStringLiteral("bad.zip"))); }));
    EXPECT_EQ(0, archive.zipEntries().count());
    EXPECT_FALSE(archive.openFile(QStringLiteral("two")));
}

} // namespace
} // namespace quillory
