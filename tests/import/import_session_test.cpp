/*
 * Tests statement import end to end: a file is sent to a reader by its extension, and
 * ImportSession takes the read or delivered lines through marking (imported, possible duplicate,
 * unticked, no date), applying learnt category patterns, storing the ticked lines in a real budget
 * file, and undoing the last import. The fixture opens a budget file in a temporary directory with
 * the clock fixed, adds two categories and clears the dirty flag, so a test can tell whether the
 * session wrote to the file. Lines delivered directly must be followed by finish, in that order,
 * which is the order showFile uses. Line states are compared as the words importLineStateWord
 * gives.
 */
#include "app/clock.h"
#include "db/file_operations.h"
#include "db/sqlite_database.h"
#include "import/import_session.h"
#include "session/budget_session.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace quillory {
namespace {

using test::TempDir;
using test::writeBytes;

// Turns a calendar date into the DayNumber that transactions and statement lines are dated with.
DayNumber day(int y, int m, int d) {
    return dateToDayNumber(QDate(y, m, d));
}

// A real budget file opened through the data module, with two categories.
class ImportSessionTest : public testing::Test {
protected:
    void SetUp() override {
        // Fixing the clock makes anything the code dates as today the same on every run; TearDown
        // undoes it by passing nullopt.
        Clock::set(QDateTime(QDate(2024, 5, 20), QTime(10, 30)));
        // ASSERT stops the test here, so no test body runs against a file that failed to be
        // created or opened.
        ASSERT_TRUE(createBudgetFile(m_dir.path("b.qlyf")).ok);
        m_dm.file().setCurrent(BudgetFileEntry{m_dir.path("b.qlyf"), "b"});
        ASSERT_TRUE(m_dm.file().open().ok());
        m_food = addCategory("Food", ctExpense);
        m_salary = addCategory("Salary", ctIncome);
        // Adding the categories dirtied the file; clearing the flag here lets tests assert isDirty
        // after the session's own writes only.
        m_dm.file().setDirty(false);
    }
    void TearDown() override { Clock::set(std::nullopt); }

    int addCategory(const QString& name, int type) {
        Category c;
        c.name = name;
        c.categoryType = type;
        c.backColor = clWindow;
        // The id is read back from c, so add must fill it in; EXPECT is used because a gtest
        // ASSERT cannot appear in a function that returns a value.
        EXPECT_TRUE(m_dm.categories().add(c, true).ok);
        return c.id;
    }

    // One statement line in account, handed to the session as a reader would.
    void deliver(ImportSession& session, StatementAccount& account, double amount,
                 const QString& memo, const QString& reference = {}, const QString& payee = {},
                 const QString& category = {}) {
        const auto t = StatementLine::create(&account);
        // Every delivered line gets the same date, 3 May 2024 plus half a day, so lines differ
        // only by amount, memo, payee, reference and raw category.
        t->setDate(day(2024, 5, 3) + 0.5);
        t->setAmount(amount);
        // Empty arguments are not set at all, so the line keeps the StatementLine defaults for
        // those fields.
        if (!memo.isEmpty())
            t->setMemo(memo);
        if (!payee.isEmpty())
            t->setPayee(payee);
        if (!reference.isEmpty())
            t->setReference(reference);
        if (!category.isEmpty())
            t->setRawCategory(category);
        // This is the entry a reader's callback uses; the line is not yet marked or matched
        // against patterns until finish runs.
        session.tryImportCallback(t);
    }
    // Marks and applies the patterns, as showFile does after reading.
    static void finish(ImportSession& session) {
        session.markImportedLines();
        session.applyRules(-1, QString());
    }

    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.path(name);
        writeBytes(path, bytes);
        return path;
    }

    // Each result row becomes its columns joined by '|', with NULL shown as <null>, so a whole
    // query result compares against one QStringList.
    QStringList rows(const QString& sql) {
        SqliteStatement st = m_dm.file().database().prepare(sql);
        QStringList rows;
        while (st.step()) {
            QStringList fields;
            for (int i = 0; i < st.columnCount(); ++i)
                fields.append(st.isNull(i) ? QStringLiteral("<null>") : st.text(i));
            rows.append(fields.join(u'|'));
        }
        return rows;
    }

