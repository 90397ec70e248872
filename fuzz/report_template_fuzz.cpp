// Parses any bytes as a report template and lays a parsed one out over a few rows: band
// heights, positions and placeholders all come from the file.
// Run: build-fuzz/fuzz/report_template_fuzz -max_total_time=600 <scratch>
// fuzz/corpus/report_template

#include "reports/report_layout.h"
#include "reports/report_template.h"

#include <cstddef>
#include <cstdint>

using namespace quillory;

namespace {
ReportData sampleData() {
    ReportData data;
    data.fields = {{QStringLiteral("name"), ReportFieldKind::Text},
                   {QStringLiteral("groupname"), ReportFieldKind::Text},
                   {QStringLiteral("tdate"), ReportFieldKind::Date},
                   {QStringLiteral("inflow"), ReportFieldKind::Amount},
                   {QStringLiteral("cnt"), ReportFieldKind::Count},
                   {QStringLiteral("backcolor"), ReportFieldKind::Text}};
    for (int i = 0; i < 40; ++i)
        data.rows.push_back({QStringLiteral("Groceries %1").arg(i % 3),
                             QStringLiteral("Home %1").arg(i / 10), 46000.0 + i, 12.5 * i, i,
                             QStringLiteral("$00FFEEDD")});
    return data;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = parseReportTemplate(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!parsed)
        return 0;
    static const ReportData rows = sampleData();
    ReportOptions options;
    options.title = QStringLiteral("Fuzz");
    layoutReport(
        *parsed, rows, [](const QString& name, int row) { return name + QString::number(row); },
        options);
    return 0;
}
