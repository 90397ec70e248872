/*
 * Tests that `CsvMappingMemory` keeps a user's confirmed column mapping in a JSON store and offers
 * it again for later statements of the same layout. A layout with a header is matched on the
 * header names together with the file separator. A layout without one is matched on column count
 * and the shape of each column's values. The fixture reads files through `parseStatementFile` with
 * a mapping callback that counts questions, so the tests can assert when the user would be asked.
 * Damaged store entries are dropped one at a time while sound ones stay.
 */
#include "import/amount_recognizer.h"
#include "import/csv_mapping_memory.h"
#include "import/csv_reader.h"
#include "import/date_recognizer.h"
#include "import/statement_reader.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <vector>

namespace quillory {
namespace {

using test::TempDir;
using test::writeBytes;

class CsvMappingMemoryTest : public testing::Test {
protected:
    // Fixing the separators and the current year makes amounts and day-first dates parse the same
    // on any machine; `TearDown` puts the null values back.
    void SetUp() override {
        setUserDecimalSeparator(u'.');
        setUserListSeparator(u',');
        DateRecognizer::initCurrentYear(2024);
    }
    void TearDown() override {
        setUserDecimalSeparator(QChar());
        setUserListSeparator(QChar());
        DateRecognizer::initCurrentYear(0);
    }

    // Writes the bytes to a file in the test's temporary folder and returns its path for the
    // reader.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.path(name);
        writeBytes(path, bytes);
        return path;
    }

    struct Read {
        StatementResult result;
        QStringList lines; // notes and amount of each line
    };
    // Reads a statement the way the import does; asked counts the mapping questions.
    Read read(const QString& fileName, CsvMappingMemory& memory, const CsvMapping& answer,
              int& asked, bool confirm = true) {
        StatementOptions options;
        options.mappingMemory = &memory;
        // The callback stands in for the mapping dialog. It counts each question and hands back
        // the given answer, and its return value decides between a confirmed mapping and a
        // cancelled import.
        options.mappingProc = [&](const QString&, CsvMapping& mapping) {
            ++asked;
            mapping = answer;
            return confirm;
        };
        Read out;
        // Each line is recorded as payee plus money in minus money out, so "Bakery -3.2" checks
        // both the chosen description column and the sign.
        out.result = parseStatementFile(fileName, options, {}, [&](const auto& line) {
            out.lines.append(QStringLiteral("%1 %2")
                                 .arg(line->payee())
                                 .arg(line->amountIn() - line->amountOut()));
        });
        return out;
    }