    static QStringList states(const ImportSession& session) {
        QStringList states;
        for (const ImportLine& line : session.lines())
            states.append(importLineStateWord(ImportSession::state(line)));
        return states;
    }

    TempDir m_dir;
    test::ScriptedPrompter m_prompter;
    // BudgetSession routes its yes/no questions to the scripted prompter; it is declared after
    // m_prompter, so C++ member order constructs the prompter first.
    BudgetSession m_dm{m_prompter};
    int m_food = 0;
    int m_salary = 0;
};

// Matching ignores case (QFX, Ofc, CSV) and looks only at the file name's final suffix:
// "/x.ofx/a.tsv" is None because a folder named .ofx does not count, and "a.fx" is not taken for
// ofx.
TEST(StatementDispatch, KindByExtension) {
    const struct {
        const char* name;
        StatementKind kind;
    } cases[] = {
        {"a.ofx", StatementKind::OFX},  {"a.QFX", StatementKind::OFX},
        {"a.qbo", StatementKind::OFX},  {"a.Ofc", StatementKind::OFX},
        {"a.aso", StatementKind::OFX},  {"a.qif", StatementKind::QIF},
        {"a.qmtf", StatementKind::QIF}, {"a.CSV", StatementKind::CSV},
        {"a.txt", StatementKind::None}, {"statement", StatementKind::None},
        {"a.fx", StatementKind::None},  {"/x.ofx/a.tsv", StatementKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statementKindOf(QString::fromUtf8(c.name)), c.kind) << c.name;
}

// parseStatement returns how many lines it delivered; the final count of 2 shows that the .txt and
// .csv calls invoked the callback not once.
TEST(StatementDispatch, LinesGoToTheReaderOfTheExtension) {
    const QStringList qif = {"!Type:Bank", "D3/15/2024", "T-12.50", "MLunch", "^"};
    int delivered = 0;
    const ImportItemCallback count = [&](const auto&) { ++delivered; };
    // The "m/d/y" format is the one that reads "D3/15/2024" as 15 March 2024.
    EXPECT_EQ(parseStatement(qif, "x.qmtf", "m/d/y", {}, count), 1);
    const QStringList ofx = {"<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>",
                             "<STMTTRN><DTPOSTED>20240301<TRNAMT>-1<FITID>F1</STMTTRN>",
                             "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>"};
    EXPECT_EQ(parseStatement(ofx, "x.aso", "m/d/y", {}, count), 1);
    EXPECT_EQ(parseStatement(qif, "x.txt", "m/d/y", {}, count), 0);
    EXPECT_EQ(parseStatement(qif, "x.csv", "m/d/y", {}, count), 0);
    EXPECT_EQ(delivered, 2);
}

// Each kind of bad input has its own status: an unknown extension is Unsupported, a missing file
// is Unreadable, and an empty QIF file still counts as Read, with zero lines.
TEST_F(ImportSessionTest, FilesThatAreNoStatementsReadNothing) {
    ImportSession session(m_dm.importTarget());
    EXPECT_EQ(session.showFile(file("notes.txt", "hello")).status, StatementStatus::Unsupported);
    EXPECT_EQ(session.showFile(m_dir.path("missing.qif")).status, StatementStatus::Unreadable);
    const StatementResult empty = session.showFile(file("empty.qif", ""));
    EXPECT_EQ(empty.status, StatementStatus::Read);
    EXPECT_EQ(session.count(), 0);

    const StatementResult binary =
        session.showFile(file("binary.ofx", QByteArray("\0\x01\xff<", 4)));
    EXPECT_EQ(binary.status, StatementStatus::NotStatement);
    EXPECT_EQ(session.count(), 0);
}

// The L field "food " finds the Food category despite the case and the trailing blank; the three
// lines show the notes as payee plus memo, memo only, and payee only.
TEST_F(ImportSessionTest, QIFLinesWithCategoryByNameAreStoredTyped) {
    // A QIF file has no references: it is never seen as already imported, but its lines
    // resemble what the first import stored.
    const QString qif = file("bank.qif", "!Type:Bank\n"
                                         "D3/15/2024\nT-12.50\nPGrocer\nMWeekly shop\nLfood \n^\n"
                                         "D3/16/2024\nT2000\nPEmployer\nMMarch pay\nLBonus\n^\n"
                                         "D3/17/2024\nT-3\nPKiosk\n");
    ImportSession session(m_dm.importTarget());
    ASSERT_EQ(session.showFile(qif).status, StatementStatus::Read);
    ASSERT_EQ(session.count(), 3);
    EXPECT_EQ(states(session), QStringList({"new", "new", "new"}));
    const Transaction& food = session.lines()[0].transaction;
    EXPECT_EQ(food.category, m_food);
    EXPECT_EQ(food.notes, "Grocer: Weekly shop"); // payee and memo once a category is found
    EXPECT_EQ(food.transactionType, ttExpense);
    const Transaction& pay = session.lines()[1].transaction;
    EXPECT_EQ(pay.category, 0); // no category named Bonus, and none is created
    EXPECT_EQ(pay.importedCategory, "Bonus");
    EXPECT_EQ(pay.notes, "March pay");
    EXPECT_EQ(pay.transactionType, ttIncome);
    // Without a memo the notes carry the payee (before, they were empty).
    EXPECT_EQ(session.lines()[2].transaction.notes, "Kiosk");

    const ImportStoreResult stored = session.addImportedTransactions();
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.stored, 3);
    EXPECT_EQ(stored.lastId, session.lines()[2].transaction.id);
    EXPECT_TRUE(m_dm.file().isDirty());
    // Amounts are stored as integers scaled by 10000: 12.50 out becomes 125000 and 2000 in becomes
    // 20000000; typeid 1 is the expense and 2 the income line.
    EXPECT_EQ(rows("SELECT tdate, typeid, inflow, outflow, catid, notes FROM transactions "
                   "ORDER BY tid"),
              QStringList({QString("2024-03-15|1|0|125000|%1|Grocer: Weekly shop").arg(m_food),
                           "2024-03-16|2|20000000|0|0|March pay", "2024-03-17|1|0|30000|0|Kiosk"}));

    // Reading the file again in the same session replaces its lines, so there are still three;
    // with no references, each one now matches a stored row.
    ASSERT_EQ(session.showFile(qif).status, StatementStatus::Read);
    EXPECT_EQ(states(session), QStringList(3, "possible duplicate"));
    // Possible duplicates are left unticked, so storing adds nothing and the table keeps its three
    // rows.
    EXPECT_EQ(session.addImportedTransactions().stored, 0);
    EXPECT_EQ(rows("SELECT count(*) FROM transactions"), QStringList{"3"});
}

