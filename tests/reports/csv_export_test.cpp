// The CSV export on a real budget file, read back with Python's csv module.

#include "budget/budget_fixture.h"
#include "db/search_filter.h"
#include "read_back.h"
#include "reports/csv_export.h"

#include <QDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillory::test {
namespace {

// The two locales differ in list separator and number form: US writes 1,234.50 with "," between
// fields, German writes 1.234,50 with ";".
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// prepareCsvValue quotes a field holding a quote, a comma, the separator or a line break, doubling
// inner quotes. prepareCsvText also prefixes a leading =, +, -, @, tab or CR with an apostrophe
// and then quotes the field, so a spreadsheet reads it as text. An "=" that is not first, as in
// "a=b", is left alone, and an empty field stays empty.
TEST(CsvValue, QuotingAndTheFormulaSafeForm) {
    struct Case {
        const char* value;
        QChar separator;
        const char* value_written;
        const char* text_written;
    };
    const Case cases[] = {
        {"plain", ',', "plain", "plain"},
        {"2 x \"A\", 1 x B", ',', "\"2 x \"\"A\"\", 1 x B\"", "\"2 x \"\"A\"\", 1 x B\""},
        {"1,234.50", ';', "\"1,234.50\"", "\"1,234.50\""}, // the comma is quoted whatever
        {"a;b", ';', "\"a;b\"", "\"a;b\""},                // and so is the separator
        {"a;b", ',', "a;b", "a;b"},
        {"two\r\nlines", ',', "\"two\r\nlines\"", "\"two\r\nlines\""},
        {"=HYPERLINK(\"x\")", ',', "\"=HYPERLINK(\"\"x\"\")\"", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", ',', "+1", "\"'+1\""},
        {"-2", ',', "-2", "\"'-2\""},
        {"@SUM(A1)", ',', "@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", ',', "\tx", "\"'\tx\""},
        {"\rx", ',', "\"\rx\"", "\"'\rx\""},
        {"a=b", ',', "a=b", "a=b"},
        {"", ',', "", ""},
    };
    // Both functions run on every row, and the raw value is streamed so a failure names its input.
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(prepareCsvValue(value, c.separator), QString::fromUtf8(c.value_written))
            << c.value;
        EXPECT_EQ(prepareCsvText(value, c.separator), QString::fromUtf8(c.text_written)) << c.value;
    }
    // The separator comes from the locale, so the same export writes "," for US and ";" for
    // German.
    EXPECT_EQ(listSeparator(kUs), ',');
    EXPECT_EQ(listSeparator(kGerman), ';');
}

// The proposed name is the budget name, "transactions" or "categories" chosen by the flag, then
// the year and the month name in the given locale.
TEST(CsvValue, ProposedFileName) {
    EXPECT_EQ(proposedCsvFileName("My Finances", false, QDate(2024, 6, 1), kUs),
              "My Finances transactions 2024 June");
    EXPECT_EQ(proposedCsvFileName("My Finances", true, QDate(2024, 6, 1), kUs),
              "My Finances categories 2024 June");
}

