#pragma once
// A real budget file in a temporary folder, opened through Tdm at a fixed moment.

#include "app/clock.h"
#include "budget/schedule_calendar.h"
#include "db/data_module.h"
#include "db/file_operations.h"
#include "db/sqlite_db.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace quillory::test {

inline TDateTime Day(int y, int m, int d) {
    return DateToDayNumber(QDate(y, m, d));
}

inline QString Text(TDateTime day) {
    return day == 0 ? QStringLiteral("0") : DateToFileText(day);
}

class BudgetFile : public ::testing::Test {
protected:
    void SetUp() override {
        SetNow(QDate(2024, 5, 20), QTime(10, 30));
        ASSERT_TRUE(CreateBudgetFile(FDir.Path("b.qlyf")).Ok);
        FDm.SetCurrentBudgetFile(TBudgetFile{FDir.Path("b.qlyf"), "b"});
        ASSERT_TRUE(FDm.LoadDatabase().Ok());
        FRent = AddCategory("Rent", ctExpense);
        FSalary = AddCategory("Salary", ctIncome);
        FDm.Dirty = false;
    }
    void TearDown() override { TClock::Set(std::nullopt); }

    static void SetNow(const QDate& date, const QTime& time = QTime(10, 30)) {
        TClock::Set(QDateTime(date, time));
    }

    int AddCategory(const QString& name, int type) {
        TCategory c;
        c.Name = name;
        c.CategoryType = type;
        c.BackColor = clWindow;
        return FDm.AddCategory(c, true);
    }

    // An expense (or income, with a positive inflow) recurring transaction.
    int AddSchedule(int stype, TDateTime next, TDateTime end = 0, bool hold = false,
                    double out = 100, double in = 0, int catid = -1) {
        TSchedule s;
        s.ScheduleType = stype;
        s.Date = next;
        s.EndDate = end;
        s.Hold = hold;
        s.AmountIn = in;
        s.AmountOut = out;
        s.TransactionType = in > 0 ? ttIncome : ttExpense;
        s.Category = catid >= 0 ? catid : (in > 0 ? FSalary : FRent);
        s.Notes = QStringLiteral("every %1").arg(stype);
        return FDm.AddScheduleToDB(s);
    }

    int AddTransaction(TDateTime date, double in, double out, int catid, int type = 0) {
        TTransaction t;
        t.Date = date;
        t.AmountIn = in;
        t.AmountOut = out;
        t.Category = catid;
        t.TransactionType = type != 0 ? type : (in > 0 ? ttIncome : ttExpense);
        return FDm.AddTransactionToDB(t);
    }

    // The stored next date of atid, as the file holds it.
    QString NextDate(int atid) {
        return Column("SELECT tnext FROM schedule WHERE atid = ?1", atid).value(0);
    }

    QStringList Column(const QString& sql, int id = 0) {
        TSqliteStatement st = FDm.Database().Prepare(sql);
        if (id)
            st.Bind(1, id);
        QStringList values;
        while (st.Step()) {
            QStringList fields;
            for (int i = 0; i < st.ColumnCount(); ++i)
                fields.append(st.IsNull(i) ? QStringLiteral("<null>") : st.Text(i));
            values.append(fields.join(QLatin1Char('|')));
        }
        return values;
    }

    TTempDir FDir;
    TScriptedPrompter FPrompter;
    Tdm FDm{FPrompter};
    int FRent = 0;
    int FSalary = 0;
};

} // namespace quillory::test
