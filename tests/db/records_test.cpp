/*
 * Exercises the Tdm data module against a budget file created in a temporary folder for each test,
 * and also checks the chart palette's GetColor and the in-memory TMemTable. SetUp pins TClock to
 * 2026-12-12 14:07:09 before anything is written, then creates and opens the file and builds the
 * category cache, so every test starts from an empty, connected file with a known "now". TearDown
 * lifts the pin. Tests write through the module's methods or through raw SQL, then check both the
 * cached view and the stored text, which Column reads back with NULL shown as "<null>".
 */
#include "app/clock.h"
#include "db/chart_palette.h"
#include "db/data_module.h"
#include "db/file_operations.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::TScriptedPrompter;
using quillory::test::TTempDir;

namespace {

// Each test gets a new fixture, and with it a new folder, file and module, so no rows carry over
// between tests.
class Records : public ::testing::Test {
protected:
    // Order matters here. The clock is pinned before any write so change stamps are predictable.
    // The file must exist before it is made current and opened. The cache is loaded only once the
    // connection is up. If an ASSERT fails here, the test body is skipped.
    void SetUp() override {
        // The stamp column in the round-trip test and the earliest-date fallback without a
        // connection both read back this moment.
        TClock::Set(QDateTime(QDate(2026, 12, 12), QTime(14, 7, 9)));
        ASSERT_TRUE(CreateBudgetFile(FDir.Path("b.qlyf")).Ok);
        FDm.SetCurrentBudgetFile(TBudgetFile{FDir.Path("b.qlyf"), "b"});
        ASSERT_TRUE(FDm.LoadDatabase().Ok());
        FDm.LoadCategories();
    }
    // Passing std::nullopt undoes the pin set in SetUp.
    void TearDown() override { TClock::Set(std::nullopt); }

    // Every category added here gets the window back colour and, unless one is given, an empty
    // group. Tests compare list entries against the id this returns.
    int AddCategory(const QString& name, int type, const QString& group = {}) {
        TCategory c;
        c.Name = name;
        c.CategoryType = type;
        c.BackColor = clWindow;
        c.GroupName = group;
        return FDm.AddCategory(c, true);
    }

    // Reads only the first column of each row. NULL becomes "<null>" so a test can tell NULL from
    // an empty string, which the back colour check after UpdateCategory relies on.
    QStringList Column(const QString& sql) {
        auto st = FDm.Database().Prepare(sql);
        QStringList values;
        while (st.Step())
            values.append(st.IsNull(0) ? "<null>" : st.Text(0));
        return values;
    }

    // Renders a category list as "id:name" strings so pseudo entries show too, e.g. "0:Unknown"
    // and "-1:Add new...". The pointer is dereferenced as given, so pass only lists known to
    // exist.
    static QStringList Names(const std::vector<const TCategory*>* list) {
        QStringList names;
        for (const TCategory* c : *list)
            names.append(QString("%1:%2").arg(c->Id).arg(c->Name));
        return names;
    }

