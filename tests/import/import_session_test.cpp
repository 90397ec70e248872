#include "app/clock.h"
#include "db/data_module.h"
#include "db/file_operations.h"
#include "db/sqlite_db.h"
#include "import/import_session.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace quillory {
namespace {

using test::TTempDir;
using test::WriteBytes;

TDateTime Day(int y, int m, int d) {
    return DateToDayNumber(QDate(y, m, d));
}

// A real budget file opened through the data module, with two categories.
class ImportSession : public testing::Test {
protected:
    void SetUp() override {
        TClock::Set(QDateTime(QDate(2024, 5, 20), QTime(10, 30)));
        ASSERT_TRUE(CreateBudgetFile(FDir.Path("b.qlyf")).Ok);
        FDm.SetCurrentBudgetFile(TBudgetFile{FDir.Path("b.qlyf"), "b"});
        ASSERT_TRUE(FDm.LoadDatabase().Ok());
        FFood = AddCategory("Food", ctExpense);
        FSalary = AddCategory("Salary", ctIncome);
        FDm.Dirty = false;
    }
    void TearDown() override { TClock::Set(std::nullopt); }

    int AddCategory(const QString& name, int type) {
        TCategory c;
        c.Name = name;
        c.CategoryType = type;
        c.BackColor = clWindow;
        return FDm.AddCategory(c, true);
    }

    // One statement line in account, handed to the session as a reader would.
    void Deliver(TImportSession& session, TParsedAccount& account, double amount,
                 const QString& memo, const QString& reference = {}, const QString& payee = {},
                 const QString& category = {}) {
        const auto t = TParsedTransaction::Create(&account);
        t->SetDate(Day(2024, 5, 3) + 0.5);
        t->SetAmount(amount);
        if (!memo.isEmpty())
            t->SetMemo(memo);
        if (!payee.isEmpty())
            t->SetPayee(payee);
        if (!reference.isEmpty())
            t->SetReference(reference);
        if (!category.isEmpty())
            t->SetRawCategory(category);
        session.TryImportCallback(t);
    }
    // Marks and applies the patterns, as ShowFile does after reading.
    static void Finish(TImportSession& session) {
        session.MarkImportedLines();
        session.ApplyRules(-1, QString());
    }

    QString File(const QString& name, const QByteArray& bytes) {
        const QString path = FDir.Path(name);
        WriteBytes(path, bytes);
        return path;
    }

    QStringList Rows(const QString& sql) {
        TSqliteStatement st = FDm.Database().Prepare(sql);
        QStringList rows;
        while (st.Step()) {
            QStringList fields;
            for (int i = 0; i < st.ColumnCount(); ++i)
                fields.append(st.IsNull(i) ? QStringLiteral("<null>") : st.Text(i));
            rows.append(fields.join(u'|'));
        }
        return rows;
    }

    static QStringList States(const TImportSession& session) {
        QStringList states;
        for (const TImportLine& line : session.Lines()) {
            switch (TImportSession::State(line)) {
            case TImportLineState::New:
                states.append("new");
                break;
            case TImportLineState::Imported:
                states.append("imported");
                break;
            case TImportLineState::Unticked:
                states.append("unticked");
                break;
            }
        }
        return states;
    }

