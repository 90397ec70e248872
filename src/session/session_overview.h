#pragma once
// The Overview tab's series for the open budget file, and the palette counter they share.

#include "budget/overview_series.h"
#include "session/session_state.h"

namespace quillory {

class SessionOverview {
public:
    explicit SessionOverview(SessionState& state) : m_state(state) {}

    // The 12 months ending with the month of date; empty without an open file.
    std::vector<OverviewMonth> totals(DayNumber date);
    // The expenses pie of the period around date; empty without an open file.
    ExpensesPie expenses(DayNumber date, PiePeriod period, PieGrouping grouping, bool allSlices);
    // The last palette index handed out (-1: none yet).
    int colorCounter() const { return m_colorCounter; }

private:
    SessionState& m_state;
    int m_colorCounter = -1;
};

} // namespace quillory