TEST_F(ImportSessionTest, LinesWhoseReferenceIsStoredAreImported) {
    StatementAccount account("bank.ofx");
    // A 71-character reference, to check that a long reference is stored and found in full.
    const QString longReference = QString(70, u'7') + "X";
    const auto load = [&](ImportSession& session) {
        // clearListView empties the session, so the same load can be run against both sessions.
        session.clearListView();
        deliver(session, account, -10, "ONE", "FIT-1");
        // References with quotes, semicolons, SQL words, outer blanks, backslashes, tabs and odd
        // UTF-16 must all be stored and then found again.
        deliver(session, account, -20, "TWO", " O'Brien; DROP TABLE transactions ");
        deliver(session, account, -30, "THREE", longReference);
        deliver(session, account, -40, "FOUR");
        deliver(session, account, -50, "FIVE", "a\"b\\c\td");
        deliver(session, account, -60, "SIX",
                QStringView(u"x\u0000y\U0001F600\xD800", 6).toString());
        finish(session);
    };
    ImportSession first(m_dm.importTarget());
    load(first);
    EXPECT_EQ(states(first), QStringList({"new", "new", "new", "new", "new", "new"}));
    // With FIT-1 left unticked, it is not stored, so the second session sees it as new.
    first.setChecked(0, false); // FIT-1 is left out
    ASSERT_TRUE(first.addImportedTransactions().ok());

    // FOUR has no reference: it resembles its stored self.
    ImportSession second(m_dm.importTarget());
    load(second);
    EXPECT_EQ(states(second), QStringList({"new", "imported", "imported", "possible duplicate",
                                           "imported", "imported"}));
    // The test pins alreadyAdded to 1 on an imported line and 2 on the FIT-1 line, which was left
    // out the first time.
    EXPECT_EQ(second.lines()[1].transaction.alreadyAdded, 1);
    EXPECT_EQ(second.lines()[0].transaction.alreadyAdded, 2);
    // The reference that was delivered with outer blanks is found by its trimmed text.
    EXPECT_GT(second.searchTransactionReference("O'Brien; DROP TABLE transactions"), 0);
    EXPECT_GT(second.searchTransactionReference(longReference), 0);
    // A search for blank text finds nothing and returns 0.
    EXPECT_EQ(second.searchTransactionReference("  "), 0);
    EXPECT_EQ(second.searchTransactionReference("FIT-1"), 0);

    // "Select All" leaves the imported lines alone.
    second.selectAll(false);
    second.selectAll(true);
    EXPECT_EQ(states(second), QStringList({"new", "imported", "imported", "possible duplicate",
                                           "imported", "imported"}));
}

