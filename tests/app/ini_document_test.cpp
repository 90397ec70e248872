/*
 * Exercises IniDocument, the in-memory INI model, and its free helpers. The tests parse text that
 * another program could have written, look up sections and keys with letter case ignored, edit the
 * document in place and serialize it back. They also check the rules for storable names and
 * values, integer parsing and the UTF-8 cut. Each test builds a document with parse or setValue,
 * then compares lookups or the exact serialized bytes.
 */
#include "app/ini_document.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

// Builds a fresh document from the bytes, so each test starts with no sections and can keep the
// result const.
IniDocument parsed(const QByteArray& bytes) {
    IniDocument ini;
    ini.parse(bytes);
    return ini;
}

TEST(IniFile, ReadsAFileWrittenByAnotherProgram) {
    // Byte-order mark, Windows line ends, a comment, blanks around "=", other letter case,
    // a quoted value, a stray line, a repeated section, a Latin-1 line, no final line end.
    const QByteArray bytes = "\xEF\xBB\xBF; written by hand\r\n"
                             "[Main]\r\n"
                             "  Launches = 7 \r\n"
                             "language=\"de\"\r\n"
                             "stray line\r\n"
                             "\r\n"
                             "[DBFiles]\r\n"
                             "Count=1\r\n"
                             "[main]\r\n"
                             "Backup\\Suffix=_caf\xE9\r\n"
                             "DB=/home/u/b.qlyf";
    const IniDocument ini = parsed(bytes);

    // Section and key lookups both ignore letter case. The repeated "[main]" adds its keys to the
    // first "[Main]", which is why DB is found there.
    EXPECT_EQ(ini.value("main", "launches"), "7");
    EXPECT_EQ(ini.value("MAIN", "Language"), "de");
    EXPECT_EQ(ini.value("main", "DB"), "/home/u/b.qlyf");
    // The byte E9 alone is not valid UTF-8, yet the test expects é, so that line is read as
    // Latin-1.
    EXPECT_EQ(ini.value("main", "backup\\suffix"), QString::fromUtf8("_caf\u00e9"));
    EXPECT_EQ(ini.value("dbfiles", "Count"), "1");
    // A line without "=" is kept as text when writing back, but it is never a key.
    EXPECT_FALSE(ini.value("main", "stray line"));
    // Each section is listed once, under its first spelling and in order of first appearance. The
    // later "[main]" adds no name.
    EXPECT_EQ(ini.sectionNames(), QStringList({"Main", "DBFiles"}));

    // Written back: comments and stray lines stay where they were, the rest in our own form.
    EXPECT_EQ(ini.serialize(), QString::fromUtf8("; written by hand\n"
                                                 "\n"
                                                 "[Main]\n"
                                                 "Launches=7\n"
                                                 "language=de\n"
                                                 "stray line\n"
                                                 "Backup\\Suffix=_caf\u00e9\n"
                                                 "DB=/home/u/b.qlyf\n"
                                                 "\n"
                                                 "[DBFiles]\n"
                                                 "Count=1\n")
                                   .toUtf8());
}

TEST(IniFile, ReadsOldMacLineEnds) {
    // A lone CR ends a line. The empty line between the sections must not hide "[b]".
    const IniDocument ini = parsed("[a]\rk=v\r\r[b]\rk=w\r");
    EXPECT_EQ(ini.value("a", "k"), "v");
    EXPECT_EQ(ini.value("b", "k"), "w");
}

TEST(IniFile, ValuesReadBackAsWritten) {
    // Readers drop surrounding blanks and quotes, so such values must survive a round trip.
    const QString values[] = {"plain",
                              " leading",
                              "trailing ",
                              "\"quoted\"",
                              "'single'",
                              "\"",
                              "\"a'",
                              "a=b=c",
                              "",
                              "tab\t",
                              "; not a comment",
                              "[not a section]",
                              QString::fromUtf8("日本語 text")};
    // Each value is stored under its index as key, so a failure message names the case that broke.
    IniDocument ini;
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        ini.setValue("s", QString::number(i), values[i]);
    // The round trip goes through serialize and a fresh parse, so any quoting serialize adds must
    // be undone exactly by parse.
    const IniDocument back = parsed(ini.serialize());
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        EXPECT_EQ(back.value("s", QString::number(i)), values[i]) << i;
}

