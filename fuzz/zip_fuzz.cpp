// Opens any bytes as a ZIP archive and reads every entry: only ZipError may come out.
// Run: build-fuzz/fuzz/zip_fuzz -max_total_time=120 fuzz/corpus/zip

#include "archive/zip_archive.h"

#include <QBuffer>
#include <array>
#include <cstddef>
#include <cstdint>

using namespace quillory;

namespace {

// Enough to pass every window and inflate buffer boundary without letting bombs eat the run.
constexpr qint64 kReadCap = 1 << 20;

void readEntry(const ZipArchive& archive, const ZipEntry& entry) {
    auto stream = archive.openFile(entry.fileName());
    if (!stream)
        return;
    std::array<char, 4099> buffer;
    qint64 total = 0;
    while (total < kReadCap) {
        const qint64 got = stream->read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got <= 0)
            break;
        total += got;
    }
    stream->seek(0, SeekOrigin::Beginning);
    stream->read(buffer.data(), 17);
    if (total < kReadCap) {
        stream->seek(-1, SeekOrigin::End);
        stream->read(buffer.data(), 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QBuffer buffer;
    buffer.setData(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    buffer.open(QIODevice::ReadOnly);
    ZipArchive archive;
    try {
        archive.openArchive(buffer);
    } catch (const ZipError&) {
        return 0;
    }
    const ZipEntries& entries = archive.zipEntries();
    for (int i = 0; i < entries.count(); ++i) {
        const ZipEntry& entry = entries.items(i);
        entries.exists(entry.zipFileName());
        entries.uncompressedSize(entry.fileName());
        try {
            readEntry(archive, entry);
        } catch (const ZipError&) {
        }
    }
    return 0;
}