// A positive amount on a credit card account reading "Payment - thank you" is unticked with
// alreadyAdded 2, while a bank line reading "CARD PAYMENT" stays new.
TEST_F(ImportSessionTest, CardPaymentsAreUntickedButNotImported) {
    StatementAccount card("card.ofx");
    card.accountType = atCreditCard;
    StatementAccount bank("bank.ofx");
    bank.accountType = atChequing;
    ImportSession session(m_dm.importTarget());
    deliver(session, card, 500, "Payment - thank you", "C1");
    deliver(session, card, -5, "Coffee", "C2");
    deliver(session, bank, -500, "CARD PAYMENT", "B1");
    finish(session);
    EXPECT_EQ(states(session), QStringList({"unticked", "new", "new"}));
    EXPECT_EQ(session.lines()[0].transaction.alreadyAdded, 2);
    EXPECT_EQ(session.lines()[0].transaction.accountType, atCreditCard);
    // Unlike imported lines, the unticked card payment is ticked again by Select All.
    session.selectAll(true); // the user may still take it
    EXPECT_EQ(states(session)[0], "new");
}

TEST_F(ImportSessionTest, ChosenCategoriesAreLearntAndApplied) {
    StatementAccount account("bank.ofx");
    // An older pattern matches MAIN ST lines before anything learnt now.
    m_dm.file().database().execute("INSERT INTO catimle (patterntype, pattern, catid, vorder) "
                                   "VALUES (0, ' main st ', " +
                                   QString::number(m_salary) + ", 1)");
    ImportSession session(m_dm.importTarget());
    // Loads the stored patterns into the session so that applyRules in finish can use them.
    session.loadCategoryImportPatterns();
    deliver(session, account, -10, "STORE 42");
    deliver(session, account, -11, "Store 42 Main St");
    deliver(session, account, 12, "store 42 refund");
    deliver(session, account, -13, "KIOSK");
    finish(session);
    EXPECT_EQ(session.lines()[1].transaction.category, m_salary);

    // Choosing a category learns a type 0 pattern from the line's notes, in capitals and with
    // vorder NULL. It then applies to the other lines that have no category, so the refund line
    // gets Food and KIOSK keeps none.
    session.setCategoryItem(0, m_food);
    EXPECT_EQ(rows("SELECT patterntype, pattern, catid FROM catimle WHERE vorder IS NULL"),
              QStringList{QString("0|STORE 42|%1").arg(m_food)});
    EXPECT_TRUE(m_dm.file().isDirty());
    const auto& lines = session.lines();
    EXPECT_EQ(lines[0].transaction.category, m_food);
    EXPECT_EQ(lines[1].transaction.category, m_salary); // kept: it had a category already
    EXPECT_EQ(lines[2].transaction.category, m_food);
    // A positive amount with an expense category is typed as a refund.
    EXPECT_EQ(lines[2].transaction.transactionType, ttRefund); // money back on an expense
    EXPECT_EQ(lines[3].transaction.category, 0);

    // Choosing again re-types the line from its new category.
    session.setCategoryItem(2, m_salary);
    EXPECT_EQ(lines[2].transaction.transactionType, ttIncome);
    EXPECT_EQ(rows("SELECT count(*) FROM catimle"), QStringList{"3"});
    // The same notes again update their pattern.
    session.setCategoryItem(0, m_salary);
    session.setCategoryItem(0, m_food);
    EXPECT_EQ(rows("SELECT count(*) FROM catimle WHERE pattern = 'STORE 42'"), QStringList{"1"});

    // The next import applies the patterns from the start.
    ImportSession next(m_dm.importTarget());
    next.loadCategoryImportPatterns();
    deliver(next, account, -1, "store 42 again");
    deliver(next, account, -2, "kiosk");
    finish(next);
    // The learnt STORE 42 pattern matches "store 42 again" as part of the notes, and the negative
    // amount makes it an expense.
    EXPECT_EQ(next.lines()[0].transaction.category, m_food);
    EXPECT_EQ(next.lines()[0].transaction.transactionType, ttExpense);
    EXPECT_EQ(next.lines()[1].transaction.category, 0);
}

