/*
 * Tests the CSV statement import. TCSVDataSet::Open splits bytes or a device into lines, decodes
 * each line, finds the header row and refuses lines over the limit. GuessCSVConfig maps column
 * names to transaction fields, and ReadCSVRows turns each row into a TParsedTransaction, reporting
 * through a load callback that can stop it and handing each line to a view callback.
 * ReadCSVStatement chains opening, asking for the mapping and reading. The CSV fixture pins the
 * user's decimal and list separators and the current year, so amounts and dates do not depend on
 * the machine.
 */
#include "import/AmountHelper.h"
#include "import/DateHelper.h"
#include "import/utils_csv.h"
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

using test::TTempDir;
using test::WriteBytes;

// Fixed "today" passed to every read; rows whose date cell cannot be read get this day number
// unchanged.
const TDateTime kToday = DateToDayNumber(QDate(2030, 6, 15));
// Fraction of a day. Dates read from cells carry 13:00, so expected days add it; kToday does not.
constexpr double kOnePm = 13.0 / 24.0;

// Expected value for a date read from a cell: the day number plus 13:00, e.g. Day(2024, 5, 4) for
// "04/05/2024" read day first.
TDateTime Day(int y, int m, int d) {
    return DateToDayNumber(QDate(y, m, d)) + kOnePm;
}

// A user with "." as decimal and "," as list separator, whatever the machine's locale.
class CSV : public testing::Test {
protected:
    // Pins '.' as decimal and ',' as list separator, and 2024 as the current year, before every
    // test.
    void SetUp() override {
        SetUserDecimalSeparator(u'.');
        SetUserListSeparator(u',');
        TDateHelper::InitCurrentYear(2024);
    }
    void TearDown() override {
        // A null QChar and year 0 clear the pinned values, so later tests see the machine's own
        // settings again.
        SetUserDecimalSeparator(QChar());
        SetUserListSeparator(QChar());
        TDateHelper::InitCurrentYear(0);
    }
};

// Everything one ReadCSVRows call produced: its result, the lines handed to the view callback, and
// each (mode, progress) pair given to the load callback in call order.
struct TRead {
    TCSVReadResult Result;
    std::vector<std::shared_ptr<TParsedTransaction>> Lines;
    std::vector<std::pair<int, int>> Progress;
};

// Opens the bytes as a data set and reads them with the given mapping, recording every callback.
// goOn, when set, can stop the read at a progress value.
TRead Read(QByteArrayView bytes, TCSVConfig config, QChar separator = u',',
           std::function<bool(int)> goOn = {}) {
    TCSVDataSet dataSet;
    // A failed open is reported with the data set's error text, but the read still goes ahead on
    // the empty set.
    EXPECT_TRUE(dataSet.Open(bytes, separator)) << dataSet.Error().toStdString();
    TRead out;
    out.Result = ReadCSVRows(
        dataSet, config, QStringLiteral("/x/statement.csv"),
        [&](int mode, int progress) {
            out.Progress.emplace_back(mode, progress);
            // Only progress calls consult goOn; the start and end calls always get true, so a stop
            // can only happen between rows.
            return mode != lmProgress || !goOn || goOn(progress);
        },
        [&](const std::shared_ptr<TParsedTransaction>& T) { out.Lines.push_back(T); }, kToday);
    return out;
}

QStringList Names(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

// --- Cells and lines

TEST_F(CSV, SplitsCellsWithQuotes) {
    // Shows the quoting rules. A quote opens only at the start of a cell, after leading blanks,
    // and doubled quotes inside stand for one quote. Text after the closing quote is appended, an
    // unclosed quote runs to the end of the line, and an empty line is one empty cell. When the
    // separator is the quote character itself, it only separates.
    const struct {
        const char* Line;
        char16_t Separator;
        std::initializer_list<const char*> Cells;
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
        SCOPED_TRACE(c.Line);
        // The cells must match in count as well as text, so a trailing separator must yield a
        // final empty cell.
        EXPECT_EQ(SplitCSVLine(QString::fromUtf8(c.Line), QChar(c.Separator)), Names(c.Cells));
    }
}

// The first non-blank line is the header unless it looks like data, such as a date, a number, an
// amount-like cell or a lone "-". Without a header, columns are named Field1, Field2 and so on.
// Their count is the larger of the pieces cut by separator and blanks and the cells of the line;
// for example, "Coffee Shop" makes four columns from three cells.
TEST_F(CSV, DetectsTheHeaderRowFromTheFirstLine) {
    const struct {
        const char* Text;
        bool HasHeader;
        std::initializer_list<const char*> Columns;
        // Data rows after the header; blank lines, even ones holding only spaces and tabs, are
        // never rows.
        int Rows;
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
        SCOPED_TRACE(c.Text);
        TCSVDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(QByteArrayView(c.Text), u','));
        EXPECT_EQ(dataSet.HasHeader(), c.HasHeader);
        EXPECT_EQ(dataSet.ColumnNames(), Names(c.Columns));
        EXPECT_EQ(dataSet.RowCount(), c.Rows);
    }
}

