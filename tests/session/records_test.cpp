/*
 * Checks the session's record layers against a fresh budget file: the category cache's lists and
 * lookups, name limits and colour storage, round trips of transactions and schedules, date ranges,
 * category replacement, and behaviour without a connection. The fixture fixes the clock, creates
 * and opens b.qlyf in a temporary folder and loads the category cache before each test. Tests that
 * write through raw SQL reload the cache before reading it again. The last two tests need no file:
 * one checks the chart palette, the other the in-memory RecordTable's sort, filter, cursor and
 * delete rules.
 */
#include "app/clock.h"
#include "db/file_operations.h"
#include "db/records.h"
#include "model/chart_palette.h"
#include "session/budget_session.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::ScriptedPrompter;
using quillory::test::TempDir;

namespace {

class Records : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed time makes the stamp written at add and the earliestDate fallback without a
        // connection predictable; TearDown clears it.
        Clock::set(QDateTime(QDate(2026, 12, 12), QTime(14, 7, 9)));
        ASSERT_TRUE(createBudgetFile(m_dir.path("b.qlyf")).ok);
        m_dm.file().setCurrent(BudgetFileEntry{m_dir.path("b.qlyf"), "b"});
        ASSERT_TRUE(m_dm.file().open().ok());
        m_dm.categories().load();
    }
    void TearDown() override { Clock::set(std::nullopt); }

    // add fills c.id, which is returned; EXPECT rather than ASSERT, so a failed add still returns.
    int addCategory(const QString& name, int type, const QString& group = {}) {
        Category c;
        c.name = name;
        c.categoryType = type;
        c.backColor = clWindow;
        c.groupName = group;
        EXPECT_TRUE(m_dm.categories().add(c, true).ok);
        return c.id;
    }

    // The first column of every row as text; NULL shows as "<null>", so it differs from an empty
    // string.
    QStringList column(const QString& sql) {
        auto st = m_dm.file().database().prepare(sql);
        QStringList values;
        while (st.step())
            values.append(st.isNull(0) ? "<null>" : st.text(0));
        return values;
    }

    // Formats each entry as "id:name", for example "0:Unknown".
    static QStringList names(const std::vector<const Category*>* list) {
        QStringList names;
        for (const Category* c : *list)
            names.append(QString("%1:%2").arg(c->id).arg(c->name));
        return names;
    }

    TempDir m_dir;
    ScriptedPrompter m_prompter;
    BudgetSession m_dm{m_prompter};
};

TEST_F(Records, CategoryCacheListsAndLookups) {
    const int food = addCategory("food", 1, "Home");
    const int salary = addCategory("Salary", 2, "work ");
    const int odd = addCategory("Ödd type", 3, "home");
    // Inserted with raw SQL, so it gets the next id, 4, and typeid 0, and it lists among type 1
    // once the cache is reloaded.
    m_dm.file().database().execute("INSERT INTO categories (name, typeid) VALUES ('Zero', 0)");
    const int rent = addCategory("Rent", 1, "Work");
    m_dm.categories().load();

    // The typed list starts with the "Unknown" entry (id 0) and ends with "Add new..." (id -1);
    // between them, real names sort without regard to case, with Ödd type after Zero.
    EXPECT_EQ(names(m_dm.categories().list(1)),
              (QStringList{"0:Unknown", QString("%1:food").arg(food), QString("%1:Rent").arg(rent),
                           "4:Zero", QString("%1:Ödd type").arg(odd), "-1:Add new..."}));
    // Type 3 gets the very same list object as type 1, as the pointer comparison shows.
    EXPECT_EQ(m_dm.categories().list(3), m_dm.categories().list(1));
    EXPECT_EQ(names(m_dm.categories().list(2)),
              (QStringList{"0:Unknown", QString("%1:Salary").arg(salary), "-1:Add new..."}));
    // Type 0 holds the five real categories and no pseudo entries.
    EXPECT_EQ(m_dm.categories().list(0)->size(), 5u);
    EXPECT_EQ(m_dm.categories().list(4), nullptr);
    // Group names are trimmed and kept once without regard to case, first spelling first: "Home"
    // and "home" give "Home", "work " and "Work" give "work".
    EXPECT_EQ(m_dm.categories().cache().categoryGroups(), (QStringList{"Home", "work"}));

    // Id 0 is only a pseudo entry in the typed lists, so type 0 has no category 0.
    EXPECT_EQ(m_dm.categories().byId(0, 0), nullptr);
    EXPECT_EQ(m_dm.categories().indexOf(1, 0), 0);
    EXPECT_EQ(m_dm.categories().indexOf(2, food), -1);
    EXPECT_EQ(m_dm.categories().idAt(2, 1), salary);
    // The type 2 list has three entries, positions 0 to 2, so position 3 gives id 0.
    EXPECT_EQ(m_dm.categories().idAt(2, 3), 0);
    EXPECT_EQ(m_dm.categories().byId(2, food), nullptr);
    EXPECT_EQ(m_dm.categories().nameById(0, salary), "Salary");
    // An unknown id falls back to clWindow.
    EXPECT_EQ(m_dm.categories().cache().categoryBackColor(0, 999), clWindow);

    // Names are trimmed and compared with only the letters a to z folded: "  FOOD " finds "food",
    // and "ÖDD TYPE" finds "Ödd type" because Ö is written the same in both.
    EXPECT_TRUE(m_dm.categories().nameExists("  FOOD "));
    EXPECT_TRUE(m_dm.categories().nameExists("ÖDD TYPE"));
    EXPECT_FALSE(m_dm.categories().nameExists("ödd type")); // only a to z fold
    EXPECT_FALSE(m_dm.categories().nameExists("foo"));
}

