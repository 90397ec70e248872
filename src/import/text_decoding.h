#pragma once
// How the statement readers turn bytes into text: one UTF-8 check and one fallback rule.

#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <cstdint>
#include <optional>

namespace quillory::text {

enum class Encoding : std::uint8_t {
    Utf8,        // malformed bytes become U+FFFD; a leading byte-order mark is dropped
    Latin1,      // every byte is the character of its value
    Windows1252, // Latin-1 but for 0x80..0x9F; the undefined bytes there keep their value
};

inline constexpr QByteArrayView kUtf8ByteOrderMark("\xEF\xBB\xBF", 3);

// The one rule of every statement reader: UTF-8 when the bytes are valid UTF-8, else
// Windows-1252, whose printable characters include all of Latin-1's (so an ISO-8859-1 file
// reads the same) and the euro sign, dashes and curly quotes that Latin-1 turns into controls.
inline constexpr Encoding kStatementFallback = Encoding::Windows1252;

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF, no sequence cut
// short at the end.
bool isValidUtf8(QByteArrayView bytes);

// The one rule: bytes that are valid UTF-8 are UTF-8, any others are read in fallback, the
// 8-bit code page the format's files use when they are not UTF-8.
Encoding encodingOf(QByteArrayView bytes, Encoding fallback);

QString decode(QByteArrayView bytes, Encoding encoding);
// The same, appended to text without a temporary string where the encoding allows.
void appendDecoded(QString& text, QByteArrayView bytes, Encoding encoding);
inline QString decodeText(QByteArrayView bytes, Encoding fallback) {
    return decode(bytes, encodingOf(bytes, fallback));
}

// The length of a UTF-8 sequence that the end of bytes cuts short (a lead byte followed only by
// continuation bytes, fewer than it needs); 0 when bytes end otherwise.
qsizetype cutShortUtf8Tail(QByteArrayView bytes);
// As decodeText, but a sequence the end cuts short does not make the bytes invalid: it is
// dropped, as a decoder that waits for more bytes drops it.
QString decodeTextDroppingCutShortEnd(QByteArrayView bytes, Encoding fallback);

// The last step of the rule: the charset a statement's head declares (an OFX header's CHARSET:
// or ENCODING:, a bare code page number being Windows', or an XML declaration's encoding="…"),
// when it is one the first two steps do not cover and Qt can decode it; empty otherwise (UTF-8,
// Windows-1252, Latin-1, ASCII, NONE, an unknown name, or no declaration).
QByteArray declaredCharset(QByteArrayView head);
// The rule in full for a statement that may declare its charset: UTF-8 when valid, else the
// declared charset, else fallback.
QString decodeDeclared(QByteArrayView bytes, Encoding fallback);

// The encoding a leading byte-order mark names (UTF-8, or UTF-16 or UTF-32 of either order).
std::optional<QStringConverter::Encoding> byteOrderMarkOf(QByteArrayView bytes);
// A leading byte-order mark decides, and is dropped; without one, decodeDeclared.
QString decodeWithByteOrderMark(QByteArrayView bytes, Encoding fallback);

} // namespace quillory::text