// LF, CR LF and a lone CR all end a line. Each line is decoded on its own, so UTF-8 and Latin-1
// lines can mix in one file. A surrogate sequence is not valid UTF-8, so its line falls back to
// one character per byte, while a UTF-8 byte-order mark forces UTF-8 on every line.
TEST_F(CSV, ReadsLineEndsAndEncodings) {
    const struct {
        QByteArray Bytes;
        std::initializer_list<const char*> Rows; // the rows after the header "H,I"
    } cases[] = {
        {"H,I\nA,1\nB,2", {"A,1", "B,2"}},
        {"H,I\r\nA,1\r\nB,2\r\n", {"A,1", "B,2"}},
        {"H,I\rA,1\rB,2\r", {"A,1", "B,2"}},     // classic Mac
        {"H,I\r\r\nA,1\n\rB,2", {"A,1", "B,2"}}, // doubled ends only make blank lines
        {"\xEF\xBB\xBFH,I\nA,1", {"A,1"}},
        {"H,I\ncaf\xC3\xA9,1\n", {"caf\u00E9,1"}},                 // UTF-8
        {"H,I\ncaf\xE9,1\n", {"caf\u00E9,1"}},                     // Latin-1
        {"H,I\n\xC3\xA9,1\n\xE9,2\n", {"\u00E9,1", "\u00E9,2"}},   // each line on its own
        {"H,I\n\xED\xA0\x80,1\n", {"\xC3\xAD\xC2\xA0\xC2\x80,1"}}, // a surrogate is no UTF-8
        {"\xEF\xBB\xBFH,I\n\xE9,1\n", {"\uFFFD,1"}},               // a BOM promises UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes.toStdString());
        TCSVDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(c.Bytes, u','));
        EXPECT_EQ(dataSet.ColumnNames(), Names({"H", "I"}));
        QStringList rows;
        for (qsizetype i = 0; i < dataSet.RowCount(); ++i)
            rows.append(dataSet.RowText(i).toString());
        EXPECT_EQ(rows, Names(c.Rows));
    }
    TCSVDataSet withNul;
    // The length is passed explicitly because the data holds a NUL byte, which a C string would
    // stop at; the NUL must survive inside the cell.
    ASSERT_TRUE(withNul.Open(QByteArrayView("H,I\na\0b,1\n", 11), u','));
    EXPECT_EQ(withNul.Cells(0), QStringList({QString::fromUtf16(u"a\u0000b", 3), "1"}));
}

// Builds a file whose CR LF straddles the first 64 KiB read. The CR is the chunk's last byte at
// index 65535 and the LF comes first in the next chunk, so a reader that split them would add a
// line and shift the numbers.
TEST_F(CSV, KeepsLineNumbersAcrossBlankLinesAndChunks) {
    // The device is read in 64 KiB chunks; put a CR LF right across the first boundary.
    QByteArray bytes = "H,I\n\n";
    // Counts file lines so far: the header and the blank line after it.
    int lines = 2;
    while (bytes.size() < 60000) {
        bytes += QByteArray(999, 'x') + '\n';
        ++lines;
    }
    // Pads with 'z' so the CR lands exactly at index 65535; after it come a blank line and the
    // last row.
    bytes += QByteArray(65535 - bytes.size(), 'z') + "\r\n\ny,2\r\n";
    ASSERT_EQ(bytes.indexOf('\r'), 65535);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TCSVDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(buffer, u','));
    // The x lines, the z line and the y line are rows; the header and the blank lines are not.
    ASSERT_EQ(dataSet.RowCount(), lines - 2 + 2);
    EXPECT_EQ(dataSet.LineNumber(0), 3);
    const qsizetype last = dataSet.RowCount() - 1;
    // The z row holds only its z bytes, so the CR did not stay in the text.
    EXPECT_EQ(dataSet.RowText(last - 1).size(), 65535 - bytes.indexOf('z'));
    // The z line is lines + 1, the blank line lines + 2 and the y line lines + 3; had the split CR
    // LF counted as two ends, this would be lines + 4.
    EXPECT_EQ(dataSet.LineNumber(last), lines + 3);
    EXPECT_EQ(dataSet.Cells(last), Names({"y", "2"}));
}

