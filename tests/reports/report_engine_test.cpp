// The report engine on a real budget file with figures worked out by hand: every template laid
// out once and written as PDF, HTML and RTF, each read back with an independent tool.

#include "budget/budget_fixture.h"
#include "read_back.h"
#include "reports/report_catalog.h"
#include "reports/report_output.h"
#include "reports/report_text.h"

#include <QDir>
#include <QRegularExpression>

namespace quillory::test {
namespace {

// The text of an output as a standard tool reads it: pdftotext (poppler), unrtf, and Python's
// html.parser with the items of one line joined in their left-to-right order.
QString readBack(const QString& file, ReportFormat format) {
    // Each branch returns text with one printed line per line and pages split by form feeds, so
    // hasLine and the page split work the same on every format.
    switch (format) {
    case ReportFormat::Pdf:
        // -layout keeps a row's columns on one line, and "-" sends the text to standard output.
        return runTool("pdftotext", {"-layout", file, "-"});
    case ReportFormat::Rtf: {
        // unrtf's HTML keeps a paragraph on one line; its text output breaks at every tab.
        QString html = runTool("unrtf", {"--html", "--nopict", file});
        // Newlines are removed before <br> is turned into one, so a paragraph's pieces rejoin and
        // only real breaks remain.
        html.remove('\n').replace("<br>", "\n").replace("&nbsp;", " ");
        html.remove(QRegularExpression("<[^>]*>"));
        // &amp; is decoded last so that "&amp;lt;" ends as "&lt;" rather than "<".
        return html.replace("&quot;", "\"")
            .replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&amp;", "&");
    }
    // HTML falls through to the Python parser below.
    case ReportFormat::Html:
        break;
    }
    // Each element of class "page" starts a page, and each element of class "i" is placed by the
    // top and left millimetres in its style. Items whose top matches to 0.1 mm form one line,
    // ordered by left and joined by three spaces; lines run top to bottom and pages are joined by
    // form feeds. An "i" item without both positions makes the script fail, and runTool reports
    // it.
    const QString script = QStringLiteral(R"(
import html.parser, re, sys
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(); self.pages = []; self.item = None
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if a.get('class') == 'page': self.pages.append({})
        elif a.get('class') == 'i':
            s = a.get('style', '')
            top = float(re.search(r'top:([\d.]+)mm', s).group(1))
            left = float(re.search(r'left:([\d.]+)mm', s).group(1))
            self.item = self.pages[-1].setdefault(round(top, 1), [])
            self.item.append([left, ''])
    def handle_data(self, data):
        if self.item is not None: self.item[-1][1] += data
    def handle_endtag(self, tag):
        self.item = None
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())
print('\f'.join('\n'.join('   '.join(t for _, t in sorted(l)) for _, l in sorted(pg.items())) for pg in p.pages))
)");
    return runTool("python3", {"-c", script, file});
}

// Whether a line of text holds every token, in this order.
bool hasLine(const QString& text, const QStringList& tokens) {
    // Each token is searched for from where the previous match ended, in the same line only.
    // Tokens match as substrings, so "1" is also found inside "1,250.00".
    for (const QString& line : text.split('\n')) {
        qsizetype at = 0;
        bool all = true;
        for (const QString& token : tokens) {
            at = line.indexOf(token, at);
            if (at < 0) {
                all = false;
                break;
            }
            at += token.size();
        }
        if (all)
            return true;
    }
    return false;
}

// Creates the artifacts folder if needed and returns the path of name inside it.
QString artifact(const QString& name) {
    const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder + "/" + name;
}

// Puts Rent in group Home, adds Groceries to Home, Fuel to Car and Unused with no group. Rent and
// Salary fall in both April and May. May adds 126.50 of groceries against a 10.00 refund, 60 of
// fuel and 15 under the unknown id 999. Fuel on 31 May 2023 and 1 June 2023 sits just outside and
// just inside the twelve months that end in May 2024.
class ReportEngineTest : public BudgetFile {
protected:
    void SetUp() override {
        BudgetFile::SetUp();
        setGroup(m_rent, "Home");
        m_groceries = addGroupCategory("Groceries", ctExpense, "Home", 0x00B4F0C8);
        m_fuel = addGroupCategory("Fuel", ctExpense, "Car", 0x00D2C8F0);
        addGroupCategory("Unused", ctExpense, "", clWindow);
        for (int month : {4, 5}) {
            addTransaction(day(2024, month, 1), 0, 1250, m_rent);
            addTransaction(day(2024, month, 1), 3420.55, 0, m_salary);
        }
        addTransaction(day(2024, 5, 3), 0, 81.2, m_groceries);
        addTransaction(day(2024, 5, 10), 0, 45.3, m_groceries);
        addTransaction(day(2024, 5, 12), 10, 0, m_groceries, ttRefund);
        addTransaction(day(2024, 5, 9), 0, 60, m_fuel);
        addTransaction(day(2024, 5, 12), 0, 15, 999);     // no valid category
        addTransaction(day(2023, 5, 31), 0, 500, m_fuel); // before the 12 months of May 2024
        addTransaction(day(2023, 6, 1), 0, 40, m_fuel);   // their first day
    }
    int addGroupCategory(const QString& name, int type, const QString& group, ColorCode color) {
        Category c;
        c.name = name;
        c.categoryType = type;
        c.groupName = group;
        c.backColor = color;
        EXPECT_TRUE(m_dm.categories().add(c, true).ok);
        return c.id;
    }
    // Reads the stored category, changes only its group and writes it back.
    void setGroup(int id, const QString& group) {
        Category c = *m_dm.categories().byId(0, id);
        c.groupName = group;
        ASSERT_TRUE(m_dm.categories().update(c).ok);
    }

