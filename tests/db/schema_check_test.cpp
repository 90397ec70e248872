/*
 * Tests SchemaChecker against a budget file opened directly through SqliteDatabase. performCheck
 * compares the live file with ApplicationSchema, runs the statements needed to bring it in line,
 * and reports them through executedStatements. The cases cover an empty file, an older layout with
 * a wider column, a capitalised table name, an index over the wrong column and the user's own
 * extras, floating amounts turned into ten-thousandths, a half-created table, and an index name
 * already used elsewhere. After an upgrade, a second check must run nothing, and
 * expectMatchesDeclaration reads the structures back to compare them field by field and index by
 * index.
 */
#include "db/application_schema.h"
#include "db/file_operations.h"
#include "db/schema_checker.h"
#include "db/sqlite_database.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::TempDir;

namespace {

class SchemaCheck : public ::testing::Test {
protected:
    // SetUp never runs performCheck, so each test can first lay down old or broken structures in
    // the file.
    void SetUp() override {
        ASSERT_TRUE(createBudgetFile(m_dir.path("b.qlyf")).ok);
        m_db.open(m_dir.path("b.qlyf"), false);
    }

    // Each call uses a fresh SchemaChecker, so the list it returns holds only the statements of
    // this run; an empty list means the file already matched.
    QStringList check() {
        SchemaChecker checker(m_db);
        checker.performCheck(m_schema);
        return checker.executedStatements();
    }

    // Reads the first column of every row as text, with NULL shown as "<null>".
    QStringList column(const QString& sql) {
        SqliteStatement st = m_db.prepare(sql);
        QStringList values;
        while (st.step())
            values.append(st.isNull(0) ? QStringLiteral("<null>") : st.text(0));
        return values;
    }

    // The live file must read back exactly as declared.
    void expectMatchesDeclaration() {
        SchemaChecker checker(m_db);
        const auto live = checker.getTableStructures();
        for (const TableStructure& declared : m_schema.tables) {
            const TableStructure* table = live.find(declared.name);
            ASSERT_NE(table, nullptr) << declared.name.toStdString();
            for (const FieldDescription& f : declared.fields) {
                const FieldDescription* lf = table->fields.find(f.name);
                ASSERT_NE(lf, nullptr) << f.name.toStdString();
                EXPECT_EQ(lf->fieldType, f.fieldType) << f.name.toStdString();
                EXPECT_EQ(lf->size, f.size) << f.name.toStdString();
            }
            for (const IndexDescription& i : declared.indexes) {
                const IndexDescription* li = table->indexes.find(i.name);
                ASSERT_NE(li, nullptr) << i.name.toStdString();
                EXPECT_EQ(li->definition, i.definition);
            }
        }
    }

