/*
 * Maps each report kind to its command-line name, its template resource and its translated
 * description, and turns a grid or a list of category summary rows into ReportData whose field
 * order the templates print. reportVariables builds the lookup the layout calls for every [name]
 * token: it reads the period from a ReportContext and the type name from the current row of that
 * same data. buildReport ties these together by loading the kind's template and laying it out over
 * the data with those variables, so the data passed must stay alive for the whole layout.
 */
#include "reports/report_catalog.h"

#include "db/record_table.h"
#include "i18n/texts.h"
#include "reports/report_text.h"

namespace quillory {

namespace {
// One row of the kind table: the kind, its command-line name and the template resource it loads.
struct KindInfo {
    ReportKind kind;
    const char* name;
    const char* templateName;
};
const KindInfo kKinds[] = {
    {ReportKind::Transactions, "transactions", "REP_TRANSACTIONS"},
    {ReportKind::Summary, "summary", "REP_CATEGORIES_SIMPLE"},
    {ReportKind::ByGroupYearToDate, "by-group", "REP_CATEGORIES"},
    {ReportKind::ByGroupLast12Months, "by-group-12m", "REP_CATEGORIES_12MONTHS"},
    {ReportKind::ByColor, "by-color", "REP_CATEGORIES_GROUP"},
};

// A linear search of kKinds; a kind not in the table falls back to the first entry, so the lookup
// always returns a valid entry instead of failing.
const KindInfo& infoOf(ReportKind kind) {
    for (const KindInfo& info : kKinds)
        if (info.kind == kind)
            return info;
    return kKinds[0];
}

const std::vector<ReportField> kSummaryFields = {
    {QStringLiteral("catid"), ReportFieldKind::Text},
    {QStringLiteral("ctypeid"), ReportFieldKind::Text},
    {QStringLiteral("name"), ReportFieldKind::Text},
    {QStringLiteral("groupname"), ReportFieldKind::Text},
    {QStringLiteral("backcolor"), ReportFieldKind::Text},
    {QStringLiteral("tcount"), ReportFieldKind::Count},
    {QStringLiteral("inflow"), ReportFieldKind::Amount},
    {QStringLiteral("outflow"), ReportFieldKind::Amount},
    {QStringLiteral("inflowYTD"), ReportFieldKind::Amount},
    {QStringLiteral("outflowYTD"), ReportFieldKind::Amount},
    {QStringLiteral("ytdDiff"), ReportFieldKind::Amount},
};

QString monthYearOf(DayNumber day) {
    return formatMonthYear(dayNumberToDate(day));
}
} // namespace

QString reportKindName(ReportKind kind) {
    return QString::fromLatin1(infoOf(kind).name);
}

// The inverse of reportKindName, by exact, case-sensitive comparison: "By-Color" or any unknown
// word gives nullopt.
std::optional<ReportKind> reportKindOf(const QString& name) {
    for (const KindInfo& info : kKinds)
        if (name == QLatin1String(info.name))
            return info.kind;
    return std::nullopt;
}

QString reportTemplateName(ReportKind kind) {
    return QString::fromLatin1(infoOf(kind).templateName);
}

// Only a value outside the enumerators reaches the empty return after the switch.
QString reportDescription(ReportKind kind) {
    switch (kind) {
    case ReportKind::Transactions:
        return mainText(29075, "Transactions");
    case ReportKind::Summary:
        return mainText(29096, "Monthly Summary - Categories");
    case ReportKind::ByGroupYearToDate:
        return mainText(29097, "Monthly Summary");
    case ReportKind::ByGroupLast12Months:
        return mainText(29094, "Last 12 Months");
    case ReportKind::ByColor:
        return mainText(29095, "Monthly Summary - Categories grouped by Color");
    }
    return {};
}

// Transactions and Summary have no summary kind of their own, and both get the month summary.
SummaryKind reportSummaryKind(ReportKind kind) {
    switch (kind) {
    case ReportKind::ByGroupYearToDate:
        return SummaryKind::ByGroupYearToDate;
    case ReportKind::ByGroupLast12Months:
        return SummaryKind::ByGroupLast12Months;
    case ReportKind::ByColor:
        return SummaryKind::ByColor;
    case ReportKind::Transactions:
    case ReportKind::Summary:
        break;
    }
    return SummaryKind::Month;
}

// Column indices are looked up once by field name, then each record's values are copied in the
// order of data.fields, so the template's field names and the table's must agree.
ReportData transactionsReportData(const RecordTable& table) {
    ReportData data;
    data.fields = {{QStringLiteral("tdate"), ReportFieldKind::Date},
                   {QStringLiteral("name"), ReportFieldKind::Text},
                   {QStringLiteral("notes"), ReportFieldKind::Text},
                   {QStringLiteral("inflow"), ReportFieldKind::Amount},
                   {QStringLiteral("outflow"), ReportFieldKind::Amount}};
    std::vector<int> columns;
    for (const ReportField& field : data.fields)
        columns.push_back(table.fieldIndex(field.name));
    data.rows.reserve(static_cast<size_t>(table.recordCount()));
    for (int p = 0; p < table.recordCount(); ++p) {
        std::vector<QVariant> row;
        row.reserve(columns.size());
        for (int column : columns)
            row.push_back(table.valueAt(p, column));
        data.rows.push_back(std::move(row));
    }
    return data;
}

// Copies the first ten summary fields from the table, then computes ytdDiff itself: row[8] is
// inflowYTD and row[9] is outflowYTD, so inflowYTD 500 and outflowYTD 320 give 180.
ReportData summaryReportData(const RecordTable& table) {
    ReportData data;
    data.fields = kSummaryFields;
    for (int p = 0; p < table.recordCount(); ++p) {
        std::vector<QVariant> row;
        for (size_t f = 0; f + 1 < kSummaryFields.size(); ++f)
            row.push_back(table.valueAt(p, table.fieldIndex(kSummaryFields[f].name)));
        row.push_back(row[8].toDouble() - row[9].toDouble());
        data.rows.push_back(std::move(row));
    }
    return data;
}

// The same eleven fields in kSummaryFields order, filled straight from the summary rows.
ReportData summaryReportData(const std::vector<CategorySummaryRow>& rows) {
    ReportData data;
    data.fields = kSummaryFields;
    data.rows.reserve(rows.size());
    for (const CategorySummaryRow& r : rows)
        data.rows.push_back({r.catid, r.ctypeid, r.name, r.groupName, r.backColor, r.count,
                             r.inflow, r.outflow, r.inflowYTD, r.outflowYTD,
                             r.inflowYTD - r.outflowYTD});
    return data;
}

// dates is computed once, here; the returned function copies context and dates but holds data by
// reference, so it may only be called while data lives.
ReportVariables reportVariables(const ReportContext& context, const ReportData& data) {
    const SummaryDates dates = SummaryDates::of(context.fromDate, context.toDate);
    return [context, dates, &data](const QString& name, int row) -> QString {
        if (name == u"period") {
            QString period = context.caption;
            if (period.isEmpty())
                period = context.toDate - context.fromDate == 1 ? formatReportDate(context.fromDate)
                                                                : monthYearOf(dates.monthStart);
            // A search follows the period after a comma, as the translated "search for" and the
            // search text in quotes.
            if (!context.search.isEmpty())
                period += QStringLiteral(", ") +
                          i18n::formatText(QStringLiteral("%s \"%s\""),
                                           {mainText(29081, "search for"), context.search});
            return period;
        }
        if (name == u"period1")
            return monthYearOf(dates.monthStart);
        if (name == u"period2")
            return i18n::formatText(QStringLiteral("%s, %s %s"),
                                    {monthYearOf(dates.monthStart), mainText(29121, "totals from"),
                                     monthYearOf(dates.windowStart)});
        // Reads ctypeid from the current row; with row -1, value() gives a null variant, so toInt
        // gives 0.
        if (name == u"ctypeidname")
            return i18n::formatText(QStringLiteral("%s: %s"),
                                    {mainText(29123, "Type"),
                                     getCTypeIdNameInReport(data.value(row, "ctypeid").toInt())});
        // Both titles share one format; the name's suffix chooses which translated qualifier goes
        // in the parentheses.
        if (name == u"ReportTitleCategoriesYTD" || name == u"ReportTitleCategoriesLast12")
            return i18n::formatText(QStringLiteral("%s ( %s)"),
                                    {mainText(29096, "Monthly Summary - Categories"),
                                     name.endsWith(u"YTD") ? mainText(29078, "Year To Date")
                                                           : mainText(29094, "Last 12 Months")});
        struct Fixed {
            const char* name;
            bool main; // TfmMain, else TDM
            int id;
            const char* english;
        };
        // Names with a fixed translation: main chooses mainText, otherwise tdmText, each called
        // with the id and English text given here.
        static const Fixed fixed[] = {
            {"ReportTitleCategoriesColor", true, 29095,
             "Monthly Summary - Categories grouped by Color"},
            {"Transactions", true, 29075, "Transactions"},
            {"DateH", false, 30003, "Date"},
            {"Category", false, 30004, "Category"},
            {"Notes", false, 30005, "Notes"},
            {"In", false, 30006, "In"},
            {"Out", false, 30007, "Out"},
            {"CountN", true, 29137, "Count"},
            {"YTD In", false, 30043, "YTD In"},
            {"YTD Out", false, 30045, "YTD Out"},
            {"YTD Net", false, 30044, "YTD Net"},
            {"Total", true, 29130, "Total"},
            {"PageN", true, 29131, "Page"},
            {"of", true, 29132, "of"},
            {"Group", true, 29136, "Group"},
            {"Total by group", true, 29133, "Total by group"},
            {"Total by type", true, 29134, "Total by type"},
            {"Grand Total", true, 29135, "Grand total"},
            {"Monthly Summary", true, 29097, "Monthly Summary"},
            {"Monthly Summary by Categories", true, 29096, "Monthly Summary - Categories"},
        };
        for (const Fixed& f : fixed)
            if (name == QLatin1String(f.name))
                return f.main ? mainText(f.id, f.english) : tdmText(f.id, f.english);
        // A name no branch knows yields an empty string, which the layout prints as nothing.
        return {};
    };
}

// Returns nothing only when the template cannot be loaded; a layout stopped through
// options.progress still returns a document, one without pages.
std::optional<ReportDocument> buildReport(ReportKind kind, const ReportData& data,
                                          const ReportContext& context,
                                          const ReportOptions& options) {
    const std::optional<ReportTemplate> report = loadReportTemplate(reportTemplateName(kind));
    if (!report)
        return std::nullopt;
    return layoutReport(*report, data, reportVariables(context, data), options);
}

} // namespace quillory
