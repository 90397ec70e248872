/*
 * Builds the two tables of the summary view: one row per category with its month and year-to-date
 * totals, and the transactions of the current category in the month. The category table drives the
 * other: refresh, setSearch and followCurrentCategory reload the transaction table when the
 * current category differs from the one last loaded. Dates come from SessionTotals' period through
 * SummaryDates and are kept in m_dates for later summaries.
 */
#include "session/session_summaries.h"

#include "db/search_filter.h"
#include "i18n/texts.h"
#include "session/session_totals.h"
#include "session/session_transactions.h"

#include <QDate>
#include <cmath>

namespace quillory {

namespace {
// Three sections for positive, negative and zero values. The zero section is a space, so zero
// amounts show blank.
const QString kAmountFormat = QStringLiteral(",0.00;-,0.00; ");

std::vector<FieldDef> summaryFields() {
    // toRow fills rows by position, so its values must stay in this field order.
    return {
        {QStringLiteral("catid"), FieldKind::Integer},
        {QStringLiteral("ctypeid"), FieldKind::Integer},
        {QStringLiteral("typename"), FieldKind::Text, true, 30011, "Type", 10},
        {QStringLiteral("name"), FieldKind::Text, true, 30004, "Category", 20, 31},
        {QStringLiteral("groupname"), FieldKind::Text, true, 30010, "Group", 10, 31},
        {QStringLiteral("backcolor"), FieldKind::Text},
        {QStringLiteral("tcount"), FieldKind::Integer, true, 30012, "Count", 5, 0,
         QStringLiteral("0;-0; ")},
        {QStringLiteral("inflow"), FieldKind::Amount, true, 30006, "In", 10, 0, kAmountFormat},
        {QStringLiteral("outflow"), FieldKind::Amount, true, 30007, "Out", 10, 0, kAmountFormat},
        {QStringLiteral("inflowYTD"), FieldKind::Amount, true, 30043, "YTD In", 10, 0,
         kAmountFormat},
        {QStringLiteral("outflowYTD"), FieldKind::Amount, true, 30045, "YTD Out", 10, 0,
         kAmountFormat},
        {QStringLiteral("YTDNet"), FieldKind::Amount, true, 30044, "YTD Net", 10, 0, kAmountFormat},
    };
}
} // namespace

SessionSummaries::SessionSummaries(SessionState& state, SessionTotals& totals)
    : m_state(state), m_totals(totals) {
    m_categories = std::make_unique<RecordTable>(summaryFields());
    m_transactions = std::make_unique<RecordTable>(SessionTransactions::fieldDefs());
}

RecordTable::Row SessionSummaries::toRow(const CategorySummaryRow& row) {
    return {row.catid,     row.ctypeid,    getCTypeIdName(row.ctypeid),
            row.name,      row.groupName,  row.backColor,
            row.count,     row.inflow,     row.outflow,
            row.inflowYTD, row.outflowYTD, row.ytdNet};
}

void SessionSummaries::refresh(int catid) {
    // A negative catid keeps the current category. For example, refresh(-1) while category 7 is
    // current reloads the table and locates 7 again.
    if (catid < 0)
        catid = currentCategoryId();
    RecordTable& table = *m_categories;
    table.disableControls();
    if (m_state.isOpen()) {
        const PeriodTotals& period = m_totals.period();
        m_dates = SummaryDates::of(period.fromDate, period.toDate);
        std::vector<RecordTable::Row> rows;
        for (const CategorySummaryRow& row : summary(SummaryKind::Month))
            rows.push_back(toRow(row));
        table.load(std::move(rows));
        if (catid >= 0)
            table.locate(table.fieldIndex(u"catid"), catid);
    } else {
        table.clear();
    }
    // -2 differs from any category id, including the -1 for no current row, so
    // followCurrentCategory always reloads the transactions after a refresh.
    m_loadedCategory = -2;
    table.enableControls();
    followCurrentCategory();
}

void SessionSummaries::followCurrentCategory() {
    if (currentCategoryId() != m_loadedCategory || m_loadedCategory == -2)
        refreshCategoryTransactions(0);
}

void SessionSummaries::refreshCategoryTransactions(int tid) {
    RecordTable& table = *m_transactions;
    table.disableControls();
    const int catid = currentCategoryId();
    // Recorded even when the table is only cleared, so the next follow compares against it.
    m_loadedCategory = catid;
    if (m_state.isOpen() && catid >= 0) {
        std::vector<RecordTable::Row> rows;
        for (const TransactionRow& row :
             transactions(catid, m_dates.monthStart, m_dates.monthEnd - 1))
            rows.push_back(SessionTransactions::toRow(row));
        table.load(std::move(rows));
        if (tid > 0)
            table.locate(table.fieldIndex(u"tid"), tid);
    } else {
        table.clear();
    }
    table.enableControls();
}

bool SessionSummaries::locateCategory(int catid) {
    return catid >= 0 && m_categories->locate(m_categories->fieldIndex(u"catid"), catid);
}

int SessionSummaries::currentCategoryId() const {
    // -1 with no current row; currentCategoryType gives 0 in that case.
    return m_categories->recNo() < 0 ? -1 : m_categories->value(u"catid").toInt();
}

int SessionSummaries::currentCategoryType() const {
    return m_categories->recNo() < 0 ? 0 : m_categories->value(u"ctypeid").toInt();
}

void SessionSummaries::setSearch(const QString& text) {
    m_search = normalizeSearch(text);
    RecordTable& table = *m_categories;
    // Read before filtering so the same category can be found again afterwards. If it is filtered
    // out, locate fails and followCurrentCategory loads whatever row is current.
    const int catid = currentCategoryId();
    if (m_search.isEmpty()) {
        table.setFilter(nullptr);
    } else {
        const int name = table.fieldIndex(u"name");
        const int inflow = table.fieldIndex(u"inflow");
        const int outflow = table.fieldIndex(u"outflow");
        // The search text and field indexes are captured by value once, so later changes to
        // m_search do not affect this filter.
        table.setFilter([search = m_search, name, inflow, outflow](const RecordTable&,
                                                                   const RecordTable::Row& row) {
            const auto at = [&row](int field) { return row[static_cast<std::size_t>(field)]; };
            return testCategoryFilter(search, at(name).toString(), at(inflow).toDouble(),
                                      at(outflow).toDouble());
        });
    }
    locateCategory(catid);
    followCurrentCategory();
}

std::vector<CategorySummaryRow> SessionSummaries::summary(SummaryKind kind) {
    if (!m_state.isOpen())
        return {};
    // A range that is empty or not yet computed is first taken from the period totals, so calling
    // summary before refresh still has dates.
    if (m_dates.monthEnd <= m_dates.monthStart) {
        const PeriodTotals& period = m_totals.period();
        m_dates = SummaryDates::of(period.fromDate, period.toDate);
    }
    return categorySummary(m_state.connection.database(), kind, m_dates);
}

std::vector<double> SessionSummaries::trend(int catid, int categoryType, DayNumber date) {
    if (!m_state.isOpen())
        return {};
    return categoryTrend(m_state.connection.database(), catid, categoryType, date);
}

std::vector<TransactionRow> SessionSummaries::transactions(int catid, DayNumber from,
                                                           DayNumber to) {
    if (!m_state.isOpen())
        return {};
    return records::getCategoryTransactions(m_state.connection.database(), catid, from, to,
                                            m_state.lookup());
}

void SessionSummaries::viewRange(int range, DayNumber date, DayNumber& first, DayNumber& last) {
    const QDate d = dayNumberToDate(date);
    const QDate monthStart(d.year(), d.month(), 1);
    // The last day of date's month. For the 15th of a 30-day month, the first of the next month
    // minus one gives the 30th.
    last = dateToDayNumber(monthStart.addMonths(1)) - 1;
    // Range 2 starts at January 1 of date's year and range 3 at the summary window for the month;
    // any other value starts at the month's first day.
    switch (range) {
    case 2:
        first = dateToDayNumber(QDate(d.year(), 1, 1));
        break;
    case 3:
        first = SummaryDates::of(dateToDayNumber(monthStart), last + 1).windowStart;
        break;
    default:
        first = dateToDayNumber(monthStart);
        break;
    }
}

} // namespace quillory
