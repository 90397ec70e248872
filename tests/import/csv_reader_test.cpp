/*
 * Tests the CSV reader from raw bytes to statement lines. `CsvDataSet::open` decodes the bytes,
 * splits lines and detects a header, and `splitCsvLine` cuts the cells. `guessCsvConfig` proposes
 * a column mapping from the names, and `readCsvRows` turns each row into a `StatementLine` while
 * reporting progress through a callback that can stop it. `openCsvDataSet` and `readCsvStatement`
 * wrap this for files and ask for the mapping through a callback. The fixture fixes the user's
 * separators and the current year, global settings the reader consults, and the last test replays
 * fuzz inputs.
 */
#include "import/amount_recognizer.h"
#include "import/csv_reader.h"
#include "import/date_recognizer.h"
#include "support/temp_home.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace quillory {
namespace {

using test::TempDir;
using test::writeBytes;

// A fixed "today" is passed to every read, so results do not depend on the clock.
const DayNumber kToday = dateToDayNumber(QDate(2030, 6, 15));
// Dates read from cells come out at one in the afternoon, 13/24 of a day past the day number, so
// `day()` adds the same fraction to compare with them.
constexpr double kOnePm = 13.0 / 24.0;

DayNumber day(int y, int m, int d) {
    return dateToDayNumber(QDate(y, m, d)) + kOnePm;
}

// A user with "." as decimal and "," as list separator, whatever the machine's locale.
class Csv : public testing::Test {
protected:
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
};

struct Read {
    CsvReadResult result;
    std::vector<std::shared_ptr<StatementLine>> lines;
    std::vector<std::pair<int, int>> progress;
};

// Opens the bytes with the given separator and runs `readCsvRows` under a fixed path and today. It
// records every progress call as a (mode, value) pair.
Read read(QByteArrayView bytes, CsvConfig config, QChar separator = u',',
          std::function<bool(int)> goOn = {}) {
    CsvDataSet dataSet;
    EXPECT_TRUE(dataSet.open(bytes, separator)) << dataSet.error().toStdString();
    Read out;
    out.result = readCsvRows(
        dataSet, config, QStringLiteral("/x/statement.csv"),
        [&](int mode, int progress) {
            out.progress.emplace_back(mode, progress);
            // Only `lmProgress` calls reach `goOn`. Every other mode, and any call when `goOn` is
            // empty, answers true so reading continues.
            return mode != lmProgress || !goOn || goOn(progress);
        },
        [&](const std::shared_ptr<StatementLine>& t) { out.lines.push_back(t); }, kToday);
    return out;
}

QStringList names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

// --- Cells and lines

TEST_F(Csv, SplitsCellsWithQuotes) {
    // Blanks before an opening quote are dropped, but blanks after the closing quote stay in the
    // cell. A doubled quote inside quotes is one quote, and an unclosed quote runs to the end of
    // the line. Text right after a closing quote joins the cell, while a quote inside an unquoted
    // cell is kept as written. When the separator is itself a quote character, it only splits.
    const struct {
        const char* line;
        char16_t separator;
        std::initializer_list<const char*> cells;
    } cases[] = {
        {"a,b,c", u',', {"a", "b", "c"}},
        {"a,,c", u',', {"a", "", "c"}},
        {"a,b,", u',', {"a", "b", ""}},
        {"", u',', {""}},
        {"\"a,b\",c", u',', {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",x", u',', {"say \"hi\"", "x"}},
        {"\"\"", u',', {""}},
        {"a, \"b,c\" ,d", u',', {"a", "b,c ", "d"}},
        {"\"open,to the end", u',', {"open,to the end"}},
        {"\"a\"b,c", u',', {"ab", "c"}},
        {"a\"b,c", u',', {"a\"b", "c"}},
        {" a ; b ", u';', {" a ", " b "}},
        {"a\t\"b\tc\"\t", u'\t', {"a", "b\tc", ""}},
        {"a \"b c\"", u' ', {"a", "b c"}},
        {"a\"b\"c", u'"', {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitCsvLine(QString::fromUtf8(c.line), QChar(c.separator)), names(c.cells));
    }
}

TEST_F(Csv, DetectsTheHeaderRowFromTheFirstLine) {
    const struct {
        const char* text;
        bool hasHeader;
        std::initializer_list<const char*> columns;
        int rows;
    } cases[] = {
        {"01/02/2024,Coffee,-3.50\n", false, {"Field1", "Field2", "Field3"}, 1},
        {"Date,Description,Amount\n01/02/2024,Coffee,-3.50\n",
         true,
         {"Date", "Description", "Amount"},
         1},
        {"\"01/02/2024\",\"Coffee\",\"3\"\n", false, {"Field1", "Field2", "Field3"}, 1},
        // Blanks cut the first line too: four pieces give four columns.
        {"01/02/2024,Coffee Shop,x\n", false, {"Field1", "Field2", "Field3", "Field4"}, 1},
        // ...but never fewer columns than the line has cells.
        {"5,a,b, \n", false, {"Field1", "Field2", "Field3", "Field4"}, 1},
        {"Name,Total 12.50\nx,1\n", false, {"Field1", "Field2", "Field3"}, 2},
        {"Ref,-\n", false, {"Field1", "Field2"}, 1},
        {"Date,Amount (EUR)\n", false, {"Field1", "Field2", "Field3"}, 1},
        {"Date,v2,x.5\n", true, {"Date", "v2", "x.5"}, 0},
        {" ID , Amount ,,\"Note, long\"\n", true, {"ID", "Amount", "Field3", "Note, long"}, 0},
        {"\n\n  \nDate,Amount\n\n1/1/2024,5\n \t\n", true, {"Date", "Amount"}, 1},
        {"", false, {}, 0},
        {"\n\r\n", false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CsvDataSet dataSet;
        ASSERT_TRUE(dataSet.open(QByteArrayView(c.text), u','));
        EXPECT_EQ(dataSet.hasHeader(), c.hasHeader);
        EXPECT_EQ(dataSet.columnNames(), names(c.columns));
        EXPECT_EQ(dataSet.rowCount(), c.rows);
    }
}

// Each line's encoding is chosen on its own: valid UTF-8 is read as UTF-8, anything else as
// Windows-1252. A byte-order mark makes every line UTF-8, so invalid bytes become U+FFFD.
TEST_F(Csv, ReadsLineEndsAndEncodings) {
    const struct {
        QByteArray bytes;
        std::initializer_list<const char*> rows; // the rows after the header "H,I"
    } cases[] = {
        {"H,I\nA,1\nB,2", {"A,1", "B,2"}},
        {"H,I\r\nA,1\r\nB,2\r\n", {"A,1", "B,2"}},
        {"H,I\rA,1\rB,2\r", {"A,1", "B,2"}},     // classic Mac
        {"H,I\r\r\nA,1\n\rB,2", {"A,1", "B,2"}}, // doubled ends only make blank lines
        {"\xEF\xBB\xBFH,I\nA,1", {"A,1"}},
        {"H,I\ncaf\xC3\xA9,1\n", {"caf\u00E9,1"}},                     // UTF-8
        {"H,I\ncaf\xE9,1\n", {"caf\u00E9,1"}},                         // Windows-1252
        {"H,I\n\xC3\xA9,1\n\xE9,2\n", {"\u00E9,1", "\u00E9,2"}},       // each line on its own
        {"H,I\n\xED\xA0\x80,1\n", {"\xC3\xAD\xC2\xA0\xE2\x82\xAC,1"}}, // a surrogate is no UTF-8
        {"\xEF\xBB\xBFH,I\n\xE9,1\n", {"\uFFFD,1"}},                   // a BOM promises UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        CsvDataSet dataSet;
        ASSERT_TRUE(dataSet.open(c.bytes, u','));
        EXPECT_EQ(dataSet.columnNames(), names({"H", "I"}));
        QStringList rows;
        for (qsizetype i = 0; i < dataSet.rowCount(); ++i)
            rows.append(dataSet.rowText(i).toString());
        EXPECT_EQ(rows, names(c.rows));
    }
    CsvDataSet withNul;
    // The length 11 is given explicitly because the literal holds a NUL byte, which must survive
    // inside the cell instead of ending the text.
    ASSERT_TRUE(withNul.open(QByteArrayView("H,I\na\0b,1\n", 11), u','));
    EXPECT_EQ(withNul.cells(0), QStringList({QString::fromUtf16(u"a\u0000b", 3), "1"}));
}

TEST_F(Csv, KeepsLineNumbersAcrossBlankLinesAndChunks) {
    // The device is read in 64 KiB chunks; put a CR LF right across the first boundary.
    QByteArray bytes = "H,I\n\n";
    // Counts file lines written so far, starting with the header line and the blank line after it.
    int lines = 2;
    while (bytes.size() < 60000) {
        bytes += QByteArray(999, 'x') + '\n';
        ++lines;
    }
    // Padding with 'z' puts the CR at offset 65535, the last byte of the first 64 KiB chunk, and
    // its LF at the start of the next. Read as two line ends, they would shift every later line
    // number.
    bytes += QByteArray(65535 - bytes.size(), 'z') + "\r\n\ny,2\r\n";
    ASSERT_EQ(bytes.indexOf('\r'), 65535);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvDataSet dataSet;
    ASSERT_TRUE(dataSet.open(buffer, u','));
    // The rows are the x lines plus the z line and the y line; the blank line after the CR LF is
    // not a row.
    ASSERT_EQ(dataSet.rowCount(), lines - 2 + 2);
    EXPECT_EQ(dataSet.lineNumber(0), 3);
    const qsizetype last = dataSet.rowCount() - 1;
    // The z line runs from the first 'z' up to the CR at offset 65535, which shows the CR did not
    // end up inside the row.
    EXPECT_EQ(dataSet.rowText(last - 1).size(), 65535 - bytes.indexOf('z'));
    // Counting on from the last x line, the z line is `lines`+1, the blank line `lines`+2 and the
    // y line `lines`+3.
    EXPECT_EQ(dataSet.lineNumber(last), lines + 3);
    EXPECT_EQ(dataSet.cells(last), names({"y", "2"}));
}

TEST_F(Csv, RefusesLinesOverTheLineLimit) {
    const QByteArray fits(kCSVMaxLineLength, 'a');
    // The limit counts decoded characters, not bytes: this line is three times the limit in bytes
    // and still opens.
    const QByteArray utf8Fits = QString(kCSVMaxLineLength, QChar(0x20AC)).toUtf8(); // 3 bytes each
    const struct {
        QByteArray bytes;
        int badLine; // 0: opens
    } cases[] = {
        {"H\n" + fits + "\n", 0},
        {"H\n" + utf8Fits, 0},
        {"H\n" + fits + "a\nb\n", 2},
        {"H\nb\r\n" + QByteArray(kCSVMaxLineLength + 1, '\xE9'), 3}, // Latin-1: counted decoded
        {QByteArray(5'000'000, ','), 1},                             // stops early
        {"H\n" + QByteArray(200'000, '\xE2') + "\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.badLine);
        CsvDataSet dataSet;
        const bool opened = dataSet.open(c.bytes, u',');
        EXPECT_EQ(opened, c.badLine == 0);
        if (c.badLine == 0) {
            ASSERT_EQ(dataSet.rowCount(), 1);
            EXPECT_EQ(dataSet.rowText(0).size(), kCSVMaxLineLength);
            continue;
        }
        // A refused file must name its offending line and 32768 in the error, and keep no rows or
        // columns.
        EXPECT_TRUE(dataSet.error().contains(QString::number(c.badLine)))
            << dataSet.error().toStdString();
        EXPECT_TRUE(dataSet.error().contains(u"32768"));
        EXPECT_EQ(dataSet.rowCount(), 0);
        EXPECT_TRUE(dataSet.columnNames().isEmpty());
    }
}

// --- Mapping

TEST_F(Csv, GuessesTheMappingFromColumnNames) {
    // -1 means no column was guessed. A matching Debit and Credit pair gives two amount columns,
    // with the debit column read as out and the credit column as in.
    const struct {
        std::initializer_list<const char*> columns;
        int date, account, check;
        bool two;
        int in, out, description1, description2, reference, category;
    } cases[] = {
        {{"Date", "Description", "Debit", "Credit"}, 0, -1, -1, true, 3, 2, 1, -1, -1, -1},
        {{"Date", "Payee", "Amount"}, 0, -1, -1, false, 2, -1, 1, -1, -1, 1},
        {{"Posting date", "Notes", "Memo", "Payee", "Category"},
         0,
         -1,
         -1,
         false,
         -1,
         -1,
         3,
         2,
         -1,
         4},
        {{"Account", "Cheque No", "Description", "Description 2", "Amount (USD)", "Your reference"},
         -1,
         0,
         1,
         false,
         4,
         -1,
         2,
         3,
         5,
         -1},
        {{"Amount", "Amount EUR"}, -1, -1, -1, false, 1, -1, -1, -1, -1, -1},
        // A debit column without its credit one is no pair.
        {{"date", "DEBIT CARD", "amount"}, 0, -1, -1, false, 2, -1, -1, -1, -1, -1},
        {{"Field1", "Field2", "Field3"}, -1, -1, -1, false, -1, -1, -1, -1, -1, -1},
        {{}, -1, -1, -1, false, -1, -1, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        const QStringList columns = names(c.columns);
        SCOPED_TRACE(columns.join(u',').toStdString());
        const CsvConfig g = guessCsvConfig(columns);
        // A guess is never complete; the user still has to confirm it.
        EXPECT_FALSE(g.complete);
        EXPECT_EQ(g.dateField, c.date);
        EXPECT_EQ(g.accountField, c.account);
        EXPECT_EQ(g.checkNumField, c.check);
        EXPECT_EQ(g.twoAmountFields, c.two);
        EXPECT_EQ(g.amountInField, c.in);
        EXPECT_EQ(g.amountOutField, c.out);
        EXPECT_EQ(g.description1Field, c.description1);
        EXPECT_EQ(g.description2Field, c.description2);
        EXPECT_EQ(g.referenceField, c.reference);
        EXPECT_EQ(g.categoryField, c.category);
    }
}

TEST_F(Csv, OffersSeparators) {
    // "[Tab]" stands for a tab, any other text gives its first character, and an empty text falls
    // back to the user's list separator.
    EXPECT_EQ(getFieldSeparator(u"[Tab]"), u'\t');
    EXPECT_EQ(getFieldSeparator(u";x"), u';');
    EXPECT_EQ(getFieldSeparator(u""), u',');
    EXPECT_EQ(fieldSeparatorChoices(), names({",", ";", "[Tab]", ":", "@"}));

    setUserListSeparator(QChar());
    setUserDecimalSeparator(u',');
    // With no list separator set and a comma as decimal mark, the user's list separator becomes
    // ';' so the two never clash.
    EXPECT_EQ(userListSeparator(), u';');
    EXPECT_EQ(getFieldSeparator(u""), u';');
    setUserListSeparator(u'|');
    // A user separator that is not among the fixed choices is appended after them.
    EXPECT_EQ(fieldSeparatorChoices(), names({",", ";", "[Tab]", ":", "@", "|"}));

    // A null separator opens with the user's.
    CsvDataSet dataSet;
    ASSERT_TRUE(dataSet.open(QByteArrayView("A|B\n"), QChar()));
    EXPECT_EQ(dataSet.separator(), u'|');
    EXPECT_EQ(dataSet.columnNames(), names({"A", "B"}));
}

// --- Amounts, dates and fields

TEST_F(Csv, ConvertsAmountCells) {
    // Every case is expected to give the same value under either decimal separator. A cell that is
    // not a number counts as 0, exponents are accepted, and magnitudes from 1e13 up give 0.
    const struct {
        const char16_t* text;
        double point; // user's decimal separator "."
        double comma; // user's decimal separator ","
    } cases[] = {
        {u"12.50", 12.5, 12.5},
        {u" -3.50 ", -3.5, -3.5},
        {u"", 0, 0},
        {u"0", 0, 0},
        {u"abc", 0, 0},
        {u"1e3", 1000, 1000},
        {u"12,50", 12.5, 12.5},
        // Thousand marks and currency signs: amount recognition, not 0.
        {u"1,234.56", 1234.56, 1234.56},
        {u"1.234,56", 1234.56, 1234.56},
        {u"-$7,971.39", -7971.39, -7971.39},
        {u"($1,936.76)", -1936.76, -1936.76},
        {u"+ $73.01", 73.01, 73.01},
        // Beyond any budget: not an amount.
        {u"1e13", 0, 0},
        {u"-1e13", 0, 0},
        {u"1e400", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        setUserDecimalSeparator(u'.');
        EXPECT_DOUBLE_EQ(csvAmount(c.text), c.point);
        setUserDecimalSeparator(u',');
        EXPECT_DOUBLE_EQ(csvAmount(c.text), c.comma);
    }
}

TEST_F(Csv, TurnsInMinusOutIntoMoneyInOrOut) {
    // With two amount columns, the debit cell always counts as out, and what is left after in
    // minus out decides. For example, "5,7.5" nets to 2.5 in, and "10,10" to nothing with type 1.
    // With one column, the sign decides and `amountOutField` is ignored.
    CsvConfig two;
    two.twoAmountFields = true;
    two.amountOutField = 0;
    two.amountInField = 1;
    CsvConfig one;
    one.amountInField = 1;
    one.amountOutField = 0; // read only with two amount columns
    const struct {
        const CsvConfig* config;
        const char* row; // out,in
        double in, out;
        int type;
    } cases[] = {
        {&two, "25.00,", 0, 25, 1},
        {&two, ",100", 100, 0, 2},
        {&two, "-25.00,", 0, 25, 1}, // the debit column counts out, whatever its sign
        {&two, "10,10", 0, 0, 1},
        {&two, "5,7.5", 2.5, 0, 2},
        {&two, "1,500.00,0", 499, 0, 2}, // an unquoted thousand mark cuts the cell
        {&two, "\"1,500.00\",0.00", 0, 1500, 1},
        {&one, "99,-3.50", 0, 3.5, 1},
        {&one, "99,3.50", 3.5, 0, 2},
        {&one, "99,0", 0, 0, 1},
        {&one, "99,", 0, 0, 1},
        {&one, "99", 0, 0, 1}, // the row has no amount cell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const Read r = read(QByteArray("Out,In\n") + c.row, *c.config);
        ASSERT_EQ(r.lines.size(), 1u);
        const StatementLine& t = *r.lines[0];
        EXPECT_DOUBLE_EQ(t.amountIn(), c.in);
        EXPECT_DOUBLE_EQ(t.amountOut(), c.out);
        // A net of zero must come out as +0.0, since a negative zero would show a sign.
        EXPECT_FALSE(std::signbit(t.amountOut())) << "no negative zero";
        EXPECT_EQ(t.transactionType(), c.type);
        EXPECT_TRUE(t.hasAmount());
    }
}

TEST_F(Csv, ReadsDatesInTheChosenOrder) {
    // Order index 1 reads day first and 0 month first, but a first number over 12 is taken as the
    // day either way. An ISO date is read under either order and its time part is dropped, while
    // text that is no date gives 0.
    CsvConfig config;
    config.dateField = 0;
    const struct {
        const char* date;
        int order;
        DayNumber expected;
    } cases[] = {
        {"04/05/2024", 1, day(2024, 5, 4)},
        {"04/05/2024", 0, day(2024, 4, 5)},
        {"13/05/2024", 0, day(2024, 5, 13)},
        {"13/05/2024", 1, day(2024, 5, 13)},
        {" 2024-03-15 ", 0, day(2024, 3, 15)},
        {"2020-01-01T13:00:00", 0, day(2020, 1, 1)},
        {"soon", 0, 0}, // no date, never today's
        {"", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " order " + std::to_string(c.order));
        config.dateOrderIndex = c.order;
        // Quoting the date keeps its surrounding blanks in the cell, so the date reader itself
        // must cope with them.
        const Read r = read(QByteArray("Date,X\n\"") + c.date + "\",1", config);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_DOUBLE_EQ(r.lines[0]->date(), c.expected);
    }
    // "Do not use" for the date: every line keeps the zero date.
    config.dateField = -1;
    const Read r = read("Date,X\n01/02/2024,1\n", config);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0]->date(), 0);
    // With no date column, the account's earliest date stays 0 rather than being taken from the
    // lines.
    EXPECT_EQ(r.result.account->minDate(), 0);
}

TEST_F(Csv, FillsTextFieldsFromTheirColumns) {
    CsvConfig config;
    config.description1Field = 0;
    config.description2Field = 1;
    config.checkNumField = 2;
    config.referenceField = 3;
    config.categoryField = 4;
    config.accountField = 5;
    // The second row has a single cell, so every column after the first is missing from it.
    const Read r = read("P,M,C,R,Cat,Acc\n"
                        " Coffee \u00B7 Shop ,\" note, two \", 101 ,ref-9 , Food ,ACC1\n"
                        "Short row\n",
                        config);
    ASSERT_EQ(r.lines.size(), 2u);
    const StatementLine& t = *r.lines[0];
    // Outer blanks are trimmed, and the middle dot between the words comes out as a hyphen.
    EXPECT_EQ(t.payee(), u"Coffee - Shop");
    EXPECT_EQ(t.memo(), u"Coffee - Shop: note, two"); // the notes carry the description
    EXPECT_EQ(t.checkNum(), u"101");
    EXPECT_EQ(t.reference(), u"ref-9");
    EXPECT_EQ(t.rawJustCategory(), u"Food");
    EXPECT_TRUE(t.hasCategory());
    // `row` is the zero-based index of the data row, not its file line number.
    EXPECT_EQ(t.row(), 0);
    EXPECT_EQ(t.account(), r.result.account.get());

    const StatementLine& s = *r.lines[1];
    // With only one cell, the payee and notes both come from the first column, and the reference
    // and cheque number stay empty.
    EXPECT_EQ(s.payee(), u"Short row");
    EXPECT_EQ(s.memo(), u"Short row");
    EXPECT_TRUE(s.reference().isEmpty() && s.checkNum().isEmpty());
    EXPECT_TRUE(s.hasCategory()); // the column is used, the cell is missing

    // Unused columns: empty texts, and no category at all.
    const Read bare = read("P,M\nx,y\n", CsvConfig{});
    ASSERT_EQ(bare.lines.size(), 1u);
    EXPECT_TRUE(bare.lines[0]->payee().isEmpty());
    EXPECT_FALSE(bare.lines[0]->hasCategory());
    // Columns past the last one count as not used.
    CsvConfig outside;
    outside.categoryField = 7;
    outside.dateField = 9;
    const Read past = read("P,M\nx,y,z,z,z,z,z,z,z,z\n", outside);
    ASSERT_EQ(past.lines.size(), 1u);
    EXPECT_FALSE(past.lines[0]->hasCategory());
    EXPECT_EQ(past.lines[0]->date(), 0);
}

// --- Reading and progress

TEST_F(Csv, ReportsProgressAndStopsWhenAsked) {
    CsvConfig config;
    config.amountInField = 1;
    const Read all = read("D,A\na,1\nb,2\nc,3\n", config);
    EXPECT_EQ(all.result.status, CsvReadStatus::Read);
    EXPECT_EQ(all.result.count, 3);
    EXPECT_EQ(all.lines.size(), 3u);
    EXPECT_EQ(all.result.account->transactions().size(), 3u);
    EXPECT_EQ(all.result.account->fileName, u"/x/statement.csv");
    // Mode 0 opens the read, mode 1 reports each row's zero-based index before that row is read,
    // and mode 2 closes it.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}};
    EXPECT_EQ(all.progress, expected);

    // `goOn` refuses progress 1, so the first row is read and the read stops before the second.
    // The closing mode 2 is still sent.
    const Read stopped = read("D,A\na,1\nb,2\nc,3\n", config, u',', [](int n) { return n < 1; });
    EXPECT_EQ(stopped.result.status, CsvReadStatus::Stopped);
    EXPECT_EQ(stopped.result.count, 1);
    ASSERT_EQ(stopped.lines.size(), 1u);
    EXPECT_EQ(stopped.lines[0]->amountIn(), 1);
    EXPECT_EQ(stopped.progress.back(), std::make_pair(2, 0));

    const Read empty = read("D,A\n", config);
    EXPECT_EQ(empty.result.count, 0);
    // A file with only a header reports just the opening and closing calls.
    EXPECT_EQ(empty.progress, (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}}));
}

TEST_F(Csv, ReadStatementAsksForTheMappingOfAnExistingCSVFile) {
    TempDir dir;
    const QString file = dir.path(QStringLiteral("bank.csv"));
    writeBytes(file, "Date;Description;Debit;Credit\r\n"
                     "04/05/2024;Rent;500,00;\r\n"
                     "05/05/2024;Salary;;1.234,50\r\n");
    int asked = 0;
    CsvConfig mapping;
    const GetCsvConfig dialog = [&](const QString& name) {
        ++asked;
        EXPECT_EQ(name, file);
        return mapping;
    };
    std::vector<std::shared_ptr<StatementLine>> lines;
    int loads = 0;
    const auto load = [&](int, int) {
        ++loads;
        return true;
    };
    const auto view = [&](const std::shared_ptr<StatementLine>& t) { lines.push_back(t); };

    // Not a Csv extension, no such file, a cancelled mapping: nothing happens.
    EXPECT_EQ(readCsvStatement(file, QStringLiteral("QIF"), 0, dialog, load, view).status,
              CsvReadStatus::NotRead);
    EXPECT_EQ(readCsvStatement(dir.path(QStringLiteral("gone.csv")), QStringLiteral("Csv"), 0,
                               dialog, load, view)
                  .status,
              CsvReadStatus::NotRead);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(readCsvStatement(file, QStringLiteral("Csv"), 0, dialog, load, view).status,
              CsvReadStatus::NotRead);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(loads, 0);

    // The mapping a user would confirm; the file is opened with its separator.
    setUserDecimalSeparator(u',');
    const CsvOpenResult opened = openCsvDataSet(file, u';');
    ASSERT_TRUE(opened.dataSet);
    mapping = guessCsvConfig(opened.dataSet->columnNames());
    mapping.complete = true;
    mapping.separator = u';';
    const CsvReadResult read =
        readCsvStatement(file, QStringLiteral("csv"), 1, dialog, load, view, kToday);
    EXPECT_EQ(read.status, CsvReadStatus::Read);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->payee(), u"Rent");
    EXPECT_DOUBLE_EQ(lines[0]->amountOut(), 500);
    EXPECT_DOUBLE_EQ(lines[0]->date(), day(2024, 5, 4)); // day first, from the import dialog
    EXPECT_DOUBLE_EQ(lines[1]->amountIn(), 1234.5);
    // The account records the file's absolute path, not the path as it was passed in.
    EXPECT_EQ(read.account->fileName, QFileInfo(file).absoluteFilePath());

    // An opened data set handed over with the mapping is read as it is.
    lines.clear();
    mapping.csvDataset = opened.dataSet;
    mapping.separator = u',';
    // The separator now says ',', yet both rows are read, because the handed data set was already
    // opened with ';' and is not reopened.
    EXPECT_EQ(readCsvStatement(file, QStringLiteral("Csv"), 0, dialog, load, view).count, 2);
}

TEST_F(Csv, FilesThatCannotBeOpenedGiveTheReason) {
    TempDir dir;
    const CsvOpenResult missing = openCsvDataSet(dir.path(QStringLiteral("gone.csv")));
    EXPECT_FALSE(missing.dataSet);
    EXPECT_TRUE(missing.error.contains(u"gone.csv")) << missing.error.toStdString();

    const QString file = dir.path(QStringLiteral("long.csv"));
    // A 40000-character line is over the line limit, so the file is refused at its second line.
    writeBytes(file, "Date,Amount\n" + QByteArray(40000, '1') + "\n");
    const CsvOpenResult tooLong = openCsvDataSet(file);
    EXPECT_FALSE(tooLong.dataSet);
    EXPECT_TRUE(tooLong.error.contains(u"Line 2")) << tooLong.error.toStdString();

    CsvConfig mapping;
    mapping.complete = true;
    int loads = 0;
    const CsvReadResult read = readCsvStatement(
        file, QStringLiteral("Csv"), 0, [&](const QString&) { return mapping; },
        [&](int, int) {
            ++loads;
            return true;
        },
        {});
    // `readCsvStatement` passes the opening error on unchanged and makes no progress calls.
    EXPECT_EQ(read.status, CsvReadStatus::Failed);
    EXPECT_EQ(read.error, tooLong.error);
    EXPECT_EQ(loads, 0);
}

// The fuzz target's seeds and the inputs it found faults with (tests/data/import/csv), read as
// it reads them: the first byte is the separator, the rest the file.
TEST_F(Csv, FuzzInputsReadCleanly) {
    const QDir here = QFileInfo(QString::fromUtf8(__FILE__)).dir();
    QStringList files;
    for (const QString& folder :
         {QStringLiteral("../data/import/csv"), QStringLiteral("../../fuzz/corpus/csv")}) {
        const QDir dir(here.filePath(folder));
        for (const QString& name : dir.entryList(QDir::Files))
            files.append(dir.filePath(name));
    }
    // The inputs are looked up next to this source file's own path; where none are found, the test
    // is skipped rather than failed.
    if (files.isEmpty())
        GTEST_SKIP() << "no fuzz inputs next to " << here.path().toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = test::readBytes(file);
        // An empty file has no first byte to use as the separator.
        if (bytes.isEmpty())
            continue;
        CsvDataSet dataSet;
        // The byte goes through `uchar` so that values of 128 and above become Latin-1 characters
        // rather than negative numbers.
        if (!dataSet.open(QByteArrayView(bytes).sliced(1), QChar(uchar(bytes[0])))) {
            EXPECT_FALSE(dataSet.error().isEmpty());
            continue;
        }
        CsvConfig config = guessCsvConfig(dataSet.columnNames());
        const CsvReadResult guessed = readCsvRows(dataSet, config, file, {}, {}, kToday);
        // Empty callbacks are allowed, and every row must still become a line under the guessed
        // mapping.
        EXPECT_EQ(guessed.count, dataSet.rowCount());
        const int columns = dataSet.columnCount();
        // Taking k modulo the column count keeps each chosen column inside the file; -1 is used
        // when there are no columns at all.
        const auto column = [&](int k) { return columns > 0 ? k % columns : -1; };
        config.dateField = column(0);
        config.amountInField = column(1);
        config.twoAmountFields = true;
        config.amountOutField = column(2);
        config.categoryField = column(3);
        const CsvReadResult all = readCsvRows(dataSet, config, file, {}, {}, kToday);
        EXPECT_EQ(all.count, dataSet.rowCount());
        for (const auto& t : all.account->transactions())
            EXPECT_TRUE(t->amountIn() >= 0 && t->amountOut() >= 0);
    }
}

// --- Real statements

// The samples are read by the hand-made table of csv_samples_test.cpp.

} // namespace
} // namespace quillory
