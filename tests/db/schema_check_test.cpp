#include "db/application_schema.h"
#include "db/db_schema.h"
#include "db/file_operations.h"
#include "db/sqlite_db.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace quillory;
using quillory::test::TTempDir;

namespace {

class SchemaCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateBudgetFile(FDir.Path("b.qlyf")).Ok);
        FDb.Open(FDir.Path("b.qlyf"), false);
    }

    QStringList Check() {
        TSqliteDBSchema checker(FDb);
        checker.PerformCheck(FSchema);
        return checker.ExecutedStatements();
    }

    QStringList Column(const QString& sql) {
        TSqliteStatement st = FDb.Prepare(sql);
        QStringList values;
        while (st.Step())
            values.append(st.IsNull(0) ? QStringLiteral("<null>") : st.Text(0));
        return values;
    }

    // The live file must read back exactly as declared.
    void ExpectMatchesDeclaration() {
        TSqliteDBSchema checker(FDb);
        const auto live = checker.GetTableStructures();
        for (const TTableStructure& declared : FSchema.Tables) {
            const TTableStructure* table = live.Find(declared.Name);
            ASSERT_NE(table, nullptr) << declared.Name.toStdString();
            for (const TFieldDescription& f : declared.Fields) {
                const TFieldDescription* lf = table->Fields.Find(f.Name);
                ASSERT_NE(lf, nullptr) << f.Name.toStdString();
                EXPECT_EQ(lf->FieldType, f.FieldType) << f.Name.toStdString();
                EXPECT_EQ(lf->Size, f.Size) << f.Name.toStdString();
            }
            for (const TIndexDescription& i : declared.Indexes) {
                const TIndexDescription* li = table->Indexes.Find(i.Name);
                ASSERT_NE(li, nullptr) << i.Name.toStdString();
                EXPECT_EQ(li->Definition, i.Definition);
            }
        }
    }

    TTempDir FDir;
    TSqliteDatabase FDb;
    TApplicationSchema FSchema;
};

TEST_F(SchemaCheck, EmptyFileGainsAllTablesAndASecondCheckExecutesNothing) {
    const QStringList first = Check();
    EXPECT_EQ(first.first(),
              "CREATE TABLE categories (catid INTEGER PRIMARY KEY AUTOINCREMENT,name TEXT(31),"
              "typeid TINYINT,color TEXT(31),backcolor TEXT(31),groupname TEXT(31))");
    EXPECT_TRUE(first.contains("CREATE INDEX reference ON transactions (reference)"));
    EXPECT_EQ(first.size(), 4 + 1 + 6);
    ExpectMatchesDeclaration();
    EXPECT_EQ(Check(), QStringList());
}

TEST_F(SchemaCheck, OlderFileIsUpgradedKeepingEveryRowAndTheUsersOwnTable) {
    FDb.Execute("CREATE TABLE categories (catid INTEGER PRIMARY KEY AUTOINCREMENT, "
                "name TEXT(50), typeid TINYINT, color TEXT(31), backcolor TEXT(31), "
                "groupname TEXT(31), mycolumn TEXT)");
    FDb.Execute("CREATE INDEX groupname ON categories (groupname)");
    FDb.Execute("CREATE TABLE Transactions (tid INTEGER PRIMARY KEY AUTOINCREMENT, tdate DATETIME, "
                "inflow MONEY, outflow MONEY, catid INTEGER, atid INTEGER, notes TEXT(200), "
                "reference TEXT(63), account TEXT(24), stamp DATETIME)");
    FDb.Execute("CREATE INDEX reference ON Transactions (notes)");
    FDb.Execute("CREATE TABLE budget_notes (line TEXT)");
    FDb.Execute("INSERT INTO budget_notes VALUES ('mine, keep it')");
    const QString longName = "A category name well beyond thirty-one characters 'quoted'; ok";
    auto insert = FDb.Prepare("INSERT INTO categories (catid, name, typeid, mycolumn) "
                              "VALUES (?1, ?2, 1, 'x')");
    insert.Bind(1, 1).Bind(2, longName).Execute();
    insert.Reset();
    insert.Bind(1, 5).Bind(2, QString("Jídlo – 食物")).Execute();
    FDb.Execute("DELETE FROM categories WHERE catid = 5"); // the sequence remembers 5
    FDb.Execute("INSERT INTO Transactions (tdate, inflow, outflow, catid, notes, reference) "
                "VALUES ('2020-01-31', 0, 125000, 1, 'old row', 'REF-1')");

    const QStringList executed = Check();
    EXPECT_TRUE(executed.contains("ALTER TABLE \"Transactions\" ADD COLUMN typeid TINYINT"));
    EXPECT_TRUE(executed.contains("CREATE INDEX typeid ON \"Transactions\" (typeid)"));
    EXPECT_TRUE(executed.contains("CREATE INDEX reference ON \"Transactions\" (reference)"));
    EXPECT_FALSE(executed.filter("CREATE TABLE transactions").size());
    ExpectMatchesDeclaration();

    EXPECT_EQ(Column("SELECT name || '|' || mycolumn FROM categories"),
              QStringList{longName + "|x"});
    EXPECT_EQ(Column("SELECT tdate || '|' || outflow || '|' || ifnull(typeid, 'null') || '|' || "
                     "reference FROM transactions"),
              QStringList{"2020-01-31|125000|null|REF-1"});
    EXPECT_EQ(Column("SELECT line FROM budget_notes"), QStringList{"mine, keep it"});
    EXPECT_EQ(Column("SELECT sql FROM sqlite_schema WHERE name = 'groupname'"),
              QStringList{"CREATE INDEX groupname ON categories (groupname)"});
    // Ids of deleted rows stay unused after the rebuild.
    FDb.Execute("INSERT INTO categories (name) VALUES ('next')");
    EXPECT_EQ(Column("SELECT max(catid) FROM categories"), QStringList{"6"});

    EXPECT_EQ(Check(), QStringList());
}