TEST_F(Records, CategoryWritesCutNamesAndStoreColoursAsText) {
    Category c;
    c.name = QString("N").repeated(40);
    c.categoryType = 1;
    c.backColor = clWindow;
    c.groupName = "  Household  ";
    // The session refuses a name longer than 31 characters and writes nothing.
    const Result refused = m_dm.categories().add(c, true);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "A category name has at most 31 characters.");
    EXPECT_TRUE(column("SELECT name FROM categories").isEmpty());
    EXPECT_FALSE(m_dm.file().isDirty());
    // The records layer cuts what it writes.
    const int id = records::addCategory(m_dm.file().database(), c);
    m_dm.categories().load();
    // c now holds the stored name, so the updates below change only colours.
    c.name = QString("N").repeated(31);
    EXPECT_GT(id, 0);
    EXPECT_EQ(
        column("SELECT name || '|' || backcolor || '|' || ifnull(color, 'null') FROM categories"),
        QStringList{QString("N").repeated(31) + "|clWindow|null"});
    EXPECT_EQ(m_dm.categories().byId(0, id)->groupName, "Household");

    c.backColor = 0x004763FF;
    m_dm.categories().update(c);
    // A colour other than clWindow is written as "$" and eight hex digits; clWindow itself is
    // written by update as empty text.
    EXPECT_EQ(column("SELECT backcolor FROM categories"), QStringList{"$004763FF"});
    EXPECT_EQ(m_dm.categories().byId(0, id)->backColor, 0x004763FFu);
    c.backColor = clWindow;
    m_dm.categories().update(c);
    EXPECT_EQ(column("SELECT backcolor FROM categories"), QStringList{""});
    EXPECT_EQ(m_dm.categories().byId(0, id)->backColor, clWindow);
    // Text the loader cannot read gives clWindowText, while a colour name is read as its value.
    m_dm.file().database().execute(
        "UPDATE categories SET color = 'not a colour', backcolor = 'clRed'");
    m_dm.categories().load();
    EXPECT_EQ(m_dm.categories().byId(0, id)->color, clWindowText);
    EXPECT_EQ(m_dm.categories().byId(0, id)->backColor, 0x0000FFu);

    m_dm.categories().remove(id);
    EXPECT_EQ(m_dm.categories().list(0)->size(), 0u);
}

