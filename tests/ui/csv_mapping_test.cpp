// The CSV mapping dialog driven as a person would: the detected mapping confirmed and read into
// a real budget file, the two-amount case, a new separator guessing again, mappings without a
// date or an amount refused, and a confirmed mapping remembered for the next statement.

#include "import/csv_mapping_memory.h"
#include "import/import_session.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/csv_mapping_dialog.h"
#include "ui/models/csv_preview_model.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace quillory::test {
namespace {

// Returns the path of a file inside the build's artifact folder and creates that folder first. A
// failed mkpath counts as a test failure, but the path is still returned, so the screenshot save
// that follows fails as well.
QString artifact(const QString& name) {
    const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder + "/" + name;
}

// A current-account export as a European bank writes it: a title line, then booking and value
// dates day first, debit and credit in two columns, and a running balance.
const QByteArray kGiroStatement =
    "Account statement 12 345 678 - Household;;;;;;\r\n"
    "Booking date;Value date;Payee;Purpose;Debit;Credit;Balance\r\n"
    "02.05.2024;02.05.2024;City Bakery;Card payment 4411;3.20;;2516.80\r\n"
    "02.05.2024;03.05.2024;Green Grocer Market;Card payment 4412;41.75;;2475.05\r\n"
    "03.05.2024;03.05.2024;Landlord J. Smith;Rent May 2024;700.00;;1775.05\r\n"
    "06.05.2024;06.05.2024;Northwind Energy;Electricity 05/2024 customer 88812;64.00;;1711.05\r\n"
    "08.05.2024;08.05.2024;Employer Ltd;Salary April;;2450.00;4161.05\r\n"
    "10.05.2024;10.05.2024;Fuel Station A7;Card payment 4413;58.40;;4102.65\r\n"
    "13.05.2024;13.05.2024;Pharmacy Central;Card payment 4414;12.95;;4089.70\r\n"
    "15.05.2024;15.05.2024;Telecom Mobile;Invoice 2024-05-771;29.99;;4059.71\r\n"
    "17.05.2024;17.05.2024;Sports Club;Membership Q2;45.00;;4014.71\r\n"
    "21.05.2024;21.05.2024;Insurance Mutual;Car insurance;38.10;;3976.61\r\n"
    "24.05.2024;24.05.2024;J. Smith;Refund deposit share;;150.00;4126.61\r\n"
    "28.05.2024;28.05.2024;Bookshop Corner;Card payment 4415;22.50;;4104.11\r\n"
    "31.05.2024;31.05.2024;Bank;Account fee May;4.90;;4099.21\r\n";

// A dynamic_cast on a reference throws std::bad_cast instead of returning null, so a hook handed a
// dialog of another type stops the test loudly.
CsvMappingDialog& mappingDialog(QDialog& d) {
    return dynamic_cast<CsvMappingDialog&>(d);
}

// Runs a scalar query on the open budget database. -1 stands for a query that gave no value, so it
// can never be mistaken for the 0 of an empty table.
int count(BudgetSession& dm, const QString& sql) {
    return static_cast<int>(dm.file().database().queryInt(sql).value_or(-1));
}

// The mapping dialog as the import asks it.
void useTheDialog(ImportSession& session, RunningApp& app) {
    // The lambda captures app by reference, so the session that holds it must not outlive app.
    // Every file the import cannot map by itself goes through this dialog.
    session.options.mappingProc = [&app](const QString& fileName, CsvMapping& mapping) {
        return ui::askCsvMapping(&app.window(), app.dm(), fileName, mapping);
    };
}

// The dialog is built directly with an empty mapping, so every choice checked below comes from its
// own detection on the file.
TEST_F(GuiTest, CsvMappingShowsTheDetectedTwoAmountLayoutAndGuessesAgainForANewSeparator) {
    RunningApp app;
    const QString fileName = m_home.path("giro-2024-05.csv");
    writeBytes(fileName, kGiroStatement);
    CsvMappingDialog dialog(app.dm(), fileName, CsvMapping{}, &app.window());
    ASSERT_TRUE(dialog.isOpened());

    // Headers named Debit and Credit lead to the two-amount layout, with Credit as the in column
    // and Debit as the out column, and the booking date wins over the value date.
    EXPECT_EQ(dialog.separatorBox()->currentText(), ";");
    EXPECT_EQ(dialog.dateBox()->currentText(), "Booking date");
    EXPECT_TRUE(dialog.twoAmountsBox()->isChecked());
    EXPECT_EQ(dialog.amountInLabel()->text(), "Credit (In)");
    EXPECT_EQ(dialog.amountInBox()->currentText(), "Credit");
    EXPECT_EQ(dialog.amountOutBox()->currentText(), "Debit");
    EXPECT_FALSE(dialog.amountOutBox()->isHidden());
    EXPECT_EQ(dialog.description1Box()->currentText(), "Payee");
    EXPECT_EQ(dialog.detectedLabel()->text(), "The file has a header row and 7 columns. Dates are "
                                              "day first. Read as UTF-8 text.");
    // The title line is no row; the grid heads each mapped column with its part.
    const auto* model = dialog.preview()->model();
    // The file has 15 lines. The title line and the header line are not data, which leaves 13
    // rows, and column 2 of the first row is the Payee.
    ASSERT_EQ(model->rowCount(), 13);
    EXPECT_EQ(model->index(0, 2).data().toString(), "City Bakery");
    // Only mapped columns carry the arrow and part name. Column 1, Value date, is not mapped, so
    // it keeps its bare header.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Booking date\n→ Date");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Value date");
    // Showing and resizing come before processEvents so the layout is settled before grab renders
    // the widget into the PNG.
    dialog.show();
    dialog.resize(1180, 520);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(artifact("csv-mapping.png")));