// A QIF payee without a memo gives empty notes: choosing for one such line must leave the
// categories already chosen for the others, and the category found by name at loading.
TEST_F(ImportSessionTest, LinesWithoutNotesAreNeverAlike) {
    StatementAccount account("bank.qif");
    ImportSession session(m_dm.importTarget());
    session.loadCategoryImportPatterns();
    deliver(session, account, -1, {});
    deliver(session, account, -2, {});
    // The raw category "Salary" is matched by name at loading, so this line has a category before
    // any choice is made.
    deliver(session, account, 3, {}, {}, {}, "Salary");
    finish(session);
    ASSERT_TRUE(session.lines()[0].transaction.notes.isEmpty());
    EXPECT_EQ(session.lines()[2].transaction.category, m_salary);

    session.setCategoryItem(0, m_food);
    session.setCategoryItem(1, m_salary);
    EXPECT_EQ(session.lines()[0].transaction.category, m_food);
    EXPECT_EQ(session.lines()[1].transaction.category, m_salary);
    EXPECT_EQ(session.lines()[2].transaction.category, m_salary);
    // Notes that are empty give no pattern, so no row is added.
    EXPECT_EQ(rows("SELECT count(*) FROM catimle"), QStringList{"0"}); // nothing to learn
}

// Lines without a reference that equal stored transactions are possible duplicates, each stored
// row answering one line only.
TEST_F(ImportSessionTest, PossibleDuplicatesCountTheStoredRows) {
    StatementAccount account("bank.qif");
    {
        ImportSession earlier(m_dm.importTarget());
        deliver(earlier, account, -4.5, "BAKERY");
        deliver(earlier, account, -4.5, "BAKERY"); // bought twice that day
        deliver(earlier, account, -9, "KIOSK");
        finish(earlier);
        EXPECT_EQ(states(earlier), QStringList({"new", "new", "new"}));
        ASSERT_TRUE(earlier.addImportedTransactions().ok());
    }
    // The stored KIOSK row gets Food directly, so the test can check that a matching line reports
    // the stored row's category.
    m_dm.file().database().execute(
        QString("UPDATE transactions SET catid = %1 WHERE notes = 'KIOSK'").arg(m_food));

    ImportSession session(m_dm.importTarget());
    deliver(session, account, -4.5, "BAKERY");
    deliver(session, account, -4.5, "BAKERY");
    // Only two BAKERY rows are stored and each answers one line, so the third BAKERY line is new.
    deliver(session, account, -4.5, "BAKERY"); // a third one is new
    deliver(session, account, -9, "KIOSK");
    deliver(session, account, 9, "KIOSK");         // other amount
    deliver(session, account, -9, "KIOSK 2");      // other notes
    // This line has a reference that is not stored, so it is new even though its amount and notes
    // equal a stored row.
    deliver(session, account, -9, "KIOSK", "R-1"); // a reference decides by itself
    finish(session);
    EXPECT_EQ(states(session), QStringList({"possible duplicate", "possible duplicate", "new",
                                            "possible duplicate", "new", "new", "new"}));
    const ImportLine& kiosk = session.lines()[3];
    // A possible duplicate keeps the id and category of the stored row it resembles.
    EXPECT_GT(kiosk.resemblesId, 0);
    EXPECT_EQ(kiosk.resemblesCategory, m_food);

    // "Select All" leaves them; the user may tick one.
    session.selectAll(true);
    EXPECT_FALSE(session.lines()[0].checked);
    ASSERT_TRUE(session.setChecked(0, true));
    const ImportStoreResult stored = session.addImportedTransactions();
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.stored, 5);
    EXPECT_EQ(rows("SELECT count(*) FROM transactions WHERE notes = 'BAKERY'"), QStringList{"4"});
}

