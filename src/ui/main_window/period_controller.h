#pragma once
// PeriodController: the period the main window shows (a month, or one day of it) and its refresh
// cycle: which views are stale, and the order in which a refresh pass brings them up to date.
// It holds no widget: the window carries out its steps through PeriodController::IViews, and the
// tests drive it with a recorder instead of a window.

#include "model/day_number.h"

namespace quillory {

class PeriodController {
public:
    // The views a change affects: the flags of markDirty.
    enum DirtyView {
        dvTransactions = 1,
        dvRecurring = 2,
        dvCategories = 4,
        dvOverview = 8,
        dvActualTotals = 16,
        dvScheduleTotals = 32,
        dvAll = 63,
    };
    // The steps of a refresh pass, in the order a pass runs them.
    enum class Step {
        ActualTotals,   // the month's totals and the running total
        Transactions,   // the period's transactions, read again
        Recurring,      // the recurring transactions and the count of due ones
        ExpectedTotals, // what the recurring transactions still bring in and take out
        Categories,     // the category summary
        Overview,       // the charts
        DaySummary,     // the line of the current day under the grid
    };

    // What the controller drives: the open budget file's period and the window's views.
    class IViews {
    public:
        virtual ~IViews() = default;
        virtual bool budgetFileOpen() const = 0;
        // The tab of view (dvTransactions, dvCategories, dvOverview) is the one shown: a stale
        // view on a hidden tab waits for its tab.
        virtual bool isShown(DirtyView view) const = 0;
        virtual void runStep(Step step) = 0;
        // The session's period: the month that holds day, or day alone.
        virtual void loadMonth(DayNumber day) = 0;
        virtual void loadDay(DayNumber day) = 0;
        // The grid: back to the current row alone when several are selected; the first row of
        // day made the current one.
        virtual void clearMultiSelection() = 0;
        virtual void locateDay(DayNumber day) = 0;
    };

    explicit PeriodController(IViews& views) : m_views(views) {}

    // --- the period ---
    // The month of day, without loading anything or narrowing (the window's start).
    void setMonth(DayNumber day);
    // The month shown as year * 100 + month, its first and its last day.
    int month() const { return m_month; }
    DayNumber firstDay() const { return m_firstDay; }
    DayNumber lastDay() const { return m_lastDay; }
    bool showsMonthOf(DayNumber day) const;
    // The grid shows one day (a double-click narrowed it), and which.
    bool dayNarrowed() const { return m_dayNarrowed; }
    DayNumber narrowedDay() const { return m_narrowedDay; }

    // A click on a day of the calendar: another month is loaded; while narrowed, the grid moves
    // to the clicked day; otherwise that day's first row becomes the current one.
    void dayClicked(DayNumber day);
    // A double-click (or Enter) on a day: narrows to it, or back to its month. Nothing when the
    // click before it changed the month.
    void dayDoubleClicked(DayNumber day);
    // The budget file was opened again: the month of day is loaded and nothing is narrowed.
    void reopen(DayNumber day);

    // --- the refresh cycle ---
    // Marks views stale; refreshNow runs a pass at once, force includes hidden tabs.
    void markDirty(int flags, bool refreshNow, bool force = false);
    // One pass: the steps of the stale views in Step's order, then the day summary. A view on a
    // hidden tab stays stale unless force; totals and recurring transactions wait for an open
    // budget file. A pass with nothing stale does nothing.
    void refresh(bool force);
    // The stale views (DirtyView flags).
    int dirtyViews() const { return m_dirty; }
    // How often a pass read the transactions again.
    int transactionsReloads() const { return m_transactionsReloads; }

private:
    // The month of day becomes the period's (its number, first and last day).
    void selectMonth(DayNumber day);
    void changeMonth(DayNumber day);
    void clean(int flags) { m_dirty &= ~flags; }
    bool dirty(int flag) const { return (m_dirty & flag) != 0; }

    IViews& m_views;
    int m_month = 0;
    DayNumber m_firstDay = 0;
    DayNumber m_lastDay = 0;
    bool m_dayNarrowed = false;
    DayNumber m_narrowedDay = 0;
    // The last click changed the month: the double-click that ends with it does nothing.
    bool m_clickChangedMonth = false;
    int m_dirty = 0;
    int m_transactionsReloads = 0;
};

} // namespace quillory
