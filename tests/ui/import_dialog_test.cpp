// The import dialog driven as a user would: real statements read, ticked, categorised, stored,
// found again, undone.

#include "db/sqlite_database.h"
#include "import/statement_reader.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/import_dialog.h"
#include "ui/dialogs/import_progress_dialog.h"
#include "ui/main_window/main_menu.h"
#include "ui/models/import_lines_model.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <tuple>

namespace quillory::test {
namespace {

// Returns the folder named by QUILLORY_SAMPLES only when the variable is set and names an existing
// directory; otherwise it returns an empty string, which REQUIRE_SAMPLE treats as a reason to
// skip.
QString samplesDir() {
    const QString dir = QProcessEnvironment::systemEnvironment().value("QUILLORY_SAMPLES");
    return !dir.isEmpty() && QFileInfo(dir).isDir() ? dir : QString();
}

// Declares a const QString called path in the calling test's own scope so later lines can use it,
// and skips the test when the variable is unset, the folder is missing or the named file does not
// exist; GTEST_SKIP returns from the test body, so nothing after it runs.
#define REQUIRE_SAMPLE(path, name)                                                                 \
    const QString path = samplesDir().isEmpty() ? QString() : samplesDir() + "/" + name;           \
    if (path.isEmpty() || !QFileInfo::exists(path))                                                \
        GTEST_SKIP() << "no sample statements (QUILLORY_SAMPLES): " << name;

// Lists the state word of each session line in session order, so entry i belongs to row i and a
// whole import can be compared with QStringList(n, word).
QStringList states(const ImportSession& session) {
    QStringList states;
    for (const ImportLine& line : session.lines())
        states.append(importLineStateWord(ImportSession::state(line)));
    return states;
}

// Runs sql and collects the first column of every result row as text. NULL becomes "<null>" so it
// cannot be mistaken for empty text, and a query with no rows gives an empty list.
QStringList column(BudgetSession& dm, const QString& sql) {
    SqliteStatement st = dm.file().database().prepare(sql);
    QStringList values;
    while (st.step())
        values.append(st.isNull(0) ? QStringLiteral("<null>") : st.text(0));
    return values;
}

int storedCount(BudgetSession& dm) {
    // count(*) always yields one row; if it did not, value(0) would give an empty string and toInt
    // would give 0.
    return column(dm, "SELECT count(*) FROM transactions").value(0).toInt();
}

// Runs the Tools menu's import on fileName; script acts on the loaded dialog.
void importThroughMenu(RunningApp& app, const QString& fileName,
                       const std::function<int(ImportDialog&)>& script) {
    // Clearing first means shownMessages().value(0) afterwards is the first message of this
    // import, not one left by an earlier step.
    ui::hooks::shownMessages().clear(); // what the start said
    // The file name and the dialog script are queued before the menu action fires, because the
    // dialog is shown and run inside trigger(); queuing them afterwards would be too late.
    ui::hooks::pushFileName(fileName);
    ui::hooks::pushDialog([&](QDialog& dialog) {
        // The reference dynamic_cast throws std::bad_cast if the first dialog shown is not an
        // ImportDialog, so a wrong dialog stops the test rather than being scripted.
        auto& import = dynamic_cast<ImportDialog&>(dialog);
        import.browse();
        // The script's int becomes the return value of the queued dialog hook, so scripts normally
        // end with proceed(dialog).
        return script(import);
    });
    app.window().mainMenu()->mnImport->trigger();
}

int proceed(ImportDialog& dialog) {
    // Returning result() lets a script end with "return proceed(dialog)" and pass the accepted or
    // rejected code straight back through the hook.
    dialog.proceed();
    return dialog.result();
}

// A CSV statement of date, description, amount; its columns given, as a remembered mapping would.
CsvMapping csvColumns() {
    // Field numbers are zero-based columns of each CSV row: 0 is the date, 1 the description and 2
    // the amount. The comma separator matches the files written in
    // AnOverlappingCsvStoresOnlyItsNewLines.
    CsvMapping mapping;
    mapping.separator = u',';
    mapping.dateField = 0;
    mapping.description1Field = 1;
    mapping.amountInField = 2;
    return mapping;
}

QString writeFile(TempHome& home, const QString& name, const QByteArray& bytes) {
    // The file goes under the test's temporary home, and the full path is returned so it can be
    // handed to showFile or to the file-name hook.
    const QString path = home.path(name);
    writeBytes(path, bytes);
    return path;
}

TEST_F(GuiTest, AnOfxStatementIsListedStoredAndKnownTheSecondTime) {
    REQUIRE_SAMPLE(file, "ofx/bcimport__checking2.ofx");
    RunningApp app;
    int listed = 0;
    importThroughMenu(app, file, [&](ImportDialog& dialog) {
        listed = dialog.model().rowCount();
        EXPECT_EQ(listed, 13);
        EXPECT_EQ(states(dialog.session()), QStringList(listed, "new"));
        // OFX carries its own dates, so the QIF date-format box stays hidden here; the QIF test
        // expects it to be visible.
        EXPECT_FALSE(dialog.findChild<QWidget*>("cbQIFDateFormat")->isVisibleTo(&dialog));
        const QModelIndex first = dialog.model().index(0, ImportLinesModel::colAccount);
        EXPECT_EQ(dialog.model().data(first, Qt::CheckStateRole).toInt(), Qt::Checked);
        return proceed(dialog);
    });
    EXPECT_EQ(ui::hooks::shownMessages().value(0), "13 transactions were imported.");
    EXPECT_EQ(storedCount(app.dm()), 13);
    // Thirteen distinct references for thirteen rows means each stored row keeps its own
    // reference. On the second run this lets every line be recognised as "imported" rather than
    // only resembling a stored row, as happens with QIF.
    EXPECT_EQ(column(app.dm(), "SELECT count(DISTINCT reference) FROM transactions"),
              QStringList{"13"});
    // The window shows the month of the last line stored.
    EXPECT_EQ(app.window().period().month(), 201806);
    // Storing an import enables Undo import straight away.
    EXPECT_TRUE(app.window().mainMenu()->mnUndoImport->isEnabled());

    importThroughMenu(app, file, [&](ImportDialog& dialog) {
        EXPECT_EQ(states(dialog.session()), QStringList(listed, "imported"));
        const QModelIndex first = dialog.model().index(0, ImportLinesModel::colNotes);
        EXPECT_EQ(dialog.model().data(first, Qt::ToolTipRole).toString(),
                  "This transaction is already imported");
        EXPECT_EQ(dialog.model().data(first, Qt::ForegroundRole).value<QColor>(),
                  QColor(128, 128, 128));
        // "Select All" leaves them alone.
        auto* selectAll = dialog.findChild<QCheckBox*>("ckSelectAll");
        // The box is unchecked and then checked again so the handler runs for both states. Lines
        // already imported stay "imported" rather than being ticked for storing again.
        selectAll->setChecked(false);
        selectAll->setChecked(true);
        EXPECT_EQ(states(dialog.session()), QStringList(listed, "imported"));
        return proceed(dialog);
    });
    // The second Proceed stores nothing new, because every line was already imported.
    EXPECT_EQ(storedCount(app.dm()), 13);
}

TEST_F(GuiTest, AQifStatementWithSplitsIsStoredAndThenSeenAsPossibleDuplicates) {
    REQUIRE_SAMPLE(file, "qif/gnucash__cbb-export.qif");
    RunningApp app;
    int listed = 0;
    importThroughMenu(app, file, [&](ImportDialog& dialog) {
        listed = dialog.model().rowCount();
        EXPECT_GT(listed, 0);
        // Unlike OFX, a QIF file shows the date-format choice, since its dates can be read in more
        // than one order.
        EXPECT_TRUE(dialog.findChild<QWidget*>("cbQIFDateFormat")->isVisibleTo(&dialog));
        // The split transaction is one line of its whole amount.
        int split = -1;
        // Scans every row for the Out column reading "98.05", the split's whole amount; the last
        // matching row wins, and split stays -1 if no row matches.
        for (int row = 0; row < listed; ++row) {
            if (dialog.model().displayText(row, ImportLinesModel::colOut) == "98.05")
                split = row;
        }
        EXPECT_GE(split, 0);
        return proceed(dialog);
    });
    // Each listed line becomes exactly one stored row, the split line included.
    EXPECT_EQ(storedCount(app.dm()), listed);

    // QIF has no references: the same lines again resemble what is stored.
    importThroughMenu(app, file, [&](ImportDialog& dialog) {
        EXPECT_EQ(states(dialog.session()), QStringList(listed, "possible duplicate"));
        const QString tip =
            dialog.model().data(dialog.model().index(0, 0), Qt::ToolTipRole).toString();
        // The streamed tip is added to the failure message, so a wrong wording shows up in the
        // test output.
        EXPECT_TRUE(tip.startsWith("Possible duplicate: a transaction of ")) << tip.toStdString();
        return proceed(dialog);
    });
    EXPECT_EQ(storedCount(app.dm()), listed);
}

TEST_F(GuiTest, ChosenCategoriesAreLearntAndComeWithTheNextStatement) {
    RunningApp app;
    // addCategory returns the new category's id, which names its pop-up action as "mnCategory<id>"
    // below.
    const int phone = app.addCategory("Phone", ctExpense, 0x00B4F0C8, 0x00205020);
    const int gifts = app.addCategory("Gifts", ctIncome);
    // Two lines without payee or memo have empty notes: choosing for one must not touch the other.
    const QString first = writeFile(m_home, "june.qif",
                                    "!Type:Bank\nD06/03/2024\nT-42.00\nPMobile Phone Co\n^\n"
                                    "D06/04/2024\nT-5.00\n^\nD06/05/2024\nT25.00\n^\n");
    importThroughMenu(app, first, [&](ImportDialog& dialog) {
        QTableView* lines = dialog.lines();
        // Rows 0 and 1 both get Phone, but only row 0 has a payee; row 2, also without a payee,
        // gets Gifts.
        for (const auto& [row, category] : {std::pair{0, phone}, {1, phone}, {2, gifts}}) {
            lines->selectRow(row);
            // The menu is rebuilt after each row is selected and before the action is looked up,
            // so the action found belongs to the menu built with that row selected.
            dialog.fillCategoryMenu();
            QAction* item =
                dialog.categoryMenu()->findChild<QAction*>(QString("mnCategory%1").arg(category));
            EXPECT_NE(item, nullptr);
            // EXPECT_NE does not stop the test, so this guard keeps a missing action from being
            // dereferenced.
            if (item)
                item->trigger();
        }
        EXPECT_EQ(dialog.model().displayText(0, ImportLinesModel::colCategory), "Phone");
        EXPECT_EQ(dialog.model().displayText(1, ImportLinesModel::colCategory), "Phone");
        EXPECT_EQ(dialog.model().displayText(2, ImportLinesModel::colCategory), "Gifts");
        // The pop-up ends with "Add New Category".
        EXPECT_EQ(dialog.categoryMenu()->actions().last()->objectName(), "mnAddNewCategory");
        return proceed(dialog);
    });
    // Only one pattern is learnt: row 0's payee in upper case. The two rows with empty notes add
    // no pattern, even though they were given different categories.
    EXPECT_EQ(column(app.dm(), "SELECT pattern FROM catimle"), QStringList{"MOBILE PHONE CO"});

    const QString second =
        writeFile(m_home, "july.qif", "!Type:Bank\nD07/03/2024\nT-44.00\nPMobile Phone Co\n^\n");
    importThroughMenu(app, second, [&](ImportDialog& dialog) {
        // The category is already filled in when the dialog opens, before any choice is made.
        EXPECT_EQ(dialog.model().displayText(0, ImportLinesModel::colCategory), "Phone");
        return proceed(dialog);
    });
    // Dates are stored as ISO text, so the July line is found by '2024-07-03' and carries Phone's
    // id.
    EXPECT_EQ(column(app.dm(), "SELECT catid FROM transactions WHERE tdate = '2024-07-03'"),
              QStringList{QString::number(phone)});
}

TEST_F(GuiTest, AnOverlappingCsvStoresOnlyItsNewLines) {
    RunningApp app;
    // Four weeks, with one purchase made twice on one day.
    QByteArray june = "Date,Description,Amount\n";
    // Day d is zero-padded to two digits: d = 5 gives "06/05/2024,Shop 5,-5.25". Twenty-eight
    // lines plus the two identical Coffee House lines make 30.
    for (int d = 1; d <= 28; ++d)
        june +=
            QString("06/%1/2024,Shop %2,-%3.25\n").arg(d, 2, 10, QChar('0')).arg(d).arg(d).toUtf8();
    june += "06/10/2024,Coffee House,-3.80\n06/10/2024,Coffee House,-3.80\n";
    // Two weeks of June again, then two new ones.
    QByteArray july = "Date,Description,Amount\n06/10/2024,Coffee House,-3.80\n"
                      "06/10/2024,Coffee House,-3.80\n";
    // date is June 1 plus d - 1 days, so d = 15 gives 06/15/2024 and d = 31 gives 07/01/2024.
    // Lines d = 15 to 28 repeat June's "Shop d" lines exactly (14 lines), and d = 29 to 42 are new
    // (14 lines).
    for (int d = 15; d <= 42; ++d) {
        const QDate date = QDate(2024, 6, 1).addDays(d - 1);
        july +=
            QString("%1,Shop %2,-%3.25\n").arg(date.toString("MM/dd/yyyy")).arg(d).arg(d).toUtf8();
    }
    const auto import = [&](const QString& name, const QByteArray& bytes) {
        // A dialog is built directly rather than through the menu, so the columns can be set on
        // the session before showFile reads the CSV with them.
        ImportDialog dialog(app.dm(), app.window(), &app.window());
        dialog.session().options.columns = csvColumns();
        EXPECT_TRUE(dialog.showFile(writeFile(m_home, name, bytes)));
        // States are captured before proceed(), which stores the lines.
        const QStringList lineStates = states(dialog.session());
        dialog.proceed();
        return lineStates;
    };
    // Both identical Coffee House lines are "new": lines within one file are not flagged against
    // each other.
    EXPECT_EQ(import("june.csv", june), QStringList(30, "new"));
    EXPECT_EQ(storedCount(app.dm()), 30);

    const QStringList again = import("july.csv", july);
    // 2 Coffee House lines plus Shop 15 to Shop 28 resemble stored rows.
    EXPECT_EQ(again.count("possible duplicate"), 2 + 14);
    EXPECT_EQ(again.count("new"), 14);
    // 44 = 30 + 14: only the new lines are stored, and the 16 possible duplicates are left out.
    EXPECT_EQ(storedCount(app.dm()), 44);
    EXPECT_EQ(column(app.dm(), "SELECT count(*) FROM transactions WHERE notes = 'Coffee House'"),
              QStringList{"2"});
}

TEST_F(GuiTest, UndoImportRemovesThatImportAndAsksWhenARowWasEdited) {
    RunningApp app;
    // A row typed in by hand, which no undo may remove.
    app.addTransaction(QDate(2024, 6, 1), ttExpense, 0, 12, "Mine");
    const QString file = writeFile(m_home, "june.qif",
                                   "!Type:Bank\nD06/03/2024\nT-42.00\nPPhone\n^\n"
                                   "D06/04/2024\nT-5.00\nPBakery\n^\n");
    // Undone from the result message: nothing stays, and the dialog stays for another try.
    ui::hooks::pushMessageAnswer(QMessageBox::Yes);
    importThroughMenu(app, file, [&](ImportDialog& dialog) {
        dialog.proceed();
        // One row is left: the Yes answer to the result message undid both imported lines, and
        // only "Mine" stays.
        EXPECT_EQ(storedCount(app.dm()), 1);
        // Undoing does not close the dialog as accepted, so the same list can be stored again by
        // the next proceed.
        EXPECT_FALSE(dialog.isVisible() && dialog.result() == QDialog::Accepted);
        return proceed(dialog); // the second Proceed keeps them
    });
    // The first three messages in order: the import, the undo and the second import.
    EXPECT_EQ(ui::hooks::shownMessages().mid(0, 3),
              QStringList({"2 transactions were imported.",
                           "The import was undone: 2 transactions were removed.",
                           "2 transactions were imported."}));
    // 3 = the hand-entered row + the 2 lines stored again.
    EXPECT_EQ(storedCount(app.dm()), 3);

    // Tools > "Undo import", after one of the rows was edited: asked first.
    QAction* undo = app.window().mainMenu()->mnUndoImport;
    // Refreshes the menu's enabled states so the check reflects the file after the scripted
    // imports.
    app.window().mainMenu()->applyFileState();
    ASSERT_TRUE(undo->isEnabled());
    // The highest tid is the newest row, one of the two stored by the second import.
    const int edited = column(app.dm(), "SELECT max(tid) FROM transactions").value(0).toInt();
    Transaction t;
    ASSERT_TRUE(app.dm().transactions().find(edited, t));
    t.notes = "Bakery, with cake";
    // update() reports success in .ok; the edit must really be saved for the undo to see it.
    ASSERT_TRUE(app.dm().transactions().update(t).ok);
    ui::hooks::shownMessages().clear();
    // No declines the undo: nothing is removed, and the single message shown is the question,
    // which starts with the count of edited rows.
    ui::hooks::pushMessageAnswer(QMessageBox::No);
    undo->trigger();
    EXPECT_EQ(storedCount(app.dm()), 3);
    ASSERT_EQ(ui::hooks::shownMessages().size(), 1);
    EXPECT_TRUE(ui::hooks::shownMessages()[0].startsWith("1 of the imported transactions"));
    ui::hooks::pushMessageAnswer(QMessageBox::Yes);
    // With Yes, both imported rows go, the edited one included, leaving only "Mine"; with nothing
    // left to undo, the action is disabled.
    undo->trigger();
    EXPECT_EQ(column(app.dm(), "SELECT notes FROM transactions"), QStringList{"Mine"});
    EXPECT_FALSE(undo->isEnabled());
}

TEST_F(GuiTest, FilesThatAreNoStatementsSayWhyAndStoreNothing) {
    RunningApp app;
    // The start of a PNG file: its NUL bytes count, the literal's own terminator does not.
    static constexpr char kPng[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
    // QByteArray(const char*, size) keeps the embedded NUL bytes; a plain char* would end the data
    // at the first NUL.
    const QByteArray png(kPng, sizeof(kPng) - 1);
    // Each case gives a file name, its contents and the expected message, with %1 for the native
    // path. The two PNG cases show a binary file is refused whatever its extension.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"empty.ofx", "", "The file \"%1\" is empty."},
        {"notes.txt", "Dear bank\nplease send my statement\n",
         "\"%1\" is not a statement file: the import reads OFX, QFX, QBO, OFC, ASO, QIF and CSV "
         "files."},
        {"picture.ofx", png, "\"%1\" is a binary file, not a statement."},
        {"picture.dat", png, "\"%1\" is a binary file, not a statement."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(m_home, c.name, c.bytes);
        ui::hooks::shownMessages().clear();
        ImportDialog dialog(app.dm(), app.window(), &app.window());
        // A refused file lists no rows and shows exactly one message.
        EXPECT_FALSE(dialog.showFile(path));
        EXPECT_EQ(dialog.model().rowCount(), 0);
        EXPECT_EQ(ui::hooks::shownMessages(),
                  QStringList{QString(c.message).arg(QDir::toNativeSeparators(path))});
        // Proceeding with an empty list stores nothing, which is checked at the end.
        dialog.proceed();
    }
    const QString missing = m_home.path("gone.qif");
    ImportDialog dialog(app.dm(), app.window(), &app.window());
    ui::hooks::shownMessages().clear();
    // A path that does not exist gets its own message, and showFile returns false here too.
    EXPECT_FALSE(dialog.showFile(missing));
    EXPECT_EQ(ui::hooks::shownMessages(),
              QStringList{QString("The file \"%1\" cannot be read.").arg(missing)});
    EXPECT_EQ(storedCount(app.dm()), 0);
}

TEST_F(GuiTest, CancellingTheProgressLeavesNoHalfList) {
    RunningApp app;
    QByteArray bytes = "!Type:Bank\n";
    // Three thousand lines are enough for the progress window to appear. Day is i % 28 + 1, so i =
    // 30 gives D06/3/2024, T-30.00 and payee "Shop 30".
    for (int i = 0; i < 3000; ++i)
        bytes += QString("D06/%1/2024\nT-%2.00\nPShop %2\n^\n").arg(i % 28 + 1).arg(i).toUtf8();
    const QString file = writeFile(m_home, "long.qif", bytes);
    ImportDialog dialog(app.dm(), app.window(), &app.window());
    ui::hooks::shownMessages().clear();
    // Zero lets the progress window show without waiting, so the timer below can find it.
    dialog.progress().setShowAfter(0);
    bool shown = false;
    // The zero-delay timer only runs once events are processed, which the expectations show
    // happens while showFile is still reading; it then records whether the progress window is
    // visible and clicks its Cancel button.
    QTimer::singleShot(0, &dialog, [&] {
        auto* progress = dialog.findChild<ImportProgressDialog*>();
        shown = progress && progress->isVisible();
        if (progress)
            progress->findChild<QPushButton*>("btCancel")->click();
    });
    // A cancelled read returns false and leaves neither model rows nor session lines behind, and
    // the progress window no longer exists as a child of the dialog.
    EXPECT_FALSE(dialog.showFile(file));
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog.model().rowCount(), 0);
    EXPECT_EQ(dialog.session().count(), 0);
    EXPECT_TRUE(ui::hooks::shownMessages().isEmpty()); // the user knows why
    EXPECT_EQ(dialog.findChild<ImportProgressDialog*>(), nullptr);
    dialog.proceed();
    EXPECT_EQ(storedCount(app.dm()), 0);
}

TEST_F(GuiTest, ADroppedStatementOpensTheImportDialogOnIt) {
    RunningApp app;
    const QString file =
        writeFile(m_home, "drop.qif", "!Type:Bank\nD06/03/2024\nT-42.00\nPPhone\n^\n");
    QMimeData data;
    // One local file and one web address are offered; a single dialog handler is queued, and one
    // line is listed from the local file.
    data.setUrls({QUrl::fromLocalFile(file), QUrl("https://example.com/x.qif")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&app.window(), &enter);
    // The drag must be accepted, or the drop would not be offered to the window.
    EXPECT_TRUE(enter.isAccepted());
    int listed = -1;
    // The handler is queued before the drop because the import dialog opens while the drop event
    // is being handled.
    ui::hooks::pushDialog([&](QDialog& dialog) {
        listed = dynamic_cast<ImportDialog&>(dialog).model().rowCount();
        return proceed(dynamic_cast<ImportDialog&>(dialog));
    });
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&app.window(), &drop);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(storedCount(app.dm()), 1);
    EXPECT_EQ(app.window().period().month(), 202406);
}

// A household's bank statement as the bank's export gives it; lines without an id have an
// empty FITID.
QByteArray
ofxStatement(const std::vector<std::tuple<const char*, double, const char*, const char*>>& rows) {
    QByteArray ofx = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
                     "<STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>1234<ACCTID>Checking 4471"
                     "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>";
    for (const auto& [date, amount, id, name] : rows) {
        ofx += QString("<STMTTRN><TRNTYPE>%1<DTPOSTED>%2<TRNAMT>%3")
                   .arg(amount < 0 ? "DEBIT" : "CREDIT", date, QString::number(amount, 'f', 2))
                   .toUtf8();
        if (*id)
            ofx += QByteArray("<FITID>") + id;
        ofx += QByteArray("<NAME>") + name + "</STMTTRN>";
    }
    return ofx + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

TEST_F(GuiTest, ScreenshotOfTheImportDialogWithAMonthsStatement) {
    RunningApp app;
    const int groceries = app.addCategory("Groceries", ctExpense, 0x00B4F0C8, 0x00205020);
    const int rent = app.addCategory("Rent", ctExpense, 0x00D2C8F0, 0x00402040);
    const int fuel = app.addCategory("Car", ctExpense);
    const int dining = app.addCategory("Dining out", ctExpense, 0x0080D0FF, 0x00004080);
    app.addCategory("Utilities", ctExpense);
    const int salary = app.addCategory("Salary", ctIncome, 0x00C0FFC0, 0x00006000);
    // Learnt patterns are inserted straight into catimle, so categories come to the statement
    // lines without earlier imports.
    for (const auto& [pattern, category] : {std::pair{"GREENGROCER", groceries},
                                            {"SUPERMARKET", groceries},
                                            {"FUEL", fuel},
                                            {"ACME LTD", salary},
                                            {"PIZZERIA", dining}})
        app.dm().file().database().execute(
            QString("INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, '%1', %2)")
                .arg(pattern)
                .arg(category));
    // Two lines already imported last month, one typed in by hand.
    const int landlord = app.addTransaction(QDate(2024, 6, 1), ttExpense, rent, 1250,
                                            "June rent - Oak Street Lettings");
    // Giving the hand-entered rent row the statement's reference makes the first line show as
    // "imported".
    app.dm().file().database().execute(
        QString("UPDATE transactions SET reference = 'TX240601A' WHERE tid = %1").arg(landlord));
    // Same date and amount as the statement's Corner Cafe line, which has no id, so that line can
    // only be matched by resemblance.
    app.addTransaction(QDate(2024, 6, 4), ttExpense, dining, 18.40, "Corner Cafe");
    const QString file = writeFile(
        m_home, "june-2024.ofx",
        ofxStatement({{"20240601", -1250.00, "TX240601A", "June rent - Oak Street Lettings"},
                      {"20240603", 3420.55, "TX240603B", "ACME LTD Salary June"},
                      {"20240603", -84.37, "TX240603C", "City Supermarket 112"},
                      {"20240604", -18.40, "", "Corner Cafe"},
                      {"20240605", -52.10, "TX240605A", "Harbour Fuel Station"},
                      {"20240606", -96.20, "TX240606A", "Northgrid Energy DD"},
                      {"20240607", -38.50, "TX240607A", "Pizzeria Napoli"},
                      {"20240608", -61.80, "TX240608A", "Saturday Greengrocer"},
                      {"20240610", -45.00, "TX240610A", "FibreNet Internet"},
                      {"20240611", 12.99, "TX240611A", "Refund Homeware Store"},
                      {"20240612", -240.00, "TX240612A", "Main Road Garage service"},
                      {"20240613", -73.45, "TX240613A", "City Supermarket 112"},
                      {"20240614", -49.90, "TX240614A", "Harbour Fuel Station"},
                      {"20240615", -22.30, "TX240615A", "Bread & Butter Bakery"},
                      {"20240615", -12.40, "TX240615B", "Corner Cafe"},
                      {"20240617", -9.99, "TX240617A", "StreamBox subscription"}}));
    ImportDialog dialog(app.dm(), app.window(), &app.window());
    ASSERT_TRUE(dialog.showFile(file));
    // 16 lines = 1 imported + 1 possible duplicate + 14 new.
    EXPECT_EQ(states(dialog.session()).count("new"), 14);
    EXPECT_EQ(states(dialog.session()).value(0), "imported");
    EXPECT_EQ(states(dialog.session()).value(3), "possible duplicate");
    // "ACME LTD Salary June" takes Salary from the ACME LTD pattern.
    EXPECT_EQ(dialog.model().displayText(1, ImportLinesModel::colCategory), "Salary");
    dialog.lines()->selectRow(2);
    dialog.show();
    QApplication::processEvents();

    // Every cell but the notes shows its whole text.
    QTableView* lines = dialog.lines();
    // The last column, the notes, is left out; each other cell's text must fit its column with 4
    // pixels to spare.
    for (int c = 0; c < ImportLinesModel::kColumnCount - 1; ++c) {
        for (int row = 0; row < dialog.model().rowCount(); ++row)
            EXPECT_LT(lines->fontMetrics().horizontalAdvance(dialog.model().displayText(row, c)),
                      lines->columnWidth(c) - 4)
                << "row " << row << " column " << c;
    }
    const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
    QDir().mkpath(folder);
    // The screenshot is taken only after processEvents has laid the shown dialog out; reject()
    // then closes it without storing anything.
    ASSERT_TRUE(dialog.grab().save(folder + "/import-dialog.png"));
    dialog.reject();
}

} // namespace
} // namespace quillory::test
