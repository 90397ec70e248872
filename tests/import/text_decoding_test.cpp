/*
 * Tests the text decoding helpers on raw byte cases. The cases cover strict UTF-8 validation, and
 * decodeText, which keeps valid UTF-8 and otherwise reads every byte through the fallback
 * encoding. They also cover appendDecoded against decode, byte-order marks that override the
 * fallback, and dropping an incomplete UTF-8 sequence at the end. Each table row pairs bytes with
 * the expected validity and decoded text, and every row runs through several functions, so the
 * functions must agree on the same input.
 */
#include "import/text_decoding.h"
#include "support/temp_home.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace quillory {
namespace {

using text::Encoding;

// Builds the bytes from a C string, which stops at the first NUL, so no case here can hold a zero
// byte.
QByteArray bytes(const char* text) {
    return QByteArray(text);
}

// Each case checks isValidUtf8 and the Windows-1252 reading. Invalid cases also check the Latin-1
// and UTF-8 fallbacks, and every case checks appendDecoded for all three encodings.
TEST(TextDecoding, ChecksUtf8StrictlyAndFallsBackByteForByte) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool valid;
        // For valid bytes this is the UTF-8 reading; for invalid bytes it is one character per
        // byte. For example, in "ab\xF0\x9F\x98" the cut-short sequence makes all five bytes go
        // through Windows-1252, so 0x98 becomes U+02DC.
        const char16_t* read; // decodeText with the Windows-1252 fallback
    };
    const Case cases[] = {
        {"ASCII, more than a word", bytes("plain words, eight at a time"), true,
         u"plain words, eight at a time"},
        {"two, three and four bytes", bytes("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), true,
         u"caf\u00E9 \u20AC \U0001F600"},
        {"a sequence right after a word", bytes("abcdefgh\xC3\xA9"), true, u"abcdefgh\u00E9"},
        {"the edges: U+D7FF, U+FFFE, U+10FFFF", bytes("\xED\x9F\xBF\xEF\xBF\xBE\xF4\x8F\xBF\xBF"),
         true, u"\uD7FF\uFFFE\U0010FFFF"},
        {"a byte-order mark is dropped",
         bytes("\xEF\xBB\xBF"
               "abc"),
         true, u"abc"},
        {"Latin-1 letters", bytes("caf\xE9 na\xEFve"), false, u"caf\u00E9 na\u00EFve"},
        {"0x80..0x9F of Windows-1252, undefined ones kept", bytes("\x80\x93\x94\x81\x9F"), false,
         u"\u20AC\u201C\u201D\u0081\u0178"},
        {"a two-byte sequence cut short", bytes("abc\xC3"), false, u"abc\u00C3"},
        {"a four-byte sequence cut short", bytes("ab\xF0\x9F\x98"), false, u"ab\u00F0\u0178\u02DC"},
        {"a stray continuation byte",
         bytes("ab\x80"
               "c"),
         false, u"ab\u20ACc"},
        {"overlong two bytes", bytes("a\xC0\xAF"), false, u"a\u00C0\u00AF"},
        {"overlong three bytes", bytes("a\xE0\x80\xAF"), false, u"a\u00E0\u20AC\u00AF"},
        {"overlong four bytes", bytes("a\xF0\x80\x80\xAF"), false, u"a\u00F0\u20AC\u20AC\u00AF"},
        {"a surrogate", bytes("a\xED\xA0\x80"), false, u"a\u00ED\u00A0\u20AC"},
        {"beyond U+10FFFF", bytes("a\xF4\x90\x80\x80"), false, u"a\u00F4\u0090\u20AC\u20AC"},
        {"no lead byte beyond F4", bytes("a\xF5\x80\x80\x80"), false, u"a\u00F5\u20AC\u20AC\u20AC"},
        {"a bad byte after two ASCII words", bytes("abcdefghijklmnop\xFF"), false,
         u"abcdefghijklmnop\u00FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text::isValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(text::decodeText(c.bytes, Encoding::Windows1252), QString::fromUtf16(c.read));
        // Latin-1 differs from Windows-1252 only at 0x80..0x9F; UTF-8 as a fallback means
        // "UTF-8 whatever the bytes", malformed ones becoming U+FFFD.
        if (!c.valid) {
            // Comparing with fromLatin1 of the whole buffer shows the choice is made for the whole
            // text: one bad byte sends even the valid ASCII before it through the fallback.
            EXPECT_EQ(text::decodeText(c.bytes, Encoding::Latin1), QString::fromLatin1(c.bytes));
            // With UTF-8 as the fallback, malformed bytes must show up as at least one U+FFFD
            // rather than as byte-for-byte characters.
            EXPECT_TRUE(text::decodeText(c.bytes, Encoding::Utf8).contains(QChar(0xFFFD)));
        }
        // appendDecoded must add exactly what decode returns after the text already present, for
        // valid and invalid input alike.
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Latin1, Encoding::Windows1252}) {
            QString appended = QStringLiteral("x");
            text::appendDecoded(appended, c.bytes, encoding);
            EXPECT_EQ(appended, u'x' + text::decode(c.bytes, encoding));
        }
    }
}