    // The report of kind for May 2024, laid out.
    ReportDocument report(ReportKind kind, int transactions = 0,
                          const ProgressCallback& progress = {}) {
        // Selecting May fixes the period whose from and to dates go into the report.
        m_dm.totals().selectMonth(day(2024, 5, 1));
        const PeriodTotals& period = m_dm.totals().period();
        ReportData data;
        if (kind == ReportKind::Transactions) {
            m_dm.transactions().refresh(day(2024, 5, 1), day(2024, 5, 31));
            data = transactionsReportData(m_dm.transactions().table());
            // Extra rows are dated 1 to 28 May in turn, each 1.00 out, so the page and total
            // checks can count them.
            for (int i = 0; i < transactions; ++i)
                data.rows.push_back({day(2024, 5, 1 + i % 28), "Groceries",
                                     QStringLiteral("line %1").arg(i + 1), 0.0, 1.0});
        } else if (kind == ReportKind::Summary) {
            m_dm.summaries().refresh(-1);
            data = summaryReportData(m_dm.summaries().categoriesTable());
        } else {
            data = summaryReportData(m_dm.summaries().summary(reportSummaryKind(kind)));
        }
        ReportOptions options;
        options.title = reportDescription(kind);
        // A fixed print time keeps the footer text the same on every run.
        options.printedAt = QDateTime(QDate(2024, 6, 2), QTime(9, 15));
        options.progress = progress;
        auto document = buildReport(kind, data, {{}, period.fromDate, period.toDate, {}}, options);
        EXPECT_TRUE(document.has_value());
        // An absent document gives an empty one, so callers can still check pages after the
        // expectation above has failed.
        return document.value_or(ReportDocument{});
    }

    // The document written in every format and read back, keyed by format.
    std::vector<std::pair<ReportFormat, QString>> writeAll(const ReportDocument& document,
                                                           const QString& name) {
        // Every format is written to m_dir under the same base name and read back. PDF is first,
        // so [0] is always its text.
        std::vector<std::pair<ReportFormat, QString>> texts;
        for (const auto& [format, suffix] :
             {std::pair{ReportFormat::Pdf, "pdf"}, std::pair{ReportFormat::Html, "html"},
              std::pair{ReportFormat::Rtf, "rtf"}}) {
            const QString file = m_dir.path(name + "." + suffix);
            EXPECT_TRUE(writeReport(document, format, file).ok) << suffix;
            texts.emplace_back(format, readBack(file, format));
        }
        return texts;
    }

