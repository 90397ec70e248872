/*
 * Turns statement bytes into text by one rule: strict UTF-8 when the bytes validate, else an 8-bit
 * fallback, with two extra steps for a charset declared in an OFX header or XML prologue and for a
 * leading byte-order mark. decodeWithByteOrderMark lets a mark decide first, then hands over to
 * decodeDeclared. decodeDeclared tries the UTF-8 check through encodingOf, then declaredCharset,
 * then the fallback. declaredCharset looks only at the first 4096 bytes; it searches keys in an
 * upper-cased copy and reads values from the original bytes. The Latin-1 and Windows-1252
 * fallbacks are decoded here one unit per byte.
 */
#include "import/text_decoding.h"

#include "import/byte_words.h"

#include <QList>
#include <QStringDecoder>
#include <algorithm>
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

// How far into a file its declaration may stand: an OFX header or an XML prologue.
constexpr qsizetype kHeadBytes = 4096;

// The value after key, found in the upper-case part of head where it may stand, up to a line
// end, a quote or a blank.
QByteArray valueAfter(QByteArrayView upperPart, QByteArrayView head, QByteArrayView key) {
    // upperPart is a prefix of an upper-cased copy made byte for byte from head, so an offset
    // found in it is the same offset in head; the value keeps its original case.
    const qsizetype at = upperPart.indexOf(key);
    if (at < 0)
        return {};
    qsizetype i = at + key.size();
    // Blanks and an opening quote are skipped, so after ENCODING= the text "utf-8" in
    // encoding="utf-8" is what gets read.
    while (i < head.size() && (head[i] == ' ' || head[i] == '"' || head[i] == '\''))
        ++i;
    const qsizetype start = i;
    // The value stops at any control or blank, a quote, '<' or '?'. So "CHARSET:1252" followed by
    // a line end gives "1252", and utf-8"?> gives "utf-8".
    while (i < head.size() && head[i] > ' ' && head[i] != '"' && head[i] != '\'' &&
           head[i] != '<' && head[i] != '?')
        ++i;
    return head.sliced(start, i - start).toByteArray();
}

// The name Qt knows a declared charset by; empty for the ones the rule reads anyway.
QByteArray knownCharset(QByteArray name) {
    // Names that the UTF-8 check or the statement fallback already read, plus NONE; for these the
    // caller gets nothing and moves on to its next step.
    static const QList<QByteArray> kCovered = {
        "NONE",       "UTF-8",  "UTF8",         "USASCII",    "US-ASCII",  "ASCII",
        "1252",       "CP1252", "WINDOWS-1252", "ISO-8859-1", "ISO8859-1", "8859-1",
        "ISO_8859-1", "LATIN1", "LATIN-1",      "ISO-LATIN-1"};
    // Upper-cased so that the list comparison and the digit test ignore case.
    name = name.toUpper();
    if (name.isEmpty() || kCovered.contains(name))
        return {};
    // OFX headers name Windows code pages by their number ("1251").
    if (std::all_of(name.cbegin(), name.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        name.prepend("WINDOWS-");
    // A name Qt's decoder rejects counts as no declaration. For example "1251" becomes
    // "WINDOWS-1251" and is returned only if Qt can decode it.
    return QStringDecoder(name.constData()).isValid() ? name : QByteArray();
}

} // namespace

QByteArray declaredCharset(QByteArrayView head) {
    // A declaration further in than kHeadBytes is never seen.
    head = head.first(std::min(head.size(), kHeadBytes));
    const QByteArray upper = head.toByteArray().toUpper();
    // An OFX header stands before the first tag; an XML declaration is the first tag.
    const qsizetype firstTag = upper.indexOf('<');
    // OFX header keys are searched only before the first '<', so a "CHARSET:" in the body text is
    // ignored.
    const QByteArrayView header =
        QByteArrayView(upper).first(firstTag < 0 ? upper.size() : firstTag);
    // CHARSET: is tried before ENCODING:, and the first one that gives a usable name wins. With
    // ENCODING:USASCII and CHARSET:1252 both come out empty and the XML test follows.
    for (const QByteArrayView key : {QByteArrayView("CHARSET:"), QByteArrayView("ENCODING:")}) {
        if (QByteArray charset = knownCharset(valueAfter(header, head, key)); !charset.isEmpty())
            return charset;
    }
    // Only when the first tag is an XML declaration, and its encoding is searched only up to "?>"
    // (or the whole head when that is missing).
    if (firstTag >= 0 && QByteArrayView(upper).sliced(firstTag).startsWith("<?XML")) {
        const qsizetype end = upper.indexOf("?>", firstTag);
        const QByteArrayView declaration =
            QByteArrayView(upper).first(end < 0 ? upper.size() : end);
        return knownCharset(valueAfter(declaration, head, "ENCODING="));
    }
    return {};
}

QString decodeDeclared(QByteArrayView bytes, Encoding fallback) {
    // Validity comes first, so a file that declares a code page but is valid UTF-8 reads as UTF-8.
    if (encodingOf(bytes, fallback) == Encoding::Utf8)
        return decode(bytes, Encoding::Utf8);
    if (const QByteArray charset = declaredCharset(bytes); !charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        return decoder(bytes);
    }
    return decode(bytes, fallback);
}

bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Fast path: when the masked eight-byte word is zero, the loop skips all eight bytes at
        // once. Otherwise, and for the last seven bytes, it goes byte by byte.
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
            // Continuation bytes as leads, C0, C1 and F5..FF end validation here.
            return false;
        }
        // Fewer than follow bytes after the lead. For E2 82 at the end, end - p is 2 and follow is
        // 2, so the bytes are invalid.
        if (end - p <= follow)
            return false;
        // E0 9F 80 fails here because 9F is below A0 (an overlong form), and ED A0 80 fails
        // because A0 is above 9F (a surrogate).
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
    // With a UTF-8 fallback the check is skipped: the answer is UTF-8 either way.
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
        // The uninitialised string is fully written by windows1252Into, one unit per byte.
        QString text(bytes.size(), Qt::Uninitialized);
        windows1252Into(reinterpret_cast<char16_t*>(text.data()), bytes);
        return text;
    }
    }
    return {};
}

void appendDecoded(QString& text, QByteArrayView bytes, Encoding encoding) {
    // Each call decodes on its own, so with Utf8 a sequence split across two calls does not join
    // up. Callers pass complete sequences, and cutShortUtf8Tail finds an incomplete end.
    switch (encoding) {
    case Encoding::Utf8:
        text.append(QString::fromUtf8(bytes));
        return;
    case Encoding::Latin1:
        text.append(QLatin1StringView(bytes));
        return;
    case Encoding::Windows1252: {
        const qsizetype start = text.size();
        // The string grows first, and the new tail is then filled in place.
        text.resize(start + bytes.size());
        windows1252Into(reinterpret_cast<char16_t*>(text.data()) + start, bytes);
        return;
    }
    }
}

qsizetype cutShortUtf8Tail(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    // Walks back over up to three continuation bytes to the lead. For ... E2 82, back 1 is a
    // follower and back 2 is E2, which needs 3, so 2 is returned. For a complete E2 82 AC, the
    // lead needs 3 at back 3, so 0 is returned.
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
    // Only the check drops the cut-short tail; the fallback decode still gets every byte, tail
    // included.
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
    return decodeDeclared(bytes, fallback);
}

} // namespace quillory::text
