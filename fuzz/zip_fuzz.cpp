// Opens any bytes as a ZIP archive and reads every entry: only TZipError may come out.
// Run: build-fuzz/fuzz/zip_fuzz -max_total_time=120 fuzz/corpus/zip

#include "archive/ZipArchive.h"

#include <QBuffer>
#include <array>
#include <cstddef>
#include <cstdint>

using namespace quillory;

namespace {

// Enough to pass every window and inflate buffer boundary without letting bombs eat the run.
constexpr qint64 kReadCap = 1 << 20;

void ReadEntry(const TZipArchive& archive, const TZipEntry& entry) {
    auto stream = archive.OpenFile(entry.FileName());
    if (!stream)
        return;
    std::array<char, 4099> buffer;
    qint64 total = 0;
    while (total < kReadCap) {
        const qint64 got = stream->Read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got <= 0)
            break;
        total += got;
    }
    stream->Seek(0, TSeekOrigin::soBeginning);
    stream->Read(buffer.data(), 17);
    if (total < kReadCap) {
        stream->Seek(-1, TSeekOrigin::soEnd);
        stream->Read(buffer.data(), 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    buffer.open(QIODevice::ReadOnly);
    TZipArchive archive;
    try {
        archive.OpenArchive(buffer);
    } catch (const TZipError&) {
        return 0;
    }
    const TZipEntries& entries = archive.ZipEntries();
    for (int i = 0; i < entries.Count(); ++i) {
        const TZipEntry& entry = entries.Items(i);
        entries.Exists(entry.ZipFileName());
        entries.GetUncompressedSize(entry.FileName());
        try {
            ReadEntry(archive, entry);
        } catch (const TZipError&) {
        }
    }
    return 0;
}