// Adds to the fixture's rent and salary categories a category named "=Food", to test the
// apostrophe prefix in the category column, and an "Unused" category with no transactions. The
// rows carry quotes, a separator with a CRLF, non-Latin text, formula-like notes, the unknown
// category id 999, and a July row that the June refresh leaves out. The transactions table, the
// selected month and the summaries are all set to June before any test runs.
class CsvExportTest : public BudgetFile {
protected:
    void SetUp() override {
        BudgetFile::SetUp();
        m_food = addCategory(QStringLiteral("=Food"), ctExpense);
        addCategory(QStringLiteral("Unused"), ctExpense);
        note(day(2024, 6, 3), 0, 1234.5, m_rent, QStringLiteral("2 x \"A\", 1 x B"));
        note(day(2024, 6, 5), 2500, 0, m_salary, QStringLiteral("June; paid\r\nsecond line"));
        note(day(2024, 6, 9), 0, 12.3, m_food, QStringLiteral("Пельмени 日本 ünïcode"));
        note(day(2024, 6, 12), 0, 7, m_food, QStringLiteral("=1+2"));
        note(day(2024, 6, 20), 0, 40, 999, QStringLiteral("no category"));
        note(day(2024, 7, 1), 0, 99, m_rent, QStringLiteral("next month"));
        m_dm.transactions().refresh(day(2024, 6, 1), day(2024, 6, 30));
        m_dm.totals().selectMonth(day(2024, 6, 15));
        m_dm.summaries().refresh(-1);
    }
    // The type follows the amounts: any positive inflow makes the row income, otherwise it is an
    // expense.
    void note(DayNumber date, double in, double out, int catid, const QString& notes) {
        Transaction t;
        t.date = date;
        t.amountIn = in;
        t.amountOut = out;
        t.category = catid;
        t.transactionType = in > 0 ? ttIncome : ttExpense;
        t.notes = notes;
        // An ASSERT inside a helper returns only from note; SetUp carries on and gtest records the
        // failure.
        ASSERT_TRUE(m_dm.transactions().add(t).ok);
    }
    int m_food = 0;
};

TEST_F(CsvExportTest, TransactionsAsTheGridShowsThemReadBackByPython) {
    RecordTable& table = m_dm.transactions().table();
    // The same table is exported once per locale to the same file name, and each export overwrites
    // the last.
    for (const QLocale& locale : {kUs, kGerman}) {
        SCOPED_TRACE(locale.name().toStdString());
        const QString file = m_dir.path(QStringLiteral("t.csv"));
        ASSERT_TRUE(exportTransactionsCsv(table, file, locale).ok);
        const QByteArray bytes = readBytes(file);
        // The file must start without the UTF-8 byte-order mark and end with CRLF.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Six rows are the heading and the five June transactions; the July one stays out. An
        // empty amount is written as a single space, and dates use the locale's short form.
        const auto rows = readCsvWithPython(file, listSeparator(locale));
        ASSERT_EQ(rows.size(), 6u);
        const bool us = locale == kUs;
        EXPECT_EQ(rows[0], QStringList({"Date", "Category", "Notes", "In", "Out"}));
        EXPECT_EQ(rows[1], QStringList({us ? "6/3/24" : "03.06.24", "Rent", "2 x \"A\", 1 x B", " ",
                                        us ? "1,234.50" : "1.234,50"}));
        EXPECT_EQ(rows[2],
                  QStringList({us ? "6/5/24" : "05.06.24", "Salary", "June; paid\r\nsecond line",
                               us ? "2,500.00" : "2.500,00", " "}));
        // Row 3 is the 12.30 Food row: the category cell keeps the apostrophe that prepareCsvText
        // added to "=Food".
        EXPECT_EQ(rows[3][1], "'=Food");
        EXPECT_EQ(rows[3][2], QStringLiteral("Пельмени 日本 ünïcode"));
        EXPECT_EQ(rows[3][4], us ? "12.30" : "12,30");
        EXPECT_EQ(rows[4][2], "'=1+2");
        EXPECT_EQ(rows[5][1], ""); // the transaction of no valid category
    }

    // A search and a sort: only the shown rows, in the shown order.
    table.setFilter(transactionsFilter(table, QStringLiteral("food")));
    // The export follows the table's current filter and order: the search for "food" leaves two
    // rows, and after the sort 7.00 comes before 12.30.
    table.sortBy(QStringLiteral("outflow"), false);
    const QString file = m_dir.path(QStringLiteral("filtered.csv"));
    ASSERT_TRUE(exportTransactionsCsv(table, file, kUs).ok);
    const auto rows = readCsvWithPython(file, ',');
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][4], "7.00");
    EXPECT_EQ(rows[2][4], "12.30");
}

