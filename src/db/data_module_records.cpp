// Tdm: categories, transactions and recurring transactions.

#include "app/clock.h"
#include "db/data_module.h"

#include <cmath>

namespace quillory {

// The lookup captures this, so it must not outlive the Tdm. Type 0 searches all categories.
TCategoryLookup Tdm::Lookup() const {
    return [this](int id) { return FCategories.GetCategoryById(0, id); };
}

// Reopens with the current file name and the in-memory password. A failed open throws TDBError
// with code 0 and the open message, so callers that use this throw rather than silently returning.
TSqliteDatabase& Tdm::ReopenedDatabase() {
    if (!CheckConnection()) {
        const TOpenResult opened = FConnection.Open(GetDBFileName(), password);
        if (!opened.Ok())
            throw TDBError(0, opened.Message);
    }
    return FConnection.Database();
}

// Hands the cache a null database while closed.
void Tdm::LoadCategories() {
    FCategories.Load(CheckConnection() ? &FConnection.Database() : nullptr);
}

// Any exception from reopening or inserting propagates before Dirty is set. The initial setup
// passes false so the cache is reloaded once at the end instead of per category.
int Tdm::AddCategory(TCategory& T, bool ReloadCategories) {
    const int id = records::AddCategory(ReopenedDatabase(), T);
    Dirty = true;
    if (ReloadCategories)
        LoadCategories();
    return id;
}

// The cache is reloaded even when the update reports no change.
void Tdm::UpdateCategory(const TCategory& T) {
    if (!CheckConnection())
        return;
    if (records::UpdateCategory(FConnection.Database(), T))
        Dirty = true;
    LoadCategories();
}

void Tdm::DeleteCategory(int catid) {
    records::DeleteCategory(ReopenedDatabase(), catid);
    Dirty = true;
    LoadCategories();
}

// Ids of 0 or below are refused. A TDBError from reopening or from the replace becomes false and
// leaves Dirty unchanged.
bool Tdm::ReplaceCategory(int catid, int newcatid) {
    if (catid <= 0)
        return false;
    try {
        records::ReplaceCategory(ReopenedDatabase(), catid, newcatid, TClock::NowDayNumber());
    } catch (const TDBError&) {
        return false;
    }
    Dirty = true;
    return true;
}

// A closed connection reports no transactions, the same as an unused category.
bool Tdm::CheckExistingTransactions(int catid) {
    return CheckConnection() && records::CheckExistingTransactions(FConnection.Database(), catid);
}

bool Tdm::CheckExistingRecurringTransactions(int catid) {
    return CheckConnection() &&
           records::CheckExistingRecurringTransactions(FConnection.Database(), catid);
}

void Tdm::AssignTransaction(TBaseTransaction& t, TDateTime aDate, int aType, int aCategoryIndex,
                            double anAmount, const QString& aNotes) const {
    t.Date = aDate;
    t.TransactionType = aType;
    // aCategoryIndex is a position in the list for aType, not a category id; the id is looked up
    // here.
    t.Category = FCategories.GetCategoryId(aType, aCategoryIndex);
    AssignAmount(t, aType, anAmount);
    t.Notes = aNotes;
}

void Tdm::FixTransactionType(TBaseTransaction& t) const {
    quillory::FixTransactionType(t, Lookup());
}

int Tdm::AddTransactionToDB(TTransaction& t) {
    if (!CheckConnection())
        return 0;
    const int id = records::AddTransaction(FConnection.Database(), t, TClock::NowDayNumber());
    Dirty = true;
    return id;
}

// Returns the number of items handed in. An exception from AddTransactions propagates before Dirty
// is set.
int Tdm::AddTransactionsToDB(std::vector<TTransaction>& ts) {
    if (!CheckConnection() || ts.empty())
        return 0;
    records::AddTransactions(FConnection.Database(), ts, TClock::NowDayNumber());
    Dirty = true;
    return static_cast<int>(ts.size());
}

void Tdm::UpdateTransactionInDB(const TTransaction& t) {
    if (!CheckConnection())
        return;
    if (records::UpdateTransaction(FConnection.Database(), t, TClock::NowDayNumber()))
        Dirty = true;
}

void Tdm::DeleteTransaction(int tId) {
    records::DeleteTransaction(ReopenedDatabase(), tId);
    Dirty = true;
}

// RecNo below 0 means no current row. Rows without a positive tid are left alone. Controls are
// disabled so the grid does not redraw between the two column writes.
void Tdm::UpdateTransactionCategory(int catid) {
    if (!CheckConnection() || FTransactions->RecNo() < 0)
        return;
    TMemTable& table = *FTransactions;
    table.DisableControls();
    const int tid = table.Value(u"tid").toInt();
    if (tid > 0) {
        table.SetValue(table.FieldIndex(u"catid"), catid);
        table.SetValue(table.FieldIndex(u"name"), FCategories.GetCategoryNameById(0, catid));
        UpdateTransactionCategoryInDB(tid, catid);
    }
    table.EnableControls();
}

void Tdm::UpdateTransactionCategoryInDB(int tId, int catid) {
    if (!CheckConnection())
        return;
    records::UpdateTransactionCategory(FConnection.Database(), tId, catid, TClock::NowDayNumber());
    Dirty = true;
}

// Dirty is set even when nothing in the range was deleted.
int Tdm::DeleleTransactionsInDateRange(TDateTime d1, TDateTime d2) {
    const int deleted = records::DeleteTransactionsInDateRange(ReopenedDatabase(), d1, d2);
    Dirty = true;
    return deleted;
}

int Tdm::GetTransactionCount(TDateTime d1, TDateTime d2) {
    return CheckConnection() ? records::GetTransactionCount(FConnection.Database(), d1, d2) : 0;
}

bool Tdm::GetTransactionData(int tid, TTransaction& T) {
    return CheckConnection() &&
           records::GetTransactionData(FConnection.Database(), tid, T, Lookup());
}

std::vector<TTransactionRow> Tdm::GetTransactions(TDateTime d1, TDateTime d2) {
    if (!CheckConnection())
        return {};
    return records::GetTransactions(FConnection.Database(), d1, d2, Lookup());
}

// A database error is treated like an empty file: the result is today.
TDateTime Tdm::GetEarliestDate() {
    if (CheckConnection()) {
        try {
            if (const auto earliest = records::GetEarliestDate(FConnection.Database()))
                return *earliest;
        } catch (const TDBError&) {
            // today, as below
        }
    }
    return TClock::Today();
}

int Tdm::AddScheduleToDB(TSchedule& t) {
    if (!CheckConnection())
        return 0;
    const int id = records::AddSchedule(FConnection.Database(), t);
    Dirty = true;
    return id;
}

void Tdm::UpdateScheduleInDB(const TSchedule& t) {
    if (!CheckConnection())
        return;
    if (records::UpdateSchedule(FConnection.Database(), t))
        Dirty = true;
}

void Tdm::DeleteSchedule(int atId) {
    records::DeleteSchedule(ReopenedDatabase(), atId);
    Dirty = true;
}

bool Tdm::GetScheduleData(int atid, TSchedule& T) {
    return CheckConnection() && records::GetScheduleData(FConnection.Database(), atid, T, Lookup());
}

std::vector<TSchedule> Tdm::GetSchedules() {
    return CheckConnection() ? records::GetSchedules(FConnection.Database(), Lookup())
                             : std::vector<TSchedule>{};
}

// While closed, GetTransactions is empty, so the table is emptied.
void Tdm::RefreshTransactions(TDateTime from, TDateTime to) {
    std::vector<TMemTable::TRow> rows;
    for (const TTransactionRow& row : GetTransactions(from, to))
        rows.push_back(TransactionToRow(row));
    FTransactions->Load(std::move(rows));
}

// Values are positional, so their order follows the table's fields. floor drops the time of day
// (45123.75 becomes 45123), so rows can be located by a plain day such as TClock::Today().
TMemTable::TRow Tdm::TransactionToRow(const TTransactionRow& row) {
    const TTransaction& t = row.Transaction;
    return {t.Id,     std::floor(t.Date), row.CategoryName,  t.Notes,     t.AmountIn,   t.AmountOut,
            t.AutoId, t.Category,         t.TransactionType, t.Reference, t.AccountName};
}

} // namespace quillory
