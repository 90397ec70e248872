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

using i18n::TOndrelTranslator;

const QString kSourceDir = QStringLiteral(QUILLORY_SOURCE_DIR);

QByteArray EnglishBytes() {
    return ReadBytes(TOndrelTranslator::GetResourcePath("en"));
}

// The sections of the English file in their order, with the id blocks their windows own.
struct TBlock {
    const char* Section;
    std::vector<std::pair<int, int>> Ids;
};
const TBlock kBlocks[] = {
    {"credits", {{1, 2}}},
    {"TfmInitialSetup", {{10101, 10143}, {10200, 10206}}},
    {"TfmApproveTransactions", {{11001, 11010}}},
    {"TfmBackupSetup", {{12001, 12006}}},
    {"TfmBudgetFileManager", {{13001, 13012}}},
    {"TfmBulkDelete", {{14001, 14006}}},
    {"TfmCategory", {{15001, 15015}}},
    {"TfmCSVConfig", {{16001, 16011}, {16013, 16015}}},
    {"TfmDBPassword", {{17001, 17004}}},
    {"TfmReplaceDeletingCategory", {{18001, 18008}}},
    {"TfmImportLoading", {{20001, 20003}}},
    {"TfmImportTransactions", {{21001, 21018}}},
    {"TfmSetDBPassword", {{22001, 22007}}},
    {"TfmTransactionView", {{25001, 25005}}},
    {"TfmWelcome", {{26001, 26018}}},
    {"TfmSchedule", {{27001, 27017}}},
    {"TfmTransaction", {{28001, 28010}}},
    {"TfmMain", {{29002, 29141}}},
    {"TDM", {{30001, 30008}, {30010, 30012}, {30015, 30046}, {30050, 30063}}},
    {"TfmSelfUpdate", {{31001, 31007}}},
    {"TfmSelfTranslate", {{32001, 32003}, {32005, 32005}, {32007, 32014}}},
};

bool InBlock(const TBlock& block, int id) {
    for (const auto& [first, last] : block.Ids) {
        if (id >= first && id <= last)
            return true;
    }
    return false;
}

TEST(EnglishFile, IsTheCommittedFileWrittenAsTheProgramWritesLanguageFiles) {
    const QByteArray english = EnglishBytes();
    EXPECT_EQ(english, ReadBytes(kSourceDir + "/resources/lng/en.lng"));
    EXPECT_TRUE(english.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(english.count('\r'), english.count("\r\n"));
    EXPECT_EQ(english.count('\n'), english.count("\r\n"));
    EXPECT_TRUE(english.endsWith("\r\n"));
    EXPECT_EQ(i18n::FormatLanguageFile(i18n::SplitLanguageFileLines(english)), english);
}

TEST(EnglishFile, HoldsEverySectionOnceInOrderWithTheIdsOfItsBlock) {
    const i18n::TLanguageFileContent content =
        i18n::ParseLanguageFile(i18n::SplitLanguageFileLines(EnglishBytes()));
    ASSERT_EQ(content.size(), std::size(kBlocks));
    QHash<int, QString> seen;
    for (size_t i = 0; i < content.size(); ++i) {
        const TBlock& block = kBlocks[i];
        EXPECT_EQ(content[i].Name, block.Section);
        for (const QString& line : content[i].Lines) {
            const i18n::TTranslationLine parsed = i18n::ParseTranslationLine(line);
            EXPECT_TRUE(InBlock(block, parsed.Id)) << block.Section << ": " << line.toStdString();
            EXPECT_FALSE(parsed.Text.isEmpty()) << line.toStdString();
            EXPECT_FALSE(seen.contains(parsed.Id)) << "twice: " << parsed.Id;
            seen.insert(parsed.Id, block.Section);
        }
    }
    // Blocks with gaps: the data module's has none of these, nor the CSV mapping a debit label.
    for (int absent : {30009, 30013, 30014, 16012, 32004, 32006})
        EXPECT_FALSE(seen.contains(absent)) << absent;
    EXPECT_EQ(seen.size(), 393);
}

TEST(EnglishFile, TellingRowsGiveTheirTrimmedTexts) {
    const QStringList lines = i18n::SplitLanguageFileLines(EnglishBytes());
    EXPECT_TRUE(lines.contains("29002 = Today "));
    EXPECT_TRUE(lines.contains("30040 =\tEnd Date"));

    TOndrelTranslator translator;
    translator.SetLanguage("en");
    const struct {
        const char* Section;
        int Id;
        const char* Text;
    } rows[] = {
        {"TfmMain", 29002, "Today"},
        {"Tdm", 30040, "End Date"},
        {"TfmCategory", 15013, "Category \"%s\" already exists."},
        {"TfmSchedule", 27016, "Save && &Process"},
        {"credits", 1, "<Dear translator, type your name here>"},
        {"Tdm", 30035, "Every half-year"},
    };
    for (const auto& row : rows) {
        TRecorder object(row.Section);
        translator.Translate(&object);
        translator.RemoveForm(&object);
        EXPECT_EQ(object.Texts.value(row.Id), row.Text) << row.Section << " " << row.Id;
    }
}

// Every call of the form Text(QStringLiteral("Section"), id, "English") or SomeText(id,
// "English") in the sources, with the English text as the C++ literals spell it.
struct TTextCall {
    QString File;
    QString Section; // empty when a helper names it
    int Id = 0;
    QString English;
};

QString Unescape(const QString& literals) {
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QString text;
    for (const QRegularExpressionMatch& m : piece.globalMatch(literals))
        text += m.captured(1);
    text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return text;
}

std::vector<TTextCall> TextCallsInSources() {
    static const QRegularExpression call(QStringLiteral(
        R"re(\w*Text\(\s*(?:QStringLiteral\("(\w+)"\)\s*,\s*)?(\d+)\s*,\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re"));
    std::vector<TTextCall> calls;
    QDirIterator files(kSourceDir + "/src", {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString fileName = files.next();
        const QString source = QString::fromUtf8(ReadBytes(fileName));
        for (const QRegularExpressionMatch& m : call.globalMatch(source))
            calls.push_back(
                {fileName, m.captured(1), m.captured(2).toInt(), Unescape(m.captured(3))});
    }
    return calls;
}

TEST(EnglishFile, HasEveryIdTheSourcesAskForWithTheSameText) {
    const i18n::TLanguageFileContent content =
        i18n::ParseLanguageFile(i18n::SplitLanguageFileLines(EnglishBytes()));
    QHash<int, std::pair<QString, QString>> english; // id: section, text
    for (const i18n::TLanguageSection& section : content) {
        for (const QString& line : section.Lines) {
            const i18n::TTranslationLine parsed = i18n::ParseTranslationLine(line);
            english.insert(parsed.Id, {section.Name, parsed.Text});
        }
    }

    const std::vector<TTextCall> calls = TextCallsInSources();
    EXPECT_GE(calls.size(), 20u) << "the scan no longer finds the text calls";
    for (const TTextCall& call : calls) {
        SCOPED_TRACE(call.File.toStdString() + ": " + std::to_string(call.Id));
        ASSERT_TRUE(english.contains(call.Id));
        EXPECT_EQ(english[call.Id].second, call.English);
        if (!call.Section.isEmpty()) {
            EXPECT_EQ(english[call.Id].first.compare(call.Section, Qt::CaseInsensitive), 0);
        }
    }
}

} // namespace
} // namespace quillory::test
