/*
 * Forwards the Overview tab's queries to the series builders on the open connection, handing the
 * pie the shared category cache and the session's palette counter.
 */
#include "session/session_overview.h"

namespace quillory {

std::vector<OverviewMonth> SessionOverview::totals(DayNumber date) {
    if (!m_state.isOpen())
        return {};
    return totalsOverview(m_state.connection.database(), date);
}

ExpensesPie SessionOverview::expenses(DayNumber date, PiePeriod period, PieGrouping grouping,
                                      bool allSlices) {
    if (!m_state.isOpen())
        return {};
    return expensesPie(m_state.connection.database(), date, period, grouping, allSlices,
                       m_state.categories, m_colorCounter);
}

} // namespace quillory