// One June row per category and one for transactions with no valid category. Type is written as
// its code (1 expense, 2 income) and blank amounts as a space. With nothing before June in the
// budget, the YTD figures equal the month's; Rent shows 1,234.50 in each.
TEST_F(CsvExportTest, CategorySummaryOfTheMonth) {
    const QString file = m_dir.path(QStringLiteral("c.csv"));
    ASSERT_TRUE(
        exportCategorySummaryCsv(m_dm.summaries().categoriesTable(), QDate(2024, 6, 1), file, kUs)
            .ok);
    const auto rows = readCsvWithPython(file, ',');
    ASSERT_EQ(rows.size(), 6u); // heading, four categories, the missing-category row
    EXPECT_EQ(rows[0], QStringList({"Year/Month", "Category", "Group", "Type", "Count", "In", "Out",
                                    "YTD_In", "YTD_Out", "YTD_Net"}));
    std::map<QString, QStringList> byName;
    // Rows are keyed by category name, so the test does not depend on their order; the
    // missing-category row is found under the empty name.
    for (size_t i = 1; i < rows.size(); ++i)
        byName[rows[i][1]] = rows[i];
    EXPECT_EQ(byName["Rent"], QStringList({"2024/06", "Rent", "", "1", "1", " ", "1,234.50", " ",
                                           "1,234.50", "1,234.50"}));
    EXPECT_EQ(byName["Salary"], QStringList({"2024/06", "Salary", "", "2", "1", "2,500.00", " ",
                                             "2,500.00", " ", "2,500.00"}));
    EXPECT_EQ(byName["'=Food"][4], "2");
    EXPECT_EQ(byName["Unused"],
              QStringList({"2024/06", "Unused", "", "1", "0", " ", " ", " ", " ", " "}));
    EXPECT_EQ(byName[""][3], ""); // the missing-category row has no type
    EXPECT_EQ(byName[""][6], "40.00");
}

// Three ways a write fails, each checked for the same result: not ok, and no file left but what
// was there before.
TEST_F(CsvExportTest, AFailedExportLeavesNoFileBehind) {
    const RecordTable& table = m_dm.transactions().table();
    // A folder that does not exist.
    Result result = exportTransactionsCsv(table, m_dir.path("missing/t.csv"), kUs);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains("missing/t.csv"));

    // A folder the user may not write: the old file stays as it was.
    const QString locked = m_dir.path("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    writeBytes(locked + "/t.csv", "old");
    QFile::setPermissions(locked,
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // The lambda maps the result to an exit code: 0 success, 1 failure with a message, 2 failure
    // with an empty message. Only 1 passes.
    EXPECT_EQ(runAsUnprivileged({m_dir.path()},
                                [&] {
                                    const Result r =
                                        exportTransactionsCsv(table, locked + "/t.csv", kUs);
                                    return r.ok ? 0 : r.message.isEmpty() ? 2 : 1;
                                }),
              1);
    EXPECT_EQ(readBytes(locked + "/t.csv"), "old");
    // Listing hidden files too catches a temporary file the failed export might have left behind.
    EXPECT_EQ(filesIn(locked), QStringList{"t.csv"});

    // A full disk, as a file-size limit of 64 bytes makes it: the export fails whole.
    const QString full = m_dir.path("full");
    ASSERT_TRUE(QDir().mkpath(full));
    writeBytes(full + "/t.csv", "old");
    // The size limit is set in a forked child so it never applies to the test process itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN); // write() then fails with EFBIG instead of killing
        // A soft and hard limit of 64 bytes is smaller than the export, so the write fails partway
        // through.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const Result r = exportTransactionsCsv(table, full + "/t.csv", kUs);
        ::_exit(r.ok ? 0 : r.message.isEmpty() ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A crash or signal in the child fails here instead of being read as an exit code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readBytes(full + "/t.csv"), "old");
    EXPECT_EQ(filesIn(full), QStringList{"t.csv"});
}

} // namespace
} // namespace quillory::test