// The limit counts decoded characters, not bytes. A line of exactly kCSVMaxLineLength fits even
// when each character takes three UTF-8 bytes, while Latin-1 or invalid bytes count one character
// each. A failed open names the line and the limit and leaves no rows or columns.
TEST_F(CSV, RefusesLinesOverTheLineLimit) {
    const QByteArray fits(kCSVMaxLineLength, 'a');
    const QByteArray utf8Fits = QString(kCSVMaxLineLength, QChar(0x20AC)).toUtf8(); // 3 bytes each
    const struct {
        QByteArray Bytes;
        // Line number that the error must name; 0 means the file opens.
        int BadLine; // 0: opens
    } cases[] = {
        {"H\n" + fits + "\n", 0},
        {"H\n" + utf8Fits, 0},
        {"H\n" + fits + "a\nb\n", 2},
        {"H\nb\r\n" + QByteArray(kCSVMaxLineLength + 1, '\xE9'), 3}, // Latin-1: counted decoded
        {QByteArray(5'000'000, ','), 1},                             // stops early
        {"H\n" + QByteArray(200'000, '\xE2') + "\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.BadLine);
        TCSVDataSet dataSet;
        const bool opened = dataSet.Open(c.Bytes, u',');
        EXPECT_EQ(opened, c.BadLine == 0);
        if (c.BadLine == 0) {
            ASSERT_EQ(dataSet.RowCount(), 1);
            EXPECT_EQ(dataSet.RowText(0).size(), kCSVMaxLineLength);
            continue;
        }
        EXPECT_TRUE(dataSet.Error().contains(QString::number(c.BadLine)))
            << dataSet.Error().toStdString();
        EXPECT_TRUE(dataSet.Error().contains(u"32768"));
        EXPECT_EQ(dataSet.RowCount(), 0);
        EXPECT_TRUE(dataSet.ColumnNames().isEmpty());
    }
}

// --- Mapping

TEST_F(CSV, GuessesTheMappingFromColumnNames) {
    const struct {
        std::initializer_list<const char*> Columns;
        int Date, Account, Check;
        bool Two;
        int In, Out, Description1, Description2, Reference, Category;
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
         -1,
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
        {{"date", "DEBIT CARD", "amount"}, 0, -1, -1, true, -1, 1, -1, -1, -1, -1},
        {{"Field1", "Field2", "Field3"}, -1, -1, -1, false, -1, -1, -1, -1, -1, -1},
        {{}, -1, -1, -1, false, -1, -1, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        const QStringList columns = Names(c.Columns);
        SCOPED_TRACE(columns.join(u',').toStdString());
        const TCSVConfig g = GuessCSVConfig(columns);
        // A guess is never marked complete; complete is set only when the mapping is confirmed, as
        // in the ReadCSVStatement test.
        EXPECT_FALSE(g.complete);
        EXPECT_EQ(g.DateField, c.Date);
        EXPECT_EQ(g.AccountField, c.Account);
        EXPECT_EQ(g.CheckNumField, c.Check);
        EXPECT_EQ(g.TwoAmountFields, c.Two);
        EXPECT_EQ(g.AmountInField, c.In);
        EXPECT_EQ(g.AmountOutField, c.Out);
        EXPECT_EQ(g.Description1Field, c.Description1);
        EXPECT_EQ(g.Description2Field, c.Description2);
        EXPECT_EQ(g.ReferenceField, c.Reference);
        EXPECT_EQ(g.CategoryField, c.Category);
    }
}

// "[Tab]" stands for a tab, other text gives its first character, and empty text gives the user's
// list separator. The choices list gets the user's separator appended when it is not among the
// fixed ones.
TEST_F(CSV, OffersSeparators) {
    EXPECT_EQ(GetFieldSeparator(u"[Tab]"), u'\t');
    EXPECT_EQ(GetFieldSeparator(u";x"), u';');
    EXPECT_EQ(GetFieldSeparator(u""), u',');
    EXPECT_EQ(FieldSeparatorChoices(), Names({",", ";", "[Tab]", ":", "@"}));

    // With no list separator set and ',' as decimal separator, the list separator falls back to
    // ';', so commas stay free for decimals.
    SetUserListSeparator(QChar());
    SetUserDecimalSeparator(u',');
    EXPECT_EQ(UserListSeparator(), u';');
    EXPECT_EQ(GetFieldSeparator(u""), u';');
    SetUserListSeparator(u'|');
    EXPECT_EQ(FieldSeparatorChoices(), Names({",", ";", "[Tab]", ":", "@", "|"}));

    // A null separator opens with the user's.
    TCSVDataSet dataSet;
    // A null separator opens the data set with the user's list separator, here '|'.
    ASSERT_TRUE(dataSet.Open(QByteArrayView("A|B\n"), QChar()));
    EXPECT_EQ(dataSet.Separator(), u'|');
    EXPECT_EQ(dataSet.ColumnNames(), Names({"A", "B"}));
}

// --- Amounts, dates and fields

TEST_F(CSV, ConvertsAmountCells) {
    const struct {
        const char16_t* Text;
        double Point; // user's decimal separator "."
        double Comma; // user's decimal separator ","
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
        SCOPED_TRACE(QString::fromUtf16(c.Text).toStdString());
        SetUserDecimalSeparator(u'.');
        EXPECT_DOUBLE_EQ(CSVAmount(c.Text), c.Point);
        SetUserDecimalSeparator(u',');
        EXPECT_DOUBLE_EQ(CSVAmount(c.Text), c.Comma);
    }
}

// The amount in minus the amount out decides the direction. With two columns, "5,7.5" nets 2.5 in,
// and "10,10" nets zero, giving type 1 with both sides 0. With one column, the out column is
// ignored and the sign decides: a negative amount is money out.
TEST_F(CSV, TurnsInMinusOutIntoMoneyInOrOut) {
    TCSVConfig two;
    two.TwoAmountFields = true;
    two.AmountOutField = 0;
    two.AmountInField = 1;
    TCSVConfig one;
    one.AmountInField = 1;
    // Ignored here because TwoAmountFields is false; the 99 in each row never counts.
    one.AmountOutField = 0; // read only with two amount columns
    const struct {
        const TCSVConfig* Config;
        const char* Row; // out,in
        double In, Out;
        int Type;
    } cases[] = {
        {&two, "25.00,", 0, 25, 1},
        {&two, ",100", 100, 0, 2},
        {&two, "-25.00,", 25, 0, 2},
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
        SCOPED_TRACE(c.Row);
        const TRead r = Read(QByteArray("Out,In\n") + c.Row, *c.Config);
        ASSERT_EQ(r.Lines.size(), 1u);
        const TParsedTransaction& T = *r.Lines[0];
        EXPECT_DOUBLE_EQ(T.AmountIn(), c.In);
        EXPECT_DOUBLE_EQ(T.AmountOut(), c.Out);
        // A zero amount out must be +0, not -0, even when it came from negating a zero.
        EXPECT_FALSE(std::signbit(T.AmountOut())) << "no negative zero";
        EXPECT_EQ(T.TransactionType(), c.Type);
        // Every line counts as having an amount, even when the amount cell is missing.
        EXPECT_TRUE(T.HasAmount());
    }
}

// Order index 1 reads day first and 0 month first. A first number over 12 can only be a day, so
// "13/05/2024" reads the same both ways. ISO dates read whatever the order, and a time part is
// dropped in favour of the usual 13:00. Text that is no date, or an empty cell, gives kToday.
TEST_F(CSV, ReadsDatesInTheChosenOrder) {
    TCSVConfig config;
    config.DateField = 0;
    const struct {
        const char* Date;
        int Order;
        TDateTime Expected;
    } cases[] = {
        {"04/05/2024", 1, Day(2024, 5, 4)},
        {"04/05/2024", 0, Day(2024, 4, 5)},
        {"13/05/2024", 0, Day(2024, 5, 13)},
        {"13/05/2024", 1, Day(2024, 5, 13)},
        {" 2024-03-15 ", 0, Day(2024, 3, 15)},
        {"2020-01-01T13:00:00", 0, Day(2020, 1, 1)},
        {"soon", 0, kToday},
        {"", 1, kToday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Date) + " order " + std::to_string(c.Order));
        config.DateOrderIndex = c.Order;
        // The date is quoted, so its surrounding blanks stay in the cell and the date reader has
        // to trim them.
        const TRead r = Read(QByteArray("Date,X\n\"") + c.Date + "\",1", config);
        ASSERT_EQ(r.Lines.size(), 1u);
        EXPECT_DOUBLE_EQ(r.Lines[0]->Date(), c.Expected);
    }
    // "Do not use" for the date: every line keeps the zero date.
    config.DateField = -1;
    const TRead r = Read("Date,X\n01/02/2024,1\n", config);
    ASSERT_EQ(r.Lines.size(), 1u);
    EXPECT_EQ(r.Lines[0]->Date(), 0);
    EXPECT_EQ(r.Result.Account->MinDate(), 0);
}

TEST_F(CSV, FillsTextFieldsFromTheirColumns) {
    TCSVConfig config;
    config.Description1Field = 0;
    config.Description2Field = 1;
    config.CheckNumField = 2;
    config.ReferenceField = 3;
    config.CategoryField = 4;
    config.AccountField = 5;
    // Cells are trimmed, including the text inside quotes, and the middle dot in the payee is
    // expected as "-". The second row has only one cell.
    const TRead r = Read("P,M,C,R,Cat,Acc\n"
                         " Coffee \u00B7 Shop ,\" note, two \", 101 ,ref-9 , Food ,ACC1\n"
                         "Short row\n",
                         config);
    ASSERT_EQ(r.Lines.size(), 2u);
    const TParsedTransaction& T = *r.Lines[0];
    EXPECT_EQ(T.Payee(), u"Coffee - Shop");
    EXPECT_EQ(T.Memo(), u"note, two");
    EXPECT_EQ(T.CheckNum(), u"101");
    EXPECT_EQ(T.Reference(), u"ref-9");
    EXPECT_EQ(T.RawJustCategory(), u"Food");
    EXPECT_TRUE(T.HasCategory());
    EXPECT_EQ(T.Row(), 0);
    EXPECT_EQ(T.Account(), r.Result.Account.get());

    const TParsedTransaction& S = *r.Lines[1];
    EXPECT_EQ(S.Payee(), u"Short row");
    EXPECT_TRUE(S.Memo().isEmpty() && S.Reference().isEmpty() && S.CheckNum().isEmpty());
    // A used column whose cell is missing still counts as a category, just an empty one; the text
    // fields simply stay empty.
    EXPECT_TRUE(S.HasCategory()); // the column is used, the cell is missing

    // Unused columns: empty texts, and no category at all.
    const TRead bare = Read("P,M\nx,y\n", TCSVConfig{});
    ASSERT_EQ(bare.Lines.size(), 1u);
    EXPECT_TRUE(bare.Lines[0]->Payee().isEmpty());
    EXPECT_FALSE(bare.Lines[0]->HasCategory());
    // Columns past the last one count as not used.
    TCSVConfig outside;
    outside.CategoryField = 7;
    outside.DateField = 9;
    const TRead past = Read("P,M\nx,y,z,z,z,z,z,z,z,z\n", outside);
    ASSERT_EQ(past.Lines.size(), 1u);
    EXPECT_FALSE(past.Lines[0]->HasCategory());
    EXPECT_EQ(past.Lines[0]->Date(), 0);
}

// --- Reading and progress

TEST_F(CSV, ReportsProgressAndStopsWhenAsked) {
    TCSVConfig config;
    config.AmountInField = 1;
    const TRead all = Read("D,A\na,1\nb,2\nc,3\n", config);
    EXPECT_EQ(all.Result.Status, TCSVReadStatus::Read);
    EXPECT_EQ(all.Result.Count, 3);
    EXPECT_EQ(all.Lines.size(), 3u);
    EXPECT_EQ(all.Result.Account->Transactions().size(), 3u);
    EXPECT_EQ(all.Result.Account->FileName, u"/x/statement.csv");
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}};
    EXPECT_EQ(all.Progress, expected);

    // goOn refuses progress 1, so only row 0 is read; the end call is still made, and the status
    // is Stopped.
    const TRead stopped = Read("D,A\na,1\nb,2\nc,3\n", config, u',', [](int n) { return n < 1; });
    EXPECT_EQ(stopped.Result.Status, TCSVReadStatus::Stopped);
    EXPECT_EQ(stopped.Result.Count, 1);
    ASSERT_EQ(stopped.Lines.size(), 1u);
    EXPECT_EQ(stopped.Lines[0]->AmountIn(), 1);
    EXPECT_EQ(stopped.Progress.back(), std::make_pair(2, 0));

    // A header with no rows still gets the start and end calls, and nothing in between.
    const TRead empty = Read("D,A\n", config);
    EXPECT_EQ(empty.Result.Count, 0);
    EXPECT_EQ(empty.Progress, (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}}));
}

