#include "import/text_decoding.h"

#include "import/byte_words.h"

#include <QStringDecoder>
#include <array>

namespace quillory::text {

namespace {

// Windows-1252 at 0x80..0x9F; its undefined bytes keep their Latin-1 value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void windows1252Into(char16_t* out, QByteArrayView bytes) {
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *out++ = b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b);
    }
}

} // namespace

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        if (end - p >= 8 && (load8(reinterpret_cast<const char*>(p)) & kHighBits) == 0) {
            p += 8;
            continue;
        }
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The lead byte bounds the first follower: that rules out overlong forms (C0, C1 and
        // low followers of E0, F0), surrogates (high ones of ED) and beyond U+10FFFF (F4, F5..).
        int follow = 0;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= follow)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= follow; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += follow + 1;
    }
    return true;
}

Encoding encodingOf(QByteArrayView bytes, Encoding fallback) {
    if (fallback == Encoding::Utf8 || isValidUtf8(bytes))
        return Encoding::Utf8;
    return fallback;
}

QString decode(QByteArrayView bytes, Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return QString::fromUtf8(bytes);
    case Encoding::Latin1:
        return QString::fromLatin1(bytes);
    case Encoding::Windows1252: {
        QString text(bytes.size(), Qt::Uninitialized);
        windows1252Into(reinterpret_cast<char16_t*>(text.data()), bytes);
        return text;
    }
    }
    return {};
}

void appendDecoded(QString& text, QByteArrayView bytes, Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        text.append(QString::fromUtf8(bytes));
        return;
    case Encoding::Latin1:
        text.append(QLatin1StringView(bytes));
        return;
    case Encoding::Windows1252: {
        const qsizetype start = text.size();
        text.resize(start + bytes.size());
        windows1252Into(reinterpret_cast<char16_t*>(text.data()) + start, bytes);
        return;
    }
    }
}

qsizetype cutShortUtf8Tail(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(bytes[size - back]);
        if (c >= 0x80 && c <= 0xBF)
            continue; // a continuation byte: its lead is further back
        const qsizetype needs = c >= 0xC2 && c <= 0xDF   ? 2
                                : c >= 0xE0 && c <= 0xEF ? 3
                                : c >= 0xF0 && c <= 0xF4 ? 4
                                                         : 0;
        return back < needs ? back : 0;
    }
    return 0;
}

QString decodeTextDroppingCutShortEnd(QByteArrayView bytes, Encoding fallback) {
    const QByteArrayView complete = bytes.chopped(cutShortUtf8Tail(bytes));
    if (isValidUtf8(complete))
        return decode(complete, Encoding::Utf8);
    return decode(bytes, fallback);
}

std::optional<QStringConverter::Encoding> byteOrderMarkOf(QByteArrayView bytes) {
    return QStringConverter::encodingForData(bytes);
}

QString decodeWithByteOrderMark(QByteArrayView bytes, Encoding fallback) {
    if (const auto mark = byteOrderMarkOf(bytes)) {
        QStringDecoder decoder(*mark);
        return decoder(bytes);
    }
    return decodeText(bytes, fallback);
}

} // namespace quillory::text
