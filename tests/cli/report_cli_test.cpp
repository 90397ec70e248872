// quillory-cli export and report on a real budget file.

#include "cli/cli_runner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace quillory::test;

namespace {

class CliReports : public ::testing::Test {
protected:
    void SetUp() override {
        const QString file = m_dir.path("budget.qlyf");
        ASSERT_EQ(cli({"create", "--no-register", file}).code, 0);
        ASSERT_EQ(cli({"files", "--add", file, "--alias", "Home"}).code, 0);
        ASSERT_EQ(cli({"files", "--default", "Home"}).code, 0);
        ASSERT_EQ(cli({"categories", "--add", "Food", "--type", "expense"}).code, 0);
        // The notes begin with "=", which the CSV export test expects to come out with an
        // apostrophe in front.
        ASSERT_EQ(cli({"add", "--date", "2024-06-03", "--type", "expense", "--category", "Food",
                       "--amount", "12.50", "--notes", "=cmd|' /C calc'!A0"})
                      .code,
                  0);
    }
    // An output file that cannot be opened reads as empty bytes, so a missing file fails the
    // content checks instead of stopping the test.
    static QByteArray read(const QString& fileName) {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    TempDir m_dir;
};

TEST_F(CliReports, ExportWritesTheMonthAsCsv) {
    const QString out = m_dir.path("t.csv");
    EXPECT_EQ(cli({"export", "--what", "transactions", "--month", "2024-06", "-o", out}).code, 0);
    const QByteArray bytes = read(out);
    // The export starts with a header row and ends lines with CR LF.
    EXPECT_TRUE(bytes.startsWith("Date,Category,Notes,In,Out\r\n")) << bytes.toStdString();
    // The notes cell gains a leading apostrophe and is quoted, and the empty In cell is written as
    // a single space rather than nothing.
    EXPECT_TRUE(bytes.contains(",Food,\"'=cmd|' /C calc'!A0\", ,12.50\r\n")) << bytes.toStdString();

    EXPECT_EQ(cli({"export", "--what", "categories", "--month", "2024-06", "-o", out}).code, 0);
    // The categories export has a row for Food in 2024/06, with an empty group and blank amounts
    // written as single spaces.
    EXPECT_TRUE(read(out).contains("\r\n2024/06,Food,,1,1, ,12.50, ,12.50,12.50\r\n"))
        << read(out).toStdString();
}

// Each case gives the arguments after "export", the expected exit code and a fragment the error
// text must hold. Missing or invalid options give 2, while an output path in a folder that does
// not exist gives 1 and names that path.
TEST_F(CliReports, ExportRefusesBadInput) {
    struct Case {
        QStringList args;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"--month", "2024-06", "-o", m_dir.path("x.csv")}, 2, "--what"},
        {{"--what", "budgets", "--month", "2024-06", "-o", m_dir.path("x.csv")}, 2, "--what"},
        {{"--what", "transactions", "--month", "June", "-o", m_dir.path("x.csv")}, 2, "--month"},
        {{"--what", "transactions", "--month", "2024-06"}, 2, "-o FILE"},
        {{"--what", "transactions", "--month", "2024-06", "-o", m_dir.path("no/x.csv")},
         1,
         "no/x.csv"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(QStringList{"export"} + c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // None of the refused exports left an output file behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"budget.qlyf"});
}

} // namespace

namespace {

// HTML and RTF output are checked in this process, and PDF is checked through a separate run of
// the program.
TEST_F(CliReports, ReportWritesEachFormat) {
    const QString html = m_dir.path("r.html");
    EXPECT_EQ(cli({"report", "--template", "by-group", "--month", "2024-06", "--format", "html",
                   "-o", html})
                  .code,
              0);
    // The by-group template writes a heading for the expense type and a page footer.
    EXPECT_TRUE(read(html).contains("Type: Expense")) << read(html).toStdString();
    EXPECT_TRUE(read(html).contains("Page 1 of 1"));

    const QString rtf = m_dir.path("r.rtf");
    EXPECT_EQ(cli({"report", "--template", "transactions", "--month", "2024-06", "--format", "rtf",
                   "--search", "Food", "-o", rtf})
                  .code,
              0);
    EXPECT_TRUE(read(rtf).startsWith("{\\rtf1"));
    // The RTF title carries the month, the year and the search term in quotes.
    EXPECT_TRUE(read(rtf).contains("June, 2024, search for \"Food\"")) << read(rtf).toStdString();

    // PDF through the program itself: fonts need its GUI application object.
    QProcess process;
    process.start(QStringLiteral(QUILLORY_CLI_PATH),
                  {"report", "--template", "summary", "--month", "2024-06", "--format", "pdf", "-o",
                   m_dir.path("r.pdf")});
    // The child run is given up to 60 seconds.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(read(m_dir.path("r.pdf")).startsWith("%PDF"));
}

// An unknown template gives 1 and quotes its name, while a bad format, month 13 or --search with
// the summary template give 2. The transactions template accepts --search, as the test above
// shows.
TEST_F(CliReports, ReportRefusesBadInput) {
    struct Case {
        QStringList args;
        int code;
        const char* message;
    };
    const QString out = m_dir.path("x.pdf");
    const Case cases[] = {
        {{"--template", "budget", "--month", "2024-06", "--format", "pdf", "-o", out},
         1,
         "Unknown report template \"budget\""},
        {{"--template", "summary", "--month", "2024-06", "--format", "doc", "-o", out},
         2,
         "--format"},
        {{"--template", "summary", "--month", "2024-13", "--format", "html", "-o", out},
         2,
         "--month"},
        {{"--template", "summary", "--month", "2024-06", "--format", "html", "--search", "x", "-o",
          out},
         2,
         "--search"},
        {{"--template", "summary", "--month", "2024-06", "--format", "html", "-o",
          m_dir.path("no/x.html")},
         1,
         "no/x.html"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(QStringList{"report"} + c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // No refused report created x.pdf or x.html.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"budget.qlyf"});
}

} // namespace