    TTempDir FDir;
    test::TScriptedPrompter FPrompter;
    Tdm FDm{FPrompter};
    int FFood = 0;
    int FSalary = 0;
};

TEST(StatementDispatch, KindByExtension) {
    const struct {
        const char* Name;
        TStatementKind Kind;
    } cases[] = {
        {"a.ofx", TStatementKind::OFX},  {"a.QFX", TStatementKind::OFX},
        {"a.qbo", TStatementKind::OFX},  {"a.Ofc", TStatementKind::OFX},
        {"a.aso", TStatementKind::OFX},  {"a.qif", TStatementKind::QIF},
        {"a.qmtf", TStatementKind::QIF}, {"a.CSV", TStatementKind::CSV},
        {"a.txt", TStatementKind::None}, {"statement", TStatementKind::None},
        {"a.fx", TStatementKind::None},  {"/x.ofx/a.tsv", TStatementKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatementKindOf(QString::fromUtf8(c.Name)), c.Kind) << c.Name;
}

TEST(StatementDispatch, LinesGoToTheReaderOfTheExtension) {
    const QStringList qif = {"!Type:Bank", "D3/15/2024", "T-12.50", "MLunch", "^"};
    int delivered = 0;
    const TImportItemCallback count = [&](const auto&) { ++delivered; };
    EXPECT_EQ(ParseStatement(qif, "x.qmtf", "m/d/y", {}, count), 1);
    const QStringList ofx = {"<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>",
                             "<STMTTRN><DTPOSTED>20240301<TRNAMT>-1<FITID>F1</STMTTRN>",
                             "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>"};
    EXPECT_EQ(ParseStatement(ofx, "x.aso", "m/d/y", {}, count), 1);
    EXPECT_EQ(ParseStatement(qif, "x.txt", "m/d/y", {}, count), 0);
    EXPECT_EQ(ParseStatement(qif, "x.csv", "m/d/y", {}, count), 0);
    EXPECT_EQ(delivered, 2);
}

TEST_F(ImportSession, FilesThatAreNoStatementsReadNothing) {
    TImportSession session(FDm);
    EXPECT_EQ(session.ShowFile(File("notes.txt", "hello")).Status, TStatementStatus::Unsupported);
    EXPECT_EQ(session.ShowFile(FDir.Path("missing.qif")).Status, TStatementStatus::Unreadable);
    const TStatementResult empty = session.ShowFile(File("empty.qif", ""));
    EXPECT_EQ(empty.Status, TStatementStatus::Read);
    EXPECT_EQ(session.Count(), 0);

    const TStatementResult binary =
        session.ShowFile(File("binary.ofx", QByteArray("\0\x01\xff<", 4)));
    EXPECT_EQ(binary.Status, TStatementStatus::NotStatement);
    EXPECT_EQ(session.Count(), 0);
}

TEST_F(ImportSession, QIFLinesWithCategoryByNameAreStoredTyped) {
    // A QIF file has no references: it is never seen as already imported.
    const QString qif = File("bank.qif", "!Type:Bank\n"
                                         "D3/15/2024\nT-12.50\nPGrocer\nMWeekly shop\nLfood \n^\n"
                                         "D3/16/2024\nT2000\nPEmployer\nMMarch pay\nLBonus\n^\n"
                                         "D3/17/2024\nT-3\nPKiosk\n");
    TImportSession session(FDm);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(session.ShowFile(qif).Status, TStatementStatus::Read);
        ASSERT_EQ(session.Count(), 3);
        EXPECT_EQ(States(session), QStringList({"new", "new", "new"}));
        const TTransaction& food = session.Lines()[0].Transaction;
        EXPECT_EQ(food.Category, FFood);
        EXPECT_EQ(food.Notes, "Grocer: Weekly shop"); // payee and memo once a category is found
        EXPECT_EQ(food.TransactionType, ttExpense);
        const TTransaction& pay = session.Lines()[1].Transaction;
        EXPECT_EQ(pay.Category, 0); // no category named Bonus, and none is created
        EXPECT_EQ(pay.ImportedCategory, "Bonus");
        EXPECT_EQ(pay.Notes, "March pay");
        EXPECT_EQ(pay.TransactionType, ttIncome);
        // Without a memo the notes are empty: the payee alone is not shown.
        EXPECT_EQ(session.Lines()[2].Transaction.Notes, "");

        const TImportStoreResult stored = session.AddImportedTransactions();
        ASSERT_TRUE(stored.Ok());
        EXPECT_EQ(stored.Stored, 3);
        EXPECT_EQ(stored.LastId, session.Lines()[2].Transaction.Id);
    }
    EXPECT_TRUE(FDm.Dirty);
    EXPECT_EQ(Rows("SELECT tdate, typeid, inflow, outflow, catid, notes FROM transactions "
                   "WHERE tid <= 3 ORDER BY tid"),
              QStringList({QString("2024-03-15|1|0|125000|%1|Grocer: Weekly shop").arg(FFood),
                           "2024-03-16|2|20000000|0|0|March pay", "2024-03-17|1|0|30000|0|"}));
    EXPECT_EQ(Rows("SELECT count(*) FROM transactions"), QStringList{"6"});
}

TEST_F(ImportSession, LinesWhoseReferenceIsStoredAreImported) {
    TParsedAccount account("bank.ofx");
    const QString longReference = QString(70, u'7') + "X";
    const auto load = [&](TImportSession& session) {
        session.ClearListView();
        Deliver(session, account, -10, "ONE", "FIT-1");
        Deliver(session, account, -20, "TWO", " O'Brien; DROP TABLE transactions ");
        Deliver(session, account, -30, "THREE", longReference);
        Deliver(session, account, -40, "FOUR");
        Deliver(session, account, -50, "FIVE", "a\"b\\c\td");
        Deliver(session, account, -60, "SIX",
                QStringView(u"x\u0000y\U0001F600\xD800", 6).toString());
        Finish(session);
    };
    TImportSession first(FDm);
    load(first);
    EXPECT_EQ(States(first), QStringList({"new", "new", "new", "new", "new", "new"}));
    first.SetChecked(0, false); // FIT-1 is left out
    ASSERT_TRUE(first.AddImportedTransactions().Ok());

    TImportSession second(FDm);
    load(second);
    EXPECT_EQ(States(second),
              QStringList({"new", "imported", "imported", "new", "imported", "imported"}));
    EXPECT_EQ(second.Lines()[1].Transaction.AlreadyAdded, 1);
    EXPECT_EQ(second.Lines()[0].Transaction.AlreadyAdded, 2);
    EXPECT_GT(second.SearchTransactionReference("O'Brien; DROP TABLE transactions"), 0);
    EXPECT_GT(second.SearchTransactionReference(longReference), 0);
    EXPECT_EQ(second.SearchTransactionReference("  "), 0);
    EXPECT_EQ(second.SearchTransactionReference("FIT-1"), 0);

    // "Select All" leaves the imported lines alone.
    second.SelectAll(false);
    second.SelectAll(true);
    EXPECT_EQ(States(second),
              QStringList({"new", "imported", "imported", "new", "imported", "imported"}));
}

TEST_F(ImportSession, CardPaymentsAreUntickedButNotImported) {
    TParsedAccount card("card.ofx");
    card.AccountType = atCreditCard;
    TParsedAccount bank("bank.ofx");
    bank.AccountType = atChequing;
    TImportSession session(FDm);
    Deliver(session, card, 500, "Payment - thank you", "C1");
    Deliver(session, card, -5, "Coffee", "C2");
    Deliver(session, bank, -500, "CARD PAYMENT", "B1");
    Finish(session);
    EXPECT_EQ(States(session), QStringList({"unticked", "new", "new"}));
    EXPECT_EQ(session.Lines()[0].Transaction.AlreadyAdded, 2);
    EXPECT_EQ(session.Lines()[0].Transaction.AccountType, atCreditCard);
    session.SelectAll(true); // the user may still take it
    EXPECT_EQ(States(session)[0], "new");
}

TEST_F(ImportSession, ChosenCategoriesAreLearntAndApplied) {
    TParsedAccount account("bank.ofx");
    // An older pattern matches MAIN ST lines before anything learnt now.
    FDm.Database().Execute("INSERT INTO catimle (patterntype, pattern, catid, vorder) "
                           "VALUES (0, ' main st ', " +
                           QString::number(FSalary) + ", 1)");
    TImportSession session(FDm);
    session.LoadCategoryImportPatterns();
    Deliver(session, account, -10, "STORE 42");
    Deliver(session, account, -11, "Store 42 Main St");
    Deliver(session, account, 12, "store 42 refund");
    Deliver(session, account, -13, "KIOSK");
    Finish(session);
    EXPECT_EQ(session.Lines()[1].Transaction.Category, FSalary);

    session.SetCategoryItem(0, FFood);
    EXPECT_EQ(Rows("SELECT patterntype, pattern, catid FROM catimle WHERE vorder IS NULL"),
              QStringList{QString("0|STORE 42|%1").arg(FFood)});
    EXPECT_TRUE(FDm.Dirty);
    const auto& lines = session.Lines();
    EXPECT_EQ(lines[0].Transaction.Category, FFood);
    EXPECT_EQ(lines[1].Transaction.Category, FSalary); // kept: it had a category already
    EXPECT_EQ(lines[2].Transaction.Category, FFood);
    EXPECT_EQ(lines[2].Transaction.TransactionType, ttRefund); // money back on an expense
    EXPECT_EQ(lines[3].Transaction.Category, 0);

    // Choosing again re-types the line from its new category.
    session.SetCategoryItem(2, FSalary);
    EXPECT_EQ(lines[2].Transaction.TransactionType, ttIncome);
    EXPECT_EQ(Rows("SELECT count(*) FROM catimle"), QStringList{"3"});
    // The same notes again update their pattern.
    session.SetCategoryItem(0, FSalary);
    session.SetCategoryItem(0, FFood);
    EXPECT_EQ(Rows("SELECT count(*) FROM catimle WHERE pattern = 'STORE 42'"), QStringList{"1"});

    // The next import applies the patterns from the start.
    TImportSession next(FDm);
    next.LoadCategoryImportPatterns();
    Deliver(next, account, -1, "store 42 again");
    Deliver(next, account, -2, "kiosk");
    Finish(next);
    EXPECT_EQ(next.Lines()[0].Transaction.Category, FFood);
    EXPECT_EQ(next.Lines()[0].Transaction.TransactionType, ttExpense);
    EXPECT_EQ(next.Lines()[1].Transaction.Category, 0);
}

TEST_F(ImportSession, WithoutLearnNothingIsLearntOrApplied) {
    FDm.Database().Execute("INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, "
                           "'KIOSK', " +
                           QString::number(FFood) + ")");
    TParsedAccount account("bank.ofx");
    TImportSession session(FDm);
    session.LoadCategoryImportPatterns();
    session.LearnEnabled = false;
    Deliver(session, account, -1, "STORE 42");
    Deliver(session, account, -2, "STORE 42");
    Deliver(session, account, -3, "KIOSK");
    Finish(session);
    EXPECT_EQ(session.Lines()[2].Transaction.Category, 0);
    EXPECT_EQ(session.Lines()[2].Transaction.TransactionType, 0);
    session.SetCategoryItem(0, FFood);
    EXPECT_EQ(session.Lines()[0].Transaction.TransactionType, ttExpense);
    EXPECT_EQ(session.Lines()[1].Transaction.Category, 0);
    EXPECT_EQ(Rows("SELECT count(*) FROM catimle"), QStringList{"1"});

    // Undecided types are decided on storing, as reading them back would.
    ASSERT_TRUE(session.AddImportedTransactions().Ok());
    EXPECT_EQ(Rows("SELECT typeid FROM transactions ORDER BY tid"), QStringList({"1", "1", "1"}));
}

TEST_F(ImportSession, PatternsKeepTheirStoredOrder) {
    auto& db = FDm.Database();
    db.Execute(QString("INSERT INTO catimle (patterntype, pattern, catid, vorder) VALUES "
                       "(0, 'SHOP', %1, 2), (1, 'SHOP 7', %2, 1), (0, 'BAKERY', %1, NULL), "
                       "(0, '', %2, 0)")
                   .arg(FFood)
                   .arg(FSalary));
    TCategoryImportPatternList patterns;
    patterns.LoadCategoryImportPatterns(db);
    EXPECT_EQ(patterns.SearchImportPattern(" the shop 7 "), FSalary); // vorder 1 before 2
    EXPECT_EQ(patterns.SearchImportPattern("shop 8"), FFood);
    EXPECT_EQ(patterns.SearchImportPattern("Bakery"), FFood);
    EXPECT_EQ(patterns.SearchImportPattern("nothing"), 0); // the empty pattern finds nothing
    EXPECT_EQ(patterns.FindCategoryImportPattern(0, " shop 7"), 2);
    EXPECT_EQ(patterns.AddCategoryImportPattern(db, 0, "shop 7", FFood), 2); // found, unchanged
    EXPECT_EQ(patterns.CategoryImportPatterns().Items(2).Category, FSalary);

    const int added = patterns.AddCategoryImportPattern(db, 0, QString(250, u'x'), FFood);
    EXPECT_GT(patterns.CategoryImportPatterns().Items(added).Id, 0);
    EXPECT_EQ(Rows("SELECT length(pattern) FROM catimle WHERE pattern LIKE 'XXX%'"),
              QStringList{"200"});
    EXPECT_TRUE(patterns.DeleteCategoryImportPattern(db, added));
    EXPECT_EQ(Rows("SELECT count(*) FROM catimle"), QStringList{"4"});
}

TEST_F(ImportSession, AFailedStoreStoresNothing) {
    TParsedAccount account("bank.ofx");
    TImportSession session(FDm);
    Deliver(session, account, -1, "first", "R1");
    Deliver(session, account, -2, "BOOM", "R2");
    Deliver(session, account, -3, "third", "R3");
    Finish(session);
    FDm.Database().Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON transactions "
                           "WHEN NEW.notes = 'BOOM' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const TImportStoreResult failed = session.AddImportedTransactions();
    EXPECT_FALSE(failed.Ok());
    EXPECT_TRUE(failed.Error.contains("refused")) << failed.Error.toStdString();
    EXPECT_EQ(Rows("SELECT count(*) FROM transactions"), QStringList{"0"});
    EXPECT_EQ(session.Lines()[0].Transaction.Id, 0);

    FDm.Database().Execute("DROP TRIGGER refuse");
    const TImportStoreResult stored = session.AddImportedTransactions();
    ASSERT_TRUE(stored.Ok());
    EXPECT_EQ(stored.Stored, 3);
    EXPECT_EQ(Rows("SELECT reference FROM transactions ORDER BY tid"),
              QStringList({"R1", "R2", "R3"}));

    FDm.DBConnectionClose();
    EXPECT_EQ(session.AddImportedTransactions().Status, TImportStoreResult::TStatus::NotConnected);
}

TEST_F(ImportSession, ReadingStopsWhenTheProgressSaysSo) {
    QByteArray qif = "!Type:Bank\n";
    for (int i = 0; i < 50; ++i)
        qif += "D3/15/2024\nT-1\nMline\n^\n";
    TImportSession session(FDm);
    int calls = 0;
    session.LoadCallback = [&](int mode, int) { return mode != lmProgress || ++calls < 20; };
    const TStatementResult read = session.ShowFile(File("long.qif", qif));
    EXPECT_EQ(read.Status, TStatementStatus::Cancelled);
    EXPECT_GT(session.Count(), 0);
    EXPECT_LT(session.Count(), 50);
}

// Every real statement of a kind this build reads: read, stored, and the second time every line
// with a reference is already imported.
TEST_F(ImportSession, RealStatementsImportOnceOnly) {
    const QString samples = QProcessEnvironment::systemEnvironment().value("QUILLORY_SAMPLES");
    if (samples.isEmpty() || !QFileInfo(samples).isDir())
        GTEST_SKIP() << "no sample statements (QUILLORY_SAMPLES)";
    int files = 0;
    for (const char* folder : {"ofx", "qif", "csv"}) {
        const QDir dir(samples + "/" + folder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
            const TStatementKind kind = StatementKindOf(info.fileName());
            if (kind == TStatementKind::None)
                continue;
            ++files;
            SCOPED_TRACE(info.fileName().toStdString());
            TImportSession first(FDm);
            const TStatementResult read = first.ShowFile(info.filePath());
            if (read.Status == TStatementStatus::NotStatement ||
                read.Status == TStatementStatus::BadCSV)
                continue; // the negative samples
            ASSERT_EQ(read.Status, TStatementStatus::Read);
            ASSERT_TRUE(first.AddImportedTransactions().Ok());

            TImportSession second(FDm);
            second.ShowFile(info.filePath());
            ASSERT_EQ(second.Count(), first.Count());
            for (int i = 0; i < second.Count(); ++i) {
                const TImportLine& line = second.Lines()[static_cast<std::size_t>(i)];
                const bool stored = first.Lines()[static_cast<std::size_t>(i)].Checked;
                if (stored && !line.Transaction.Reference.isEmpty()) {
                    EXPECT_EQ(TImportSession::State(line), TImportLineState::Imported) << i;
                }
            }
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace quillory
