/*
 * Checks the English language file the program loads. It must be byte-identical to the copy in the
 * source tree and written as the program writes language files: BOM, CRLF only, a final break, and
 * a lossless round trip. Its sections must come in kBlocks order, each id inside its section's
 * ranges, no id twice and 514 in all. Some rows must reach a Recorder trimmed. Every Text call
 * found by a regex scan of src must have its id in the file with the same English text and, where
 * the call names it, the same section regardless of case.
 */
#include "i18n/recorder.h"
#include "i18n/translator.h"
#include "support/temp_home.h"

#include <QDirIterator>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace quillory::test {
namespace {

using i18n::Translator;

// QUILLORY_SOURCE_DIR is a string macro supplied by the build.
const QString kSourceDir = QStringLiteral(QUILLORY_SOURCE_DIR);

// The file Translator resolves for "en", as opposed to the copy under resources/lng read directly
// below.
QByteArray englishBytes() {
    return readBytes(Translator::resourcePath("en"));
}

// The sections of the English file in their order, with the id blocks their windows own.
struct Block {
    const char* section;
    // Inclusive {first, last} pairs; {30075, 30075} holds one id.
    std::vector<std::pair<int, int>> ids;
};
// Order matters: the second test pairs the i-th parsed section with the i-th entry here.
const Block kBlocks[] = {
    {"credits", {{1, 2}}},
    {"TfmInitialSetup", {{10101, 10143}, {10200, 10206}}},
    {"TfmApproveTransactions", {{11001, 11011}}},
    {"TfmBackupSetup", {{12001, 12006}}},
    {"TfmBudgetFileManager", {{13001, 13013}}},
    {"TfmBulkDelete", {{14001, 14007}}},
    {"TfmCategory", {{15001, 15018}}},
    {"TfmCSVConfig", {{16001, 16011}, {16013, 16036}}},
    {"TfmDBPassword", {{17001, 17004}}},
    {"TfmReplaceDeletingCategory", {{18001, 18008}}},
    {"TfmImportLoading", {{20001, 20003}}},
    {"TfmImportTransactions", {{21001, 21035}}},
    {"TfmSetDBPassword", {{22001, 22007}}},
    {"TfmTransactionView", {{25001, 25007}}},
    {"TfmWelcome", {{26001, 26020}}},
    {"TfmSchedule", {{27001, 27017}}},
    {"TfmTransaction", {{28001, 28010}}},
    {"TfmMain", {{29002, 29154}, {29160, 29162}, {29170, 29199}}},
    {"TDM",
     {{30001, 30008},
      {30010, 30012},
      {30015, 30046},
      {30050, 30067},
      {30075, 30075},
      {30090, 30090},
      {30100, 30107}}},
    {"TfmSelfUpdate", {{31001, 31020}}},
    {"TfmSelfTranslate", {{32001, 32003}, {32005, 32005}, {32007, 32014}}},
};

bool inBlock(const Block& block, int id) {
    for (const auto& [first, last] : block.ids) {
        if (id >= first && id <= last)
            return true;
    }
    return false;
}

TEST(EnglishFile, IsTheCommittedFileWrittenAsTheProgramWritesLanguageFiles) {
    const QByteArray english = englishBytes();
    EXPECT_EQ(english, readBytes(kSourceDir + "/resources/lng/en.lng"));
    // The three bytes of the UTF-8 byte order mark.
    EXPECT_TRUE(english.startsWith("\xEF\xBB\xBF"));
    // Equal counts of CR and CRLF mean every CR is followed by LF. The next line shows every LF is
    // preceded by CR, so no lone breaks of either kind.
    EXPECT_EQ(english.count('\r'), english.count("\r\n"));
    EXPECT_EQ(english.count('\n'), english.count("\r\n"));
    EXPECT_TRUE(english.endsWith("\r\n"));
    // Splitting and formatting again must reproduce the file byte for byte.
    EXPECT_EQ(i18n::formatLanguageFile(i18n::splitLanguageFileLines(english)), english);
}

TEST(EnglishFile, HoldsEverySectionOnceInOrderWithTheIdsOfItsBlock) {
    const i18n::LanguageFileContent content =
        i18n::parseLanguageFile(i18n::splitLanguageFileLines(englishBytes()));
    ASSERT_EQ(content.size(), std::size(kBlocks));
    QHash<int, QString> seen;
    for (size_t i = 0; i < content.size(); ++i) {
        const Block& block = kBlocks[i];
        EXPECT_EQ(content[i].name, block.section);
        for (const QString& line : content[i].lines) {
            const i18n::TranslationLine parsed = i18n::parseTranslationLine(line);
            EXPECT_TRUE(inBlock(block, parsed.id)) << block.section << ": " << line.toStdString();
            EXPECT_FALSE(parsed.text.isEmpty()) << line.toStdString();
            // seen is keyed by id across all sections, so an id repeated in another section is
            // caught too.
            EXPECT_FALSE(seen.contains(parsed.id)) << "twice: " << parsed.id;
            seen.insert(parsed.id, block.section);
        }
    }
    // Blocks with gaps: the data module's has none of these, nor the CSV mapping a debit label.
    for (int absent : {30009, 30013, 30014, 16012, 32004, 32006})
        EXPECT_FALSE(seen.contains(absent)) << absent;
    // Distinct ids across all sections.
    EXPECT_EQ(seen.size(), 514);
}

TEST(EnglishFile, TellingRowsGiveTheirTrimmedTexts) {
    const QStringList lines = i18n::splitLanguageFileLines(englishBytes());
    // The raw lines keep the trailing blank and the tab; the Recorder below must get them trimmed.
    EXPECT_TRUE(lines.contains("29002 = Today "));
    EXPECT_TRUE(lines.contains("30040 =\tEnd Date"));

    Translator translator;
    translator.setLanguage("en");
    // "Tdm" rows are served from the file's [TDM] section, so section lookup ignores case.
    const struct {
        const char* section;
        int id;
        const char* text;
    } rows[] = {
        {"TfmMain", 29002, "Today"},
        {"Tdm", 30040, "End Date"},
        {"TfmCategory", 15013, "Category \"%s\" already exists."},
        {"TfmSchedule", 27016, "Save && &Process"},
        {"credits", 1, "<Dear translator, type your name here>"},
        {"Tdm", 30035, "Every half-year"},
    };
    for (const auto& row : rows) {
        Recorder object(row.section);
        translator.translate(&object);
        translator.removeForm(&object);
        EXPECT_EQ(object.texts.value(row.id), row.text) << row.section << " " << row.id;
    }
}

// Every call of the form Text(QStringLiteral("Section"), id, "English") or SomeText(id,
// "English") in the sources, with the English text as the C++ literals spell it.
struct TextCall {
    QString file;
    QString section; // empty when a helper names it
    int id = 0;
    QString english;
};

// Joins adjacent literals and undoes only \" and \\. For "Save " "&& x", the two captures give
// Save && x. Other escapes stay as written, as they must to match the file's text.
QString unescape(const QString& literals) {
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QString text;
    for (const QRegularExpressionMatch& m : piece.globalMatch(literals))
        text += m.captured(1);
    text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return text;
}

std::vector<TextCall> textCallsInSources() {
    // Capture 1 is the optional QStringLiteral section, 2 the numeric id, 3 one or more adjacent
    // string literals. A call whose id is not written in digits is not found.
    static const QRegularExpression call(QStringLiteral(
        R"re(\w*Text\(\s*(?:QStringLiteral\("(\w+)"\)\s*,\s*)?(\d+)\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    std::vector<TextCall> calls;
    // Every .cpp and .h under src, in all subfolders.
    QDirIterator files(kSourceDir + "/src", {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString fileName = files.next();
        const QString source = QString::fromUtf8(readBytes(fileName));
        for (const QRegularExpressionMatch& m : call.globalMatch(source))
            calls.push_back(
                {fileName, m.captured(1), m.captured(2).toInt(), unescape(m.captured(3))});
    }
    return calls;
}

TEST(EnglishFile, HasEveryIdTheSourcesAskForWithTheSameText) {
    const i18n::LanguageFileContent content =
        i18n::parseLanguageFile(i18n::splitLanguageFileLines(englishBytes()));
    // A later line with the same id overwrites an earlier one here.
    QHash<int, std::pair<QString, QString>> english; // id: section, text
    for (const i18n::LanguageSection& section : content) {
        for (const QString& line : section.lines) {
            const i18n::TranslationLine parsed = i18n::parseTranslationLine(line);
            english.insert(parsed.id, {section.name, parsed.text});
        }
    }

    const std::vector<TextCall> calls = textCallsInSources();
    // A floor of 20, so a scan that silently matches nothing fails instead of passing with no
    // checks.
    EXPECT_GE(calls.size(), 20u) << "the scan no longer finds the text calls";
    for (const TextCall& call : calls) {
        SCOPED_TRACE(call.file.toStdString() + ": " + std::to_string(call.id));
        ASSERT_TRUE(english.contains(call.id));
        EXPECT_EQ(english[call.id].second, call.english);
        // Helper calls such as SomeText(id, ...) leave the section empty, and only id and text are
        // checked for them.
        if (!call.section.isEmpty()) {
            EXPECT_EQ(english[call.id].first.compare(call.section, Qt::CaseInsensitive), 0);
        }
    }
}

} // namespace
} // namespace quillory::test
