// Long work in the window: the progress dialog, and Cancel where it loses nothing.

#include "app/settings_store.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window/transactions_tab.h"
#include "ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>

namespace quillory::test {
namespace {

// Builds a path inside the artifacts folder and creates that folder first. A failed mkpath is only
// recorded as a test failure, so the path is returned either way.
QString artifact(const QString& name) {
    const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
    EXPECT_TRUE(QDir().mkpath(folder));
    return folder + "/" + name;
}

// June 2024 with 30,000 transactions: a budget file of some ten megabytes.
void fillJune(RunningApp& app) {
    // Every row goes to this one category. The 30,000 inserts run inside a single
    // SqliteTransaction and reuse one prepared statement.
    const int groceries = app.addCategory("Groceries", ctExpense);
    SqliteDatabase& db = app.dm().file().database();
    SqliteTransaction tx(db);
    auto st = db.prepare("INSERT INTO transactions (tdate, catid, typeid, outflow, notes) "
                         "VALUES (?1, ?2, 1, ?3, ?4)");
    // Each pass calls reset() before binding the new values, so the one statement serves every
    // row.
    for (int i = 0; i < 30000; ++i) {
        st.reset();
        // The day cycles through 1 to 30 and is padded to two digits. For example, i = 0 gives
        // "2024-06-01", i = 29 gives "2024-06-30" and i = 30 starts again at "2024-06-01". Each
        // June day ends up with 1,000 rows. The notes repeat six times so the rows are large.
        st.bind(1, QStringLiteral("2024-06-%1").arg(1 + i % 30, 2, 10, QLatin1Char('0')))
            .bind(2, groceries)
            .bind(3, std::int64_t{125000} + i)
            .bind(4, QStringLiteral("Weekly shop at the market, receipt %1. ").arg(i).repeated(6))
            .execute();
    }
    // All 30,000 rows land in this one commit.
    tx.commit();
}

// Presses Cancel at the first report for which when says so; saves the dialog as it is then.
ui::ProgressScript cancelWhen(std::function<bool(const QProgressDialog&)> when,
                              const QString& shot = {}) {
    // The script runs at each progress report. It does nothing once the dialog is already
    // cancelled or while when() is false, so Cancel is pressed at most once. The screenshot is
    // taken before the click, so it shows the dialog mid-work.
    return [when = std::move(when), shot](QProgressDialog& dialog) {
        if (dialog.wasCanceled() || !when(dialog))
            return;
        EXPECT_TRUE(dialog.isVisible());
        if (!shot.isEmpty()) {
            EXPECT_TRUE(dialog.grab().save(artifact(shot)));
        }
        // The first QPushButton found is expected to be the dialog's Cancel button, and its text
        // confirms that.
        QPushButton* cancel = dialog.findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        cancel->click();
    };
}

// Fills a budget file large enough that backup, compaction, restore and printing all report
// progress. Each one is cancelled partway, and the test checks that the file and its folders match
// their state before.
TEST_F(GuiTest, LongFileWorkShowsProgressAndCancelsWithoutLoss) {
    RunningApp app;
    MainWindow& w = app.window();
    // Lets the questions shown on the first start finish before the budget file is filled.
    QApplication::processEvents(); // the first start's questions
    fillJune(app);
    const QString backups = m_home.path("Backups/");
    QDir().mkpath(backups);
    app.dm().backup().setSettings({backups, "_backup", 3});
    app.dm().backup().writeSettings();
    // The file is closed so its bytes can be read as the reference copy. It must be larger than 8
    // << 20 bytes (8,388,608) so the work lasts long enough to report progress. It is then opened
    // again.
    app.dm().file().close();
    const QString budget = app.dm().file().fileName();
    const QByteArray before = readBytes(budget);
    ASSERT_GT(before.size(), 8 << 20);
    ASSERT_TRUE(app.dm().file().open().ok());

    // Backup: cancelled a third of the way, no copy; then a whole one.
    ui::hooks::pushProgressScript(cancelWhen(
        [](const QProgressDialog& d) { return d.maximum() > 0 && d.value() >= d.maximum() / 3; },
        "progress.png"));
    // The script cancels once the value reaches a third of the maximum. With a maximum of 300,
    // that happens at 100. The backup folder must then hold no file, hidden ones included.
    w.findChild<QAction*>("mnBackup")->trigger();
    EXPECT_EQ(ui::hooks::shownMessages().last(), "The work was cancelled; nothing was changed.");
    EXPECT_TRUE(QDir(backups).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The second backup runs to the end and must leave exactly one copy. The failure output prints
    // lastCopy() to help diagnose a mismatch.
    w.findChild<QAction*>("mnBackup")->trigger();
    EXPECT_EQ(ui::hooks::shownMessages().last(), "The backup for your database is complete.");
    const QStringList copies = QDir(backups).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1) << app.dm().backup().lastCopy().toStdString();

    // Compaction and restore: cancelled in the engine's pass and in the copy, the file as it was.
    ui::hooks::pushProgressScript(
        cancelWhen([](const QProgressDialog& d) { return d.maximum() == 0; }));
    // A maximum of 0 is the QProgressDialog busy state. The script cancels there, during the
    // compaction pass that reports no steps.
    w.findChild<QAction*>("mnCompact")->trigger();
    EXPECT_EQ(ui::hooks::shownMessages().last(), "The work was cancelled; nothing was changed.");
    // Answers the restore's file question with the one backup copy made above.
    ui::hooks::pushFileName(backups + copies.first());
    ui::hooks::pushProgressScript(
        cancelWhen([](const QProgressDialog& d) { return d.maximum() > 0 && d.value() > 100; }));
    // The restore is cancelled once the copy has passed value 100.
    w.findChild<QAction*>("mnRestore")->trigger();
    EXPECT_EQ(ui::hooks::shownMessages().last(), "The work was cancelled; nothing was changed.");
    app.dm().file().close();
    // None of the three cancelled jobs may change a byte of the budget file. No leftover file
    // matching "*.~qlyf*" may remain in the home folder, and the budget's folder must hold only
    // the budget file.
    EXPECT_EQ(readBytes(budget), before);
    EXPECT_EQ(QDir(m_home.path()).entryList({"*.~qlyf*"}, QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_EQ(QDir(QFileInfo(budget).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(budget).fileName()});

    // A month of 30,000 transactions printed: cancelled, no preview.
    ASSERT_TRUE(app.dm().file().open().ok());
    // Clicking a May day and then a June day makes the window load June, so the grid holds all
    // 30,000 rows.
    clickDay(w, QDate(2024, 5, 20));
    clickDay(w, QDate(2024, 6, 15));
    ASSERT_EQ(app.dm().transactions().table().recordCount(), 30000);
    // This queued dialog rejects if it is ever shown. If it is still pending after printing, the
    // preview never opened.
    ui::hooks::pushDialog([](QDialog&) { return int(QDialog::Rejected); });
    QString reportLabel;
    // Records the label and cancels at the first report with a value above 0.
    ui::hooks::pushProgressScript([&reportLabel](QProgressDialog& dialog) {
        reportLabel = dialog.labelText();
        if (dialog.value() > 0 && !dialog.wasCanceled())
            dialog.cancel();
    });
    w.transactionsTab()->acPrint->trigger();
    EXPECT_EQ(reportLabel, "Preparing the report...");
    EXPECT_EQ(ui::hooks::pendingDialogs(), 1) << "the preview of a cancelled report showed";
    // Clears the unused queued dialog so it cannot answer a dialog in a later test.
    ui::hooks::reset();
}

} // namespace
} // namespace quillory::test
