/*
 * Keeps the period the window shows as a month key with its first and last day, plus whether the
 * grid is narrowed to one day, and turns calendar clicks into calls on IViews. A click and the
 * double-click after it share m_clickChangedMonth, so a double-click whose first click changed the
 * month does nothing. markDirty collects DirtyView flags in m_dirty, and refresh runs the steps of
 * stale views in a fixed order, clearing the flags of the steps it ran.
 */
#include "ui/main_window/period_controller.h"

namespace quillory {

namespace {
// Months are unique integers: the month is below 100, so a later year always gives a bigger key.
int monthKey(const QDate& date) {
    return date.year() * 100 + date.month();
}
} // namespace

// Starts a month without loading it and clears any narrowing.
void PeriodController::setMonth(DayNumber day) {
    selectMonth(day);
    m_dayNarrowed = false;
    m_narrowedDay = 0;
}

void PeriodController::selectMonth(DayNumber day) {
    const QDate date = dayNumberToDate(day);
    m_month = monthKey(date);
    m_firstDay = dateToDayNumber(QDate(date.year(), date.month(), 1));
    // daysInMonth gives 28 or 29 for February, so the last day follows leap years.
    m_lastDay = dateToDayNumber(QDate(date.year(), date.month(), date.daysInMonth()));
}

bool PeriodController::showsMonthOf(DayNumber day) const {
    const QDate date = dayNumberToDate(day);
    // A day that converts to an invalid date never matches.
    return date.isValid() && monthKey(date) == m_month;
}

// The flag is reset on every click, so only the most recent click decides the next double-click.
void PeriodController::dayClicked(DayNumber day) {
    m_clickChangedMonth = false;
    if (!showsMonthOf(day)) {
        m_clickChangedMonth = true;
        changeMonth(day);
    } else if (m_dayNarrowed) {
        m_narrowedDay = day;
        m_views.loadDay(day);
        markDirty(dvAll, true);
    } else {
        m_views.locateDay(day);
    }
}

// Loads the month, drops narrowing, refreshes every view, then clears the grid's selection and
// selects the day.
void PeriodController::changeMonth(DayNumber day) {
    selectMonth(day);
    m_views.loadMonth(day);
    m_dayNarrowed = false;
    markDirty(dvAll, true);
    m_views.clearMultiSelection();
    m_views.locateDay(day);
}

void PeriodController::dayDoubleClicked(DayNumber day) {
    if (m_clickChangedMonth)
        return;
    // A double-click on a day other than the narrowed one narrows to it instead of widening back
    // to the month.
    if (day != m_narrowedDay) {
        m_dayNarrowed = false;
        m_narrowedDay = day;
    }
    if (m_dayNarrowed) {
        m_dayNarrowed = false;
        m_views.loadMonth(day);
        markDirty(dvTransactions, true);
        m_views.clearMultiSelection();
        m_views.locateDay(day);
    } else {
        m_dayNarrowed = true;
        m_views.loadDay(day);
        markDirty(dvTransactions, true);
    }
}

void PeriodController::reopen(DayNumber day) {
    if (m_views.budgetFileOpen())
        m_views.loadMonth(day);
    m_dayNarrowed = false;
}

// Flags are masked with dvAll, so bits outside the six views never enter m_dirty.
void PeriodController::markDirty(int flags, bool refreshNow, bool force) {
    m_dirty |= flags & dvAll;
    if (refreshNow)
        refresh(force);
}

void PeriodController::refresh(bool force) {
    if (m_dirty == 0)
        return;
    const bool open = m_views.budgetFileOpen();
    // The totals steps stay stale while no budget file is open.
    if (dirty(dvActualTotals) && open) {
        m_views.runStep(Step::ActualTotals);
        clean(dvActualTotals);
    }
    if (dirty(dvTransactions) && (force || m_views.isShown(dvTransactions))) {
        m_views.runStep(Step::Transactions);
        ++m_transactionsReloads;
        clean(dvTransactions);
    }
    // The recurring flag is cleared even without an open file, running its step only when one is
    // open.
    if (dirty(dvRecurring)) {
        if (open)
            m_views.runStep(Step::Recurring);
        clean(dvRecurring);
    }
    if (dirty(dvScheduleTotals) && open) {
        m_views.runStep(Step::ExpectedTotals);
        clean(dvScheduleTotals);
    }
    if (dirty(dvCategories) && (force || m_views.isShown(dvCategories))) {
        m_views.runStep(Step::Categories);
        clean(dvCategories);
    }
    if (dirty(dvOverview) && (force || m_views.isShown(dvOverview))) {
        m_views.runStep(Step::Overview);
        clean(dvOverview);
    }
    // The day summary runs on every pass that found anything stale, even when each step was
    // skipped.
    m_views.runStep(Step::DaySummary);
}

} // namespace quillory
