#include "db/records.h"

#include "db/color_text.h"
#include "db/sqlite_db.h"

#include <cmath>

namespace quillory::records {

namespace {
constexpr int kNameSize = 31;
constexpr int kNotesSize = 200;
constexpr int kReferenceSize = 63;

const QString kTransactionColumns = QStringLiteral(
    "t.tid, t.tdate, t.typeid, t.inflow, t.outflow, t.catid, t.notes, t.atid, t.reference, "
    "t.account");
const QString kScheduleColumns =
    QStringLiteral("atid, tnext, typeid, inflow, outflow, catid, notes, stype, hold, tend");

QString Day(TDateTime d) {
    return DateToFileText(std::floor(d));
}

TDateTime ReadDate(const TSqliteStatement& st, int column) {
    if (st.IsNull(column))
        return 0;
    return FileTextToDateTime(st.Text(column)).value_or(0);
}

void ReadBase(const TSqliteStatement& st, TBaseTransaction& t) {
    t.Id = static_cast<int>(st.Int(0));
    t.Date = ReadDate(st, 1);
    t.TransactionType = static_cast<int>(st.Int(2));
    t.AmountIn = MoneyToAmount(st.Int(3));
    t.AmountOut = MoneyToAmount(st.Int(4));
    t.Category = static_cast<int>(st.Int(5));
    t.Notes = st.Text(6);
}

TTransaction ReadTransaction(const TSqliteStatement& st, const TCategoryLookup& lookup) {
    TTransaction t;
    ReadBase(st, t);
    t.AutoId = static_cast<int>(st.Int(7));
    t.Reference = st.Text(8);
    t.AccountName = st.Text(9);
    FixTransactionType(t, lookup);
    return t;
}

TSchedule ReadSchedule(const TSqliteStatement& st, const TCategoryLookup& lookup) {
    TSchedule s;
    ReadBase(st, s);
    s.ScheduleType = static_cast<int>(st.Int(7));
    s.Hold = st.Int(8) > 0;
    s.EndDate = ReadDate(st, 9);
    FixTransactionType(s, lookup);
    return s;
}

// Binds ?1..?6: date, type, in, out, category, notes.
void BindBase(TSqliteStatement& st, const TBaseTransaction& t) {
    st.Bind(1, Day(t.Date))
        .Bind(2, t.TransactionType)
        .Bind(3, AmountToMoney(t.AmountIn))
        .Bind(4, AmountToMoney(t.AmountOut))
        .Bind(5, t.Category)
        .Bind(6, CutText(t.Notes, kNotesSize));
}

void BindTransaction(TSqliteStatement& st, const TTransaction& t, const QString& stamp) {
    BindBase(st, t);
    st.Bind(7, t.AutoId).Bind(8, CutText(t.Reference, kReferenceSize)).Bind(9, stamp);
}

void BindSchedule(TSqliteStatement& st, const TSchedule& s) {
    BindBase(st, s);
    st.Bind(7, s.ScheduleType).Bind(8, s.Hold ? 1 : 0);
    if (s.EndDate != 0)
        st.Bind(9, Day(s.EndDate));
    else
        st.BindNull(9);
}

int LastId(TSqliteDatabase& db) {
    return static_cast<int>(db.QueryInt(QStringLiteral("SELECT last_insert_rowid()")).value_or(0));
}

bool CountAbove0(TSqliteDatabase& db, const QString& sql, int id) {
    TSqliteStatement st = db.Prepare(sql);
    st.Bind(1, id);
    return st.Step() && st.Int(0) > 0;
}

void ExecuteWithId(TSqliteDatabase& db, const QString& sql, int id) {
    TSqliteStatement st = db.Prepare(sql);
    st.Bind(1, id);
    st.Execute();
}

const QString kInsertTransaction = QStringLiteral(
    "INSERT INTO transactions (tdate, typeid, inflow, outflow, catid, notes, atid, reference, "
    "stamp) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
} // namespace

int AddCategory(TSqliteDatabase& db, TCategory& c) {
    TSqliteStatement st = db.Prepare(QStringLiteral(
        "INSERT INTO categories (name, typeid, backcolor, groupname) VALUES (?1, ?2, ?3, ?4)"));
    st.Bind(1, CutText(c.Name, kNameSize))
        .Bind(2, c.CategoryType)
        .Bind(3, CutText(ColorToString(c.BackColor), kNameSize))
        .Bind(4, CutText(c.GroupName, kNameSize));
    st.Execute();
    c.Id = LastId(db);
    return c.Id;
}

bool UpdateCategory(TSqliteDatabase& db, const TCategory& c) {
    TSqliteStatement st =
        db.Prepare(QStringLiteral("UPDATE categories SET name = ?1, groupname = ?2, typeid = ?3, "
                                  "backcolor = ?4 WHERE catid = ?5"));
    st.Bind(1, CutText(c.Name, kNameSize))
        .Bind(2, CutText(c.GroupName, kNameSize))
        .Bind(3, c.CategoryType)
        .Bind(4, c.BackColor == clWindow ? QStringLiteral("")
                                         : CutText(ColorToString(c.BackColor), kNameSize))
        .Bind(5, c.Id);
    return st.Execute() > 0;
}

void DeleteCategory(TSqliteDatabase& db, int catid) {
    ExecuteWithId(db, QStringLiteral("DELETE FROM categories WHERE catid = ?1"), catid);
}

void ReplaceCategory(TSqliteDatabase& db, int catid, int newcatid, TDateTime now) {
    TSqliteTransaction transaction(db);
    TSqliteStatement st = db.Prepare(
        QStringLiteral("UPDATE transactions SET catid = ?1, stamp = ?2 WHERE catid = ?3"));
    st.Bind(1, newcatid).Bind(2, Day(now)).Bind(3, catid).Execute();
    TSqliteStatement schedule =
        db.Prepare(QStringLiteral("UPDATE schedule SET catid = ?1 WHERE catid = ?2"));
    schedule.Bind(1, newcatid).Bind(2, catid).Execute();
    transaction.Commit();
}

bool CheckExistingTransactions(TSqliteDatabase& db, int catid) {
    return CountAbove0(db, QStringLiteral("SELECT count(*) FROM transactions WHERE catid = ?1"),
                       catid);
}

bool CheckExistingRecurringTransactions(TSqliteDatabase& db, int catid) {
    return CountAbove0(db, QStringLiteral("SELECT count(*) FROM schedule WHERE catid = ?1"), catid);
}

int AddTransaction(TSqliteDatabase& db, TTransaction& t, TDateTime now) {
    TSqliteStatement st = db.Prepare(kInsertTransaction);
    BindTransaction(st, t, DateTimeToFileText(now));
    st.Execute();
    t.Id = LastId(db);
    return t.Id;
}

void AddTransactions(TSqliteDatabase& db, std::vector<TTransaction>& ts, TDateTime now) {
    TSqliteTransaction transaction(db);
    TSqliteStatement st = db.Prepare(kInsertTransaction);
    const QString stamp = DateTimeToFileText(now);
    for (TTransaction& t : ts) {
        st.Reset();
        BindTransaction(st, t, stamp);
        st.Execute();
        t.Id = LastId(db);
    }
    transaction.Commit();
}

bool UpdateTransaction(TSqliteDatabase& db, const TTransaction& t, TDateTime now) {
    if (t.Id <= 0)
        return false;
    TSqliteStatement st = db.Prepare(QStringLiteral(
        "UPDATE transactions SET tdate = ?1, typeid = ?2, inflow = ?3, outflow = ?4, catid = ?5, "
        "notes = ?6, atid = ?7, reference = ?8, stamp = ?9 WHERE tid = ?10"));
    BindTransaction(st, t, DateTimeToFileText(now));
    st.Bind(10, t.Id);
    return st.Execute() > 0;
}

void DeleteTransaction(TSqliteDatabase& db, int tid) {
    ExecuteWithId(db, QStringLiteral("DELETE FROM transactions WHERE tid = ?1"), tid);
}

void UpdateTransactionCategory(TSqliteDatabase& db, int tid, int catid, TDateTime now) {
    TSqliteStatement st =
        db.Prepare(QStringLiteral("UPDATE transactions SET catid = ?1, stamp = ?2 WHERE tid = ?3"));
    st.Bind(1, catid).Bind(2, DateTimeToFileText(now)).Bind(3, tid).Execute();
}

int DeleteTransactionsInDateRange(TSqliteDatabase& db, TDateTime d1, TDateTime d2) {
    TSqliteStatement st =
        db.Prepare(QStringLiteral("DELETE FROM transactions WHERE tdate >= ?1 AND tdate < ?2"));
    st.Bind(1, Day(d1)).Bind(2, Day(std::floor(d2) + 1));
    return st.Execute();
}

int GetTransactionCount(TSqliteDatabase& db, TDateTime d1, TDateTime d2) {
    TSqliteStatement st = db.Prepare(
        QStringLiteral("SELECT count(*) FROM transactions WHERE tdate >= ?1 AND tdate < ?2"));
    st.Bind(1, Day(d1)).Bind(2, Day(std::floor(d2) + 1));
    return st.Step() ? static_cast<int>(st.Int(0)) : 0;
}

bool GetTransactionData(TSqliteDatabase& db, int tid, TTransaction& t,
                        const TCategoryLookup& lookup) {
    if (tid <= 0)
        return false;
    TSqliteStatement st = db.Prepare(
        QStringLiteral("SELECT %1 FROM transactions t WHERE tid = ?1").arg(kTransactionColumns));
    st.Bind(1, tid);
    if (!st.Step())
        return false;
    t = ReadTransaction(st, lookup);
    return true;
}

std::vector<TTransactionRow> GetTransactions(TSqliteDatabase& db, TDateTime d1, TDateTime d2,
                                             const TCategoryLookup& lookup) {
    TSqliteStatement st =
        db.Prepare(QStringLiteral("SELECT %1, c.name FROM transactions t LEFT JOIN categories c ON "
                                  "c.catid = t.catid WHERE t.tdate >= ?1 AND t.tdate < ?2 "
                                  "ORDER BY t.tdate, t.tid")
                       .arg(kTransactionColumns));
    st.Bind(1, Day(d1)).Bind(2, Day(std::floor(d2) + 1));
    std::vector<TTransactionRow> rows;
    while (st.Step())
        rows.push_back(TTransactionRow{ReadTransaction(st, lookup), st.Text(10)});
    return rows;
}

std::optional<TDateTime> GetEarliestDate(TSqliteDatabase& db) {
    TSqliteStatement st = db.Prepare(QStringLiteral("SELECT min(tdate) FROM transactions"));
    if (!st.Step() || st.IsNull(0))
        return std::nullopt;
    return FileTextToDateTime(st.Text(0));
}

std::optional<TDateTime> GetLatestDate(TSqliteDatabase& db) {
    TSqliteStatement st = db.Prepare(QStringLiteral("SELECT max(tdate) FROM transactions"));
    if (!st.Step() || st.IsNull(0))
        return std::nullopt;
    const auto d = FileTextToDateTime(st.Text(0));
    return d ? std::optional<TDateTime>(std::floor(*d)) : std::nullopt;
}

int AddSchedule(TSqliteDatabase& db, TSchedule& s) {
    TSqliteStatement st = db.Prepare(QStringLiteral(
        "INSERT INTO schedule (tnext, typeid, inflow, outflow, catid, notes, stype, hold, tend) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
    BindSchedule(st, s);
    st.Execute();
    s.Id = LastId(db);
    return s.Id;
}

bool UpdateSchedule(TSqliteDatabase& db, const TSchedule& s) {
    if (s.Id <= 0)
        return false;
    TSqliteStatement st = db.Prepare(QStringLiteral(
        "UPDATE schedule SET tnext = ?1, typeid = ?2, inflow = ?3, outflow = ?4, catid = ?5, "
        "notes = ?6, stype = ?7, hold = ?8, tend = ?9 WHERE atid = ?10"));
    BindSchedule(st, s);
    st.Bind(10, s.Id);
    return st.Execute() > 0;
}

void DeleteSchedule(TSqliteDatabase& db, int atid) {
    ExecuteWithId(db, QStringLiteral("DELETE FROM schedule WHERE atid = ?1"), atid);
}

bool GetScheduleData(TSqliteDatabase& db, int atid, TSchedule& s, const TCategoryLookup& lookup) {
    if (atid <= 0)
        return false;
    TSqliteStatement st =
        db.Prepare(QStringLiteral("SELECT %1 FROM schedule WHERE atid = ?1").arg(kScheduleColumns));
    st.Bind(1, atid);
    if (!st.Step())
        return false;
    s = ReadSchedule(st, lookup);
    return true;
}

std::vector<TSchedule> GetSchedules(TSqliteDatabase& db, const TCategoryLookup& lookup) {
    TSqliteStatement st = db.Prepare(
        QStringLiteral("SELECT %1 FROM schedule ORDER BY tnext, atid").arg(kScheduleColumns));
    std::vector<TSchedule> schedules;
    while (st.Step())
        schedules.push_back(ReadSchedule(st, lookup));
    return schedules;
}

} // namespace quillory::records
