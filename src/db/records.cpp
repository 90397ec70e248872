/*
 * Reads and writes categories, transactions and recurring transactions through prepared statements
 * on an SqliteDatabase, binding each outside value as a numbered parameter. Row readers take
 * columns by fixed position, so they depend on kTransactionColumns and kScheduleColumns keeping
 * their order. The binders fill ?1..?9 in the order that the INSERT and UPDATE texts name their
 * columns. Day ranges are half-open in SQL, with the upper bound set to the day after floor(d2) so
 * the whole last day is included. Multi-row writes run inside one SqliteTransaction whose commit
 * is the last step.
 */
#include "db/records.h"

#include "db/sqlite_database.h"
#include "model/color_text.h"

#include <cmath>

namespace quillory::records {

namespace {
// Character limits handed to cutText before a text is bound; a category's name, colour text and
// group name all share kNameSize.
constexpr int kNameSize = 31;
constexpr int kNotesSize = 200;
constexpr int kReferenceSize = 63;

// The order is load-bearing: readBase reads 0..6, readTransaction reads atid at 7, reference at 8
// and account at 9, and the list queries append c.name as column 10.
const QString kTransactionColumns = QStringLiteral(
    "t.tid, t.tdate, t.typeid, t.inflow, t.outflow, t.catid, t.notes, t.atid, t.reference, "
    "t.account");
// atid comes first so that readBase stores it as the id; readRecurring then reads stype at 7, hold
// at 8 and tend at 9.
const QString kScheduleColumns =
    QStringLiteral("atid, tnext, typeid, inflow, outflow, catid, notes, stype, hold, tend");

// Stores only the whole day because floor drops the time fraction; for example, 45000.75 is
// written as the text of day 45000.
QString day(DayNumber d) {
    return dateToFileText(std::floor(d));
}

// A NULL column and a text that fileTextToDateTime cannot parse both give 0, which is the value
// bindRecurring writes back as NULL.
DayNumber readDate(const SqliteStatement& st, int column) {
    if (st.isNull(column))
        return 0;
    return fileTextToDateTime(st.text(column)).value_or(0);
}

// Shared by both row kinds, so columns 0..6 must mean the same in both column lists.
void readBase(const SqliteStatement& st, TransactionBase& t) {
    t.id = static_cast<int>(st.integer(0));
    t.date = readDate(st, 1);
    t.transactionType = static_cast<int>(st.integer(2));
    t.amountIn = moneyToAmount(st.integer(3));
    t.amountOut = moneyToAmount(st.integer(4));
    t.category = static_cast<int>(st.integer(5));
    t.notes = st.text(6);
}

Transaction readTransaction(const SqliteStatement& st, const CategoryLookup& lookup) {
    Transaction t;
    readBase(st, t);
    t.autoId = static_cast<int>(st.integer(7));
    t.reference = st.text(8);
    t.accountName = st.text(9);
    // Runs last, so it sees the category and amounts already filled in above.
    fixTransactionType(t, lookup);
    return t;
}

RecurringTransaction readRecurring(const SqliteStatement& st, const CategoryLookup& lookup) {
    RecurringTransaction s;
    readBase(st, s);
    s.recurrenceType = static_cast<int>(st.integer(7));
    // Any positive stored value counts as held; 0 and negatives do not.
    s.hold = st.integer(8) > 0;
    s.endDate = readDate(st, 9);
    fixTransactionType(s, lookup);
    return s;
}

// Binds ?1..?6: date, type, in, out, category, notes.
void bindBase(SqliteStatement& st, const TransactionBase& t) {
    st.bind(1, day(t.date))
        .bind(2, t.transactionType)
        .bind(3, amountToMoney(t.amountIn))
        .bind(4, amountToMoney(t.amountOut))
        .bind(5, t.category)
        .bind(6, cutText(t.notes, kNotesSize));
}

// The stamp comes from the caller as text, so a batch can bind one stamp for every row.
void bindTransaction(SqliteStatement& st, const Transaction& t, const QString& stamp) {
    bindBase(st, t);
    st.bind(7, t.autoId).bind(8, cutText(t.reference, kReferenceSize)).bind(9, stamp);
}

void bindRecurring(SqliteStatement& st, const RecurringTransaction& s) {
    bindBase(st, s);
    st.bind(7, s.recurrenceType).bind(8, s.hold ? 1 : 0);
    // An end date of 0 means none and is stored as NULL, the case readDate maps back to 0.
    if (s.endDate != 0)
        st.bind(9, day(s.endDate));
    else
        st.bindNull(9);
}

// The rowid of the latest insert on this connection, or 0 if the query gives nothing; callers read
// it right after their own execute.
int lastId(SqliteDatabase& db) {
    return static_cast<int>(db.queryInt(QStringLiteral("SELECT last_insert_rowid()")).value_or(0));
}

// A query that returns no row counts as false, the same as a count of 0.
bool countAbove0(SqliteDatabase& db, const QString& sql, int id) {
    SqliteStatement st = db.prepare(sql);
    st.bind(1, id);
    return st.step() && st.integer(0) > 0;
}

void executeWithId(SqliteDatabase& db, const QString& sql, int id) {
    SqliteStatement st = db.prepare(sql);
    st.bind(1, id);
    st.execute();
}

// Shared by addTransaction and addTransactions so that both write the same nine columns in the
// same bind order.
const QString kInsertTransaction = QStringLiteral(
    "INSERT INTO transactions (tdate, typeid, inflow, outflow, catid, notes, atid, reference, "
    "stamp) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
} // namespace

// Fills c.id with the new rowid and returns the same value.
int addCategory(SqliteDatabase& db, Category& c) {
    SqliteStatement st = db.prepare(QStringLiteral(
        "INSERT INTO categories (name, typeid, backcolor, groupname) VALUES (?1, ?2, ?3, ?4)"));
    st.bind(1, cutText(c.name, kNameSize))
        .bind(2, c.categoryType)
        .bind(3, cutText(colorToString(c.backColor), kNameSize))
        .bind(4, cutText(c.groupName, kNameSize));
    st.execute();
    c.id = lastId(db);
    return c.id;
}

bool updateCategory(SqliteDatabase& db, const Category& c) {
    SqliteStatement st =
        db.prepare(QStringLiteral("UPDATE categories SET name = ?1, groupname = ?2, typeid = ?3, "
                                  "backcolor = ?4 WHERE catid = ?5"));
    st.bind(1, cutText(c.name, kNameSize))
        .bind(2, cutText(c.groupName, kNameSize))
        .bind(3, c.categoryType)
        .bind(4, c.backColor == clWindow ? QStringLiteral("")
                                         : cutText(colorToString(c.backColor), kNameSize))
        .bind(5, c.id);
    // True only when execute reports at least one changed row, so an unknown catid gives false.
    return st.execute() > 0;
}

void deleteCategory(SqliteDatabase& db, int catid) {
    executeWithId(db, QStringLiteral("DELETE FROM categories WHERE catid = ?1"), catid);
}

// Moved transactions get a stamp holding only the day of now, while schedule rows get no stamp;
// commit comes after the optional delete, so moves and delete share one transaction.
void replaceCategory(SqliteDatabase& db, int catid, int newcatid, DayNumber now, bool deleteOld) {
    SqliteTransaction transaction(db);
    SqliteStatement st = db.prepare(
        QStringLiteral("UPDATE transactions SET catid = ?1, stamp = ?2 WHERE catid = ?3"));
    st.bind(1, newcatid).bind(2, day(now)).bind(3, catid).execute();
    SqliteStatement schedule =
        db.prepare(QStringLiteral("UPDATE schedule SET catid = ?1 WHERE catid = ?2"));
    schedule.bind(1, newcatid).bind(2, catid).execute();
    if (deleteOld)
        deleteCategory(db, catid);
    transaction.commit();
}

bool checkExistingTransactions(SqliteDatabase& db, int catid) {
    return countAbove0(db, QStringLiteral("SELECT count(*) FROM transactions WHERE catid = ?1"),
                       catid);
}

bool checkExistingRecurringTransactions(SqliteDatabase& db, int catid) {
    return countAbove0(db, QStringLiteral("SELECT count(*) FROM schedule WHERE catid = ?1"), catid);
}

// The stamp keeps the full date and time of now, unlike the day-only stamp that replaceCategory
// writes.
int addTransaction(SqliteDatabase& db, Transaction& t, DayNumber now) {
    SqliteStatement st = db.prepare(kInsertTransaction);
    bindTransaction(st, t, dateTimeToFileText(now));
    st.execute();
    t.id = lastId(db);
    return t.id;
}

// One prepared statement serves every row, and each t.id is filled as soon as its row is inserted.
void addTransactions(SqliteDatabase& db, std::vector<Transaction>& ts, DayNumber now) {
    SqliteTransaction transaction(db);
    SqliteStatement st = db.prepare(kInsertTransaction);
    const QString stamp = dateTimeToFileText(now);
    for (Transaction& t : ts) {
        // Clears the previous step before rebinding; without it the statement could not run again.
        st.reset();
        bindTransaction(st, t, stamp);
        st.execute();
        t.id = lastId(db);
    }
    transaction.commit();
}

bool updateTransaction(SqliteDatabase& db, const Transaction& t, DayNumber now) {
    // Ids of 0 or below are never stored, so they return false without touching the database.
    if (t.id <= 0)
        return false;
    SqliteStatement st = db.prepare(QStringLiteral(
        "UPDATE transactions SET tdate = ?1, typeid = ?2, inflow = ?3, outflow = ?4, catid = ?5, "
        "notes = ?6, atid = ?7, reference = ?8, stamp = ?9 WHERE tid = ?10"));
    bindTransaction(st, t, dateTimeToFileText(now));
    // ?10 comes after the nine that bindTransaction fills.
    st.bind(10, t.id);
    return st.execute() > 0;
}

void deleteTransaction(SqliteDatabase& db, int tid) {
    executeWithId(db, QStringLiteral("DELETE FROM transactions WHERE tid = ?1"), tid);
}

void updateTransactionCategory(SqliteDatabase& db, int tid, int catid, DayNumber now) {
    SqliteStatement st =
        db.prepare(QStringLiteral("UPDATE transactions SET catid = ?1, stamp = ?2 WHERE tid = ?3"));
    st.bind(1, catid).bind(2, dateTimeToFileText(now)).bind(3, tid).execute();
}

int deleteTransactionsInRange(SqliteDatabase& db, DayNumber d1, DayNumber d2) {
    SqliteTransaction transaction(db);
    SqliteStatement st =
        db.prepare(QStringLiteral("DELETE FROM transactions WHERE tdate >= ?1 AND tdate < ?2"));
    // For example, with d1 = 45000.5 and d2 = 45002.3, ?1 is day 45000 and ?2 is day 45003, so
    // days 45000, 45001 and 45002 are deleted.
    st.bind(1, day(d1)).bind(2, day(std::floor(d2) + 1));
    const int deleted = st.execute();
    transaction.commit();
    return deleted;
}

int getTransactionCount(SqliteDatabase& db, DayNumber d1, DayNumber d2) {
    SqliteStatement st = db.prepare(
        QStringLiteral("SELECT count(*) FROM transactions WHERE tdate >= ?1 AND tdate < ?2"));
    st.bind(1, day(d1)).bind(2, day(std::floor(d2) + 1));
    // Uses the same half-open range as deleteTransactionsInRange, and gives 0 if no row comes
    // back.
    return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

bool getTransactionData(SqliteDatabase& db, int tid, Transaction& t, const CategoryLookup& lookup) {
    // t is left unchanged whenever false is returned.
    if (tid <= 0)
        return false;
    SqliteStatement st = db.prepare(
        QStringLiteral("SELECT %1 FROM transactions t WHERE tid = ?1").arg(kTransactionColumns));
    st.bind(1, tid);
    if (!st.step())
        return false;
    t = readTransaction(st, lookup);
    return true;
}

std::vector<TransactionRow> getTransactions(SqliteDatabase& db, DayNumber d1, DayNumber d2,
                                            const CategoryLookup& lookup) {
    // The LEFT JOIN keeps transactions whose catid has no category row; for them, column 10 is
    // read from a NULL name.
    SqliteStatement st =
        db.prepare(QStringLiteral("SELECT %1, c.name FROM transactions t LEFT JOIN categories c ON "
                                  "c.catid = t.catid WHERE t.tdate >= ?1 AND t.tdate < ?2 "
                                  "ORDER BY t.tdate, t.tid")
                       .arg(kTransactionColumns));
    st.bind(1, day(d1)).bind(2, day(std::floor(d2) + 1));
    std::vector<TransactionRow> rows;
    while (st.step())
        rows.push_back(TransactionRow{readTransaction(st, lookup), st.text(10)});
    return rows;
}

std::vector<TransactionRow> getCategoryTransactions(SqliteDatabase& db, int catid, DayNumber d1,
                                                    DayNumber d2, const CategoryLookup& lookup) {
    QString condition;
    // 0 matches both a NULL t.catid and a catid with no category row, since c.catid is NULL in
    // both; a negative catid adds no condition, and a positive one uses ?3.
    if (catid == 0)
        condition = QStringLiteral(" AND c.catid IS NULL");
    else if (catid > 0)
        condition = QStringLiteral(" AND t.catid = ?3");
    SqliteStatement st =
        db.prepare(QStringLiteral("SELECT %1, c.name FROM transactions t LEFT JOIN categories c ON "
                                  "c.catid = t.catid WHERE t.tdate >= ?1 AND t.tdate < ?2%2 "
                                  "ORDER BY t.tdate, t.tid")
                       .arg(kTransactionColumns, condition));
    st.bind(1, day(d1)).bind(2, day(std::floor(d2) + 1));
    // ?3 exists in the SQL only for a positive catid, so it is bound only then.
    if (catid > 0)
        st.bind(3, catid);
    std::vector<TransactionRow> rows;
    while (st.step())
        rows.push_back(TransactionRow{readTransaction(st, lookup), st.text(10)});
    return rows;
}

int transactionIdByReference(SqliteDatabase& db, const QString& reference) {
    SqliteStatement st =
        db.prepare(QStringLiteral("SELECT tid FROM transactions WHERE reference = ?1 LIMIT 1"));
    st.bind(1, reference);
    return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

std::vector<std::int64_t> storedReferencePositions(SqliteDatabase& db,
                                                   const QString& referencesJson) {
    // json_each gives the array index as key; for example, with ["A", "", "B"] and only "B"
    // stored, the result is 2.
    SqliteStatement st = db.prepare(
        QStringLiteral("SELECT e.key FROM json_each(?1) AS e WHERE e.value <> '' AND EXISTS "
                       "(SELECT 1 FROM transactions AS t WHERE t.reference = e.value)"));
    st.bind(1, referencesJson);
    std::vector<std::int64_t> positions;
    while (st.step())
        positions.push_back(st.integer(0));
    return positions;
}

namespace {
// ids as one JSON array, bound as one parameter.
QString idsJson(const std::vector<int>& ids) {
    // For example, {3, 7} gives "[3,7]"; an empty vector gives "[]", because the chop happens only
    // when something was appended.
    QString json = QStringLiteral("[");
    for (const int id : ids)
        json += QString::number(id) + u',';
    if (json.size() > 1)
        json.chop(1);
    return json + u']';
}
} // namespace

std::vector<Transaction> getTransactionsById(SqliteDatabase& db, const std::vector<int>& ids,
                                             const CategoryLookup& lookup) {
    // Results follow tid order, not the order of ids, and a duplicate id still yields its row
    // once.
    SqliteStatement st = db.prepare(QStringLiteral("SELECT %1 FROM transactions AS t WHERE t.tid "
                                                   "IN (SELECT value FROM json_each(?1)) "
                                                   "ORDER BY t.tid")
                                        .arg(kTransactionColumns));
    st.bind(1, idsJson(ids));
    std::vector<Transaction> found;
    while (st.step())
        found.push_back(readTransaction(st, lookup));
    return found;
}

int deleteTransactionsById(SqliteDatabase& db, const std::vector<int>& ids) {
    SqliteTransaction transaction(db);
    SqliteStatement st = db.prepare(
        QStringLiteral("DELETE FROM transactions WHERE tid IN (SELECT value FROM json_each(?1))"));
    st.bind(1, idsJson(ids));
    // The count of rows removed; an empty ids list deletes nothing and returns 0.
    const int deleted = st.execute();
    transaction.commit();
    return deleted;
}

// Matching compares stored values exactly: tdate must equal the line's day text, and the stored
// amount is inflow minus outflow with NULL as 0. For example, lines at positions 4 and 9 that
// share day, amount and notes, facing one such stored row, give one result for position 4.
std::vector<ResemblingTransaction> resemblingTransactions(SqliteDatabase& db,
                                                          const QString& linesJson) {
    // Equal lines and equal stored rows are numbered within their group, and the k-th line
    // pairs with the k-th row: a purchase made twice that day is stored twice, not matched twice.
    SqliteStatement st = db.prepare(QStringLiteral(
        "WITH l AS (SELECT e.value ->> 0 AS pos, e.value ->> 1 AS d, e.value ->> 2 AS amount, "
        "e.value ->> 3 AS notes FROM json_each(?1) AS e), "
        "ln AS (SELECT pos, d, amount, notes, row_number() OVER "
        "(PARTITION BY d, amount, notes ORDER BY pos) AS n FROM l), "
        "tn AS (SELECT t.tid, t.catid, t.tdate AS d, "
        "coalesce(t.inflow, 0) - coalesce(t.outflow, 0) AS amount, "
        "coalesce(t.notes, '') AS notes, row_number() OVER (PARTITION BY t.tdate, "
        "coalesce(t.inflow, 0) - coalesce(t.outflow, 0), coalesce(t.notes, '') ORDER BY t.tid) "
        "AS n FROM transactions AS t WHERE t.tdate IN (SELECT d FROM l)) "
        "SELECT ln.pos, tn.tid, tn.catid FROM ln JOIN tn ON tn.d = ln.d AND "
        "tn.amount = ln.amount AND tn.notes = ln.notes AND tn.n = ln.n ORDER BY ln.pos"));
    st.bind(1, linesJson);
    std::vector<ResemblingTransaction> found;
    // Results come in position order, and lines without a match are absent.
    while (st.step())
        found.push_back(
            {st.integer(0), static_cast<int>(st.integer(1)), static_cast<int>(st.integer(2))});
    return found;
}

std::optional<DayNumber> getEarliestDate(SqliteDatabase& db) {
    SqliteStatement st = db.prepare(QStringLiteral("SELECT min(tdate) FROM transactions"));
    // An empty table gives NULL from min, hence nullopt.
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    // An unparseable text also gives nullopt; unlike getLatestDate, the time fraction is kept.
    return fileTextToDateTime(st.text(0));
}

std::optional<DayNumber> getLatestDate(SqliteDatabase& db) {
    SqliteStatement st = db.prepare(QStringLiteral("SELECT max(tdate) FROM transactions"));
    if (!st.step() || st.isNull(0))
        return std::nullopt;
    const auto d = fileTextToDateTime(st.text(0));
    // Only the latest date is floored to its day.
    return d ? std::optional<DayNumber>(std::floor(*d)) : std::nullopt;
}

int addRecurring(SqliteDatabase& db, RecurringTransaction& s) {
    SqliteStatement st = db.prepare(QStringLiteral(
        "INSERT INTO schedule (tnext, typeid, inflow, outflow, catid, notes, stype, hold, tend) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
    bindRecurring(st, s);
    st.execute();
    // Fills s.id with the new rowid and returns it.
    s.id = lastId(db);
    return s.id;
}

bool updateRecurring(SqliteDatabase& db, const RecurringTransaction& s) {
    if (s.id <= 0)
        return false;
    SqliteStatement st = db.prepare(QStringLiteral(
        "UPDATE schedule SET tnext = ?1, typeid = ?2, inflow = ?3, outflow = ?4, catid = ?5, "
        "notes = ?6, stype = ?7, hold = ?8, tend = ?9 WHERE atid = ?10"));
    bindRecurring(st, s);
    // ?10 comes after the nine that bindRecurring fills.
    st.bind(10, s.id);
    return st.execute() > 0;
}

void deleteRecurring(SqliteDatabase& db, int atid) {
    executeWithId(db, QStringLiteral("DELETE FROM schedule WHERE atid = ?1"), atid);
}

bool getRecurringData(SqliteDatabase& db, int atid, RecurringTransaction& s,
                      const CategoryLookup& lookup) {
    // Ids of 0 or below return false and leave s unchanged, as does a missing atid.
    if (atid <= 0)
        return false;
    SqliteStatement st =
        db.prepare(QStringLiteral("SELECT %1 FROM schedule WHERE atid = ?1").arg(kScheduleColumns));
    st.bind(1, atid);
    if (!st.step())
        return false;
    s = readRecurring(st, lookup);
    return true;
}

std::vector<RecurringTransaction> getRecurrings(SqliteDatabase& db, const CategoryLookup& lookup) {
    // Rows come ordered by next date, with atid deciding between equal dates.
    SqliteStatement st = db.prepare(
        QStringLiteral("SELECT %1 FROM schedule ORDER BY tnext, atid").arg(kScheduleColumns));
    std::vector<RecurringTransaction> schedules;
    while (st.step())
        schedules.push_back(readRecurring(st, lookup));
    return schedules;
}

} // namespace quillory::records