    // Clearing Credit/Debit brings back the one amount label and hides the debit box.
    dialog.twoAmountsBox()->click();
    EXPECT_EQ(dialog.amountInLabel()->text(), "Amount:");
    EXPECT_TRUE(dialog.amountOutBox()->isHidden());
    // The second click restores the two-amount layout, so the separator steps below start from the
    // detected state.
    dialog.twoAmountsBox()->click();

    // A changed guess, then another separator: every guess is made again for the new columns.
    dialog.description1Box()->setCurrentIndex(4);
    EXPECT_EQ(dialog.description1Box()->currentText(), "Purpose");
    // No line of the statement contains a comma, so each line becomes a single field and generic
    // Field names replace the headers.
    dialog.separatorBox()->setCurrentText(",");
    EXPECT_EQ(dialog.dateBox()->itemText(1), "Field1"); // no header under this separator
    // Going back to ";" runs detection again, so the hand-picked Purpose is dropped and the
    // guessed Payee returns.
    dialog.separatorBox()->setCurrentText(";");
    EXPECT_EQ(dialog.dateBox()->currentText(), "Booking date");
    EXPECT_EQ(dialog.description1Box()->currentText(), "Payee");
    EXPECT_EQ(dialog.amountOutBox()->currentText(), "Debit");

