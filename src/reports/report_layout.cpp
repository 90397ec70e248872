/*
 * Lays a report template out over its rows in a single pass. For each row, group key changes close
 * the footers of the changed groups and open new headers, then the row is added to running sums
 * and its detail band placed. Bands go down the page from the top margin, and one that would cross
 * the page footer starts a new page. Tokens in item texts are expanded as they are placed, except
 * the total page count: a private-use mark holds its place and is replaced in every item once the
 * last page exists.
 */
#include "reports/report_layout.h"

#include "model/color_code.h"
#include "model/color_text.h"
#include "reports/report_text.h"

#include <QRegularExpression>

namespace quillory {

namespace {
// Stands for the page count until the last page is known.
const QChar kPagesMark(0xE000);

// Rows between two progress reports.
constexpr int kRowsPerReport = 256;

// Holds its inputs by reference, so it lives only inside one layoutReport call.
class Layout {
public:
    Layout(const ReportTemplate& report, const ReportData& data, const ReportVariables& variables,
           const ReportOptions& options)
        : m_t(report), m_data(data), m_variables(variables), m_options(options),
          m_sums(report.groups.size() + 1, std::vector<double>(data.fields.size(), 0.0)) {
        // The lowest y a body band may end at, the top of the page footer: page height 279.4,
        // bottom margin 10 and footer 8 give 261.4.
        m_bottom = options.pageSize.height() - report.margins.bottom() - report.pageFooter.height;
    }

    ReportDocument run() {
        m_document.title = m_options.title;
        m_document.pageSize = m_options.pageSize;
        startPage();
        const int rows = static_cast<int>(m_data.rows.size());
        for (int row = 0; row < rows; ++row) {
            // Progress goes out at rows 0, 256, 512 and so on; a stop returns an empty document
            // with no pages.
            if (row % kRowsPerReport == 0 && !reportProgress(m_options.progress, row, rows))
                return {};
            const size_t changed = firstChangedGroup(row);
            // Footers are placed before the sums are reset, so a footer's sum still covers the
            // group that just ended; they get the previous row as their current row.
            if (row > 0)
                closeGroups(changed, row - 1);
            // Every group from the changed one inward restarts: its sums are cleared before this
            // row is added, then its header is placed with this row's values.
            for (size_t g = changed; g < m_t.groups.size(); ++g) {
                std::fill(m_sums[g + 1].begin(), m_sums[g + 1].end(), 0.0);
                place(m_t.groups[g].header, row, g + 1);
            }
            addToSums(row);
            place(m_t.detail, row, 0);
        }
        if (rows > 0)
            closeGroups(0, rows - 1);
        // The summary band sees the last row; with no rows it gets -1, so its field tokens print
        // empty while its sums print 0.
        place(m_t.summary, rows - 1, 0);
        finishPage();
        // Only now is the page count known; it replaces the mark everywhere, e.g. "3" in "Page
        // {page} of {pages}" on each of three pages.
        const QString pages = m_options.locale.toString(static_cast<int>(m_document.pages.size()));
        for (ReportPage& page : m_document.pages)
            for (ReportItem& item : page.items)
                item.text.replace(kPagesMark, pages);
        return std::move(m_document);
    }

private:
    // The outermost group whose key changes at row; groups.size() when none does.
    size_t firstChangedGroup(int row) const {
        // At row 0 every group counts as changed; otherwise this is the first group whose field
        // value differs from the previous row's. The groups inside it reopen too, because run
        // restarts all groups from this index on.
        for (size_t g = 0; g < m_t.groups.size(); ++g)
            if (row == 0 || m_data.value(row, m_t.groups[g].field) !=
                                m_data.value(row - 1, m_t.groups[g].field))
                return g;
        return m_t.groups.size();
    }

    // The footers of the groups from the innermost down to group first; lastRow is their last.
    void closeGroups(size_t first, int lastRow) {
        // Counts down from groups.size() - 1 to first, innermost footer first; when first equals
        // groups.size(), no footer is placed.
        for (size_t g = m_t.groups.size(); g-- > first;)
            place(m_t.groups[g].footer, lastRow, g + 1);
    }

    // Only Amount and Count fields are summed, into every level at once; a null value adds 0.
    void addToSums(int row) {
        const auto& values = m_data.rows[static_cast<size_t>(row)];
        for (size_t f = 0; f < m_data.fields.size(); ++f) {
            const ReportFieldKind kind = m_data.fields[f].kind;
            if (kind != ReportFieldKind::Amount && kind != ReportFieldKind::Count)
                continue;
            for (auto& level : m_sums)
                level[f] += values[f].toDouble();
        }
    }

    void startPage() {
        m_document.pages.emplace_back();
        m_y = m_t.margins.top();
        // Page and column headers are placed without a fit check. m_bodyOnPage is reset so that
        // the first body band on a page is placed even when it is taller than the room left, which
        // keeps an oversized band from breaking pages forever.
        placeAt(m_t.pageHeader, -1, 0);
        placeAt(m_t.columnHeader, -1, 0);
        m_bodyOnPage = false;
    }