// "Undo import" removes the rows of the last import only, and asks first when one was edited.
TEST_F(ImportSessionTest, UndoImportRemovesExactlyThatImport) {
    // A transaction entered by hand that equals a later BAKERY line; undo must leave it alone
    // because it is not part of any import.
    Transaction own;
    own.date = day(2024, 5, 3);
    own.amountOut = 4.5;
    own.notes = "BAKERY";
    own.category = m_food;
    ASSERT_TRUE(m_dm.transactions().add(own).ok);
    StatementAccount account("bank.qif");
    // ASSERT is allowed in this lambda because it returns void.
    const auto import = [&](const QString& one, const QString& two) {
        ImportSession session(m_dm.importTarget());
        deliver(session, account, -1, one);
        deliver(session, account, -2, two);
        finish(session);
        ASSERT_EQ(session.addImportedTransactions().stored, 2);
    };
    import("ONE", "TWO");
    import("THREE", "FOUR"); // only the last import is undone
    SessionImports& imports = m_dm.imports();
    ASSERT_TRUE(imports.canUndo());
    EXPECT_EQ(imports.lastImportCount(), 2);
    const QStringList lastTwo = rows("SELECT tid FROM transactions ORDER BY tid DESC LIMIT 2");

    Transaction edited;
    ASSERT_TRUE(m_dm.transactions().find(lastTwo[0].toInt(), edited));
    // Editing one row of the last import makes undo ask before removing anything.
    edited.notes = "FOUR, said the bank";
    ASSERT_TRUE(m_dm.transactions().update(edited).ok);
    int removed = -1;
    // Answering no removes nothing, leaves undo available, and the single question names how many
    // of the imported rows were edited.
    m_prompter.yesNoAnswers = {false};
    ASSERT_TRUE(imports.undoLastImport(removed).ok);
    EXPECT_EQ(removed, 0);
    ASSERT_EQ(m_prompter.questions.size(), 1);
    EXPECT_TRUE(m_prompter.questions[0].startsWith("1 of the imported"))
        << m_prompter.questions[0].toStdString();
    EXPECT_TRUE(imports.canUndo());

    m_prompter.yesNoAnswers = {true};
    ASSERT_TRUE(imports.undoLastImport(removed).ok);
    EXPECT_EQ(removed, 2);
    EXPECT_FALSE(imports.canUndo());
    // Only the hand-entered row and the first import's rows remain.
    EXPECT_EQ(rows("SELECT notes FROM transactions ORDER BY tid"),
              QStringList({"BAKERY", "ONE", "TWO"}));

    // Reopening the file forgets the import: its ids are no longer the import's to remove.
    import("FIVE", "SIX");
    // Reloading the budget file clears the undo record.
    m_dm.load();
    EXPECT_FALSE(imports.canUndo());
}

TEST_F(ImportSessionTest, WithoutLearnNothingIsLearntOrApplied) {
    m_dm.file().database().execute("INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, "
                                   "'KIOSK', " +
                                   QString::number(m_food) + ")");
    StatementAccount account("bank.ofx");
    ImportSession session(m_dm.importTarget());
    session.loadCategoryImportPatterns();
    session.learnEnabled = false;
    deliver(session, account, -1, "STORE 42");
    deliver(session, account, -2, "STORE 42");
    deliver(session, account, -3, "KIOSK");
    finish(session);
    EXPECT_EQ(session.lines()[2].transaction.category, 0);
    EXPECT_EQ(session.lines()[2].transaction.transactionType, 0);
    session.setCategoryItem(0, m_food);
    EXPECT_EQ(session.lines()[0].transaction.transactionType, ttExpense);
    EXPECT_EQ(session.lines()[1].transaction.category, 0);
    EXPECT_EQ(rows("SELECT count(*) FROM catimle"), QStringList{"1"});

    // Undecided types are decided on storing, as reading them back would.
    ASSERT_TRUE(session.addImportedTransactions().ok());
    // All three amounts are negative, so each undecided type is stored as 1, the expense type.
    EXPECT_EQ(rows("SELECT typeid FROM transactions ORDER BY tid"), QStringList({"1", "1", "1"}));
}