// ReadCSVStatement reads only a file whose extension is CSV in any case and that exists. It asks
// for the mapping only then, and goes on only when the mapping comes back complete; otherwise it
// returns NotRead without loading anything.
TEST_F(CSV, ReadStatementAsksForTheMappingOfAnExistingCSVFile) {
    TTempDir dir;
    const QString file = dir.Path(QStringLiteral("bank.csv"));
    WriteBytes(file, "Date;Description;Debit;Credit\r\n"
                     "04/05/2024;Rent;500,00;\r\n"
                     "05/05/2024;Salary;;1.234,50\r\n");
    int asked = 0;
    TCSVConfig mapping;
    const TGetCSVConfig dialog = [&](const QString& name) {
        ++asked;
        EXPECT_EQ(name, file);
        return mapping;
    };
    std::vector<std::shared_ptr<TParsedTransaction>> lines;
    int loads = 0;
    const auto load = [&](int, int) {
        ++loads;
        return true;
    };
    const auto view = [&](const std::shared_ptr<TParsedTransaction>& T) { lines.push_back(T); };

    // Not a CSV extension, no such file, a cancelled mapping: nothing happens.
    EXPECT_EQ(ReadCSVStatement(file, QStringLiteral("QIF"), 0, dialog, load, view).Status,
              TCSVReadStatus::NotRead);
    EXPECT_EQ(ReadCSVStatement(dir.Path(QStringLiteral("gone.csv")), QStringLiteral("CSV"), 0,
                               dialog, load, view)
                  .Status,
              TCSVReadStatus::NotRead);
    EXPECT_EQ(asked, 0);
    // The default mapping is not complete, so it counts as cancelled: asked once, nothing loaded.
    EXPECT_EQ(ReadCSVStatement(file, QStringLiteral("CSV"), 0, dialog, load, view).Status,
              TCSVReadStatus::NotRead);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(loads, 0);

    // The mapping a user would confirm; the file is opened with its separator.
    SetUserDecimalSeparator(u',');
    const TCSVOpenResult opened = OpenCSVDataSet(file, u';');
    ASSERT_TRUE(opened.DataSet);
    mapping = GuessCSVConfig(opened.DataSet->ColumnNames());
    mapping.complete = true;
    mapping.Separator = u';';
    // With 1 passed as the third argument, the row's 04/05/2024 reads as 4 May.
    const TCSVReadResult read =
        ReadCSVStatement(file, QStringLiteral("csv"), 1, dialog, load, view, kToday);
    EXPECT_EQ(read.Status, TCSVReadStatus::Read);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->Payee(), u"Rent");
    EXPECT_DOUBLE_EQ(lines[0]->AmountOut(), 500);
    EXPECT_DOUBLE_EQ(lines[0]->Date(), Day(2024, 5, 4)); // day first, from the import dialog
    EXPECT_DOUBLE_EQ(lines[1]->AmountIn(), 1234.5);
    // The account keeps the absolute path of the file read.
    EXPECT_EQ(read.Account->FileName, QFileInfo(file).absoluteFilePath());

    // An opened data set handed over with the mapping is read as it is.
    lines.clear();
    // The mapping now carries an already opened data set and a ',' separator; the two lines still
    // read, so the set opened with ';' is used without reopening.
    mapping.CSVDataset = opened.DataSet;
    mapping.Separator = u',';
    EXPECT_EQ(ReadCSVStatement(file, QStringLiteral("CSV"), 0, dialog, load, view).Count, 2);
}

