/*
 * Keeps per-month totals of transactions in a month_sums table that three SQL triggers update on
 * every insert, delete and key or amount update, and groups the transactions directly when the
 * table or a trigger is missing. ensureMonthSums builds the table and triggers on demand,
 * monthSumsSource picks between the kept rows and a grouped query for a date range, and
 * monthSumsMismatches compares the two. A sums row is keyed by the first seven characters of tdate
 * together with catid and typeid.
 */
#include "db/month_sums.h"

#include <sqlite3.h>

namespace quillory {

namespace {

// hasMonthSums binds these names when it checks the schema and createMonthSums drops them by name,
// so one rename here changes both.
const QString kInsertTrigger = QStringLiteral("month_sums_insert");
const QString kDeleteTrigger = QStringLiteral("month_sums_delete");
const QString kUpdateTrigger = QStringLiteral("month_sums_update");

// The key columns of a row of transactions, as "NEW" or "OLD" sees it.
QString keyOf(const QString& row) {
    // IS rather than = lets a NULL catid or typeid match a NULL in month_sums, so rows without a
    // category still add up in one sums row.
    return QStringLiteral("month IS substr(%1.tdate, 1, 7) AND catid IS %1.catid AND typeid IS "
                          "%1.typeid")
        .arg(row);
}

// NULL keys are kept apart (IS compares them as equal), so no unique constraint is used.
QString addRow(const QString& row) {
    // Inserts a zero row only when no row has the key, then adds to it, so one statement pair
    // serves both a new key and an existing one.
    return QStringLiteral(
               "INSERT INTO month_sums (month, catid, typeid, tcount, inflow, outflow) "
               "SELECT substr(%1.tdate, 1, 7), %1.catid, %1.typeid, 0, 0, 0 WHERE NOT EXISTS "
               "(SELECT 1 FROM month_sums WHERE %2); "
               "UPDATE month_sums SET tcount = tcount + 1, inflow = inflow + ifnull(%1.inflow, 0), "
               "outflow = outflow + ifnull(%1.outflow, 0) WHERE %2; ")
        .arg(row, keyOf(row));
}

QString removeRow(const QString& row) {
    // Subtracts, then drops the row once its count reaches zero, so a key with no transactions
    // left leaves no row behind.
    return QStringLiteral("UPDATE month_sums SET tcount = tcount - 1, inflow = inflow - "
                          "ifnull(%1.inflow, 0), outflow = outflow - ifnull(%1.outflow, 0) "
                          "WHERE %2; "
                          "DELETE FROM month_sums WHERE %2 AND tcount <= 0; ")
        .arg(row, keyOf(row));
}

// A missing amount counts as 0, as in the kept sums: a row without one still counts.
const QString kFullSums = QStringLiteral(
    "SELECT substr(tdate, 1, 7) AS month, catid, typeid, count(*) AS tcount, "
    "ifnull(sum(inflow), 0) AS inflow, ifnull(sum(outflow), 0) AS outflow FROM transactions");

// Drops whichever of the three triggers and the table exist, so a partly present set is rebuilt
// whole; the fill groups on columns 1 to 3, the month, catid and typeid.
void createMonthSums(SqliteDatabase& db) {
    const QString kinds[] = {kInsertTrigger, kDeleteTrigger, kUpdateTrigger};
    for (const QString& name : kinds)
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
    db.execute(QStringLiteral("DROP TABLE IF EXISTS month_sums"));
    db.execute(QStringLiteral("CREATE TABLE month_sums (month TEXT(7), catid INTEGER, typeid "
                              "TINYINT, tcount INTEGER, inflow MONEY, outflow MONEY)"));
    db.execute(QStringLiteral("CREATE INDEX month_sums_key ON month_sums (month, catid, typeid)"));
    db.execute(
        QStringLiteral("INSERT INTO month_sums (month, catid, typeid, tcount, inflow, "
                       "outflow) SELECT month, catid, typeid, tcount, inflow, outflow FROM (") +
        kFullSums + QStringLiteral(" GROUP BY 1, 2, 3)"));
    db.execute(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON transactions BEGIN %2END")
                   .arg(kInsertTrigger, addRow(QStringLiteral("NEW"))));
    db.execute(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON transactions BEGIN %2END")
                   .arg(kDeleteTrigger, removeRow(QStringLiteral("OLD"))));
    // Fires only when a key or amount column changes; taking the OLD row out and adding the NEW
    // one also moves a transaction whose month, category or type changed.
    db.execute(
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF tdate, inflow, outflow, catid, "
                       "typeid ON transactions BEGIN %2%3END")
            .arg(kUpdateTrigger, removeRow(QStringLiteral("OLD")), addRow(QStringLiteral("NEW"))));
}

} // namespace