TEST_F(ImportSessionTest, PatternsKeepTheirStoredOrder) {
    auto& db = m_dm.file().database();
    db.execute(QString("INSERT INTO catimle (patterntype, pattern, catid, vorder) VALUES "
                       "(0, 'SHOP', %1, 2), (1, 'SHOP 7', %2, 1), (0, 'BAKERY', %1, NULL), "
                       "(0, '', %2, 0)")
                   .arg(m_food)
                   .arg(m_salary));
    CategoryRuleList patterns;
    patterns.loadCategoryImportPatterns(db);
    // Both SHOP and SHOP 7 match, and the one with vorder 1 wins. BAKERY, with a NULL vorder,
    // still matches regardless of case.
    EXPECT_EQ(patterns.searchImportPattern(" the shop 7 "), m_salary); // vorder 1 before 2
    EXPECT_EQ(patterns.searchImportPattern("shop 8"), m_food);
    EXPECT_EQ(patterns.searchImportPattern("Bakery"), m_food);
    EXPECT_EQ(patterns.searchImportPattern("nothing"), 0); // the empty pattern finds nothing
    EXPECT_EQ(patterns.findCategoryImportPattern(0, " shop 7"), 2);
    // Adding a pattern that is already found returns its index, 2, and leaves its category as
    // Salary.
    EXPECT_EQ(patterns.addCategoryImportPattern(db, 0, "shop 7", m_food), 2); // found, unchanged
    EXPECT_EQ(patterns.categoryImportPatterns().items(2).category, m_salary);

    // A 250-character pattern is stored in capitals and cut to 200 characters; deleting it by its
    // index brings the table back to the four rows inserted first.
    const int added = patterns.addCategoryImportPattern(db, 0, QString(250, u'x'), m_food);
    EXPECT_GT(patterns.categoryImportPatterns().items(added).id, 0);
    EXPECT_EQ(rows("SELECT length(pattern) FROM catimle WHERE pattern LIKE 'XXX%'"),
              QStringList{"200"});
    EXPECT_TRUE(patterns.deleteCategoryImportPattern(db, added));
    EXPECT_EQ(rows("SELECT count(*) FROM catimle"), QStringList{"4"});
}

// The temporary trigger refuses only the BOOM row. Storing is all or nothing, so the first row is
// not kept either, and the lines keep id 0.
TEST_F(ImportSessionTest, AFailedStoreStoresNothing) {
    StatementAccount account("bank.ofx");
    ImportSession session(m_dm.importTarget());
    deliver(session, account, -1, "first", "R1");
    deliver(session, account, -2, "BOOM", "R2");
    deliver(session, account, -3, "third", "R3");
    finish(session);
    m_dm.file().database().execute(
        "CREATE TEMP TRIGGER refuse BEFORE INSERT ON transactions "
        "WHEN NEW.notes = 'BOOM' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const ImportStoreResult failed = session.addImportedTransactions();
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error.contains("refused")) << failed.error.toStdString();
    EXPECT_EQ(rows("SELECT count(*) FROM transactions"), QStringList{"0"});
    EXPECT_EQ(session.lines()[0].transaction.id, 0);

    m_dm.file().database().execute("DROP TRIGGER refuse");
    // Once the trigger is dropped, the same session stores all three lines, in order, with their
    // references.
    const ImportStoreResult stored = session.addImportedTransactions();
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.stored, 3);
    EXPECT_EQ(rows("SELECT reference FROM transactions ORDER BY tid"),
              QStringList({"R1", "R2", "R3"}));

    m_dm.file().close();
    // After the file is closed, storing reports NotConnected instead of trying.
    EXPECT_EQ(session.addImportedTransactions().status, ImportStoreResult::Status::NotConnected);
}