// A missing file's error names the file, and a line over the limit names the line.
// ReadCSVStatement then fails with that same error and never calls the load callback.
TEST_F(CSV, FilesThatCannotBeOpenedGiveTheReason) {
    TTempDir dir;
    const TCSVOpenResult missing = OpenCSVDataSet(dir.Path(QStringLiteral("gone.csv")));
    EXPECT_FALSE(missing.DataSet);
    EXPECT_TRUE(missing.Error.contains(u"gone.csv")) << missing.Error.toStdString();

    const QString file = dir.Path(QStringLiteral("long.csv"));
    WriteBytes(file, "Date,Amount\n" + QByteArray(40000, '1') + "\n");
    const TCSVOpenResult tooLong = OpenCSVDataSet(file);
    EXPECT_FALSE(tooLong.DataSet);
    EXPECT_TRUE(tooLong.Error.contains(u"Line 2")) << tooLong.Error.toStdString();

    TCSVConfig mapping;
    mapping.complete = true;
    int loads = 0;
    const TCSVReadResult read = ReadCSVStatement(
        file, QStringLiteral("CSV"), 0, [&](const QString&) { return mapping; },
        [&](int, int) {
            ++loads;
            return true;
        },
        {});
    EXPECT_EQ(read.Status, TCSVReadStatus::Failed);
    EXPECT_EQ(read.Error, tooLong.Error);
    EXPECT_EQ(loads, 0);
}

