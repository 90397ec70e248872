#pragma once
// The large budget file the month benchmarks read: 1,000,000 transactions over ten years from
// 2015-01-01 (about 274 a day) and 40 recurring transactions, with its month sums.

#include "db/application_schema.h"
#include "db/month_sums.h"
#include "db/schema_checker.h"
#include "db/sqlite_database.h"

#include <QString>

namespace quillory::bench {

inline constexpr int kTransactions = 1000000;

// Rows in date order (as typed in) or scattered over the years (old statements imported
// late); with notes when the benchmark shows them.
inline void fillLargeBudgetFile(SqliteDatabase& db, bool scattered, bool withNotes) {
    SchemaChecker(db).performCheck(ApplicationSchema());
    db.execute(QStringLiteral("INSERT INTO categories (name, typeid) VALUES ('Salary', 2), "
                              "('Rent', 1), ('Food', 1), ('Fun', 1)"));
    SqliteTransaction transaction(db);
    const QString day = scattered ? QStringLiteral("(i * 7919) % 3653")
                                  : QStringLiteral("i * 3653 / %1").arg(kTransactions);
    SqliteStatement insert = db.prepare(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "?1) INSERT INTO transactions (tdate, inflow, outflow, catid, typeid%2) "
                       "SELECT date('2015-01-01', '+' || (%1) || ' days'), "
                       "CASE WHEN i % 10 = 0 THEN 1234500 ELSE 0 END, "
                       "CASE WHEN i % 10 = 0 THEN 0 ELSE 1000 + i % 997 END, 1 + i % 4, "
                       "CASE WHEN i % 10 = 0 THEN 2 ELSE 1 END%3 FROM n")
            .arg(day, withNotes ? QStringLiteral(", notes") : QString(),
                 withNotes ? QStringLiteral(", 'note ' || i") : QString()));
    insert.bind(1, kTransactions - 1).execute();
    SqliteStatement schedule = db.prepare(
        QStringLiteral("INSERT INTO schedule (tnext, stype, inflow, outflow, catid, typeid, "
                       "hold) VALUES (?1, ?2, 0, 500000, 2, 1, 0)"));
    for (int i = 0; i < 40; ++i) {
        schedule.reset();
        schedule.bind(1, QStringLiteral("2024-0%1-1%2").arg(1 + i % 6).arg(i % 10))
            .bind(2, i % 15)
            .execute();
    }
    transaction.commit();
    ensureMonthSums(db);
}

} // namespace quillory::bench