    int m_groceries = 0;
    int m_fuel = 0;
};

// The YTD figures cover April and May: income 6,841.10 + 10.00 = 6,851.10, out 2,500.00 + 126.50 +
// 60.00 + 15.00 = 2,701.50, net 4,149.60. The expense type leaves out the 15.00 with no category,
// giving 2,686.50.
TEST_F(ReportEngineTest, GroupReportShowsTheHandWorkedFiguresInEveryFormat) {
    const ReportDocument document = report(ReportKind::ByGroupYearToDate);
    ASSERT_EQ(document.pages.size(), 1u);
    for (const auto& [format, text] : writeAll(document, "by-group")) {
        SCOPED_TRACE(static_cast<int>(format));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(hasLine(text, {"Monthly Summary - Categories ( Year To Date)"}));
        EXPECT_TRUE(hasLine(text, {"May, 2024"}));
        EXPECT_TRUE(hasLine(text, {"Type: Income"}));
        EXPECT_TRUE(hasLine(text, {"Type: Expense"}));
        EXPECT_TRUE(hasLine(text, {"Group: Home"}));
        EXPECT_TRUE(
            hasLine(text, {"Category", "Count", "In", "Out", "YTD In", "YTD Out", "YTD Net"}));
        // Rent: 1,250.00 in May, 2,500.00 since January.
        EXPECT_TRUE(hasLine(text, {"Rent", "1", "1,250.00", "2,500.00", "-2,500.00"}));
        // Groceries: three in May, a refund of 10.00 against 126.50.
        EXPECT_TRUE(
            hasLine(text, {"Groceries", "3", "10.00", "126.50", "10.00", "126.50", "-116.50"}));
        // Home: 1,376.50 out, 10.00 in; all expenses 1,436.50; everything 1,451.50.
        EXPECT_TRUE(hasLine(text, {"Total by group:", "4", "10.00", "1,376.50"}));
        EXPECT_TRUE(
            hasLine(text, {"Total by type:", "5", "10.00", "1,436.50", "10.00", "2,686.50"}));
        EXPECT_TRUE(hasLine(text, {"Grand total:", "7", "3,430.55", "1,451.50", "6,851.10",
                                   "2,701.50", "4,149.60"}));
        // Unused: listed with every figure blank.
        const QRegularExpression unused(QStringLiteral("^\\s*Unused\\s*$"),
                                        QRegularExpression::MultilineOption);
        EXPECT_TRUE(unused.match(text).hasMatch());
        // The transaction without a category: under a heading with no type name.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Type:\\s*\\n"))));
        EXPECT_TRUE(hasLine(text, {"Page 1 of 1"}));
    }
}

TEST_F(ReportEngineTest, TwelveMonthsAndTheOtherTemplates) {
    // The last 12 months of May 2024 start on 1 June 2023: 40.00 of Fuel counts, 500.00 not.
    const QString months = writeAll(report(ReportKind::ByGroupLast12Months), "12m")[0].second;
    EXPECT_TRUE(hasLine(months, {"Monthly Summary - Categories ( Last 12 Months)"}))
        << months.toStdString();
    EXPECT_TRUE(hasLine(months, {"Fuel", "1", "60.00", "100.00", "-100.00"}))
        << months.toStdString();
    EXPECT_TRUE(hasLine(months, {"Grand Total:"}));

    const QString summary = writeAll(report(ReportKind::Summary), "summary")[0].second;
    EXPECT_TRUE(hasLine(summary, {"Monthly Summary"})) << summary.toStdString();
    EXPECT_TRUE(hasLine(summary, {"Groceries", "Home", "3", "10.00", "126.50"}));
    EXPECT_TRUE(hasLine(summary, {"Total:", "7", "3,430.55", "1,451.50"}));

    const QString color = writeAll(report(ReportKind::ByColor), "color")[0].second;
    EXPECT_TRUE(hasLine(color, {"Monthly Summary - Categories grouped by Color"}))
        << color.toStdString();
    EXPECT_TRUE(hasLine(color, {"Total by group:"}));

    const QString list = writeAll(report(ReportKind::Transactions), "list")[0].second;
    EXPECT_TRUE(hasLine(list, {"Transactions"})) << list.toStdString();
    // The date is US short form, and the total spans only May's real rows: 3,430.55 in and
    // 1,451.50 out.
    EXPECT_TRUE(hasLine(list, {"5/3/24", "Groceries", "81.20"}));
    EXPECT_TRUE(hasLine(list, {"Total:", "3,430.55", "1,451.50"}));

    // The first page of each template, as a person would see it printed.
    for (ReportKind kind :
         {ReportKind::Transactions, ReportKind::Summary, ReportKind::ByGroupYearToDate,
          ReportKind::ByGroupLast12Months, ReportKind::ByColor})
        EXPECT_TRUE(renderReportPage(report(kind), 0, 4)
                        .save(artifact("report-" + reportKindName(kind) + ".png")));
}

TEST_F(ReportEngineTest, TwoThousandTransactionsSpanTheirPagesWithHeaderAndFooterOnEach) {
    // A page holds 230.4 mm of rows (279.4 - 10 - 17 - 6 above, 10 + 6 below): 51 rows of
    // 4.5 mm. 2,007 rows (May's seven and 2,000 more) are 39 full pages and 18 rows with the
    // total on the 40th.
    const ReportDocument document = report(ReportKind::Transactions, 2000);
    // The out total on the last page is May's 1,451.50 plus the 2,000 extra rows of 1.00:
    // 3,451.50.
    ASSERT_EQ(document.pages.size(), 40u);
    const QString file = m_dir.path("long.pdf");
    ASSERT_TRUE(writeReport(document, ReportFormat::Pdf, file).ok);
    // pdftotext separates pages by form feeds; a piece after the last one is dropped or left over,
    // hence at least 40.
    const QStringList pages = readBack(file, ReportFormat::Pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 40);
    for (int p = 0; p < 40; ++p) {
        const QString& page = pages[p];
        EXPECT_TRUE(hasLine(page, {"Date", "Category", "Notes", "In", "Out"})) << p;
        EXPECT_TRUE(hasLine(page, {QStringLiteral("Page %1 of 40").arg(p + 1)})) << p;
    }
    EXPECT_TRUE(hasLine(pages[39], {"line 2000"}));
    EXPECT_TRUE(hasLine(pages[39], {"Total:", "3,430.55", "3,451.50"}));
}

TEST_F(ReportEngineTest, ALongReportTellsItsProgressAndStopsWithoutPages) {
    std::vector<std::pair<qint64, qint64>> reports;
    const ReportDocument whole =
        report(ReportKind::Transactions, 2000, [&reports](qint64 done, qint64 total) {
            reports.emplace_back(done, total);
            return true;
        });
    EXPECT_EQ(whole.pages.size(), 40u);
    ASSERT_GE(reports.size(), 7u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, 2007);
        EXPECT_TRUE(i == 0 || reports[i].first > reports[i - 1].first);
    }
    int calls = 0;
    const ReportDocument stopped =
        report(ReportKind::Transactions, 2000, [&calls](qint64, qint64) { return ++calls < 3; });
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(stopped.pages.empty());
}