// The fuzz target's seeds and the inputs it found faults with (tests/data/import/csv), read as
// it reads them: the first byte is the separator, the rest the file.
TEST_F(CSV, FuzzInputsReadCleanly) {
    const QDir here = QFileInfo(QString::fromUtf8(__FILE__)).dir();
    QStringList files;
    for (const QString& folder :
         {QStringLiteral("../data/import/csv"), QStringLiteral("../../fuzz/corpus/csv")}) {
        const QDir dir(here.filePath(folder));
        for (const QString& name : dir.entryList(QDir::Files))
            files.append(dir.filePath(name));
    }
    if (files.isEmpty())
        GTEST_SKIP() << "no fuzz inputs next to " << here.path().toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray bytes = test::ReadBytes(file);
        if (bytes.isEmpty())
            continue;
        TCSVDataSet dataSet;
        // The first byte is the separator and the rest is the file. An open may fail, but then it
        // must give a reason.
        if (!dataSet.Open(QByteArrayView(bytes).sliced(1), QChar(uchar(bytes[0])))) {
            EXPECT_FALSE(dataSet.Error().isEmpty());
            continue;
        }
        TCSVConfig config = GuessCSVConfig(dataSet.ColumnNames());
        // With the guessed mapping, every row must become a line.
        const TCSVReadResult guessed = ReadCSVRows(dataSet, config, file, {}, {}, kToday);
        EXPECT_EQ(guessed.Count, dataSet.RowCount());
        const int columns = dataSet.ColumnCount();
        // The modulo keeps each forced index inside the columns, or -1 when there are none, so any
        // file can have dates, both amount columns and a category forced onto it.
        const auto column = [&](int k) { return columns > 0 ? k % columns : -1; };
        config.DateField = column(0);
        config.AmountInField = column(1);
        config.TwoAmountFields = true;
        config.AmountOutField = column(2);
        config.CategoryField = column(3);
        const TCSVReadResult all = ReadCSVRows(dataSet, config, file, {}, {}, kToday);
        EXPECT_EQ(all.Count, dataSet.RowCount());
        for (const auto& T : all.Account->Transactions())
            EXPECT_TRUE(T->AmountIn() >= 0 && T->AmountOut() >= 0);
    }
}

