/*
 * Before each test, SetUp pins Clock to a fixed moment, creates and opens b.qlyf, adds a Rent
 * expense and a Salary income category, and clears the dirty flag. Helpers add recurring and plain
 * transactions through the session, with defaults tied to those two categories. column and
 * nextDate read stored rows back from SQLite as text for comparison. TearDown removes the fixed
 * moment.
 */
#pragma once
// A real budget file in a temporary folder, opened through BudgetSession at a fixed moment.

#include "app/clock.h"
#include "budget/recurrence.h"
#include "db/file_operations.h"
#include "db/sqlite_database.h"
#include "session/budget_session.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace quillory::test {

inline DayNumber day(int y, int m, int d) {
    return dateToDayNumber(QDate(y, m, d));
}

// 0 means no date, which is also addRecurring's default end; it is shown as "0" without going
// through dateToFileText.
inline QString text(DayNumber day) {
    return day == 0 ? QStringLiteral("0") : dateToFileText(day);
}

class BudgetFile : public ::testing::Test {
protected:
    // The clock is fixed before the file is created, so everything the file records uses that
    // moment.
    void SetUp() override {
        setNow(QDate(2024, 5, 20), QTime(10, 30));
        ASSERT_TRUE(createBudgetFile(m_dir.path("b.qlyf")).ok);
        m_dm.file().setCurrent(BudgetFileEntry{m_dir.path("b.qlyf"), "b"});
        ASSERT_TRUE(m_dm.file().open().ok());
        m_rent = addCategory("Rent", ctExpense);
        m_salary = addCategory("Salary", ctIncome);
        // Cleared after the two categories are added, so any dirty state a test sees comes from
        // its own changes.
        m_dm.file().setDirty(false);
    }
    void TearDown() override { Clock::set(std::nullopt); }

    static void setNow(const QDate& date, const QTime& time = QTime(10, 30)) {
        Clock::set(QDateTime(date, time));
    }

    // Expects add to succeed and returns c.id as it stands afterwards.
    int addCategory(const QString& name, int type) {
        Category c;
        c.name = name;
        c.categoryType = type;
        c.backColor = clWindow;
        EXPECT_TRUE(m_dm.categories().add(c, true).ok);
        return c.id;
    }

    // An expense (or income, with a positive inflow) recurring transaction.
    int addRecurring(int stype, DayNumber next, DayNumber end = 0, bool hold = false,
                     double out = 100, double in = 0, int catid = -1) {
        // A positive inflow makes it income and defaults the category to Salary; otherwise it is
        // an expense in Rent. The notes read "every " followed by stype.
        RecurringTransaction s;
        s.recurrenceType = stype;
        s.date = next;
        s.endDate = end;
        s.hold = hold;
        s.amountIn = in;
        s.amountOut = out;
        s.transactionType = in > 0 ? ttIncome : ttExpense;
        s.category = catid >= 0 ? catid : (in > 0 ? m_salary : m_rent);
        s.notes = QStringLiteral("every %1").arg(stype);
        EXPECT_TRUE(m_dm.recurring().add(s).ok);
        return s.id;
    }

    // type 0 picks income or expense from in.
    int addTransaction(DayNumber date, double in, double out, int catid, int type = 0) {
        Transaction t;
        t.date = date;
        t.amountIn = in;
        t.amountOut = out;
        t.category = catid;
        t.transactionType = type != 0 ? type : (in > 0 ? ttIncome : ttExpense);
        EXPECT_TRUE(m_dm.transactions().add(t).ok);
        return t.id;
    }

    // The stored next date of atid, as the file holds it.
    QString nextDate(int atid) {
        // value(0) gives an empty string when atid has no row.
        return column("SELECT tnext FROM schedule WHERE atid = ?1", atid).value(0);
    }

    // ?1 is bound only when id is nonzero. Each row's fields are joined with '|', and NULL becomes
    // "<null>".
    QStringList column(const QString& sql, int id = 0) {
        SqliteStatement st = m_dm.file().database().prepare(sql);
        if (id)
            st.bind(1, id);
        QStringList values;
        while (st.step()) {
            QStringList fields;
            for (int i = 0; i < st.columnCount(); ++i)
                fields.append(st.isNull(i) ? QStringLiteral("<null>") : st.text(i));
            values.append(fields.join(QLatin1Char('|')));
        }
        return values;
    }

    TempDir m_dir;
    ScriptedPrompter m_prompter;
    // m_prompter is declared first, so it is already constructed when m_dm receives it.
    BudgetSession m_dm{m_prompter};
    int m_rent = 0;
    int m_salary = 0;
};

} // namespace quillory::test