bool hasMonthSums(const SqliteDatabase& db) {
    SqliteStatement st = db.prepare(QStringLiteral(
        "SELECT count(*) FROM sqlite_schema WHERE (type = 'table' AND name = 'month_sums') OR "
        "(type = 'trigger' AND name IN (?1, ?2, ?3))"));
    st.bind(1, kInsertTrigger).bind(2, kDeleteTrigger).bind(3, kUpdateTrigger);
    // Four rows means the table and all three triggers; fewer means one of them is gone.
    return st.step() && st.integer(0) == 4;
}

bool ensureMonthSums(SqliteDatabase& db) {
    try {
        if (hasMonthSums(db))
            return true;
        // Inside a caller's transaction the sums land with its write.
        if (sqlite3_get_autocommit(db.handle()) == 0) {
            createMonthSums(db);
            return true;
        }
        SqliteTransaction transaction(db);
        createMonthSums(db);
        transaction.commit();
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

// Returns a parenthesized subquery; fromParam and toParam are parameter names placed in its text.
// The kept path compares months, the fallback whole dates; with first days as bounds both give the
// same months. An empty start gives an empty prefix, which every month compares at or above.
QString monthSumsSource(const SqliteDatabase& db, const QString& fromParam,
                        const QString& toParam) {
    if (hasMonthSums(db))
        return QStringLiteral("(SELECT month, catid, typeid, tcount, inflow, outflow FROM "
                              "month_sums WHERE month >= substr(%1, 1, 7) AND month < "
                              "substr(%2, 1, 7))")
            .arg(fromParam, toParam);
    return QStringLiteral("(%1 WHERE tdate >= %2 AND tdate < %3 GROUP BY 1, 2, 3)")
        .arg(kFullSums, fromParam, toParam);
}

QStringList monthSumsMismatches(const SqliteDatabase& db) {
    // Both directions: a key on one side only, or a key whose figures differ.
    const QString kept = QStringLiteral("SELECT month, catid, typeid, tcount, ifnull(inflow, 0) "
                                        "AS inflow, ifnull(outflow, 0) AS outflow FROM month_sums");
    // Both sides turn NULL amounts into 0 before comparing, so a stored NULL and a 0 do not count
    // as a difference.
    const QString full = QStringLiteral("SELECT month, catid, typeid, tcount, ifnull(inflow, 0) "
                                        "AS inflow, ifnull(outflow, 0) AS outflow FROM (") +
                         kFullSums + QStringLiteral(" GROUP BY 1, 2, 3)");
    // EXCEPT in each direction finds rows present on one side only, tagged 'kept' or 'full'; a key
    // whose figures differ appears once with each tag, and ordering by month, catid, typeid and
    // then tag puts the pair together. SQLite's compound operators treat NULLs as equal, so NULL
    // keys match.
    SqliteStatement st =
        db.prepare(QStringLiteral("WITH k AS (%1), f AS (%2) "
                                  "SELECT 'kept', * FROM (SELECT * FROM k EXCEPT SELECT * FROM f) "
                                  "UNION ALL "
                                  "SELECT 'full', * FROM (SELECT * FROM f EXCEPT SELECT * FROM k) "
                                  "ORDER BY 2, 3, 4, 1")
                       .arg(kept, full));
    QStringList lines;
    while (st.step()) {
        QStringList fields;
        for (int column = 0; column < st.columnCount(); ++column)
            fields.append(st.isNull(column) ? QStringLiteral("NULL") : st.text(column));
        lines.append(fields.join(QLatin1Char(' ')));
    }
    return lines;
}

} // namespace quillory