// A byte-order mark picks the encoding whatever fallback is passed; each UTF-16 and UTF-32 variant
// must round-trip the same text.
TEST(TextDecoding, AByteOrderMarkDecides) {
    const QString text = QStringLiteral("caf\u00E9 \u20AC");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                                QStringConverter::Utf32LE, QStringConverter::Utf32BE}) {
        // WriteBom makes the encoded bytes start with the mark, so detection is what chooses the
        // encoding.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        const QByteArray encoded = encoder(text);
        EXPECT_EQ(text::byteOrderMarkOf(encoded), encoding);
        EXPECT_EQ(text::decodeWithByteOrderMark(encoded, Encoding::Windows1252), text);
    }
    // A UTF-8 mark promises UTF-8 even where the bytes are not.
    EXPECT_EQ(text::decodeWithByteOrderMark(bytes("\xEF\xBB\xBF"
                                                  "caf\xE9!"),
                                            Encoding::Latin1),
              u"caf\uFFFD!");
    // Without a mark, byteOrderMarkOf gives an empty result and decodeWithByteOrderMark behaves
    // like decodeText with the given fallback.
    EXPECT_FALSE(text::byteOrderMarkOf(bytes("caf\xE9")));
    EXPECT_EQ(text::decodeWithByteOrderMark(bytes("caf\xE9"), Encoding::Latin1), u"caf\u00E9");
}

TEST(TextDecoding, ASequenceCutShortAtTheEndCanBeDropped) {
    struct Case {
        QByteArray bytes;
        // Number of trailing bytes that cutShortUtf8Tail reports as an unfinished sequence. It is
        // 0 when the end is complete, or when the bytes are not UTF-8 even without that tail, as
        // in the "caf\xE9\xC3" and "ab\xE2\x41" cases.
        qsizetype tail;
        const char16_t* read; // decodeTextDroppingCutShortEnd with the Latin-1 fallback
    };
    const Case cases[] = {
        {bytes("caf\xC3\xA9\xC3"), 1, u"caf\u00E9"},
        {bytes("\xE2\x82\xAC\xF0\x9F\x98"), 3, u"\u20AC"},
        {bytes("\xE0\x80"), 2, u""}, // only the bytes there are looked at
        {bytes("caf\xC3\xA9"), 0, u"caf\u00E9"},
        {bytes("caf\xE9\xC3"), 1, u"caf\u00E9\u00C3"}, // not UTF-8 anyway: nothing is lost
        {bytes("ab\xE2\x41"), 0, u"ab\u00E2A"},
        {bytes("ab\xC3\xA9\x80"), 0, u"ab\u00C3\u00A9\u0080"},
        {bytes("ab\xC1"), 0, u"ab\u00C1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex(' ').toStdString());
        // An incomplete tail is dropped only when the bytes before it are valid UTF-8; otherwise
        // the whole buffer goes through the Latin-1 fallback and keeps every byte.
        EXPECT_EQ(text::cutShortUtf8Tail(c.bytes), c.tail);
        EXPECT_EQ(text::decodeTextDroppingCutShortEnd(c.bytes, Encoding::Latin1),
                  QString::fromUtf16(c.read));
    }
}

} // namespace
} // namespace quillory