    TempDir m_dir;
};

// A null separator lets the data set take the user's list separator.
CsvDataSet opened(const QByteArray& bytes) {
    CsvDataSet dataSet;
    EXPECT_TRUE(dataSet.open(bytes, QChar()));
    return dataSet;
}

// The user's choice for the bank's layout below: not what the reader would guess (the
// description is taken from the second text column).
CsvMapping bankMapping() {
    CsvMapping m;
    m.separator = u';';
    m.dateField = 0;
    m.description1Field = 2;
    m.amountInField = 3;
    return m;
}

// Semicolons separate the columns and dates are day first; the text column is deliberately not the
// one the mapping uses for the description.
const QByteArray kBankStatement = "Booked;Text;Counterparty;Value\n"
                                  "02.05.2024;Card;Bakery;-3.20\n"
                                  "03.05.2024;Transfer;Landlord;-700.00\n";

TEST_F(CsvMappingMemoryTest, AConfirmedMappingIsUsedForTheNextFileOfTheLayoutWithoutAsking) {
    const QString store = m_dir.path("mappings.json");
    const QString first = file("may.csv", kBankStatement);
    const QString second = file("june.csv", "Booked;Text;Counterparty;Value\n"
                                            "04.06.2024;Card;Grocer;-12.00\n");
    // `asked` is a running total across every read in this test, so each later expectation counts
    // all questions so far.
    int asked = 0;
    {
        // The block ends this memory, so the next one can only know the mapping from what was
        // written to the store.
        CsvMappingMemory memory(store);
        const Read r = read(first, memory, bankMapping(), asked);
        ASSERT_EQ(r.result.status, StatementStatus::Read);
        EXPECT_FALSE(r.result.rememberedMapping);
        EXPECT_EQ(r.lines, QStringList({"Bakery -3.2", "Landlord -700"}));
        EXPECT_EQ(asked, 1);
    }
    // A new run reads the mappings from the file.
    CsvMappingMemory memory(store);
    // An empty answer would produce no usable lines, so the correct lines together with `asked`
    // staying at 1 show the remembered mapping was used without a question.
    const Read again = read(first, memory, {}, asked);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(again.result.rememberedMapping);
    EXPECT_EQ(again.lines, QStringList({"Bakery -3.2", "Landlord -700"}));
    EXPECT_EQ(read(second, memory, {}, asked).lines, QStringList({"Grocer -12"}));
    EXPECT_EQ(asked, 1);

    // Another header, or the same names under another separator, is another layout.
    for (const QByteArray& other :
         {QByteArray("Booked;Text;Counterparty;Amount\n02.05.2024;Card;Bakery;-3.20\n"),
          QByteArray("Booked,Text,Counterparty,Value\n02.05.2024,Card,Bakery,-3.20\n")}) {
        // Answering no cancels the import. Both layouts are asked about, taking `asked` from 1 to
        // 3.
        const Read r = read(file("other.csv", other), memory, bankMapping(), asked, false);
        EXPECT_EQ(r.result.status, StatementStatus::MappingCancelled) << other.toStdString();
    }
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(memory.entries().size(), 1U); // a cancelled question remembers nothing

    CsvDataSet dataSet = opened(kBankStatement);
    // `forget` returns how many entries matched the data set's layout and were removed, so a
    // second call finds nothing.
    EXPECT_EQ(memory.forget(dataSet), 1);
    EXPECT_EQ(memory.forget(dataSet), 0);
    read(first, memory, bankMapping(), asked);
    // With the entry gone, the first file again needs a question.
    EXPECT_EQ(asked, 4);
}

TEST_F(CsvMappingMemoryTest, AFileWithoutHeaderMatchesOnColumnCountAndValueShapes) {
    // The trailing comma gives each row a fourth, empty column, which counts towards the column
    // count that header-less files are matched on.
    const QByteArray known = "02/05/2024,COFFEE SHOP,-3.50,\n03/05/2024,RENT,-700.00,\n";
    const QString store = m_dir.path("mappings.json");
    CsvMappingMemory memory(store);
    CsvMapping mapping;
    mapping.separator = u',';
    mapping.dateField = 0;
    mapping.description1Field = 1;
    mapping.amountInField = 2;
    ASSERT_TRUE(memory.remember(opened(known), mapping));

    struct Case {
        const char* what;
        QByteArray bytes;
        bool matches;
    };
    // Filling the empty column still matches. An extra column, swapped date and text, words where
    // the amount was or another separator each change the layout.
    const std::vector<Case> cases = {
        {"other values, same shapes", "11/06/2024,GROCER,-12.00,\n12/06/2024,BOOKS,-8,\n", true},
        {"a column empty in one file", "11/06/2024,GROCER,-12.00,R1\n", true},
        {"one column more", "11/06/2024,GROCER,-12.00,,x\n", false},
        {"date and text swapped", "GROCER,11/06/2024,-12.00,\n", false},
        {"text where the amount was", "11/06/2024,GROCER,twelve,\n", false},
        {"another separator", "11/06/2024;GROCER;-12.00;\n", false},
    };
    for (const Case& c : cases) {
        // A fresh memory per case matches against what `remember` wrote to the store rather than
        // against state kept in memory.
        CsvMappingMemory again(store);
        EXPECT_EQ(again.find(opened(c.bytes)).has_value(), c.matches) << c.what;
    }
    EXPECT_EQ(memory.find(opened(known))->description1Field, 1);
}

TEST_F(CsvMappingMemoryTest, DamagedEntriesAreSkippedAndTheRestIsKept) {
    const QString store = m_dir.path("mappings.json");
    const QByteArray good =
        R"({"fileSeparator":",","header":["Date","Amount"],"separator":",","date":0,)"
        R"("amount":1,"signs":"as written"})";
    // Each damaged entry differs from the good one in a single field, such as a column past the
    // header, a missing or fractional index, an empty separator, a header that is not a list or an
    // unaccepted signs value, or it is not an object at all.
    const std::vector<QByteArray> bad = {
        R"({"fileSeparator":",","header":["Date","Amount"],"separator":",","date":2,"amount":1,"signs":"as written"})",
        R"({"fileSeparator":",","header":["Date","Amount"],"separator":",","amount":1,"signs":"as written"})",
        R"({"fileSeparator":",","header":["Date","Amount"],"separator":",","date":0,"amount":1.5,"signs":"as written"})",
        R"({"fileSeparator":"","header":["Date","Amount"],"separator":",","date":0,"amount":1,"signs":"as written"})",
        R"({"fileSeparator":",","header":"Date","separator":",","date":0,"amount":1,"signs":"as written"})",
        R"({"fileSeparator":",","shapes":"dx","separator":",","date":0,"amount":1,"signs":"as written"})",
        R"({"fileSeparator":",","header":["Date","Amount"],"separator":",","date":0,"amount":1,"signs":"sideways"})",
        R"({"fileSeparator":",","header":["Date","Amount"],"separator":",","date":0,"amount":1,"signs":"type column"})",
        R"("text")",
    };
    // The good entry sits between damaged ones, so reading must skip entries both before and after
    // it and keep going.
    writeBytes(store, "{\"mappings\":[" + bad.front() + "," + good + "," +
                          QByteArrayList(bad.begin() + 1, bad.end()).join(',') + "]}");
    CsvMappingMemory memory(store);
    ASSERT_EQ(memory.entries().size(), 1U);
    EXPECT_EQ(memory.entries().front().signature.columnNames, QStringList({"Date", "Amount"}));

    // After each write of an unreadable store (empty, binary, a top-level array, or mappings that
    // are not a list), `entries()` reports nothing.
    for (const QByteArray& junk : {QByteArray(), QByteArray("\x00\xff{", 3), QByteArray("[]"),
                                   QByteArray("{\"mappings\":{}}")}) {
        writeBytes(store, junk);
        EXPECT_TRUE(memory.entries().empty());
    }
    // Remembering over a damaged file writes a sound one.
    CsvMapping mapping;
    mapping.dateField = 0;
    mapping.amountInField = 1;
    ASSERT_TRUE(memory.remember(opened("Date,Amount\n01/02/2024,5\n"), mapping));
    // A new memory reading the rewritten store finds exactly the one entry, so the damaged content
    // was replaced, not appended to.
    EXPECT_EQ(CsvMappingMemory(store).entries().size(), 1U);
}

} // namespace
} // namespace quillory
