// Export and print in the window, on a real budget file: Tools > "Export to CSV..." on each tab.

#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window/categories_tab.h"
#include "ui/main_window/main_menu.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/reports/report_preview.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>

namespace quillory::test {
namespace {

// Builds a path inside the artifacts folder set at build time and creates that folder first. A
// failed mkpath counts as a test failure, but the path is still returned.
QString artifact(const QString& name) {
    const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder + "/" + name;
}

// Returns an empty array when the file cannot be opened, so a missing export fails the comparison
// instead of stopping the test.
QByteArray readFile(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(GuiTest, ExportToCsvWritesWhatTheCurrentTabShows) {
    RunningApp app;
    MainWindow& w = app.window();
    const int food = app.addCategory("Food", ctExpense);
    app.addTransaction({2024, 6, 3}, ttExpense, food, 1234.5, "Market, \"big\" shop");
    app.addTransaction({2024, 6, 4}, ttExpense, food, 20, "+ tip");
    clickDay(w, QDate(2024, 5, 20)); // the window reads the new transactions on a month change
    // Returning to June makes June 2024 the period, so the export holds both rows.
    clickDay(w, QDate(2024, 6, 15));
    QAction* exportCsv = w.mainMenu()->mnExportCsv;
    ASSERT_TRUE(exportCsv->isEnabled());

    const QString transactions = m_home.path("june");
    ui::hooks::pushFileName(transactions); // no suffix typed: ".csv" is added
    exportCsv->trigger();
    // The expected rows show the quoting rules. A note with a comma or quotes is wrapped in
    // quotes, with inner quotes doubled. A note starting with "+" gets a leading apostrophe.
    // Amounts with a thousands separator are quoted, and the empty In column is written as a
    // single space.
    EXPECT_EQ(readFile(transactions + ".csv"),
              "Date,Category,Notes,In,Out\r\n"
              "6/3/24,Food,\"Market, \"\"big\"\" shop\", ,\"1,234.50\"\r\n"
              "6/4/24,Food,\"'+ tip\", ,20.00\r\n");

    // The same menu action exports whatever the current tab shows, so switching tabs changes what
    // gets written.
    w.mainTabs()->setCurrentIndex(MainWindow::tabCategories);
    QApplication::processEvents();
    const QString categories = m_home.path("categories.csv");
    ui::hooks::pushFileName(categories);
    exportCsv->trigger();
    // 1,254.50 is the June total for Food: 1,234.50 + 20.00.
    EXPECT_TRUE(readFile(categories)
                    .contains("2024/06,Food,,1,2, ,\"1,254.50\", ,\"1,254.50\","
                              "\"1,254.50\"\r\n"))
        << readFile(categories).toStdString();

    // A folder that is not there: the message names the file, and nothing is written.
    ui::hooks::shownMessages().clear();
    ui::hooks::pushFileName(m_home.path("gone/x.csv"));
    exportCsv->trigger();
    // The messages were cleared just before, so exactly one message means only this failed export
    // reported.
    ASSERT_EQ(ui::hooks::shownMessages().size(), 1);
    EXPECT_TRUE(ui::hooks::shownMessages().first().contains("gone/x.csv"));
    // The export does not create missing folders.
    EXPECT_FALSE(QDir(m_home.path("gone")).exists());
}

TEST_F(GuiTest, PrintShowsThePreviewThatPrintsAndExports) {
    RunningApp app;
    MainWindow& w = app.window();
    const int rent = app.addCategory("Rent", ctExpense, 0x00D2C8F0);
    const int groceries = app.addCategory("Groceries", ctExpense, 0x00B4F0C8);
    const int salary = app.addCategory("Salary", ctIncome, 0x00C0FFC0);
    app.addCategory("Gifts", ctIncome);
    for (int month = 1; month <= 6; ++month) {
        app.addTransaction({2024, month, 1}, ttExpense, rent, 1250, "Rent");
        app.addTransaction({2024, month, 1}, ttIncome, salary, 3420.55, "Salary");
        app.addTransaction({2024, month, 3}, ttExpense, groceries, 80 + month, "Weekly shop");
    }
    app.addTransaction({2024, 6, 12}, ttExpense, 0, 15, "No category");
    clickDay(w, QDate(2024, 5, 20)); // the window reads the new transactions on a month change
    clickDay(w, QDate(2024, 6, 15));
    w.mainTabs()->setCurrentIndex(MainWindow::tabCategories);
    QApplication::processEvents();
    CategoriesTab& tab = *w.categoriesTab();
    // With data for the period in place, every print and summary action on the Categories tab must
    // be enabled, and so must the Transactions tab's print action. The object name is reported for
    // any that is not.
    for (QAction* a : {tab.acPrint, tab.acPrintSummary, tab.acPrintGroupYtd,
                       tab.acPrintGroup12Months, tab.acPrintColor, tab.acSummaryByGroup,
                       tab.acSummaryByColor, tab.acSummary, w.transactionsTab()->acPrint})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

    const QString pdf = m_home.path("report.pdf");
    const QString printed = m_home.path("printed.pdf");
    // The queued handler receives the next dialog shown and returns its result in place of user
    // input.
    ui::hooks::pushDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<ReportPreview&>(d);
        EXPECT_EQ(preview.document().title, "Monthly Summary");
        EXPECT_EQ(child<QLabel>(d, "laPage")->text(), "Page 1 of 1");
        // A fixed size and zoom keep the saved screenshot comparable between runs.
        preview.resize(980, 900);
        preview.setZoom(1.0);
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(artifact("report-preview.png")));
        child<QAction>(d, "acZoomIn")->trigger();
        // One zoom-in step from 1.0 gives 1.25.
        EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
        // Export as PDF, and print through the print dialog onto a PDF printer.
        ui::hooks::pushFileName(pdf);
        child<QAction>(d, "acExportPdf")->trigger();
        // This handler is queued before acPrint opens the print dialog. It sends the output to a
        // PDF file, so no physical printer is used.
        ui::hooks::pushDialog([&](QDialog& print) {
            QPrinter* printer = dynamic_cast<QPrintDialog&>(print).printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(printed);
            return int(QDialog::Accepted);
        });
        child<QAction>(d, "acPrint")->trigger();
        return int(QDialog::Accepted);
    });
    // Triggering opens the preview, so the handler above and its nested print handler run inside
    // this call.
    tab.acPrintGroupYtd->trigger();
    // Only the PDF header is checked, not the page content.
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    EXPECT_TRUE(readFile(printed).startsWith("%PDF"));