TEST_F(SchemaCheck, FloatingAmountsBecomeTenThousandths) {
    FDb.Execute("CREATE TABLE schedule (atid INTEGER PRIMARY KEY AUTOINCREMENT, tnext DATETIME, "
                "tend DATETIME, stype TINYINT, inflow FLOAT, outflow MONEY, catid INTEGER, "
                "typeid TINYINT, notes TEXT(200), hold TINYINT)");
    FDb.Execute("INSERT INTO schedule (inflow, outflow) VALUES (12.5, 0), (NULL, 0)");
    Check();
    EXPECT_EQ(Column("SELECT inflow FROM schedule ORDER BY atid"),
              (QStringList{"125000", "<null>"}));
}

TEST_F(SchemaCheck, HalfCreatedTableIsCompleted) {
    FDb.Execute("CREATE TABLE transactions (tid INTEGER PRIMARY KEY AUTOINCREMENT,tdate DATETIME,"
                "inflow MONEY,outflow MONEY,catid INTEGER,typeid TINYINT,atid INTEGER,"
                "notes TEXT(200),reference TEXT(63),account TEXT(24),stamp DATETIME)");
    FDb.Execute("CREATE INDEX tdate ON transactions (tdate)");
    const QStringList executed = Check();
    EXPECT_EQ(executed.filter("ON transactions").size(), 0);
    EXPECT_EQ(executed.filter("ON \"transactions\"").size(), 5);
    ExpectMatchesDeclaration();
}

TEST_F(SchemaCheck, AnIndexNameTakenElsewhereIsReportedOnceTheTableExists) {
    // Index names are global in the file. Creating a table swallows the refusal (the table
    // stays half-created); adding the index to an existing table lets the error travel.
    FDb.Execute("CREATE TABLE other (a INTEGER)");
    FDb.Execute("CREATE INDEX stamp ON other (a)");
    EXPECT_NO_THROW(Check());
    EXPECT_EQ(Column("SELECT count(*) FROM sqlite_schema WHERE name = 'transactions'"),
              QStringList{"1"});
    TSqliteDBSchema checker(FDb);
    EXPECT_THROW(checker.PerformCheck(FSchema), TDBError);
    FDb.Execute("DROP INDEX stamp");
    Check();
    ExpectMatchesDeclaration();
}

TEST(SchemaTypes, DeclaredTypesReadBackAsColumnTypes) {
    using enum TColumnType;
    const std::tuple<const char*, bool, TColumnType, int> cases[] = {
        {"INTEGER", true, ctAutoNumber, 0},
        {"INTEGER", false, ctLongInteger, 0},
        {"int", false, ctLongInteger, 0},
        {"TINYINT", false, ctByte, 0},
        {"SMALLINT", false, ctByte, 0},
        {"FLOAT", false, ctNumber, 0},
        {"REAL", false, ctNumber, 0},
        {"MONEY", false, ctCurrency, 0},
        {"DECIMAL(19,4)", false, ctCurrency, 0},
        {"TEXT(31)", false, ctString, 31},
        {"varchar( 200 )", false, ctString, 200},
        {"TEXT", false, ctUnknown, 0},
        {"DATETIME", false, ctDateTime, 0},
        {"DATE", false, ctDateTime, 0},
        {"BIGINT", false, ctUnknown, 0},
        {"BLOB", false, ctUnknown, 0},
        {"", false, ctUnknown, 0},
    };
    for (const auto& [declared, autoKey, want, wantSize] : cases) {
        int size = -1;
        EXPECT_EQ(TSqliteDBSchema::GetFieldType(declared, autoKey, &size), want) << declared;
        EXPECT_EQ(size, wantSize) << declared;
    }
    EXPECT_EQ(TSqliteDBSchema::GetIndexExpression("a;b"), "a,b");
}

} // namespace