    TTempDir FDir;
    TScriptedPrompter FPrompter;
    // Members are built in declaration order, so the folder and the prompter exist before FDm,
    // which is constructed with the prompter. FDm is destroyed first.
    Tdm FDm{FPrompter};
};

// The type 1 list opens with the Unknown entry, lists names A to Z ignoring case with the
// non-ASCII name last, and closes with Add new. Type 3 yields the very same list pointer. Type 0
// holds the five real categories with no pseudo entries, and type 4 has no list at all.
TEST_F(Records, CategoryCacheListsAndLookups) {
    const int food = AddCategory("food", 1, "Home");
    const int salary = AddCategory("Salary", 2, "work ");
    const int odd = AddCategory("Ödd type", 3, "home");
    // Raw SQL writes a row with typeid 0 behind the cache's back, so LoadCategories must run again
    // before the lists show it. After three earlier inserts it gets id 4 and lands in the type 1
    // list.
    FDm.Database().Execute("INSERT INTO categories (name, typeid) VALUES ('Zero', 0)");
    const int rent = AddCategory("Rent", 1, "Work");
    FDm.LoadCategories();

    EXPECT_EQ(Names(FDm.GetCategoryList(1)),
              (QStringList{"0:Unknown", QString("%1:food").arg(food), QString("%1:Rent").arg(rent),
                           "4:Zero", QString("%1:Ödd type").arg(odd), "-1:Add new..."}));
    EXPECT_EQ(FDm.GetCategoryList(3), FDm.GetCategoryList(1));
    EXPECT_EQ(Names(FDm.GetCategoryList(2)),
              (QStringList{"0:Unknown", QString("%1:Salary").arg(salary), "-1:Add new..."}));
    EXPECT_EQ(FDm.GetCategoryList(0)->size(), 5u);
    EXPECT_EQ(FDm.GetCategoryList(4), nullptr);
    // Group names are trimmed and merged without regard to case: the four spellings used above
    // give two groups.
    EXPECT_EQ(FDm.Categories().CategoryGroups(), (QStringList{"Home", "work"}));

    // Lookups by type and id or by type and index. The Unknown entry 0 is at index 0 of the type 1
    // list but is absent from type 0. An id not in the type's list gives null or -1. Index 3 is
    // past the end of the three-entry income list, so GetCategoryId returns 0.
    EXPECT_EQ(FDm.GetCategoryById(0, 0), nullptr);
    EXPECT_EQ(FDm.GetCategoryIndex(1, 0), 0);
    EXPECT_EQ(FDm.GetCategoryIndex(2, food), -1);
    EXPECT_EQ(FDm.GetCategoryId(2, 1), salary);
    EXPECT_EQ(FDm.GetCategoryId(2, 3), 0);
    EXPECT_EQ(FDm.GetCategoryById(2, food), nullptr);
    EXPECT_EQ(FDm.GetCategoryNameById(0, salary), "Salary");
    // An unknown id such as 999 falls back to the window colour.
    EXPECT_EQ(FDm.Categories().GetCategoryBackColor(0, 999), clWindow);

    // The name check trims surrounding spaces and folds case, so "  FOOD " finds "food" and "ÖDD
    // TYPE" finds "Ödd type" because its Ö already matches.
    EXPECT_TRUE(FDm.CheckCategoryNameExists("  FOOD "));
    EXPECT_TRUE(FDm.CheckCategoryNameExists("ÖDD TYPE"));
    EXPECT_FALSE(FDm.CheckCategoryNameExists("ödd type")); // only a to z fold
    EXPECT_FALSE(FDm.CheckCategoryNameExists("foo"));
}

TEST_F(Records, CategoryWritesCutNamesAndStoreColoursAsText) {
    TCategory c;
    // A 40-character name is stored cut to 31 characters, the TEXT(31) width of the categories
    // name column.
    c.Name = QString("N").repeated(40);
    c.CategoryType = 1;
    c.BackColor = clWindow;
    c.GroupName = "  Household  ";
    const int id = FDm.AddCategory(c, true);
    // AddCategory writes the new id back into the category passed in and marks the module dirty.
    EXPECT_EQ(c.Id, id);
    EXPECT_TRUE(FDm.Dirty);
    // On insert the back colour is stored as the name "clWindow" and the unset text colour as
    // NULL.
    EXPECT_EQ(
        Column("SELECT name || '|' || backcolor || '|' || ifnull(color, 'null') FROM categories"),
        QStringList{QString("N").repeated(31) + "|clWindow|null"});
    // The cache holds the group trimmed of its surrounding spaces.
    EXPECT_EQ(FDm.GetCategoryById(0, id)->GroupName, "Household");

    // A colour that has no name is stored as "$" followed by eight hex digits and reads back as
    // the same number.
    c.BackColor = 0x004763FF;
    FDm.UpdateCategory(c);
    EXPECT_EQ(Column("SELECT backcolor FROM categories"), QStringList{"$004763FF"});
    EXPECT_EQ(FDm.GetCategoryById(0, id)->BackColor, 0x004763FFu);
    c.BackColor = clWindow;
    FDm.UpdateCategory(c);
    // After an update the window colour is stored as an empty string, unlike the "clWindow"
    // written on insert; both read back as clWindow.
    EXPECT_EQ(Column("SELECT backcolor FROM categories"), QStringList{""});
    EXPECT_EQ(FDm.GetCategoryById(0, id)->BackColor, clWindow);
    // Text in color that cannot be parsed falls back to clWindowText, while the name "clRed" reads
    // as 0x0000FF.
    FDm.Database().Execute("UPDATE categories SET color = 'not a colour', backcolor = 'clRed'");
    FDm.LoadCategories();
    EXPECT_EQ(FDm.GetCategoryById(0, id)->Color, clWindowText);
    EXPECT_EQ(FDm.GetCategoryById(0, id)->BackColor, 0x0000FFu);

    // Deleting the only category empties the type 0 list.
    FDm.DeleteCategory(id);
    EXPECT_EQ(FDm.GetCategoryList(0)->size(), 0u);
}

TEST_F(Records, TransactionsAndSchedulesRoundTripEveryField) {
    const int food = AddCategory("Food", 1);
    TTransaction t;
    t.Date = DateToDayNumber(QDate(2026, 3, 31)) + 0.75; // a time of day is cut
    t.TransactionType = ttRefund;
    // Amounts are kept as whole ten-thousandths: 1234.5678 is stored as 12345678 and reads back
    // exactly.
    t.AmountIn = 1234.5678;
    t.Category = food;
    // Quotes, semicolons, dashes and non-Latin text must come back unchanged in both notes and
    // reference.
    t.Notes = "Café \"Zum Löwen\"; 'quoted' – 東京; DROP TABLE transactions;--";
    t.Reference = "REF;'\"-001";
    t.AutoId = 0;
    const int tid = FDm.AddTransactionToDB(t);
    EXPECT_EQ(t.Id, tid);
    // The date is stored as text without its time of day, and stamp holds the pinned clock.
    EXPECT_EQ(Column("SELECT tdate || '|' || inflow || '|' || stamp FROM transactions"),
              QStringList{"2026-03-31|12345678|2026-12-12 14:07:09"});

    TTransaction back;
    ASSERT_TRUE(FDm.GetTransactionData(tid, back));
    EXPECT_EQ(back.Date, DateToDayNumber(QDate(2026, 3, 31)));
    EXPECT_EQ(back.TransactionType, ttRefund);
    EXPECT_DOUBLE_EQ(back.AmountIn, 1234.5678);
    EXPECT_EQ(back.AmountOut, 0);
    EXPECT_EQ(back.Category, food);
    EXPECT_EQ(back.Notes, t.Notes);
    EXPECT_EQ(back.Reference, t.Reference);
    // Both an id past the last row and id 0 report that no row was found.
    EXPECT_FALSE(FDm.GetTransactionData(tid + 1, back));
    EXPECT_FALSE(FDm.GetTransactionData(0, back));

    // A 250-character note is cut to 200 characters on update, the width of the notes column.
    back.Notes = QString("x").repeated(250);
    FDm.UpdateTransactionInDB(back);
    ASSERT_TRUE(FDm.GetTransactionData(tid, back));
    EXPECT_EQ(back.Notes.size(), 200);

    TSchedule s;
    s.Date = DateToDayNumber(QDate(2027, 1, 15));
    s.TransactionType = ttExpense;
    // 0.0001 is the smallest amount kept, and it is stored as 1.
    s.AmountOut = 0.0001;
    s.Category = food;
    s.Notes = "Rent: ünïcödé";
    s.ScheduleType = 7;
    s.Hold = true;
    const int atid = FDm.AddScheduleToDB(s);
    // An EndDate of 0 is stored as NULL in tend and reads back as 0.
    EXPECT_EQ(Column("SELECT ifnull(tend, 'null') || '|' || outflow FROM schedule"),
              QStringList{"null|1"});
    TSchedule sback;
    ASSERT_TRUE(FDm.GetScheduleData(atid, sback));
    EXPECT_EQ(sback.Date, s.Date);
    EXPECT_EQ(sback.EndDate, 0);
    EXPECT_EQ(sback.ScheduleType, 7);
    EXPECT_TRUE(sback.Hold);
    EXPECT_DOUBLE_EQ(sback.AmountOut, 0.0001);
    EXPECT_EQ(sback.Notes, s.Notes);
    // The update writes the new end date and clears Hold; the read that follows checks both.
    sback.EndDate = DateToDayNumber(QDate(2027, 12, 31));
    sback.Hold = false;
    FDm.UpdateScheduleInDB(sback);
    ASSERT_TRUE(FDm.GetScheduleData(atid, sback));
    EXPECT_EQ(sback.EndDate, DateToDayNumber(QDate(2027, 12, 31)));
    EXPECT_FALSE(sback.Hold);
    EXPECT_EQ(FDm.GetSchedules().size(), 1u);
    FDm.DeleteSchedule(atid);
    EXPECT_EQ(FDm.GetSchedules().size(), 0u);
}

// Ranges cover whole days. d2 is midnight of 31 March, yet the row at 18:30 that day is counted,
// while 29 February and 1 April fall outside. That leaves 3 of the 5 rows for count, fetch and
// delete.
TEST_F(Records, DateRangesCoverWholeDays) {
    FDm.Database().Execute(
        "INSERT INTO transactions (tdate, outflow) VALUES ('2024-02-29', 1), ('2024-03-01', 2), "
        "('2024-03-31', 3), ('2024-03-31 18:30:00', 4), ('2024-04-01', 5)");
    const TDateTime d1 = DateToDayNumber(QDate(2024, 3, 1));
    const TDateTime d2 = DateToDayNumber(QDate(2024, 3, 31));
    EXPECT_EQ(FDm.GetTransactionCount(d1, d2), 3);
    EXPECT_EQ(FDm.GetTransactions(d1, d2).size(), 3u);
    // The earliest date looks at every row, including the one before the range.
    EXPECT_EQ(FDm.GetEarliestDate(), DateToDayNumber(QDate(2024, 2, 29)));
    EXPECT_EQ(FDm.DeleleTransactionsInDateRange(d1, d2), 3);
    // Only the rows outside the range, with outflows 1 and 5, remain.
    EXPECT_EQ(Column("SELECT outflow FROM transactions ORDER BY tid"), (QStringList{"1", "5"}));
}

TEST_F(Records, ReplaceCategoryMovesEverythingInOneGo) {
    const int a = AddCategory("A", 1), b = AddCategory("B", 1);
    FDm.Database().Execute(QString("INSERT INTO transactions (tdate, catid) VALUES "
                                   "('2026-01-01', %1), ('2026-01-02', %1), ('2026-01-03', %2)")
                               .arg(a)
                               .arg(b));
    FDm.Database().Execute(QString("INSERT INTO schedule (catid) VALUES (%1)").arg(a));
    EXPECT_TRUE(FDm.CheckExistingTransactions(a));
    EXPECT_TRUE(FDm.CheckExistingRecurringTransactions(a));
    // A source id of 0 is refused. Moving a to b then moves both of a's transactions and its
    // schedule in one call.
    EXPECT_FALSE(FDm.ReplaceCategory(0, b));
    EXPECT_TRUE(FDm.ReplaceCategory(a, b));
    EXPECT_FALSE(FDm.CheckExistingTransactions(a));
    EXPECT_FALSE(FDm.CheckExistingRecurringTransactions(a));
    // b now holds its own transaction plus the two moved from a.
    EXPECT_EQ(Column("SELECT count(*) FROM transactions WHERE catid = " + QString::number(b)),
              QStringList{"3"});
}

// UpdateTransactionCategory works on the current row of tmTransactions, so the table is first
// loaded with the one added transaction through TransactionToRow. The call must change both that
// row's name and the stored category.
TEST_F(Records, UpdateTransactionCategoryChangesTableAndFile) {
    const int a = AddCategory("A", 1), b = AddCategory("B", 1);
    TTransaction t;
    t.Date = DateToDayNumber(QDate(2026, 12, 1));
    t.TransactionType = ttExpense;
    t.Category = a;
    FDm.AddTransactionToDB(t);
    std::vector<TMemTable::TRow> rows;
    for (const TTransactionRow& row : FDm.GetTransactions(t.Date, t.Date))
        rows.push_back(Tdm::TransactionToRow(row));
    FDm.tmTransactions().Load(rows);
    FDm.UpdateTransactionCategory(b);
    EXPECT_EQ(FDm.tmTransactions().Value(u"name").toString(), "B");
    TTransaction back;
    ASSERT_TRUE(FDm.GetTransactionData(t.Id, back));
    EXPECT_EQ(back.Category, b);
}

// With the connection closed, adds return id 0, reads find nothing, the earliest date falls back
// to the pinned day, and reloading the cache does not mark the module dirty.
TEST_F(Records, WithoutConnectionNothingIsReadOrWritten) {
    FDm.DBConnectionClose();
    TTransaction t;
    EXPECT_EQ(FDm.AddTransactionToDB(t), 0);
    TSchedule s;
    EXPECT_EQ(FDm.AddScheduleToDB(s), 0);
    EXPECT_EQ(FDm.GetEarliestDate(), DateToDayNumber(QDate(2026, 12, 12)));
    EXPECT_FALSE(FDm.GetTransactionData(1, t));
    FDm.LoadCategories();
    EXPECT_EQ(FDm.GetCategoryList(1)->size(), 2u); // the pseudo entries only
    EXPECT_FALSE(FDm.Dirty);

    // Deleting reopens the connection with the last file and password.
    FDm.DeleteTransaction(1);
    EXPECT_TRUE(FDm.CheckConnection());
}

// Exact values are checked at indices 0, 3 and 117, while -1, 118 and 1000 are only held to an
// upper bound.
TEST(ChartPalette, FixedThenRandom) {
    EXPECT_EQ(GetColor(0), 0x00FF00u);
    EXPECT_EQ(GetColor(3), 0x4763FFu);
    EXPECT_EQ(GetColor(117), 0x4F4F2Fu);
    for (int i : {-1, 118, 1000})
        EXPECT_LE(GetColor(i), 0x7FFFFFFEu);
}

TEST(MemTable, FilterSortAndDeleteKeepTheCursorSensible) {
    TMemTable table({{"id", TFieldKind::Integer}, {"name", TFieldKind::Text}});
    table.Load({{1, "pear"}, {2, "Apple"}, {3, "fig"}, {4, "banana"}});
    // Sorted by name, the rows read Apple, banana, fig, pear, so id 3 (fig) is found at record 2.
    table.SortBy("name", false);
    EXPECT_EQ(table.ValueAt(0, 1).toString(), "Apple");
    EXPECT_TRUE(table.Locate(0, 3));
    EXPECT_EQ(table.RecNo(), 2);
    // The filter keeps names containing an a. The cursor was on fig, so it moves to record 0 once
    // fig is hidden.
    table.SetFilter([](const TMemTable&, const TMemTable::TRow& row) {
        return row[1].toString().contains('a', Qt::CaseInsensitive);
    });
    EXPECT_EQ(table.RecordCount(), 3); // Apple, banana, pear
    EXPECT_EQ(table.RecNo(), 0);       // fig went out of sight
    table.Last();
    int asked = 0;
    // BeforeDelete refuses the first call and allows the second. Only the second DeleteCurrent
    // removes pear, the last row, which leaves the cursor on banana at record 1.
    table.BeforeDelete = [&] { return ++asked == 2; };
    EXPECT_FALSE(table.DeleteCurrent());
    EXPECT_TRUE(table.DeleteCurrent());
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.Value(1).toString(), "banana");
}

} // namespace
