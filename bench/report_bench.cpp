// The transactions report of 10,000 transactions: laid out, and laid out and written as PDF, as
// Print > Export as PDF and quillory-cli report do. A person should not wait more than a second.

#include "reports/report_catalog.h"
#include "reports/report_output.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// Every tenth row (i = 0, 10, 20…) is income with only an inflow; row 10, for example, gets an
// inflow of 1244.56. The other rows get only an outflow of 12.34 plus i % 500. Dates repeat every
// 365 days from 2024-01-01, and names cycle over 40 categories.
ReportData transactions(int count) {
    ReportData data;
    data.fields = {{QStringLiteral("tdate"), ReportFieldKind::Date},
                   {QStringLiteral("name"), ReportFieldKind::Text},
                   {QStringLiteral("notes"), ReportFieldKind::Text},
                   {QStringLiteral("inflow"), ReportFieldKind::Amount},
                   {QStringLiteral("outflow"), ReportFieldKind::Amount}};
    const DayNumber first = dateToDayNumber(QDate(2024, 1, 1));
    for (int i = 0; i < count; ++i) {
        const bool income = i % 10 == 0;
        data.rows.push_back({first + i % 365, QStringLiteral("Category %1").arg(i % 40),
                             QStringLiteral("Card payment %1 at a shop in town").arg(i),
                             income ? 1234.56 + i : 0.0, income ? 0.0 : 12.34 + i % 500});
    }
    return data;
}

std::optional<ReportDocument> layout(const ReportData& data) {
    ReportOptions options;
    options.title = QStringLiteral("Transactions");
    // A fixed print time gives every iteration the same input to lay out.
    options.printedAt = QDateTime(QDate(2024, 12, 31), QTime(12, 0));
    // The range runs from 2024-01-01 up to 2025-01-01, the first day after the year, so it covers
    // all 365 dates the rows use.
    return buildReport(
        ReportKind::Transactions, data,
        {{}, dateToDayNumber(QDate(2024, 1, 1)), dateToDayNumber(QDate(2025, 1, 1)), {}}, options);
}

// Times layout only, so the PDF benchmark's extra cost is the writing.
void BM_TransactionsReportLayout10k(benchmark::State& state) {
    const ReportData data = transactions(10000);
    for (auto _ : state) {
        auto document = layout(data);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_TransactionsReportLayout10k)->Unit(benchmark::kMillisecond);

void BM_TransactionsReportPdf10k(benchmark::State& state) {
    const ReportData data = transactions(10000);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        const auto document = layout(data);
        // A failed layout and a failed write both mark the run as an error; each iteration
        // overwrites the same file.
        if (!document || !writeReport(*document, ReportFormat::Pdf, file).ok)
            state.SkipWithError("the report was not written");
        // Keeps the page count of the latest iteration, or 0 when layout gave nothing.
        state.counters["pages"] = static_cast<double>(document ? document->pages.size() : 0);
    }
}
BENCHMARK(BM_TransactionsReportPdf10k)->Unit(benchmark::kMillisecond);

} // namespace

// PDF needs fonts, and fonts a GUI application object.
int main(int argc, char** argv) {
    // Offscreen is set only when no platform is already chosen, so a caller's setting wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