    void finishPage() {
        // The footer sits at a fixed height above the bottom margin, whatever space the body left.
        m_y = m_options.pageSize.height() - m_t.margins.bottom() - m_t.pageFooter.height;
        placeAt(m_t.pageFooter, -1, 0);
    }

    // A body band: on a new page when it does not fit on this one.
    void place(const TemplateBand& band, int row, size_t level) {
        if (band.height <= 0)
            return;
        // The small tolerance lets a band that ends exactly at the footer, up to rounding in the
        // summed heights, stay on this page.
        if (m_bodyOnPage && m_y + band.height > m_bottom + 1e-6) {
            finishPage();
            startPage();
        }
        placeAt(band, row, level);
        m_bodyOnPage = true;
    }

    void placeAt(const TemplateBand& band, int row, size_t level) {
        if (band.height <= 0)
            return;
        ReportPage& page = m_document.pages.back();
        for (const TemplateItem& t : band.items) {
            ReportItem item;
            item.kind = t.kind;
            item.rect = t.rect.translated(m_t.margins.left(), m_y);
            item.alignRight = t.alignRight;
            item.font = t.font;
            if (t.kind == ReportItemKind::Swatch)
                item.fill = reportColor(m_data.value(row, t.fillField).toString());
            else
                item.text = expand(t.text, row, level);
            page.items.push_back(std::move(item));
        }
        m_y += band.height;
    }

    QString expand(const QString& text, int row, size_t level) const {
        // [name] goes to the variables function and {name} to placeholder; the text around tokens
        // is copied as it is, so "Total {sum:inflow}" keeps "Total ".
        static const QRegularExpression token(QStringLiteral(R"(\[([^\]]+)\]|\{([^}]+)\})"));
        QString result;
        qsizetype at = 0;
        for (auto it = token.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            result += text.mid(at, m.capturedStart() - at);
            at = m.capturedEnd();
            if (m.capturedLength(1) > 0)
                result += m_variables ? m_variables(m.captured(1), row) : QString();
            else
                result += placeholder(m.captured(2), row, level);
        }
        return result + text.mid(at);
    }

    QString placeholder(const QString& name, int row, size_t level) const {
        const QLocale& locale = m_options.locale;
        if (name == u"page")
            return locale.toString(static_cast<int>(m_document.pages.size()));
        if (name == u"pages")
            return kPagesMark;
        if (name == u"now")
            return locale.toString(m_options.printedAt, QLocale::ShortFormat);
        if (name.startsWith(u"sum:")) {
            const int field = m_data.fieldIndex(name.mid(4));
            if (field < 0)
                return {};
            // level selects the sums: 0 for detail and summary bands, g + 1 for group g's header
            // or footer.
            const double sum = m_sums[level][static_cast<size_t>(field)];
            return m_data.fields[static_cast<size_t>(field)].kind == ReportFieldKind::Count
                       ? locale.toString(static_cast<long long>(sum))
                       : formatReportTotal(sum, locale);
        }
        const int field = m_data.fieldIndex(name);
        // Field tokens need a row; page bands and column headers pass -1 and print empty here.
        if (field < 0 || row < 0)
            return {};
        const QVariant value = m_data.rows[static_cast<size_t>(row)][static_cast<size_t>(field)];
        switch (m_data.fields[static_cast<size_t>(field)].kind) {
        case ReportFieldKind::Amount:
            return formatReportAmount(value.toDouble(), locale);
        case ReportFieldKind::Count:
            return formatReportCount(value.toLongLong(), locale);
        case ReportFieldKind::Date:
            // Date fields hold day numbers, read as a double.
            return formatReportDate(value.toDouble(), locale);
        case ReportFieldKind::Text:
            break;
        }
        return value.toString();
    }

    const ReportTemplate& m_t;
    const ReportData& m_data;
    const ReportVariables& m_variables;
    const ReportOptions& m_options;
    ReportDocument m_document;
    std::vector<std::vector<double>> m_sums; // [0] everything, [g + 1] group g
    double m_y = 0;
    double m_bottom = 0;
    bool m_bodyOnPage = false;
};
} // namespace

ReportDocument layoutReport(const ReportTemplate& report, const ReportData& data,
                            const ReportVariables& variables, const ReportOptions& options) {
    return Layout(report, data, variables, options).run();
}

QColor reportColor(const QString& colorText) {
    const std::optional<ColorCode> color = stringToColor(colorText);
    // A colour that stringToColor rejects, or one with any bit of its high byte set, shows as
    // white. Otherwise the low byte is red, the next green and the next blue: 0x00FF8000 gives red
    // 0x00, green 0x80, blue 0xFF.
    if (!color || (*color & 0xFF000000u) != 0)
        return QColor(Qt::white);
    return QColor(static_cast<int>(*color & 0xFFu), static_cast<int>((*color >> 8) & 0xFFu),
                  static_cast<int>((*color >> 16) & 0xFFu));
}

} // namespace quillory
