/*
 * Each build() call writes the optional prefix, then for every entry a local header, its stored or
 * deflated data and an optional data descriptor. The matching central records are gathered in a
 * separate buffer and appended after all the data, followed by the end record and the archive
 * comment. Every multi-byte field goes through putU16 or putU32 and so is little-endian. BuiltZip
 * returns the bytes with the offsets of each local header, the central directory and the end
 * record, so tests can patch single fields with setU32 or byte writes.
 */
#pragma once
// Assembles ZIP archives byte by byte, including the malformed ones a reader must refuse.

#include <QByteArray>
#include <optional>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace quillory::test {

// Writes the low 16 bits least significant byte first: 0x1234 appends 0x34 then 0x12, and higher
// bits are dropped.
inline void putU16(QByteArray& out, quint32 value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Low half first, so 0x01020304 appends 04 03 02 01.
inline void putU32(QByteArray& out, quint32 value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// The replacement has the same length as the bytes it overwrites, so the array size and all later
// offsets stay put.
inline void setU32(QByteArray& bytes, qint64 at, quint32 value) {
    QByteArray field;
    putU32(field, value);
    bytes.replace(at, 4, field);
}

// Raw deflate data (no zlib header), as ZIP entries carry it.
inline QByteArray rawDeflate(const QByteArray& data) {
    // A negative window size makes zlib write raw deflate. deflateBound sizes the output for a
    // single Z_FINISH call, so any result other than Z_STREAM_END is thrown as failure.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate");
    // Shrinks the buffer from the bound to the bytes actually produced.
    out.truncate(static_cast<qsizetype>(z.total_out));
    return out;
}

// CRC-32 starting from 0, always taken over the uncompressed data.
inline quint32 crc32Of(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

struct ZipBuilderEntry {
    QByteArray name{};
    QByteArray data{};  // the uncompressed content
    quint16 method = 0; // 8 deflates Data; any other method stores Data as it is
    // Written only into the central record.
    quint32 externalAttributes = 0;
    std::optional<QByteArray> localName{}; // a local header name that differs from the central one
    QByteArray localExtra{};
    QByteArray centralExtra{};
    QByteArray comment{};
    bool sizesInDescriptor = false;  // flag bit 3: local sizes zero, a data descriptor follows
    std::optional<QByteArray> raw{}; // written as the entry's data instead of Data
};

struct BuiltZip {
    QByteArray bytes;
    // localOffsets[i] is where entry i's local header starts, counted from the first byte of the
    // prefix.
    std::vector<qint64> localOffsets;
    qint64 centralOffset = 0;
    qint64 endOffset = 0;
};

struct ZipBuilder {
    std::vector<ZipBuilderEntry> entries{};
    QByteArray comment{};
    QByteArray prefix{}; // bytes before the first local header

    BuiltZip build() const {
        BuiltZip built;
        QByteArray& out = built.bytes;
        out = prefix;
        QByteArray central;
        for (const ZipBuilderEntry& e : entries) {
            // raw wins over everything; otherwise method 8 deflates and any other method stores
            // the data unchanged.
            const QByteArray stored = e.raw ? *e.raw : e.method == 8 ? rawDeflate(e.data) : e.data;
            // The CRC always comes from data, even when raw supplies other bytes, so a broken raw
            // stream still carries the expected checksum.
            const quint32 crc = crc32Of(e.data);
            const quint16 flags = e.sizesInDescriptor ? 0x08 : 0;
            const QByteArray localName = e.localName.value_or(e.name);
            // Taken before the header is written; the same value goes into the central record.
            const qint64 localOffset = out.size();
            built.localOffsets.push_back(localOffset);

            out.append("PK\x03\x04", 4);
            putU16(out, 20);
            putU16(out, flags);
            putU16(out, e.method);
            putU32(out, 0x5A210000); // 2025-01-01 00:00
            // With sizesInDescriptor, the CRC and both sizes are zero here and written after the
            // data instead.
            putU32(out, e.sizesInDescriptor ? 0 : crc);
            putU32(out, e.sizesInDescriptor ? 0 : quint32(stored.size()));
            putU32(out, e.sizesInDescriptor ? 0 : quint32(e.data.size()));
            putU16(out, quint32(localName.size()));
            putU16(out, quint32(e.localExtra.size()));
            out.append(localName);
            out.append(e.localExtra);
            out.append(stored);
            if (e.sizesInDescriptor) {
                out.append("PK\x07\x08", 4);
                putU32(out, crc);
                putU32(out, quint32(stored.size()));
                putU32(out, quint32(e.data.size()));
            }

            // The central record always carries the real CRC and sizes, whatever the flags say,
            // followed by the name, the central extra and the comment.
            central.append("PK\x01\x02", 4);
            putU16(central, 0x031E); // made by Unix, 3.0
            putU16(central, 20);
            putU16(central, flags);
            putU16(central, e.method);
            putU32(central, 0x5A210000);
            putU32(central, crc);
            putU32(central, quint32(stored.size()));
            putU32(central, quint32(e.data.size()));
            putU16(central, quint32(e.name.size()));
            putU16(central, quint32(e.centralExtra.size()));
            putU16(central, quint32(e.comment.size()));
            // Disk number start and internal attributes are both written as zero.
            putU16(central, 0);
            putU16(central, 0);
            putU32(central, e.externalAttributes);
            putU32(central, quint32(localOffset));
            central.append(e.name);
            central.append(e.centralExtra);
            central.append(e.comment);
        }
        // The central directory starts right after the last entry's data or descriptor.
        built.centralOffset = out.size();
        out.append(central);
        built.endOffset = out.size();
        // Two zero disk numbers, the entry count twice, the central size and offset, and the
        // comment length: 22 bytes before the comment.
        out.append("PK\x05\x06", 4);
        putU16(out, 0);
        putU16(out, 0);
        putU16(out, quint32(entries.size()));
        putU16(out, quint32(entries.size()));
        putU32(out, quint32(central.size()));
        putU32(out, quint32(built.centralOffset));
        putU16(out, quint32(comment.size()));
        out.append(comment);
        return built;
    }
};

} // namespace quillory::test