    // The Transactions tab prints the grid with its search in the period.
    w.mainTabs()->setCurrentIndex(MainWindow::tabTransactions);
    // "shop" matches only the "Weekly shop" notes. June's groceries amount is 80 + 6 = 86.00, so
    // 86.00 should appear and the 1,250.00 rent should not.
    w.transactionsTab()->edSearchTransactions->setText("shop");
    QApplication::processEvents();
    ui::hooks::pushDialog([](QDialog& d) {
        const ReportDocument& document = dynamic_cast<ReportPreview&>(d).document();
        EXPECT_EQ(document.title, "Transactions");
        QStringList texts;
        // Only the first page's items are collected.
        for (const ReportItem& item : document.pages.at(0).items)
            texts.append(item.text);
        EXPECT_TRUE(texts.contains("June, 2024, search for \"shop\""))
            << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("86.00"));
        EXPECT_FALSE(texts.contains("1,250.00"));
        return int(QDialog::Accepted);
    });
    w.transactionsTab()->acPrint->trigger();

    // The transaction list window prints its rows under its own caption.
    w.mainTabs()->setCurrentIndex(MainWindow::tabCategories);
    QApplication::processEvents();
    // The Groceries category must be found in the summaries before the list window opens.
    ASSERT_TRUE(app.dm().summaries().locateCategory(groceries));
    // The outer handler gets the transaction list window. The inner handler, queued before that
    // window's acPrint is triggered, gets the preview that print opens.
    ui::hooks::pushDialog([](QDialog& list) {
        ui::hooks::pushDialog([&list](QDialog& d) {
            const ReportDocument& document = dynamic_cast<ReportPreview&>(d).document();
            EXPECT_EQ(document.title, list.windowTitle());
            QStringList texts;
            for (const ReportItem& item : document.pages.at(0).items)
                texts.append(item.text);
            // The list's window caption must be both the document title and a printed text.
            EXPECT_TRUE(texts.contains(list.windowTitle())) << texts.join('|').toStdString();
            // 86.00 is June's groceries amount, expected among the list's printed rows.
            EXPECT_TRUE(texts.contains("86.00"));
            return int(QDialog::Accepted);
        });
        child<QAction>(list, "acPrint")->trigger();
        return int(QDialog::Accepted);
    });
    // Opening the list runs the handlers above before this call returns.
    w.showTransactionList(1);
}

} // namespace
} // namespace quillory::test
