#include "archive/ZipArchive.h"
#include "support/temp_home.h"
#include "zip_builder.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <limits>

namespace quillory {
namespace {

using test::TBuiltZip;
using test::TZipBuilder;
using test::TZipBuilderEntry;

QString Fixture(const QString& name) {
    return QStringLiteral(QUILLORY_ARCHIVE_DATA "/%1").arg(name);
}

QByteArray ReadAll(TZipStream& stream, qint64 chunk = 4096) {
    QByteArray all;
    QByteArray buffer(chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = stream.Read(buffer.data(), chunk);
        EXPECT_LE(got, chunk);
        if (got <= 0)
            return all;
        all.append(buffer.constData(), got);
    }
}

QByteArray ReadSome(TZipStream& stream, qint64 count) {
    QByteArray bytes(count, Qt::Uninitialized);
    bytes.truncate(stream.Read(bytes.data(), count));
    return bytes;
}

// The text of the TZipError that action raises, or "(none)".
template <typename TAction> std::string ErrorOf(TAction&& action) {
    try {
        action();
    } catch (const TZipError& e) {
        return e.what();
    }
    return "(none)";
}

QByteArray Pattern(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 1000) & 0xFF);
    return bytes;
}

QByteArray Noise(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// An archive written to a real file and opened from it.
class TOpenedZip {
public:
    explicit TOpenedZip(const QByteArray& bytes) {
        test::WriteBytes(FDir.Path(QStringLiteral("a.zip")), bytes);
        Archive.OpenArchive(FDir.Path(QStringLiteral("a.zip")));
    }
    QByteArray Content(const QString& name) {
        auto stream = Archive.OpenFile(name);
        EXPECT_TRUE(stream) << name.toStdString();
        return stream ? ReadAll(*stream) : QByteArray();
    }

private:
    test::TTempDir FDir;

public:
    TZipArchive Archive;
};

std::string OpenError(const QByteArray& bytes) {
    test::TTempDir dir;
    test::WriteBytes(dir.Path(QStringLiteral("a.zip")), bytes);
    TZipArchive archive;
    const std::string error =
        ErrorOf([&] { archive.OpenArchive(dir.Path(QStringLiteral("a.zip"))); });
    if (error != "(none)") {
        EXPECT_EQ(TArchiveMode::ArchiveModeNone, archive.Mode());
        EXPECT_EQ(0, archive.ZipEntries().Count());
    }
    return error;
}

TEST(ZipArchive, ReadsArchivesOfInfoZip) {
    for (const char* name : {"infozip.zip", "infozip_streamed.zip"}) {
        SCOPED_TRACE(name);
        TZipArchive archive;
        archive.OpenArchive(Fixture(QString::fromLatin1(name)));
        EXPECT_EQ(TArchiveMode::ArchiveModeOpen, archive.Mode());
        const TZipEntries& entries = archive.ZipEntries();
        ASSERT_GE(entries.Count(), 2);
        EXPECT_EQ(u"quillory.exe", entries.Items(0).FileName());
        EXPECT_EQ(TCompressionMethod::cmDeflated, entries.Items(0).CompressionMethod());
        EXPECT_EQ(25200, entries.GetUncompressedSize(QStringLiteral("QUILLORY.EXE")));

        // Streamed into a file in chunks, as the updater takes the program out.
        auto program = archive.OpenFile(QStringLiteral("quillory.exe"));
        ASSERT_TRUE(program);
        QBuffer copy;
        copy.open(QIODevice::WriteOnly);
        EXPECT_EQ(25200, program->CopyTo(
                             copy, entries.GetUncompressedSize(QStringLiteral("quillory.exe"))));
        EXPECT_EQ(entries.Items(0).CentralDirectoryFile().Crc32, test::Crc32Of(copy.data()));
        EXPECT_TRUE(copy.data().startsWith("QUILLORY-SETUP-BLOCK-0000 "));

        auto readme = archive.OpenFile(QStringLiteral("docs/readme.txt"));
        ASSERT_TRUE(readme);
        EXPECT_EQ("Hello from the archive\n", ReadAll(*readme));
    }
    TZipArchive archive;
    archive.OpenArchive(Fixture(QStringLiteral("infozip.zip")));
    ASSERT_EQ(3, archive.ZipEntries().Count());
    EXPECT_TRUE(archive.ZipEntries().Items(1).IsFolder());
    EXPECT_FALSE(archive.ZipEntries().Items(2).IsFolder());
}

TEST(ZipArchive, RefusesWhatItCannotRead) {
    TZipBuilder one;
    one.Entries.push_back({.Name = "a.txt", .Data = "alpha"});
    const TBuiltZip good = one.Build();
    ASSERT_EQ("(none)", OpenError(good.Bytes));

    struct TCase {
        const char* What;
        QByteArray Bytes;
    };
    std::vector<TCase> cases = {
        {"empty file", {}},
        {"empty archive of 22 bytes", TZipBuilder{}.Build().Bytes},
        {"text", QByteArray(300, 'x')},
        {"end record cut short", QByteArray(40, 'x') + QByteArray("PK\x05\x06\0\0", 6)},
        {"end record too far from the end", good.Bytes + QByteArray(65536, 'x')},
    };
    const auto patched = [&](const char* what, auto&& patch) {
        QByteArray bytes = good.Bytes;
        patch(bytes);
        cases.push_back({what, bytes});
    };
    patched("central directory past the end",
            [&](QByteArray& b) { test::SetU32(b, good.EndOffset + 16, quint32(b.size() + 1000)); });
    patched("more entries than records", [&](QByteArray& b) { b[good.EndOffset + 10] = 2; });
    patched("a lying count of 65535 entries", [&](QByteArray& b) {
        b[good.EndOffset + 10] = char(0xFF);
        b[good.EndOffset + 11] = char(0xFF);
    });
    patched("bad central signature", [&](QByteArray& b) { b[good.CentralOffset + 2] = 'X'; });
    patched("bad local signature", [&](QByteArray& b) { b[good.LocalOffsets[0] + 3] = 'X'; });
    patched("name past the end", [&](QByteArray& b) {
        b[good.CentralOffset + 28] = char(0xFF);
        b[good.CentralOffset + 29] = char(0xFF);
    });
    patched("local header past the end",
            [&](QByteArray& b) { test::SetU32(b, good.CentralOffset + 42, 0xFFFFFFF0); });
    patched("local header cut by the end", [&](QByteArray& b) {
        test::SetU32(b, good.CentralOffset + 42, quint32(b.size() - 20));
    });
    patched("entry data past the end",
            [&](QByteArray& b) { test::SetU32(b, good.LocalOffsets[0] + 18, 0xFFFFFFFF); });

    for (const TCase& c : cases)
        EXPECT_EQ("Can't open zip archive", OpenError(c.Bytes)) << c.What;
}

TEST(ZipArchive, MissingFileAndUnusableDevices) {
    test::TTempDir dir;
    const QString missing = dir.Path(QStringLiteral("missing.zip"));
    TZipArchive archive;
    EXPECT_EQ("Cannot open file " + missing.toStdString(),
              ErrorOf([&] { archive.OpenArchive(missing); }));
    EXPECT_EQ("Cannot open file " + dir.Path().toStdString(),
              ErrorOf([&] { archive.OpenArchive(dir.Path()); }));

    QBuffer closed;
    closed.setData(TZipBuilder{.Comment = "c"}.Build().Bytes);
    EXPECT_EQ("Can't open zip archive", ErrorOf([&] { archive.OpenArchive(closed); }));
}

// Every comment length moves the end record across the 256-byte search windows and their
// 3-byte overlaps; the longest comment puts it at the very start of the searched region.
TEST(ZipArchive, FindsTheEndRecordBehindAnyComment) {
    std::vector<int> lengths;
    for (int length = 0; length <= 800; ++length)
        lengths.push_back(length);
    lengths.insert(lengths.end(), {65278, 65279, 65280, 65534, 65535});
    for (int length : lengths) {
        TZipBuilder builder;
        builder.Entries.push_back({.Name = "a.txt", .Data = "alpha"});
        builder.Comment = QByteArray(length, 'c');
        QBuffer buffer;
        buffer.setData(builder.Build().Bytes);
        buffer.open(QIODevice::ReadOnly);
        TZipArchive archive;
        ASSERT_EQ("(none)", ErrorOf([&] { archive.OpenArchive(buffer); })) << length;
        ASSERT_EQ(1, archive.ZipEntries().Count()) << length;
        auto stream = archive.OpenFile(QStringLiteral("a.txt"));
        ASSERT_TRUE(stream);
        ASSERT_EQ("alpha", ReadAll(*stream)) << length;
    }

    // 23 bytes: an end record with a one-byte comment and nothing else.
    const QByteArray smallest = TZipBuilder{.Comment = "c"}.Build().Bytes;
    ASSERT_EQ(23, smallest.size());
    TOpenedZip opened(smallest);
    EXPECT_EQ(0, opened.Archive.ZipEntries().Count());
    EXPECT_EQ(TArchiveMode::ArchiveModeOpen, opened.Archive.Mode());
    EXPECT_FALSE(opened.Archive.OpenFile(QStringLiteral("a.txt")));
}

TEST(ZipArchive, LooksUpNormalisedNamesIgnoringAsciiCase) {
    TZipBuilder builder;
    builder.Entries.push_back({.Name = "quillory.exe", .Data = "program"});
    builder.Entries.push_back({.Name = "docs/a.txt", .Data = "docs a"});
    builder.Entries.push_back({.Name = "\\Folder\\B.TXT", .Data = "folder b"});
    builder.Entries.push_back({.Name = "D:/x/c.txt", .Data = "drive c"});
    builder.Entries.push_back({.Name = "\xC3\x84rger.txt", .Data = "umlaut"}); // UTF-8 "Ärger"
    builder.Entries.push_back({.Name = "caf\xE9.txt", .Data = "latin"});       // not UTF-8
    TOpenedZip opened(builder.Build().Bytes);
    const TZipEntries& entries = opened.Archive.ZipEntries();
    EXPECT_EQ(u"\\Folder\\B.TXT", entries.Items(2).FileName());
    EXPECT_EQ(u"Folder/B.TXT", entries.Items(2).ZipFileName());
    EXPECT_EQ(u"x/c.txt", entries.Items(3).ZipFileName());
    EXPECT_EQ(u"\u00C4rger.txt", entries.Items(4).FileName());
    EXPECT_EQ(u"caf\u00E9.txt", entries.Items(5).FileName());

    const struct {
        const char16_t* Query;
        const char* Content; // nullptr: no such entry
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
    for (const auto& c : cases) {
        const QString query = QString::fromUtf16(c.Query);
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(c.Content != nullptr, entries.Exists(query));
        auto stream = opened.Archive.OpenFile(query);
        ASSERT_EQ(c.Content != nullptr, stream != nullptr);
        EXPECT_EQ(c.Content ? qsizetype(qstrlen(c.Content)) : 0,
                  entries.GetUncompressedSize(query));
        if (stream) {
            EXPECT_EQ(c.Content, ReadAll(*stream));
        }
    }
}

TEST(ZipArchive, ALaterEntryOfTheSameNameWins) {
    TZipBuilder builder;
    builder.Entries.push_back({.Name = "a.txt", .Data = "first"});
    builder.Entries.push_back({.Name = "other.txt", .Data = "other"});
    builder.Entries.push_back({.Name = "/A.TXT", .Data = "second!", .Method = 8});
    TOpenedZip opened(builder.Build().Bytes);
    EXPECT_EQ(3, opened.Archive.ZipEntries().Count());
    EXPECT_EQ("second!", opened.Content(QStringLiteral("a.txt")));
    EXPECT_EQ(7, opened.Archive.ZipEntries().GetUncompressedSize(QStringLiteral("a.txt")));
}

TEST(ZipArchive, ReadsStoredAndDeflatedEntries) {
    const struct {
        const char* What;
        quint16 Method;
        QByteArray Data;
        qint64 Chunk;
    } cases[] = {
        {"empty stored", 0, {}, 16},
        {"empty deflated", 8, {}, 16},
        {"one byte stored", 0, "x", 16},
        {"one byte deflated", 8, "x", 1},
        {"stored, odd chunks", 0, Noise(70000, 1), 777},
        {"deflated noise beyond one input buffer", 8, Noise(200000, 2), 65536 + 3},
        {"deflated, highly compressed", 8, QByteArray(1 << 20, 'z'), 100000},
        {"deflated pattern, small chunks", 8, Pattern(30000), 7},
    };
    TZipBuilder builder;
    for (const auto& c : cases)
        builder.Entries.push_back({.Name = c.What, .Data = c.Data, .Method = c.Method});
    TOpenedZip opened(builder.Build().Bytes);
    for (const auto& c : cases) {
        auto stream = opened.Archive.OpenFile(QString::fromLatin1(c.What));
        ASSERT_TRUE(stream) << c.What;
        EXPECT_EQ(c.Data, ReadAll(*stream, c.Chunk)) << c.What;
        EXPECT_EQ(0, ReadSome(*stream, 10).size()) << c.What;
        EXPECT_EQ(c.Data.size(), stream->Size()) << c.What;
    }
}

TEST(ZipArchive, EntryStreamsReadInTurnFromOneArchiveStream) {
    const QByteArray a = Pattern(50000);
    const QByteArray b = Noise(90000, 3);
    const QByteArray c = "stored entry";
    TZipBuilder builder;
    builder.Entries.push_back({.Name = "a", .Data = a, .Method = 8});
    builder.Entries.push_back({.Name = "b", .Data = b, .Method = 8});
    builder.Entries.push_back({.Name = "c", .Data = c});
    TOpenedZip opened(builder.Build().Bytes);
    auto sa = opened.Archive.OpenFile(QStringLiteral("a"));
    auto sb = opened.Archive.OpenFile(QStringLiteral("b"));
    auto sc = opened.Archive.OpenFile(QStringLiteral("c"));
    ASSERT_TRUE(sa && sb && sc);

    const QByteArray firstA = ReadSome(*sa, 25000);
    const QByteArray firstC = ReadSome(*sc, 6);
    const QByteArray allB = ReadAll(*sb);
    EXPECT_EQ(a, firstA + ReadAll(*sa));
    EXPECT_EQ(b, allB);
    EXPECT_EQ(c, firstC + ReadAll(*sc));
}

TEST(ZipArchive, DataStartsAfterTheLocalHeadersNameAndExtra) {
    TZipBuilder builder;
    builder.Entries.push_back({.Name = "docs/a.txt",
                               .Data = "local layout wins",
                               .LocalName = "docs/a-much-longer-local-name.txt",
                               .LocalExtra = QByteArray(17, '\x01'),
                               .CentralExtra = QByteArray(4, '\x02'),
                               .Comment = "a comment"});
    builder.Entries.push_back(
        {.Name = "b.bin", .Data = Pattern(5000), .Method = 8, .LocalExtra = QByteArray(3, '\x03')});
    TOpenedZip opened(builder.Build().Bytes);
    EXPECT_EQ("local layout wins", opened.Content(QStringLiteral("docs/a.txt")));
    EXPECT_EQ(Pattern(5000), opened.Content(QStringLiteral("b.bin")));
    const TZipEntry& first = opened.Archive.ZipEntries().Items(0);
    EXPECT_EQ(46 + 10 + 4 + 9, first.CentralDirectoryFile().Size());
    EXPECT_EQ(u"docs/a-much-longer-local-name.txt", first.LocalFile()->FileName);
}

// Streaming writers give the sizes only after the data; the central record has them.
TEST(ZipArchive, ReadsEntriesWhoseSizesFollowTheData) {
    TZipBuilder builder;
    builder.Entries.push_back({.Name = "s", .Data = "stored", .SizesInDescriptor = true});
    builder.Entries.push_back(
        {.Name = "d", .Data = Pattern(9000), .Method = 8, .SizesInDescriptor = true});
    TOpenedZip opened(builder.Build().Bytes);
    EXPECT_EQ("stored", opened.Content(QStringLiteral("s")));
    EXPECT_EQ(Pattern(9000), opened.Content(QStringLiteral("d")));
}

TEST(ZipArchive, RefusesFoldersAndUnknownMethods) {
    TZipBuilder builder;
    builder.Entries.push_back({.Name = "docs/", .ExternalAttributes = 0x10});
    builder.Entries.push_back({.Name = "folder-like/", .Data = "attribute decides"});
    for (quint16 method : {1, 6, 9, 12, 14, 99})
        builder.Entries.push_back(
            {.Name = QByteArray::number(method), .Data = "x", .Method = method});
    TOpenedZip opened(builder.Build().Bytes);
    EXPECT_TRUE(opened.Archive.ZipEntries().Items(0).IsFolder());
    EXPECT_EQ("Can't get the stream for folder",
              ErrorOf([&] { opened.Archive.OpenFile(QStringLiteral("docs/")); }));
    EXPECT_EQ("attribute decides", opened.Content(QStringLiteral("folder-like/")));
    for (const char* method : {"1", "6", "9", "12", "14", "99"}) {
        EXPECT_EQ("Unsupported compression method",
                  ErrorOf([&] { opened.Archive.OpenFile(QString::fromLatin1(method)); }))
            << method;
    }
}

TEST(ZipArchive, BadDeflateDataRaisesWhenRead) {
    const QByteArray good = test::RawDeflate(Pattern(20000));
    const struct {
        const char* Name;
        QByteArray Raw;
    } cases[] = {
        {"invalid block type", QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF", 6)},
        {"cut in half", good.left(good.size() / 2)},
        {"nothing at all", {}},
        {"one byte short", good.left(good.size() - 1)},
    };
    TZipBuilder builder;
    for (const auto& c : cases)
        builder.Entries.push_back(
            {.Name = c.Name, .Data = Pattern(20000), .Method = 8, .Raw = c.Raw});
    TOpenedZip opened(builder.Build().Bytes); // opening does not inflate
    for (const auto& c : cases) {
        auto stream = opened.Archive.OpenFile(QString::fromLatin1(c.Name));
        ASSERT_TRUE(stream) << c.Name;
        const std::string error = ErrorOf([&] { ReadAll(*stream); });
        EXPECT_NE("(none)", error) << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
    }
}

TEST(ZipArchive, StoredStreamSeeksWithinItsWindow) {
    TZipBuilder builder;
    builder.Entries.push_back({.Name = "before", .Data = "ABCDEFGHIJ"});
    builder.Entries.push_back({.Name = "digits", .Data = "0123456789"});
    TOpenedZip opened(builder.Build().Bytes);
    auto stream = opened.Archive.OpenFile(QStringLiteral("digits"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(10, stream->Size());
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const struct {
        qint64 Offset;
        TSeekOrigin Origin;
        const char* Expected; // what a read of 3 bytes gives, or the error
    } cases[] = {
        {3, TSeekOrigin::soBeginning, "345"},
        {-5, TSeekOrigin::soCurrent, "123"},
        {-3, TSeekOrigin::soEnd, "789"},
        {0, TSeekOrigin::soEnd, ""},
        {10, TSeekOrigin::soBeginning, ""},
        {0, TSeekOrigin::soBeginning, "012"},
        {1, TSeekOrigin::soCurrent, "456"},
        {-1, TSeekOrigin::soBeginning, "negative position"},
        {-11, TSeekOrigin::soEnd, "negative position"},
        {11, TSeekOrigin::soBeginning, "invalid position"},
        {1, TSeekOrigin::soEnd, "invalid position"},
        {kMax, TSeekOrigin::soEnd, "invalid position"},
        {kMin, TSeekOrigin::soCurrent, "negative position"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf([&] { stream->Seek(c.Offset, c.Origin); });
        if (error != "(none)") {
            EXPECT_EQ(c.Expected, error) << c.Offset;
            continue;
        }
        EXPECT_EQ(c.Expected, ReadSome(*stream, 3)) << c.Offset;
    }
    EXPECT_EQ("Unsupported feature", ErrorOf([&] { stream->Write("x", 1); }));
}

TEST(ZipArchive, DeflatedStreamSeeksByInflatingAgain) {
    const QByteArray data = Noise(150000, 4);
    TZipBuilder builder;
    builder.Entries.push_back({.Name = "d", .Data = data, .Method = 8});
    TOpenedZip opened(builder.Build().Bytes);
    auto stream = opened.Archive.OpenFile(QStringLiteral("d"));
    ASSERT_TRUE(stream);

    EXPECT_EQ(data.mid(0, 100), ReadSome(*stream, 100));
    EXPECT_EQ(150000, stream->Size());
    EXPECT_EQ(100, stream->Position());
    EXPECT_EQ(140000, stream->Seek(140000, TSeekOrigin::soBeginning));
    EXPECT_EQ(data.mid(140000, 10), ReadSome(*stream, 10));
    EXPECT_EQ(5, stream->Seek(5, TSeekOrigin::soBeginning));
    EXPECT_EQ(data.mid(5, 10), ReadSome(*stream, 10));
    EXPECT_EQ(149990, stream->Seek(-10, TSeekOrigin::soEnd));
    EXPECT_EQ(data.right(10), ReadAll(*stream));
    EXPECT_EQ("invalid position", ErrorOf([&] { stream->Seek(1, TSeekOrigin::soEnd); }));
    EXPECT_EQ("negative position", ErrorOf([&] { stream->Seek(-1, TSeekOrigin::soBeginning); }));
    EXPECT_EQ("Unsupported feature", ErrorOf([&] { stream->Write("x", 1); }));

    // The size of a fresh stream is found by inflating to the end; the position stays.
    auto fresh = opened.Archive.OpenFile(QStringLiteral("d"));
    EXPECT_EQ(data.size(), fresh->Seek(0, TSeekOrigin::soEnd));
    EXPECT_EQ(0, fresh->Seek(0, TSeekOrigin::soBeginning));
    EXPECT_EQ(data, ReadAll(*fresh, 9999));
}

TEST(ZipArchive, ReopeningReplacesTheDirectory) {
    TZipBuilder first;
    first.Entries.push_back({.Name = "one", .Data = "1"});
    TZipBuilder second;
    second.Entries.push_back({.Name = "two", .Data = "22"});
    test::TTempDir dir;
    test::WriteBytes(dir.Path(QStringLiteral("1.zip")), first.Build().Bytes);
    test::WriteBytes(dir.Path(QStringLiteral("2.zip")), second.Build().Bytes);
    test::WriteBytes(dir.Path(QStringLiteral("bad.zip")), "not an archive at all, just text");
    TZipArchive archive;
    archive.OpenArchive(dir.Path(QStringLiteral("1.zip")));
    archive.OpenArchive(dir.Path(QStringLiteral("2.zip")));
    EXPECT_FALSE(archive.ZipEntries().Exists(QStringLiteral("one")));
    EXPECT_EQ(2, archive.ZipEntries().GetUncompressedSize(QStringLiteral("two")));
    EXPECT_EQ("Can't open zip archive",
              ErrorOf([&] { archive.OpenArchive(dir.Path(QStringLiteral("bad.zip"))); }));
    EXPECT_EQ(0, archive.ZipEntries().Count());
    EXPECT_FALSE(archive.OpenFile(QStringLiteral("two")));
}

} // namespace
} // namespace quillory
