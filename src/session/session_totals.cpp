/*
 * Wraps the period totals of the open file. Each call first checks that a file is open; without
 * one, the figures are left untouched, and the running total returns 0.
 */
#include "session/session_totals.h"

namespace quillory {

void SessionTotals::selectMonth(DayNumber date) {
    if (m_state.isOpen())
        m_totals.updateMonth(date);
}

void SessionTotals::selectDays(DayNumber date, DayNumber dateEnd) {
    if (m_state.isOpen())
        m_totals.updateDays(date, dateEnd);
}

void SessionTotals::refreshActual() {
    if (m_state.isOpen())
        m_totals.refreshActualTotals(m_state.connection.database(), m_state.lookup());
}

void SessionTotals::refreshExpected() {
    // Writes the expected figures straight into the stored period, for the month of its own
    // fromDate.
    expected(m_totals.fromDate, m_totals.expectedIn, m_totals.expectedOut);
}

void SessionTotals::expected(DayNumber date, double& expectedIn, double& expectedOut) {
    if (m_state.isOpen())
        getExpectedTotals(m_state.connection.database(), date, expectedIn, expectedOut);
}

double SessionTotals::initialRunningTotal(DayNumber fromDate) {
    return m_state.isOpen() ? getInitialRunningTotal(m_state.connection.database(), fromDate) : 0;
}

} // namespace quillory
