/*
 * Helpers shared by the fault tests. makeRichBudgetFile fills a budget file through a
 * BudgetSession, and writeStatement writes a statement text file with a chosen number of records.
 * runChild starts a program with the given standard input and extra environment, waits, and
 * captures the exit code and both outputs; cliProgram and faultyCliProgram name the programs it
 * runs. contentOf turns a budget file into comparable text, so a test can tell whether a command
 * changed the data.
 */
#include "fault_fixture.h"

#include "budget/recurrence.h"
#include "db/budget_connection.h"
#include "db/file_operations.h"
#include "session/budget_session.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>

namespace quillory::test {

namespace {
// Uses EXPECT rather than ASSERT because ASSERT cannot return from a function that yields a value.
// add fills in c.id, which is returned.
int addCategory(BudgetSession& dm, const QString& name, int type) {
    Category c;
    c.name = name;
    c.categoryType = type;
    c.backColor = clWindow;
    EXPECT_TRUE(dm.categories().add(c, true).ok);
    return c.id;
}
} // namespace

// Writes 4 categories, 3000 transactions and one monthly rent schedule. Dates cycle over 330 days
// from 1 January 2026, and every 25th transaction, 120 in all, is a 2100 salary. The rest are Misc
// when i is a multiple of 3 and Groceries otherwise, each costing 3.25 plus i mod 97: i = 101
// gives Groceries at 7.25 on day 101.
void makeRichBudgetFile(const QString& fileName) {
    ASSERT_TRUE(createBudgetFile(fileName).ok);
    SilentPrompter silent;
    BudgetSession dm(silent);
    dm.file().setCurrent(BudgetFileEntry{fileName, QStringLiteral("rich")});
    ASSERT_TRUE(dm.file().open().ok());
    const int groceries = addCategory(dm, "Groceries", ctExpense);
    const int rent = addCategory(dm, "Rent", ctExpense);
    const int misc = addCategory(dm, "Misc", ctExpense);
    const int salary = addCategory(dm, "Salary", ctIncome);
    std::vector<Transaction> all;
    const DayNumber first = dateToDayNumber(QDate(2026, 1, 1));
    for (int i = 0; i < 3000; ++i) {
        Transaction t;
        t.date = first + i % 330;
        const bool income = i % 25 == 0;
        t.transactionType = income ? ttIncome : ttExpense;
        t.category = income ? salary : (i % 3 == 0 ? misc : groceries);
        assignAmount(t, t.transactionType, income ? 2100.0 : 3.25 + i % 97);
        t.notes = QStringLiteral("purchase %1 at the corner shop").arg(i);
        all.push_back(t);
    }
    // All 3000 transactions go through a single addAll call.
    ASSERT_TRUE(dm.transactions().addAll(all).ok);
    RecurringTransaction s;
    s.date = dateToDayNumber(QDate(2026, 1, 15));
    s.transactionType = ttExpense;
    s.recurrenceType = stMonthly;
    s.category = rent;
    assignAmount(s, ttExpense, 900.0);
    s.notes = QStringLiteral("Rent");
    ASSERT_TRUE(dm.recurring().add(s).ok);
}

// Writes a "!Type:Bank" header, then one record per count, each ending with "^". For example, i =
// 30 gives D11/3/2026, T-40.25, PShop number 30 and NREF30.
void writeStatement(const QString& fileName, int lines) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream out(&file);
    out << "!Type:Bank\n";
    for (int i = 0; i < lines; ++i)
        out << "D11/" << (1 + i % 28) << "/2026\nT-" << (10 + i % 50) << ".25\nPShop number " << i
            << "\nNREF" << i << "\n^\n";
}

// The extra environment is merged over the inherited one, with extra values winning. If the
// program cannot start, a default ChildRun is returned.
ChildRun runChild(const QString& program, const QStringList& args, const QString& input,
                  const QProcessEnvironment& extra) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    child.setProcessEnvironment(env);
    child.start(program, args);
    ChildRun run;
    if (!child.waitForStarted())
        return run;
    // Standard input is written and then closed, so a child that reads to the end stops waiting.
    child.write(input.toUtf8());
    child.closeWriteChannel();
    // Waits up to two minutes. A crash counts as killed with code -1, and both outputs are decoded
    // as UTF-8.
    child.waitForFinished(120000);
    run.killed = child.exitStatus() == QProcess::CrashExit;
    run.code = run.killed ? -1 : child.exitCode();
    run.out = QString::fromUtf8(child.readAllStandardOutput());
    run.err = QString::fromUtf8(child.readAllStandardError());
    return run;
}

// The path comes from the QUILLORY_CLI macro, as faultyCliProgram's does from QUILLORY_FAULTY_CLI.
QString cliProgram() {
    return QStringLiteral(QUILLORY_CLI);
}

QString faultyCliProgram() {
    return QStringLiteral(QUILLORY_FAULTY_CLI);
}

// A file that probes as Plain is opened without a password and any other with kFaultPassword, in
// shared mode. nullopt is returned when opening fails, when the integrity check's first row isn't
// "ok", or when any DatabaseError is thrown.
std::optional<QString> contentOf(const QString& fileName) {
    const QString password =
        probeBudgetFile(fileName) == FileKind::Plain ? QString() : kFaultPassword;
    SqliteDatabase db;
    if (!openBudgetFile(db, fileName, password, OpenMode::Shared).ok())
        return std::nullopt;
    QString content;
    try {
        auto check = db.prepare("PRAGMA integrity_check");
        if (!check.step() || check.text(0) != u"ok")
            return std::nullopt;
        QStringList tables;
        // Tables are taken in name order, skipping SQLite's own, so two dumps of equal data read
        // the same.
        auto names = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table' AND name "
                                "NOT LIKE 'sqlite%' ORDER BY name");
        while (names.step())
            tables << names.text(0);
        for (const QString& table : tables) {
            content += "[" + table + "]\n";
            // Change stamps hold the time of the change: two runs of one command differ there.
            QStringList columns;
            auto info = db.prepare("SELECT name FROM pragma_table_info(?1)");
            info.bind(1, table);
            while (info.step())
                if (info.text(0) != u"stamp")
                    columns << quoteIdentifier(info.text(0));
            // Rows are ordered by their first kept column, and each becomes its fields joined by
            // "|" with NULL as "<null>". For example, a table t holding (1, NULL) reads
            // "[t]\n1|<null>".
            auto rows = db.prepare("SELECT " + columns.join(',') + " FROM " +
                                   quoteIdentifier(table) + " ORDER BY 1");
            while (rows.step()) {
                QStringList fields;
                for (int c = 0; c < rows.columnCount(); ++c)
                    fields << (rows.isNull(c) ? QStringLiteral("<null>") : rows.text(c));
                content += fields.join('|') + '\n';
            }
        }
    } catch (const DatabaseError&) {
        return std::nullopt;
    }
    return content;
}

} // namespace quillory::test
