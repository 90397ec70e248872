/*
 * Feeds Translator small language files written as xx.lng into a temporary folder. One
 * parameterised test per FormatCase checks the exact Translate calls a Recorder of one section
 * receives, in order, and that it gets one post-translate call. Further tests cover line splitting
 * and formatting, languageFile, and files that cannot be language files. Each case is a rule of
 * the format: trimming, ids outside 1 to 65535 giving 0, the first occurrence of a section
 * winning, and lines before any header serving sections the file lacks.
 */
#include "i18n/recorder.h"
#include "i18n/translator.h"
#include "support/temp_home.h"

#include <QDir>
#include <gtest/gtest.h>

namespace quillory::test {
namespace {

using i18n::Translator;
using Calls = QList<QPair<int, QString>>;

struct FormatCase {
    const char* name;
    // Raw bytes, so BOMs, lone CRs and malformed UTF-8 reach the parser unchanged.
    QByteArray file;     // the bytes of xx.lng
    const char* section; // the section the object asks for
    Calls expected;      // every Translate call, in order
};

// U+FFFD, the character malformed UTF-8 decodes to.
const QString kReplacement = QString(QChar(0xFFFD));

const FormatCase kFormatCases[] = {
    {"BomAndCrLf",
     "\xEF\xBB\xBF[TfmMain]\r\n29002 = Today \r\n29003 = About %s\r\n",
     "TfmMain",
     {{29002, "Today"}, {29003, "About %s"}}},
    {"NoBomAndLf", "[TfmMain]\n29002=Today\n", "TfmMain", {{29002, "Today"}}},
    {"CrOnlyWithoutFinalBreak", "[A]\r1=x\r2=y", "A", {{1, "x"}, {2, "y"}}},
    {"MixedBreaksAndEmptyLines", "\r\n[A]\n\n1=x\r\n\r\n\r2=y\r", "A", {{1, "x"}, {2, "y"}}},
    {"TabsAndBlanksTrimmed",
     "[TDM]\r\n30040 =\tEnd Date\r\n\t 30041\t= Next Date \t\r\n",
     "TDM",
     {{30040, "End Date"}, {30041, "Next Date"}}},
    {"InnerQuotesAndPlaceholderKept",
     "[TfmCategory]\r\n15013 = Category \"%s\" already exists.\r\n",
     "TfmCategory",
     {{15013, "Category \"%s\" already exists."}}},
    {"ValueMayContainEquals",
     "[TfmCategory]\r\n15002 = b = c\r\n",
     "TfmCategory",
     {{15002, "b = c"}}},
    {"EmptyValueIsAText", "[A]\r\n1 =\r\n", "A", {{1, ""}}},
    {"KeysThatAreNoIdGiveZero",
     "[A]\r\n= x\r\nabc = y\r\nno equals sign\r\n12a = z\r\n",
     "A",
     {{0, "x"}, {0, "y"}, {0, ""}, {0, "z"}}},
    {"IdsOutsideOneTo65535GiveZero",
     "[A]\r\n0 = a\r\n-1 = b\r\n65536 = c\r\n70000 = d\r\n65535 = e\r\n",
     "A",
     {{0, "a"}, {0, "b"}, {0, "c"}, {0, "d"}, {65535, "e"}}},
    {"LaterLineWins", "[A]\r\n1 = first\r\n1 = second\r\n", "A", {{1, "first"}, {1, "second"}}},
    {"SectionNamesIgnoreCase",
     "[tfmcategory]\r\n15001 = Kategorie\r\n",
     "TfmCategory",
     {{15001, "Kategorie"}}},
    {"TdmServesTheDataModule", "[TDM]\r\n30037 = Ausgabe\r\n", "Tdm", {{30037, "Ausgabe"}}},
    {"HeaderWithoutClosingBracket", "[TfmMain\r\n29002 = Today\r\n", "TfmMain", {{29002, "Today"}}},
    {"FirstOccurrenceOfASectionWins",
     "[A]\r\n1 = x\r\n[B]\r\n2 = y\r\n[a]\r\n3 = z\r\n",
     "A",
     {{1, "x"}}},
    {"BracketInAValueStartsASection",
     "[A]\r\n1 = kept\r\n2 = Select [all]\r\n3 = lost\r\n",
     "A",
     {{1, "kept"}}},
    {"TheBracketLineNamesItsSection",
     "[A]\r\n2 = Select [all]\r\n3 = for all\r\n",
     "all",
     {{3, "for all"}}},
    {"MissingSectionGetsDefaultLines", "1 = x\r\n[A]\r\n2 = y\r\n", "B", {{1, "x"}}},
    {"PresentSectionDoesNotGetDefaultLines", "1 = x\r\n[A]\r\n2 = y\r\n", "A", {{2, "y"}}},
    {"MissingSectionWithoutDefaultGetsNothing", "[A]\r\n2 = y\r\n", "B", {}},
    {"HeaderWithoutLinesMakesNoSection", "9 = d\r\n[A]\r\n[B]\r\n1 = x\r\n", "A", {{9, "d"}}},
    {"MalformedUtf8StillTranslates",
     "[A]\r\n1 = a\xFF"
     "b\r\n",
     "A",
     {{1, "a" + kReplacement + "b"}}},
    {"Utf8Text",
     "[A]\r\n1 = Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC\r\n",
     "A",
     {{1, "Grüße €"}}},
    {"EmptyFile", "", "A", {}},
    {"OnlyABom", "\xEF\xBB\xBF", "A", {}},
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

// A fresh Translator per case. translate must return true even when the section gives no lines, as
// in EmptyFile.
TEST_P(FormatTest, ObjectReceivesTheLinesOfItsSection) {
    const FormatCase& c = GetParam();
    TempDir dir;
    writeBytes(dir.path("xx.lng"), c.file);
    Translator translator;
    translator.addLanguagePath(dir.path());
    translator.setLanguage("xx");

    Recorder object(QString::fromLatin1(c.section));
    EXPECT_TRUE(translator.translate(&object));
    EXPECT_EQ(object.calls, c.expected);
    EXPECT_EQ(object.postTranslates, 1);
}

// The case name becomes the test name, so names must stay unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(LanguageFile, FormatTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(LanguageFile, RawLinesKeepEmptyLinesAndRoundTripTheEnglishFile) {
    const QByteArray english =
        readBytes(QStringLiteral(QUILLORY_SOURCE_DIR "/resources/lng/en.lng"));
    const QStringList lines = i18n::splitLanguageFileLines(english);
    EXPECT_EQ(i18n::formatLanguageFile(lines), english);

    // CRLF, CR and LF each end a line, and empty lines are kept. A final break adds no empty last
    // element: "a\r\n\r\nb\rc\n" gives a, "", b, c.
    EXPECT_EQ(i18n::splitLanguageFileLines("a\r\n\r\nb\rc\n"), QStringList({"a", "", "b", "c"}));
    EXPECT_EQ(i18n::splitLanguageFileLines("a"), QStringList({"a"}));
    // Formatting adds the BOM and puts CRLF after every line, the last included.
    EXPECT_EQ(i18n::formatLanguageFile({"[A]", "1 = \xC3\xBC"}),
              QByteArray("\xEF\xBB\xBF[A]\r\n1 = \xC3\xBC\r\n"));
}

TEST(LanguageFile, GetLanguageFileGivesTheUnparsedLinesOrLeavesTheListAlone) {
    TempDir dir;
    writeBytes(dir.path("xx.lng"), "1 = x\r\n\r\n[A]\r\n2 = y");
    Translator translator;
    translator.addLanguagePath(dir.path());

    QStringList lines{"before"};
    EXPECT_TRUE(translator.languageFile("xx", lines));
    EXPECT_EQ(lines, QStringList({"1 = x", "", "[A]", "2 = y"}));

    lines = QStringList{"before"};
    // On failure the list is left as it was, not cleared.
    EXPECT_FALSE(translator.languageFile("zz", lines));
    EXPECT_EQ(lines, QStringList{"before"});
}

TEST(LanguageFile, AFileThatIsNotALanguageFileGivesNoLines) {
    TempDir dir;
    // A folder named like a language file must not count as one.
    QDir().mkpath(dir.path("yy.lng")); // a folder of that name
    Translator translator;
    translator.addLanguagePath(dir.path());
    EXPECT_FALSE(translator.isTranslationAvailable("yy"));

    // A file far too big to be a language file is not read.
    writeBytes(dir.path("xx.lng"),
               QByteArray("[A]\r\n1 = x\r\n") + QByteArray(17 * 1024 * 1024, ' '));
    translator.setLanguage("xx");
    Recorder object("A");
    translator.translate(&object);
    // The oversized file yields no calls, even though its first lines are a valid section A.
    EXPECT_TRUE(object.calls.isEmpty());
}

} // namespace
} // namespace quillory::test