    TempDir m_dir;
    SqliteDatabase m_db;
    ApplicationSchema m_schema;
};

// The first run creates every table and index: eleven statements, the first being the categories
// table exactly as declared. A second run must find nothing left to do.
TEST_F(SchemaCheck, EmptyFileGainsAllTablesAndASecondCheckExecutesNothing) {
    const QStringList first = check();
    EXPECT_EQ(first.first(),
              "CREATE TABLE categories (catid INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT(31),"
              "typeid TINYINT,color TEXT(31),backcolor TEXT(31),groupname TEXT(31))");
    EXPECT_TRUE(first.contains("CREATE INDEX reference ON transactions (reference)"));
    EXPECT_EQ(first.size(), 4 + 1 + 6);
    expectMatchesDeclaration();
    EXPECT_EQ(check(), QStringList());
}

// The file uses an older layout. categories has a wider name column and an extra column, and
// Transactions is capitalised and lacks typeid. The reference index covers notes, and a user table
// and a user index sit beside them.
TEST_F(SchemaCheck, OlderFileIsUpgradedKeepingEveryRowAndTheUsersOwnTable) {
    m_db.execute("CREATE TABLE categories (catid INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "name TEXT(50), typeid TINYINT, color TEXT(31), backcolor TEXT(31), "
                 "groupname TEXT(31), mycolumn TEXT)");
    m_db.execute("CREATE INDEX groupname ON categories (groupname)");
    m_db.execute(
        "CREATE TABLE Transactions (tid INTEGER PRIMARY KEY AUTOINCREMENT, tdate DATETIME, "
        "inflow MONEY, outflow MONEY, catid INTEGER, atid INTEGER, notes TEXT(200), "
        "reference TEXT(63), account TEXT(24), stamp DATETIME)");
    m_db.execute("CREATE INDEX reference ON Transactions (notes)");
    m_db.execute("CREATE TABLE budget_notes (line TEXT)");
    m_db.execute("INSERT INTO budget_notes VALUES ('mine, keep it')");
    const QString longName = "A category name well beyond thirty-one characters 'quoted'; ok";
    // One prepared insert is reused; reset lets it run again with new bindings.
    auto insert = m_db.prepare("INSERT INTO categories (catid, name, typeid, mycolumn) "
                               "VALUES (?1, ?2, 1, 'x')");
    insert.bind(1, 1).bind(2, longName).execute();
    insert.reset();
    insert.bind(1, 5).bind(2, QString("Jídlo – 食物")).execute();
    m_db.execute("DELETE FROM categories WHERE catid = 5"); // the sequence remembers 5
    m_db.execute("INSERT INTO Transactions (tdate, inflow, outflow, catid, notes, reference) "
                 "VALUES ('2020-01-31', 0, 125000, 1, 'old row', 'REF-1')");

    // The missing column and indexes are added to the existing table under its own spelling,
    // quoted, and the table is not created anew.
    const QStringList executed = check();
    EXPECT_TRUE(executed.contains("ALTER TABLE \"Transactions\" ADD COLUMN typeid TINYINT"));
    EXPECT_TRUE(executed.contains("CREATE INDEX typeid ON \"Transactions\" (typeid)"));
    EXPECT_TRUE(executed.contains("CREATE INDEX reference ON \"Transactions\" (reference)"));
    EXPECT_FALSE(executed.filter("CREATE TABLE transactions").size());
    expectMatchesDeclaration();

    // The name keeps all its characters although the column is now declared TEXT(31), since SQLite
    // does not enforce declared lengths. The user's column survives with its value.
    EXPECT_EQ(column("SELECT name || '|' || mycolumn FROM categories"),
              QStringList{longName + "|x"});
    // The old row keeps its values and gains a NULL typeid.
    EXPECT_EQ(column("SELECT tdate || '|' || outflow || '|' || ifnull(typeid, 'null') || '|' || "
                     "reference FROM transactions"),
              QStringList{"2020-01-31|125000|null|REF-1"});
    EXPECT_EQ(column("SELECT line FROM budget_notes"), QStringList{"mine, keep it"});
    EXPECT_EQ(column("SELECT sql FROM sqlite_schema WHERE name = 'groupname'"),
              QStringList{"CREATE INDEX groupname ON categories (groupname)"});
    // Ids of deleted rows stay unused after the rebuild.
    m_db.execute("INSERT INTO categories (name) VALUES ('next')");
    // If the sequence were lost, the new row would get 2, one past the highest remaining id;
    // instead it gets 6, one past the deleted 5.
    EXPECT_EQ(column("SELECT max(catid) FROM categories"), QStringList{"6"});

    EXPECT_EQ(check(), QStringList());
}

// A FLOAT inflow is converted: 12.5 becomes 125000 ten-thousandths, and NULL stays NULL.
TEST_F(SchemaCheck, FloatingAmountsBecomeTenThousandths) {
    m_db.execute("CREATE TABLE schedule (atid INTEGER PRIMARY KEY AUTOINCREMENT, tnext DATETIME, "
                 "tend DATETIME, stype TINYINT, inflow FLOAT, outflow MONEY, catid INTEGER, "
                 "typeid TINYINT, notes TEXT(200), hold TINYINT)");
    m_db.execute("INSERT INTO schedule (inflow, outflow) VALUES (12.5, 0), (NULL, 0)");
    check();
    EXPECT_EQ(column("SELECT inflow FROM schedule ORDER BY atid"),
              (QStringList{"125000", "<null>"}));
}

// The table exists with every declared field but only its tdate index. The check adds the other
// five indexes against the existing table, quoted, rather than creating the table again.
TEST_F(SchemaCheck, HalfCreatedTableIsCompleted) {
    m_db.execute("CREATE TABLE transactions (tid INTEGER PRIMARY KEY AUTOINCREMENT,tdate DATETIME,"
                 "inflow MONEY,outflow MONEY,catid INTEGER,typeid TINYINT,atid INTEGER,"
                 "notes TEXT(200),reference TEXT(63),account TEXT(24),stamp DATETIME)");
    m_db.execute("CREATE INDEX tdate ON transactions (tdate)");
    const QStringList executed = check();
    EXPECT_EQ(executed.filter("ON transactions").size(), 0);
    EXPECT_EQ(executed.filter("ON \"transactions\"").size(), 5);
    expectMatchesDeclaration();
}

TEST_F(SchemaCheck, AnIndexNameTakenElsewhereIsReportedOnceTheTableExists) {
    // Index names are global in the file. Creating a table swallows the refusal (the table
    // stays half-created); adding the index to an existing table lets the error travel.
    m_db.execute("CREATE TABLE other (a INTEGER)");
    m_db.execute("CREATE INDEX stamp ON other (a)");
    // The first run must not throw even though the stamp index cannot be created, and it leaves
    // transactions in place.
    EXPECT_NO_THROW(check());
    EXPECT_EQ(column("SELECT count(*) FROM sqlite_schema WHERE name = 'transactions'"),
              QStringList{"1"});
    SchemaChecker checker(m_db);
    // The second run finds the table and fails on the same index with DatabaseError.
    EXPECT_THROW(checker.performCheck(m_schema), DatabaseError);
    // Once the name is free, a run completes the table and the file matches its declaration.
    m_db.execute("DROP INDEX stamp");
    check();
    expectMatchesDeclaration();
}

// fieldType maps a declared type and the auto-key flag to a ColumnType. It writes the length to
// size when the type carries one and 0 otherwise. Case and spaces inside the parentheses don't
// matter, and TEXT without a length, BIGINT, BLOB and an empty type are all Unknown.
TEST(SchemaTypes, DeclaredTypesReadBackAsColumnTypes) {
    using enum ColumnType;
    const std::tuple<const char*, bool, ColumnType, int> cases[] = {
        {"INTEGER", true, AutoNumber, 0},
        {"INTEGER", false, LongInteger, 0},
        {"int", false, LongInteger, 0},
        {"TINYINT", false, Byte, 0},
        {"SMALLINT", false, Byte, 0},
        {"FLOAT", false, Number, 0},
        {"REAL", false, Number, 0},
        {"MONEY", false, Currency, 0},
        {"DECIMAL(19,4)", false, Currency, 0},
        {"TEXT(31)", false, String, 31},
        {"varchar( 200 )", false, String, 200},
        {"TEXT", false, Unknown, 0},
        {"DATETIME", false, DateTime, 0},
        {"DATE", false, DateTime, 0},
        {"BIGINT", false, Unknown, 0},
        {"BLOB", false, Unknown, 0},
        {"", false, Unknown, 0},
    };
    for (const auto& [declared, autoKey, want, wantSize] : cases) {
        // Starting at -1 proves that size is written even for types without a length.
        int size = -1;
        EXPECT_EQ(SchemaChecker::fieldType(declared, autoKey, &size), want) << declared;
        EXPECT_EQ(size, wantSize) << declared;
    }
    // Semicolons in a stored index expression become commas.
    EXPECT_EQ(SchemaChecker::indexExpression("a;b"), "a,b");
}

} // namespace