// Before, such lines were stored dated 30 December 1899 (OFX) or today (QIF, CSV).
TEST_F(ImportSessionTest, LinesWithoutADateAreNeverStoredWithoutOne) {
    // A D field that is no date ("Balance at end of period", "soon") gives the line the no date
    // state.
    ImportSession session(m_dm.importTarget());
    const QString path = file("s.qif", "!Type:Bank\nD03/15/2024\nT-1\nPTea\n^\n"
                                       "DBalance at end of period\nT-2\nPSummary\n^\n"
                                       "Dsoon\nT-3\nPLater\n^\n");
    ASSERT_TRUE(session.showFile(path).ok());
    EXPECT_EQ(states(session), QStringList({"new", "no date", "no date"}));
    EXPECT_EQ(session.lines()[1].transaction.notes, u"Summary"); // the payee, without a memo

    session.selectAll(true);
    // A line without a date cannot be ticked: setChecked returns false and Select All skips it.
    EXPECT_FALSE(session.setChecked(1, true));
    EXPECT_EQ(states(session), QStringList({"new", "no date", "no date"}));
    // A date the user gives makes the line like any other.
    EXPECT_TRUE(session.setDate(2, day(2024, 3, 16)));
    EXPECT_TRUE(session.setChecked(2, true));

    const ImportStoreResult stored = session.addImportedTransactions();
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.stored, 2);
    EXPECT_EQ(rows("SELECT tdate, notes FROM transactions ORDER BY tdate"),
              QStringList({"2024-03-15|Tea", "2024-03-16|Later"}));
}

TEST_F(ImportSessionTest, ReadingStopsWhenTheProgressSaysSo) {
    QByteArray qif = "!Type:Bank\n";
    for (int i = 0; i < 50; ++i)
        qif += "D3/15/2024\nT-1\nMline\n^\n";
    ImportSession session(m_dm.importTarget());
    int calls = 0;
    // Only lmProgress calls are counted; the 20th one returns false, which stops reading.
    session.loadCallback = [&](int mode, int) { return mode != lmProgress || ++calls < 20; };
    const StatementResult read = session.showFile(file("long.qif", qif));
    EXPECT_EQ(read.status, StatementStatus::Cancelled);
    // The lines read before the stop are kept, so the count is between 0 and 50.
    EXPECT_GT(session.count(), 0);
    EXPECT_LT(session.count(), 50);
}

// Every real statement of a kind this build reads: read, stored, and the second time every line
// with a reference is already imported.
TEST_F(ImportSessionTest, RealStatementsImportOnceOnly) {
    // Sample statements come from the QUILLORY_SAMPLES folder, and the test is skipped when it is
    // unset or not a folder.
    const QString samples = QProcessEnvironment::systemEnvironment().value("QUILLORY_SAMPLES");
    if (samples.isEmpty() || !QFileInfo(samples).isDir())
        GTEST_SKIP() << "no sample statements (QUILLORY_SAMPLES)";
    int files = 0;
    for (const char* folder : {"ofx", "qif", "csv"}) {
        const QDir dir(samples + "/" + folder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
            const StatementKind kind = statementKindOf(info.fileName());
            if (kind == StatementKind::None)
                continue;
            ++files;
            SCOPED_TRACE(info.fileName().toStdString());
            ImportSession first(m_dm.importTarget());
            const StatementResult read = first.showFile(info.filePath());
            // Files that read as NotStatement or BadCSV are taken as negative samples and skipped,
            // not failed.
            if (read.status == StatementStatus::NotStatement ||
                read.status == StatementStatus::BadCSV)
                continue; // the negative samples
            ASSERT_EQ(read.status, StatementStatus::Read);
            ASSERT_TRUE(first.addImportedTransactions().ok());

            ImportSession second(m_dm.importTarget());
            second.showFile(info.filePath());
            ASSERT_EQ(second.count(), first.count());
            for (int i = 0; i < second.count(); ++i) {
                const ImportLine& line = second.lines()[static_cast<std::size_t>(i)];
                // A line counts as stored only if it was ticked in the first session. Only lines
                // with a reference must be Imported, since a line without one can at most be a
                // possible duplicate.
                const bool stored = first.lines()[static_cast<std::size_t>(i)].checked;
                if (stored && !line.transaction.reference.isEmpty()) {
                    EXPECT_EQ(ImportSession::state(line), ImportLineState::Imported) << i;
                }
            }
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace quillory