// --- Real statements

QChar SampleSeparator(const QString& name) {
    // .tsv files use tabs, the four named samples use semicolons, and all others use commas.
    if (name.endsWith(u".tsv"))
        return u'\t';
    for (const char16_t* semicolon : {u"hledger__sample.ssv", u"budgetr__idea.csv",
                                      u"budgetr__mbank.csv", u"reds__semicolon_delimited.csv"}) {
        if (name == QStringView(semicolon))
            return u';';
    }
    return u',';
}

TEST_F(CSV, RealStatementsReadWithTheGuessedMapping) {
    // The samples are found through QUILLORY_SAMPLES; without them the test is skipped rather than
    // failed.
    const QByteArray root = qgetenv("QUILLORY_SAMPLES");
    const QDir dir(QString::fromLocal8Bit(root) + QStringLiteral("/csv"));
    if (root.isEmpty() || !dir.exists())
        GTEST_SKIP() << "QUILLORY_SAMPLES/csv is not there";
    const QStringList files =
        dir.entryList({QStringLiteral("*.csv"), QStringLiteral("*.ssv"), QStringLiteral("*.tsv")},
                      QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 40);
    // Lines of each sample by file name, kept for the hand checks after the loop.
    std::map<QString, std::vector<std::shared_ptr<TParsedTransaction>>> read;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const TCSVOpenResult opened = OpenCSVDataSet(dir.filePath(name), SampleSeparator(name));
        ASSERT_TRUE(opened.DataSet) << opened.Error.toStdString();
        TCSVConfig config = GuessCSVConfig(opened.DataSet->ColumnNames());
        std::vector<std::shared_ptr<TParsedTransaction>>& lines = read[name];
        const TCSVReadResult r = ReadCSVRows(
            *opened.DataSet, config, name, {},
            [&](const std::shared_ptr<TParsedTransaction>& T) { lines.push_back(T); }, kToday);
        EXPECT_EQ(r.Status, TCSVReadStatus::Read);
        EXPECT_EQ(r.Count, opened.DataSet->RowCount());
        for (const auto& T : lines) {
            // Rules every sample must keep: type 1 or 2, no negative amount, at most one of the
            // two amounts set, and a date exactly when a date column was guessed.
            EXPECT_TRUE(T->TransactionType() == 1 || T->TransactionType() == 2);
            EXPECT_TRUE(T->AmountIn() >= 0 && T->AmountOut() >= 0);
            EXPECT_TRUE(T->AmountIn() == 0 || T->AmountOut() == 0);
            if (config.DateField >= 0)
                EXPECT_GT(T->Date(), 0);
            else
                EXPECT_EQ(T->Date(), 0);
        }
    }

    // A few checked by hand.
    const auto& bank = read[QStringLiteral("bcimport__bank.csv")];
    ASSERT_EQ(bank.size(), 7u);
    EXPECT_DOUBLE_EQ(bank[0]->Date(), Day(2020, 1, 1));
    EXPECT_EQ(bank[0]->Payee(), u"by debit card-OTHPG 063441 GOOGLE CLOUD");
    EXPECT_DOUBLE_EQ(bank[0]->AmountOut(), 1);
    EXPECT_DOUBLE_EQ(bank[5]->AmountIn(), 300);
    EXPECT_DOUBLE_EQ(bank[6]->Date(), Day(2020, 1, 14));

    const auto& debitCredit = read[QStringLiteral("oca__debit_credit_amount.csv")];
    ASSERT_EQ(debitCredit.size(), 4u);
    EXPECT_DOUBLE_EQ(debitCredit[0]->AmountIn(), 20);
    EXPECT_DOUBLE_EQ(debitCredit[1]->AmountOut(), 13.5);
    EXPECT_DOUBLE_EQ(debitCredit[2]->AmountIn(), 33.5); // a negative debit is money in
    EXPECT_DOUBLE_EQ(debitCredit[3]->AmountOut(), 1500);
    EXPECT_DOUBLE_EQ(debitCredit[3]->Date(), Day(2018, 12, 15));

    const auto& dcu = read[QStringLiteral("reds__Main_Checking_Account_Transactions.csv")];
    ASSERT_EQ(dcu.size(), 10u);
    EXPECT_DOUBLE_EQ(dcu[0]->AmountOut(), 7971.39);
    EXPECT_DOUBLE_EQ(dcu[1]->AmountIn(), 6000.36);
    EXPECT_DOUBLE_EQ(dcu[0]->Date(), Day(2021, 12, 31));
    EXPECT_TRUE(dcu[0]->Payee().startsWith(u"TRANSFER TO MBR"));

    const auto& mint = read[QStringLiteral("autosync__mint.csv")];
    ASSERT_EQ(mint.size(), 2u);
    EXPECT_EQ(mint[0]->Payee(), u"Amazon");
    EXPECT_EQ(mint[0]->RawJustCategory(), u"Shopping");
    EXPECT_DOUBLE_EQ(mint[0]->Date(), Day(2016, 8, 2));

    // "Amount (total)" looks like a bracketed amount, so this header row is read as data.
    const auto& venmo = read[QStringLiteral("autosync__venmo.csv")];
    ASSERT_GE(venmo.size(), 3u);
    // Read as data, the header's first cell is not a date; no date column is guessed from FieldN
    // names, so the date is 0.
    EXPECT_EQ(venmo[0]->Date(), 0);

    // The same French statement in three encodings reads the same.
    for (const char16_t* name : {u"hledger__sample.fr.utf8.csv", u"hledger__sample.fr.cp1252.csv",
                                 u"hledger__sample.fr.iso88591.csv"}) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        // Opened without a separator, so the user's ',' is used; each encoding must decode to the
        // same accented text.
        const TCSVOpenResult opened = OpenCSVDataSet(dir.filePath(QString::fromUtf16(name)));
        ASSERT_TRUE(opened.DataSet);
        ASSERT_EQ(opened.DataSet->RowCount(), 3);
        // value(1) gives an empty string when the row has fewer than two cells, so a short row
        // fails the comparison instead of crashing.
        EXPECT_EQ(opened.DataSet->Cells(0).value(1), u"D\u00C9P\u00D4T");
        EXPECT_EQ(opened.DataSet->Cells(1).value(1), u"VIREMENT VERS \u00C9PARGNE");
    }
}

} // namespace
} // namespace quillory