TEST_F(Records, TransactionsAndSchedulesRoundTripEveryField) {
    const int food = addCategory("Food", 1);
    Transaction t;
    // 0.75 of a day is 18:00, which the stored date drops.
    t.date = dateToDayNumber(QDate(2026, 3, 31)) + 0.75; // a time of day is cut
    t.transactionType = ttRefund;
    t.amountIn = 1234.5678;
    t.category = food;
    // Quotes, semicolons, SQL-like text and non-Latin characters must all come back unchanged.
    t.notes = "Café \"Zum Löwen\"; 'quoted' – 東京; DROP TABLE transactions;--";
    t.reference = "REF;'\"-001";
    t.autoId = 0;
    ASSERT_TRUE(m_dm.transactions().add(t).ok);
    const int tid = t.id;
    EXPECT_GT(tid, 0);
    // Amounts are stored as whole ten-thousandths: 1234.5678 × 10000 = 12345678.
    EXPECT_EQ(column("SELECT tdate || '|' || inflow || '|' || stamp FROM transactions"),
              QStringList{"2026-03-31|12345678|2026-12-12 14:07:09"});

    Transaction back;
    ASSERT_TRUE(m_dm.transactions().find(tid, back));
    EXPECT_EQ(back.date, dateToDayNumber(QDate(2026, 3, 31)));
    EXPECT_EQ(back.transactionType, ttRefund);
    EXPECT_DOUBLE_EQ(back.amountIn, 1234.5678);
    EXPECT_EQ(back.amountOut, 0);
    EXPECT_EQ(back.category, food);
    EXPECT_EQ(back.notes, t.notes);
    EXPECT_EQ(back.reference, t.reference);
    // Only one transaction exists, so tid + 1 is unknown; id 0 is never found.
    EXPECT_FALSE(m_dm.transactions().find(tid + 1, back));
    EXPECT_FALSE(m_dm.transactions().find(0, back));

    // 250 characters come back as 200.
    back.notes = QString("x").repeated(250);
    m_dm.transactions().update(back);
    ASSERT_TRUE(m_dm.transactions().find(tid, back));
    EXPECT_EQ(back.notes.size(), 200);

    RecurringTransaction s;
    s.date = dateToDayNumber(QDate(2027, 1, 15));
    s.transactionType = ttExpense;
    s.amountOut = 0.0001;
    s.category = food;
    s.notes = "Rent: ünïcödé";
    s.recurrenceType = 7;
    s.hold = true;
    ASSERT_TRUE(m_dm.recurring().add(s).ok);
    const int atid = s.id;
    // An end date of 0 is stored as NULL, and 0.0001 × 10000 gives an outflow of 1.
    EXPECT_EQ(column("SELECT ifnull(tend, 'null') || '|' || outflow FROM schedule"),
              QStringList{"null|1"});
    RecurringTransaction sback;
    ASSERT_TRUE(m_dm.recurring().find(atid, sback));
    EXPECT_EQ(sback.date, s.date);
    EXPECT_EQ(sback.endDate, 0);
    EXPECT_EQ(sback.recurrenceType, 7);
    EXPECT_TRUE(sback.hold);
    EXPECT_DOUBLE_EQ(sback.amountOut, 0.0001);
    EXPECT_EQ(sback.notes, s.notes);
    sback.endDate = dateToDayNumber(QDate(2027, 12, 31));
    sback.hold = false;
    m_dm.recurring().update(sback);
    ASSERT_TRUE(m_dm.recurring().find(atid, sback));
    EXPECT_EQ(sback.endDate, dateToDayNumber(QDate(2027, 12, 31)));
    EXPECT_FALSE(sback.hold);
    EXPECT_EQ(m_dm.recurring().list().size(), 1u);
    m_dm.recurring().remove(atid);
    EXPECT_EQ(m_dm.recurring().list().size(), 0u);
}

TEST_F(Records, DateRangesCoverWholeDays) {
    m_dm.file().database().execute(
        "INSERT INTO transactions (tdate, outflow) VALUES ('2024-02-29', 1), ('2024-03-01', 2), "
        "('2024-03-31', 3), ('2024-03-31 18:30:00', 4), ('2024-04-01', 5)");
    const DayNumber d1 = dateToDayNumber(QDate(2024, 3, 1));
    const DayNumber d2 = dateToDayNumber(QDate(2024, 3, 31));
    // Both bounds are inclusive and cover the whole day, so the evening row of March 31 counts:
    // rows 2, 3 and 4.
    EXPECT_EQ(m_dm.transactions().count(d1, d2), 3);
    EXPECT_EQ(m_dm.transactions().list(d1, d2).size(), 3u);
    EXPECT_EQ(m_dm.transactions().earliestDate(), dateToDayNumber(QDate(2024, 2, 29)));
    int deleted = 0;
    EXPECT_TRUE(m_dm.transactions().removeInRange(d1, d2, deleted).ok);
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(column("SELECT outflow FROM transactions ORDER BY tid"), (QStringList{"1", "5"}));
}

TEST_F(Records, ReplaceCategoryMovesEverythingInOneGo) {
    const int a = addCategory("A", 1), b = addCategory("B", 1);
    m_dm.file().database().execute(
        QString("INSERT INTO transactions (tdate, catid) VALUES "
                "('2026-01-01', %1), ('2026-01-02', %1), ('2026-01-03', %2)")
            .arg(a)
            .arg(b));
    m_dm.file().database().execute(QString("INSERT INTO schedule (catid) VALUES (%1)").arg(a));
    EXPECT_TRUE(m_dm.categories().hasTransactions(a));
    EXPECT_TRUE(m_dm.categories().hasRecurring(a));
    // Id 0 as the category to replace is refused.
    EXPECT_FALSE(m_dm.categories().replace(0, b));
    EXPECT_TRUE(m_dm.categories().replace(a, b));
    EXPECT_FALSE(m_dm.categories().hasTransactions(a));
    EXPECT_FALSE(m_dm.categories().hasRecurring(a));
    // B's one transaction plus the two moved from A make 3.
    EXPECT_EQ(column("SELECT count(*) FROM transactions WHERE catid = " + QString::number(b)),
              QStringList{"3"});
}

