#pragma once
// The category summaries of the selected month as the Categories tab shows them: the
// month summary with its search, the transactions of its current category, and the summaries,
// trend and transaction lists the reports, the chart and the list window read.

#include "budget/category_summary.h"
#include "db/record_table.h"
#include "db/records.h"
#include "session/session_state.h"

#include <memory>
#include <vector>

namespace quillory {

class SessionTotals;

class SessionSummaries {
public:
    SessionSummaries(SessionState& state, SessionTotals& totals);

    // The month summary (quCategories): one row per category and the missing-category row.
    RecordTable& categoriesTable() { return *m_categories; }
    // The transactions of the summary's current category in the month (quTransCat).
    RecordTable& categoryTransactionsTable() { return *m_transactions; }
    // The dates of the selected period, as the last refresh computed them.
    const SummaryDates& dates() const { return m_dates; }

    // Recomputes the month summary for the selected period, moves to category catid (negative:
    // the category current before) and reloads that category's transactions. Empties both
    // tables when no file is open.
    void refresh(int catid);
    // Reloads the current category's transactions; a positive tid becomes the current row.
    void refreshCategoryTransactions(int tid);
    // Reloads them only when the current category is not the one they were loaded for.
    void followCurrentCategory();
    // Moves the summary to category catid; false when it is not shown (or catid is negative).
    bool locateCategory(int catid);
    // The current summary row's category: its id (0 for the missing row), -1 when none.
    int currentCategoryId() const;
    // The current summary row's type: 1 expense, 2 income, 0 for the missing row or none.
    int currentCategoryType() const;

    // The categories search: stored trimmed and lower-cased, applied at once.
    void setSearch(const QString& text);
    const QString& search() const { return m_search; }

    // Any of the four summaries for the selected month; empty without an open file.
    std::vector<CategorySummaryRow> summary(SummaryKind kind);
    // The six-month trend of a category up to the month of date.
    std::vector<double> trend(int catid, int categoryType, DayNumber date);
    // The transactions of the whole days from..to of category catid (0: without a valid
    // category; negative: all), in date order.
    std::vector<TransactionRow> transactions(int catid, DayNumber from, DayNumber to);
    // The range of the transaction list window around date: 1 the month, 2 the year
    // to the month's end, 3 the 12 months ending with the month; first and last day.
    static void viewRange(int range, DayNumber date, DayNumber& first, DayNumber& last);

    static RecordTable::Row toRow(const CategorySummaryRow& row);

private:
    SessionState& m_state;
    SessionTotals& m_totals;
    SummaryDates m_dates;
    QString m_search;
    int m_loadedCategory = -2; // the category the transactions table holds; -2 none loaded
    std::unique_ptr<RecordTable> m_categories;
    std::unique_ptr<RecordTable> m_transactions;
};

} // namespace quillory