TEST_F(ReportEngineTest, AFailedWriteLeavesNoFile) {
    const ReportDocument document = report(ReportKind::Summary);
    for (ReportFormat format : {ReportFormat::Pdf, ReportFormat::Html, ReportFormat::Rtf}) {
        // The folder "none" does not exist, so each writer must fail, name the path and not create
        // the folder.
        const Result result = writeReport(document, format, m_dir.path("none/r.out"));
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains("none/r.out"));
    }
    EXPECT_FALSE(QDir(m_dir.path("none")).exists());
}

// Each of the six named templates must load; an unknown name gives nothing, and a template holding
// only an empty pageHeader is refused with a message in error.
TEST(ReportTemplate, EveryResourceParsesAndABrokenOneIsRefused) {
    for (const char* name :
         {"REP_TRANSACTIONS", "REP_CATEGORIES_SIMPLE", "REP_CATEGORIES", "REP_CATEGORIES_12MONTHS",
          "REP_CATEGORIES_GROUP", "REP_CATEGORIES_LITE"})
        EXPECT_TRUE(loadReportTemplate(name).has_value()) << name;
    EXPECT_FALSE(loadReportTemplate("REP_NONE").has_value());
    QString error;
    EXPECT_FALSE(parseReportTemplate("{\"pageHeader\": {}}", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace quillory::test
