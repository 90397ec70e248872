#pragma once
// Assembles ZIP archives byte by byte, including the malformed ones a reader must refuse.

#include <QByteArray>
#include <optional>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace quillory::test {

inline void PutU16(QByteArray& out, quint32 value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

inline void PutU32(QByteArray& out, quint32 value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

inline void SetU32(QByteArray& bytes, qint64 at, quint32 value) {
    QByteArray field;
    PutU32(field, value);
    bytes.replace(at, 4, field);
}

// Raw deflate data (no zlib header), as ZIP entries carry it.
inline QByteArray RawDeflate(const QByteArray& data) {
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
    out.truncate(static_cast<qsizetype>(z.total_out));
    return out;
}

inline quint32 Crc32Of(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

struct TZipBuilderEntry {
    QByteArray Name{};
    QByteArray Data{};  // the uncompressed content
    quint16 Method = 0; // 8 deflates Data; any other method stores Data as it is
    quint32 ExternalAttributes = 0;
    std::optional<QByteArray> LocalName{}; // a local header name that differs from the central one
    QByteArray LocalExtra{};
    QByteArray CentralExtra{};
    QByteArray Comment{};
    bool SizesInDescriptor = false;  // flag bit 3: local sizes zero, a data descriptor follows
    std::optional<QByteArray> Raw{}; // written as the entry's data instead of Data
};

struct TBuiltZip {
    QByteArray Bytes;
    std::vector<qint64> LocalOffsets;
    qint64 CentralOffset = 0;
    qint64 EndOffset = 0;
};

struct TZipBuilder {
    std::vector<TZipBuilderEntry> Entries{};
    QByteArray Comment{};
    QByteArray Prefix{}; // bytes before the first local header

    TBuiltZip Build() const {
        TBuiltZip built;
        QByteArray& out = built.Bytes;
        out = Prefix;
        QByteArray central;
        for (const TZipBuilderEntry& e : Entries) {
            const QByteArray stored = e.Raw ? *e.Raw : e.Method == 8 ? RawDeflate(e.Data) : e.Data;
            const quint32 crc = Crc32Of(e.Data);
            const quint16 flags = e.SizesInDescriptor ? 0x08 : 0;
            const QByteArray localName = e.LocalName.value_or(e.Name);
            const qint64 localOffset = out.size();
            built.LocalOffsets.push_back(localOffset);

            out.append("PK\x03\x04", 4);
            PutU16(out, 20);
            PutU16(out, flags);
            PutU16(out, e.Method);
            PutU32(out, 0x5A210000); // 2025-01-01 00:00
            PutU32(out, e.SizesInDescriptor ? 0 : crc);
            PutU32(out, e.SizesInDescriptor ? 0 : quint32(stored.size()));
            PutU32(out, e.SizesInDescriptor ? 0 : quint32(e.Data.size()));
            PutU16(out, quint32(localName.size()));
            PutU16(out, quint32(e.LocalExtra.size()));
            out.append(localName);
            out.append(e.LocalExtra);
            out.append(stored);
            if (e.SizesInDescriptor) {
                out.append("PK\x07\x08", 4);
                PutU32(out, crc);
                PutU32(out, quint32(stored.size()));
                PutU32(out, quint32(e.Data.size()));
            }

            central.append("PK\x01\x02", 4);
            PutU16(central, 0x031E); // made by Unix, 3.0
            PutU16(central, 20);
            PutU16(central, flags);
            PutU16(central, e.Method);
            PutU32(central, 0x5A210000);
            PutU32(central, crc);
            PutU32(central, quint32(stored.size()));
            PutU32(central, quint32(e.Data.size()));
            PutU16(central, quint32(e.Name.size()));
            PutU16(central, quint32(e.CentralExtra.size()));
            PutU16(central, quint32(e.Comment.size()));
            PutU16(central, 0);
            PutU16(central, 0);
            PutU32(central, e.ExternalAttributes);
            PutU32(central, quint32(localOffset));
            central.append(e.Name);
            central.append(e.CentralExtra);
            central.append(e.Comment);
        }
        built.CentralOffset = out.size();
        out.append(central);
        built.EndOffset = out.size();
        out.append("PK\x05\x06", 4);
        PutU16(out, 0);
        PutU16(out, 0);
        PutU16(out, quint32(Entries.size()));
        PutU16(out, quint32(Entries.size()));
        PutU32(out, quint32(central.size()));
        PutU32(out, quint32(built.CentralOffset));
        PutU16(out, quint32(Comment.size()));
        out.append(Comment);
        return built;
    }
};

} // namespace quillory::test