    // "Do not use" is red.
    dialog.dateBox()->setCurrentIndex(0);
    EXPECT_EQ(dialog.dateBox()->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_FALSE(dialog.mappingProblem().isEmpty());
    dialog.dateBox()->setCurrentIndex(1);
    EXPECT_NE(dialog.dateBox()->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_TRUE(dialog.mappingProblem().isEmpty());
}

// In each case the detected mapping gets one change, then Proceed is pressed. The dialog must
// refuse and show the case's message, and nothing may reach the budget file.
TEST_F(GuiTest, CsvMappingWithoutADateOrAnAmountIsRefusedAndNothingIsStored) {
    RunningApp app;
    const QString fileName = m_home.path("giro.csv");
    writeBytes(fileName, kGiroStatement);
    // A label for SCOPED_TRACE, the one change to make, and the exact message expected.
    struct Case {
        const char* what;
        std::function<void(CsvMappingDialog&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no date", [](CsvMappingDialog& d) { d.dateBox()->setCurrentIndex(0); },
         "No column is chosen for the date: choose the column that holds the dates of the "
         "lines."},
        {"no amount",
         [](CsvMappingDialog& d) {
             // Clearing Credit/Debit first turns the in box into the single amount box. Index 0
             // then leaves no amount column at all.
             d.twoAmountsBox()->click();
             d.amountInBox()->setCurrentIndex(0);
         },
         "No column is chosen for the amount: choose the column that holds the amounts of the "
         "lines."},
        {"credit without debit", [](CsvMappingDialog& d) { d.amountOutBox()->setCurrentIndex(0); },
         "No column is chosen for the debit (out) amounts: choose it, or clear Credit/Debit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // shownMessages builds up across cases, so it is cleared to keep each case's expected list
        // to its own messages.
        ui::hooks::shownMessages().clear();
        // A fresh session per case keeps lines or state from one refusal out of the next case.
        ImportSession session(app.dm().importTarget());
        useTheDialog(session, app);
        // The hook runs in place of the dialog's own loop, and the int it returns is what the
        // import sees as the dialog's result.
        ui::hooks::pushDialog([&](QDialog& d) {
            CsvMappingDialog& dialog = mappingDialog(d);
            c.change(dialog);
            dialog.proceedButton()->click();
            EXPECT_NE(dialog.result(), QDialog::Accepted); // the dialog stays open
            // Even a dialog closed some other way gives no mapping.
            return int{QDialog::Accepted};
        });
        // The hook returns Accepted, yet the dialog never accepted a valid mapping, so the import
        // must report MappingCancelled.
        EXPECT_EQ(session.showFile(fileName).status, StatementStatus::MappingCancelled);
        EXPECT_EQ(session.count(), 0);
        // Only one Proceed click happens inside the hook, yet the message is expected twice, so a
        // second one comes after the hook returns.
        EXPECT_EQ(ui::hooks::shownMessages(), QStringList({c.message, c.message}));
    }
    // After all three refusals, no mapping was remembered and no transaction was stored.
    EXPECT_TRUE(app.dm().importTarget().csvMappings()->entries().empty());
    EXPECT_EQ(count(app.dm(), "SELECT count(*) FROM transactions"), 0);
}

TEST_F(GuiTest, CsvMappingConfirmedOnceIsUsedForTheSameHeaderWithoutAQuestion) {
    RunningApp app;
    const QString samples = qEnvironmentVariable("QUILLORY_SAMPLES");
    const QString sample = samples + "/csv/bcimport__bank.csv";
    // The sample comes from outside the tree. The test is skipped when the variable is unset or
    // the file is absent.
    if (samples.isEmpty() || !QFileInfo::exists(sample))
        GTEST_SKIP() << "the samples folder (QUILLORY_SAMPLES/csv) is not there";

    // importOnce(true) queues a hook that checks the detected mapping, confirms it and stores the
    // lines. importOnce(false) queues nothing and only reads, so the table keeps a single copy of
    // the lines.
    const auto importOnce = [&](bool expectQuestion) {
        ImportSession session(app.dm().importTarget());
        useTheDialog(session, app);
        if (expectQuestion) {
            ui::hooks::pushDialog([](QDialog& d) {
                CsvMappingDialog& dialog = mappingDialog(d);
                EXPECT_EQ(dialog.dateBox()->currentText(), "Date");
                EXPECT_EQ(dialog.amountInBox()->currentText(), "Amount");
                EXPECT_FALSE(dialog.twoAmountsBox()->isChecked());
                EXPECT_EQ(dialog.description1Box()->currentText(), "Description");
                EXPECT_EQ(dialog.detectedLabel()->text(),
                          "The file has a header row and 3 columns. Dates are year first. "
                          "Read as UTF-8 text.");
                dialog.proceedButton()->click();
                return dialog.result();
            });
        }
        const StatementResult read = session.showFile(sample);
        EXPECT_EQ(read.status, StatementStatus::Read);
        // rememberedMapping must be true exactly when no question was asked.
        EXPECT_EQ(read.rememberedMapping, !expectQuestion);
        // Each line becomes a string of its date as an int, its signed amount (in minus out) and
        // its notes. That lets the two runs be compared as plain lists.
        QStringList lines;
        for (const ImportLine& line : session.lines())
            lines.append(QStringLiteral("%1 %2 %3")
                             .arg(static_cast<int>(line.transaction.date))
                             .arg(line.transaction.amountIn - line.transaction.amountOut)
                             .arg(line.transaction.notes));
        if (expectQuestion) {
            EXPECT_EQ(session.addImportedTransactions().stored, 7);
        }
        return lines;
    };
    const QStringList first = importOnce(true);
    // Seven lines come from the sample. Three of them have a positive inflow, and the rest are
    // outflows such as the -1 on the first line.
    ASSERT_EQ(first.size(), 7);
    EXPECT_EQ(first.front(), "43831 -1 by debit card-OTHPG 063441 GOOGLE CLOUD");
    EXPECT_EQ(count(app.dm(), "SELECT count(*) FROM transactions"), 7);
    EXPECT_EQ(count(app.dm(), "SELECT count(*) FROM transactions WHERE inflow > 0"), 3);
    // The second load asks nothing (an unexpected dialog would be cancelled) and reads the
    // same lines.
    EXPECT_EQ(importOnce(false), first);
    // The second run queued no hook, so zero pending dialogs shows that the first run's hook was
    // used and nothing was left over.
    EXPECT_EQ(ui::hooks::pendingDialogs(), 0);

    // Another header is another layout: the question comes, and cancelling it reads nothing.
    const QString other = m_home.path("other.csv");
    // This header differs from the sample's, so the remembered mapping does not match and the
    // question comes again.
    writeBytes(other, "Date,Details,Amount\n2020-01-01,Coffee,-3\n");
    ImportSession session(app.dm().importTarget());
    useTheDialog(session, app);
    // Returning Rejected from the hook is how a person's Cancel reaches the import.
    ui::hooks::pushDialog([](QDialog&) { return int{QDialog::Rejected}; });
    EXPECT_EQ(session.showFile(other).status, StatementStatus::MappingCancelled);
}

} // namespace
} // namespace quillory::test