TEST(IniFile, EditsKeepOrderAndSpelling) {
    // Expected result: One keeps its spelling and takes "uno", and Three goes after Two. B is
    // emptied and refilled where it stood, C is gone, and D is appended last. One blank line
    // separates the sections.
    IniDocument ini = parsed("[A]\nOne=1\nTwo=2\n[B]\nx=1\n[C]\ny=1\n");
    ini.setValue("a", "ONE", "uno"); // existing key keeps its spelling and place
    ini.setValue("A", "Three", "3");
    ini.clearSection("b"); // keeps its place
    ini.setValue("B", "z", "2");
    // removeSection reports whether a section was there. The second call finds none and returns
    // false.
    EXPECT_TRUE(ini.removeSection("c"));
    EXPECT_FALSE(ini.removeSection("c"));
    ini.setValue("D", "k", "v");
    EXPECT_EQ(ini.serialize(), "[A]\nOne=uno\nTwo=2\nThree=3\n\n[B]\nz=2\n\n[D]\nk=v\n");
}

TEST(IniFile, DuplicateKeysReadTheFirstAndAreRemovedTogether) {
    // "k" and "K" name the same key, so two lines hold one key.
    IniDocument ini = parsed("[s]\nk=1\nK=2\n");
    EXPECT_EQ(ini.value("s", "k"), "1");
    // A single removeValue drops both lines, and hasValue then finds neither.
    EXPECT_TRUE(ini.removeValue("s", "k"));
    EXPECT_FALSE(ini.hasValue("s", "k"));
}

TEST(IniFile, CutUtf8NeverSplitsACharacter) {
    struct Case {
        QString text;
        int bytes; // expected size of the result in UTF-8
    };
    // Traces: 300 letters are cut to 255 bytes. 254 letters plus é would make 256, so é is
    // dropped, leaving 254. 200 é take 400 bytes, and 127 of them fit in 254. 70 four-byte emoji
    // keep 63, which is 252 bytes. The 8-byte short text is left whole.
    const Case cases[] = {
        {QString(300, u'a'), 255},
        {QString(254, u'a') + QString::fromUtf8("é"), 254}, // 2-byte character over the edge
        {QString(200, QChar(0x00E9)), 254},
        {QString(100, QChar(0x20AC)), 255}, // € is 3 bytes: 85 fit exactly
        {QString::fromUtf8("😀").repeated(70), 252},
        {QString::fromUtf8("short ü"), 8},
    };
    for (const Case& c : cases) {
        const QString cut = cutUtf8(c.text);
        EXPECT_EQ(cut.toUtf8().size(), c.bytes) << c.text.toStdString();
        EXPECT_TRUE(c.text.startsWith(cut));
        // The cut is never empty for these inputs and never ends on a high surrogate, which would
        // be half of a four-byte character.
        EXPECT_FALSE(cut.isEmpty() || cut.back().isHighSurrogate());
    }
}

TEST(IniFile, StorableNames) {
    // The cases set the rules: a name must be non-empty and hold no "=" or line break. It may have
    // no blank at either end and must not begin with ";" or "[". "#" and "]" are allowed.
    const std::pair<QString, bool> cases[] = {
        {"launches", true},
        {"Backup\\HistoryList\\My Finances", true},
        {"#1 Household_LastTransaction", true},
        {"a]b", true},
        {"", false},
        {"a=b_LastTransaction", false},
        {"line\nbreak", false},
        {" padded", false},
        {"padded ", false},
        {";comment", false},
        {"[section", false},
    };
    for (const auto& [name, storable] : cases)
        EXPECT_EQ(isStorableName(name), storable) << name.toStdString();
    // Blanks and "=" are fine inside a value; only a line break is refused.
    EXPECT_TRUE(isStorableValue(u" any = text "));
    EXPECT_FALSE(isStorableValue(u"two\r\nlines"));
}

TEST(IniFile, parseIniInteger) {
    // Blanks around the digits are ignored, and trailing letters make the text unreadable. A
    // number beyond the parser's range gives nullopt rather than a clipped value, and so does
    // empty text.
    EXPECT_EQ(parseIniInteger(u"42"), 42);
    EXPECT_EQ(parseIniInteger(u" -7 "), -7);
    EXPECT_EQ(parseIniInteger(u"12abc"), std::nullopt);
    EXPECT_EQ(parseIniInteger(u"99999999999"), std::nullopt);
    EXPECT_EQ(parseIniInteger(u""), std::nullopt);
}

} // namespace
} // namespace quillory
