// Tdm: recurring transactions and totals, delegated to src/budget.

#include "app/clock.h"
#include "budget/schedule_processing.h"
#include "db/data_module.h"
#include "i18n/texts.h"

namespace quillory {

void Tdm::LoadrecurringToMemoryTable(int atid) {
    if (!CheckConnection())
        return;
    ScheduleList.LoadrecurringToMemoryTable(FConnection.Database(), FCategories, TClock::Today(),
                                            atid);
}

// The argument is ignored: every recurring transaction is reloaded.
void Tdm::RefreshRecurring(int) {
    if (CheckConnection())
        LoadrecurringToMemoryTable(0);
}

// Due is judged against today's day number; the count is 0 while no file is open.
int Tdm::getDueScheduleCount() {
    if (!CheckConnection())
        return 0;
    return ScheduleList.GetDueScheduleCount(TClock::NowDayNumber());
}

void Tdm::FillTransactionFromSchedule(const TSchedule& s, TTransaction& t) const {
    quillory::FillTransactionFromSchedule(s, t);
}

void Tdm::FillScheduleFromTransaction(const TTransaction& t, TSchedule& s) const {
    quillory::FillScheduleFromTransaction(t, s);
}

void Tdm::AssignSchedule(TSchedule& t, TDateTime aDate, TDateTime anEndDate, int aType,
                         int aScheduleType, int aCategoryIndex, double anAmount,
                         const QString& aNotes, bool aHold) const {
    quillory::AssignSchedule(FCategories, t, aDate, anEndDate, aType, aScheduleType, aCategoryIndex,
                             anAmount, aNotes, aHold);
}

// Each call builds a fresh processor from the open database, the category lookup and today's day
// number, so no processing state survives between calls.
int Tdm::TryProcessSchedule(const TScheduleItemCallback& ViewCallback, int atid) {
    if (!CheckConnection())
        return 0;
    return TScheduleProcessor(FConnection.Database(), Lookup(), TClock::NowDayNumber())
        .TryProcessSchedule(ViewCallback, atid);
}

// Dirty is set whatever id comes back; nothing is done while the connection is closed.
int Tdm::AddScheduledTransaction(TTransaction& t) {
    if (!CheckConnection())
        return 0;
    const int id = TScheduleProcessor(FConnection.Database(), Lookup(), TClock::NowDayNumber())
                       .AddScheduledTransaction(t);
    Dirty = true;
    return id;
}

// An empty list returns 0 without touching the file or Dirty.
int Tdm::AddScheduledTransactions(std::vector<TTransaction>& ts) {
    if (!CheckConnection() || ts.empty())
        return 0;
    const int id = TScheduleProcessor(FConnection.Database(), Lookup(), TClock::NowDayNumber())
                       .AddScheduledTransactions(ts);
    Dirty = true;
    return id;
}

// Only a positive id, meaning something was stored, marks the file Dirty.
int Tdm::ShowForApprove(IApprover& approver, int atid) {
    if (!CheckConnection())
        return 0;
    const int id = TScheduleProcessor(FConnection.Database(), Lookup(), TClock::NowDayNumber())
                       .ShowForApprove(approver, atid);
    if (id > 0)
        Dirty = true;
    return id;
}

int Tdm::ProcessSchedule(int atid, IApprover& approver) {
    if (!CheckConnection())
        return 0;
    const TProcessResult result =
        TScheduleProcessor(FConnection.Database(), Lookup(), TClock::NowDayNumber())
            .ProcessSchedule(atid, false, approver);
    // OR-ing keeps an earlier unbackedup change flagged when this run changed nothing.
    Dirty = Dirty || result.Changed;
    return result.TransactionId;
}

// Answering no returns 0 with nothing changed. Otherwise the same processing runs as
// ProcessSchedule, with the as-today flag set.
int Tdm::ProcessScheduleAsToday(int atid, IApprover& approver) {
    if (!CheckConnection())
        return 0;
    if (!FPrompter.AskYesNo(
            i18n::Text(QStringLiteral("TfmMain"), 29110, "Set next schedule as today and process?"),
            TMessageKind::Information))
        return 0;
    const TProcessResult result =
        TScheduleProcessor(FConnection.Database(), Lookup(), TClock::NowDayNumber())
            .ProcessSchedule(atid, true, approver);
    Dirty = Dirty || result.Changed;
    return result.TransactionId;
}

int Tdm::SaveAndProcessSchedule(TSchedule& s, IApprover& approver) {
    if (!CheckConnection())
        return 0;
    const TProcessResult result =
        TScheduleProcessor(FConnection.Database(), Lookup(), TClock::NowDayNumber())
            .SaveAndProcessSchedule(s, approver);
    Dirty = Dirty || result.Changed;
    return result.TransactionId;
}

// While closed, Totals keeps its previous period.
void Tdm::UpdateMonth(TDateTime aDate) {
    if (CheckConnection())
        Totals.UpdateMonth(aDate);
}

void Tdm::UpdateDays(TDateTime aDate, TDateTime aDateEnd) {
    if (CheckConnection())
        Totals.UpdateDays(aDate, aDateEnd);
}

void Tdm::RefreshActualTotals() {
    if (CheckConnection())
        Totals.RefreshActualTotals(FConnection.Database(), Lookup());
}

// Writes the expected totals for Totals.FromDate straight into Totals; while closed the old values
// stay.
void Tdm::RefreshExpectedTotals() {
    GetExpectedTotals(Totals.FromDate, Totals.ExpectedIn, Totals.ExpectedOut);
}

// Returns true in every case; with no connection the output arguments are left as the caller
// passed them.
bool Tdm::GetExpectedTotals(TDateTime aDate, double& ExpectedInResult, double& ExpectedOutResult) {
    if (CheckConnection())
        quillory::GetExpectedTotals(FConnection.Database(), aDate, ExpectedInResult,
                                    ExpectedOutResult);
    return true;
}

// The running total before fromDate; 0 while no file is open.
double Tdm::GetInitialRunningTotal(TDateTime fromDate) {
    return CheckConnection() ? quillory::GetInitialRunningTotal(FConnection.Database(), fromDate)
                             : 0;
}

} // namespace quillory
