#pragma once
// The totals of the selected period of the open budget file: actual, expected and running.

#include "budget/period_totals.h"
#include "session/session_state.h"

namespace quillory {

class SessionTotals {
public:
    explicit SessionTotals(SessionState& state) : m_state(state) {}

    // The period and its figures, as the last refresh left them.
    const PeriodTotals& period() const { return m_totals; }
    // Selects the month of date, or the days date..dateEnd.
    void selectMonth(DayNumber date);
    void selectDays(DayNumber date, DayNumber dateEnd);
    void refreshActual();
    void refreshExpected();
    // What the recurring transactions still bring in and take out in the month of date (both
    // left as they are when no file is open).
    void expected(DayNumber date, double& expectedIn, double& expectedOut);
    double initialRunningTotal(DayNumber fromDate);

private:
    SessionState& m_state;
    PeriodTotals m_totals;
};

} // namespace quillory
