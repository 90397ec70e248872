// MainWindow: the period, the refresh cycle and the search filter of the grid. PeriodController
// decides; the window carries out its steps on the session, the side bar and the tabs.

#include "db/search_filter.h"
#include "session/budget_session.h"
#include "ui/main_window/categories_tab.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/overview_tab.h"
#include "ui/main_window/recurring_tab.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/widgets/data_grid.h"

#include <QDateEdit>
#include <QTabWidget>
#include <cmath>

namespace quillory {

// True while the session's budget file is open.
bool MainWindow::budgetFileOpen() const {
    return m_dm.file().isOpen();
}

// Maps a dirty view to whether its tab is the current one. Any view not listed, including
// dvRecurring and combined flags, reports false.
bool MainWindow::isShown(PeriodController::DirtyView view) const {
    switch (view) {
    case PeriodController::dvTransactions:
        return currentTab() == tabTransactions;
    case PeriodController::dvCategories:
        return currentTab() == tabCategories;
    case PeriodController::dvOverview:
        return currentTab() == tabOverview;
    default:
        return false;
    }
}

// Carries out one refresh step chosen by PeriodController against the session, the side bar or a
// tab.
void MainWindow::runStep(PeriodController::Step step) {
    using Step = PeriodController::Step;
    switch (step) {
    // Totals are recomputed in the session first, so the side bar reads the fresh period.
    case Step::ActualTotals:
        m_dm.totals().refreshActual();
        m_sideBar->showActualTotals(m_dm.totals().period());
        break;
    case Step::Transactions:
        refreshTransactions(0);
        break;
    // The list is refreshed before the tab draws it over the current first and last day. The tab
    // caption then carries the due count, e.g. "caption (3)" with 3 due, and the plain caption at
    // 0.
    case Step::Recurring: {
        m_dm.recurring().refresh();
        m_recurringTab->refresh(m_period.firstDay(), m_period.lastDay());
        const int due = m_dm.recurring().dueCount();
        m_mainTabs->setTabText(tabRecurring,
                               due > 0 ? QStringLiteral("%1 (%2)").arg(m_dueCaption).arg(due)
                                       : m_dueCaption);
        break;
    }
    // Same order as the actual totals: refresh the session, then show its period.
    case Step::ExpectedTotals:
        m_dm.totals().refreshExpected();
        m_sideBar->showExpectedTotals(m_dm.totals().period());
        break;
    case Step::Categories:
        m_categoriesTab->refresh();
        break;
    case Step::Overview:
        m_overviewTab->refresh();
        break;
    case Step::DaySummary:
        showDaySummary();
        break;
    }
}

void MainWindow::loadMonth(DayNumber day) {
    m_dm.totals().selectMonth(day);
}

void MainWindow::loadDay(DayNumber day) {
    m_dm.totals().selectDays(day, 0);
}

void MainWindow::clearMultiSelection() {
    grTransactions()->clearMultiSelection();
}

void MainWindow::locateDay(DayNumber day) {
    locateDate(day);
}

// A tid of 0 means keep the current row: its tid is read before the reload, because the reload
// moves the record position. The period's toDate is exclusive, so fromDate 100 and toDate 131 load
// days 100 to 130. A closed file or an empty period (toDate <= fromDate) clears the table instead.
void MainWindow::refreshTransactions(int tid) {
    RecordTable& table = m_dm.transactions().table();
    const int tidField = table.fieldIndex(u"tid");
    if (tid == 0 && table.recNo() >= 0)
        tid = table.value(tidField).toInt();
    if (m_dm.file().isOpen() && m_dm.totals().period().toDate > m_dm.totals().period().fromDate)
        m_dm.transactions().refresh(m_dm.totals().period().fromDate,
                                    m_dm.totals().period().toDate - 1);
    else
        table.clear();
    // The row is only sought again when a positive tid is known; the grid follows either way.
    if (tid > 0)
        table.locate(tidField, tid);
    grTransactions()->followTable();
}

// The day number is floored before locating by tdate, so a fractional day finds its whole day. The
// grid moves only when a row was found.
bool MainWindow::locateDate(DayNumber date) {
    RecordTable& table = m_dm.transactions().table();
    const bool found = table.locate(table.fieldIndex(u"tdate"), std::floor(date));
    if (found)
        grTransactions()->followTable();
    return found;
}

// The controller handles the day first, so the cursor reflects whether the grid is now narrowed to
// one day. The quick-add date then follows the calendar.
void MainWindow::calendarClick() {
    const QDate date = m_sideBar->mcActivityCalendar->selectedDate();
    m_period.dayClicked(dateToDayNumber(date));
    showNarrowedCursor();
    m_sideBar->edAddDate->setDate(date);
}

void MainWindow::calendarDblClick() {
    m_period.dayDoubleClicked(dateToDayNumber(m_sideBar->mcActivityCalendar->selectedDate()));
    showNarrowedCursor();
}

void MainWindow::showNarrowedCursor() {
    // A hand over the calendar while the grid shows one day.
    if (m_period.dayNarrowed())
        m_sideBar->mcActivityCalendar->setCursor(Qt::PointingHandCursor);
    else
        m_sideBar->mcActivityCalendar->unsetCursor();
}

// Nothing happens on the Categories tab, for non-positive or invalid dates, or when the month is
// already shown.
void MainWindow::showMonthOf(DayNumber date) {
    if (currentTab() == tabCategories || date <= 0)
        return;
    const QDate day = dayNumberToDate(date);
    if (!day.isValid() || m_period.showsMonthOf(date))
        return;
    {
        // Signals are blocked so setting the date does not start a refresh; calendarClick below
        // runs it once.
        const QSignalBlocker block(m_sideBar->mcActivityCalendar);
        m_sideBar->mcActivityCalendar->setSelectedDate(day);
    }
    calendarClick();
}

// Same blocked-signal pattern as showMonthOf, but without its checks: the date is always applied.
void MainWindow::dateUpdateCallback(DayNumber date) {
    {
        const QSignalBlocker block(m_sideBar->mcActivityCalendar);
        m_sideBar->mcActivityCalendar->setSelectedDate(dayNumberToDate(date));
    }
    calendarClick();
}

// The side bar shows add page 1 on the Recurring tab and page 0 on every other tab.
void MainWindow::tabChanged() {
    m_sideBar->showAddPage(currentTab() == tabRecurring ? 1 : 0);
    runGuarded([this] { m_period.refresh(false); });
}

// The day comes from the narrowed day, else from the current row's date, else from the calendar
// when still not positive.
void MainWindow::showDaySummary() {
    DayNumber day = 0;
    const RecordTable& table = m_dm.transactions().table();
    if (m_period.dayNarrowed())
        day = m_period.narrowedDay();
    else if (table.recNo() >= 0)
        day = table.value(u"tdate").toDouble();
    if (day <= 0)
        day = dateToDayNumber(m_sideBar->mcActivityCalendar->selectedDate());
    m_transactions->showDaySummary(day, m_dm.totals().period().dailyTotals);
    m_transactions->showBottomTotals(m_dm.totals().period(), day);
}

// Moves the month to the transaction. If an active search would hide it, the search is cleared so
// it stays visible. Every view except Recurring is marked dirty, and the grid follows the row when
// it is found.
void MainWindow::changeViewForTransaction(const Transaction& t) {
    showMonthOf(t.date);
    if (!m_search.isEmpty() && !testFilter(m_search, m_dm.categories().nameById(0, t.category),
                                           t.notes, t.amountIn, t.amountOut))
        clearSearchTransactionsTextBox();
    m_period.markDirty(PeriodController::dvAll & ~PeriodController::dvRecurring, true);
    RecordTable& table = m_dm.transactions().table();
    if (table.locate(table.fieldIndex(u"tid"), t.id))
        grTransactions()->followTable();
}

// The normalized text is kept in m_search, which changeViewForTransaction and printReport check
// later.
void MainWindow::setViewFilter(const QString& text) {
    m_search = normalizeSearch(text);
    RecordTable& table = m_dm.transactions().table();
    setSearchFilter(table, m_search);
    grTransactions()->followTable();
}

void MainWindow::clearSearchTransactionsTextBox() {
    m_transactions->clearSearch();
}

} // namespace quillory