TEST_F(Records, UpdateTransactionCategoryChangesTableAndFile) {
    const int a = addCategory("A", 1), b = addCategory("B", 1);
    Transaction t;
    t.date = dateToDayNumber(QDate(2026, 12, 1));
    t.transactionType = ttExpense;
    t.category = a;
    m_dm.transactions().add(t);
    std::vector<RecordTable::Row> rows;
    // The single transaction of that day becomes the table's only row and its current record.
    for (const TransactionRow& row : m_dm.transactions().list(t.date, t.date))
        rows.push_back(SessionTransactions::toRow(row));
    m_dm.transactions().table().load(rows);
    // Changes both the table's name column and the stored transaction.
    m_dm.transactions().setCategoryOfCurrent(b);
    EXPECT_EQ(m_dm.transactions().table().value(u"name").toString(), "B");
    Transaction back;
    ASSERT_TRUE(m_dm.transactions().find(t.id, back));
    EXPECT_EQ(back.category, b);
}

TEST_F(Records, WithoutConnectionNothingIsReadOrWritten) {
    m_dm.file().close();
    Transaction t;
    EXPECT_FALSE(m_dm.transactions().add(t).ok);
    EXPECT_EQ(t.id, 0);
    RecurringTransaction s;
    EXPECT_FALSE(m_dm.recurring().add(s).ok);
    EXPECT_EQ(s.id, 0);
    // With no file, the earliest date falls back to today from the clock.
    EXPECT_EQ(m_dm.transactions().earliestDate(), dateToDayNumber(QDate(2026, 12, 12)));
    EXPECT_FALSE(m_dm.transactions().find(1, t));
    m_dm.categories().load();
    // Only Unknown and Add new... remain in the typed list.
    EXPECT_EQ(m_dm.categories().list(1)->size(), 2u); // the pseudo entries only
    EXPECT_FALSE(m_dm.file().isDirty());

    // Deleting reopens the connection with the last file and password.
    m_dm.transactions().remove(1);
    EXPECT_TRUE(m_dm.file().isOpen());
}

TEST(ChartPalette, FixedThenRandom) {
    EXPECT_EQ(getColor(0), 0x00FF00u);
    EXPECT_EQ(getColor(3), 0x4763FFu);
    // Index 117 is the last fixed entry; -1, 118 and 1000 get random colours no greater than
    // 0x7FFFFFFE.
    EXPECT_EQ(getColor(117), 0x4F4F2Fu);
    for (int i : {-1, 118, 1000})
        EXPECT_LE(getColor(i), 0x7FFFFFFEu);
}

TEST(MemTable, FilterSortAndDeleteKeepTheCursorSensible) {
    RecordTable table({{"id", FieldKind::Integer}, {"name", FieldKind::Text}});
    table.load({{1, "pear"}, {2, "Apple"}, {3, "fig"}, {4, "banana"}});
    table.sortBy("name", false);
    // After sorting, the order is Apple, banana, fig, pear, without regard to case.
    EXPECT_EQ(table.valueAt(0, 1).toString(), "Apple");
    EXPECT_TRUE(table.locate(0, 3));
    EXPECT_EQ(table.recNo(), 2);
    table.setFilter([](const RecordTable&, const RecordTable::Row& row) {
        return row[1].toString().contains('a', Qt::CaseInsensitive);
    });
    EXPECT_EQ(table.recordCount(), 3); // Apple, banana, pear
    // The filter hides fig, so the cursor moves to the first visible row.
    EXPECT_EQ(table.recNo(), 0);       // fig went out of sight
    table.last();
    int asked = 0;
    // Refuses the first delete and allows the second, so pear is only removed on the second call.
    table.beforeDelete = [&] { return ++asked == 2; };
    EXPECT_FALSE(table.deleteCurrent());
    EXPECT_TRUE(table.deleteCurrent());
    EXPECT_EQ(table.recordCount(), 2);
    // The cursor moves to banana, the new last row.
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(table.value(1).toString(), "banana");
}

} // namespace
