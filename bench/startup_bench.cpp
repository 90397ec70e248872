// Start-up at scale: the program started offscreen on a budget file of 1,000,000 transactions
// (ten years, date order) up to its first painted main window, plain and protected (the key
// derivation included), beside the bare SQL of the month it shows.

#include "app/clock.h"
#include "app/prompter.h"
#include "app/settings_store.h"
#include "db/budget_connection.h"
#include "db/file_operations.h"
#include "db/month_sums.h"
#include "large_budget_file.h"
#include "session/application.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <stdexcept>

using namespace quillory;

namespace {

const QString kPassword = QStringLiteral("bench password");
// Before the recurring transactions' next dates, so that no start stores occurrences.
const QDateTime kToday(QDate(2024, 1, 5), QTime(9, 0));

// Answers the password question, as a user who knows it.
class BenchPrompter final : public IPrompter {
public:
    void showMessage(const QString&, MessageKind) override {}
    bool askYesNo(const QString&, MessageKind) override { return false; }
    bool askPassword(const QString&, QString& password) override {
        password = kPassword;
        return ++m_asked < 3;
    }

private:
    int m_asked = 0;
};

// A home with both files, made once.
class StartupFiles {
public:
    StartupFiles() {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/.local/share").toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (m_home.path() + "/Documents").toUtf8());
        plain = m_home.filePath(QStringLiteral("plain.qlyf"));
        protectedFile = m_home.filePath(QStringLiteral("protected.qlyf"));
        {
            BudgetConnection connection;
            if (!createBudgetFile(plain).ok || !connection.open(plain, {}).ok())
                throw std::runtime_error("no budget file");
            bench::fillLargeBudgetFile(connection.database(), false, true);
        }
        if (!QFile::copy(plain, protectedFile))
            throw std::runtime_error("no copy");
        BudgetConnection connection;
        if (!connection.open(protectedFile, {}).ok())
            throw std::runtime_error("no protected file");
        connection.database().rekey(kPassword);
    }

    // The settings of a user who has started the program before, with file as the default.
    void makeDefault(const QString& file) const {
        const QString folder = m_home.path() + "/.config/" + kSettingsFolderName;
        QDir().mkpath(folder);
        QFile ini(folder + "/quillory.ini");
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("no settings file");
        ini.write(
            QStringLiteral("[DBFiles]\nCount=1\n\n[BudgetFile\\0]\nFileName=%1\nAlias=bench\n\n"
                           "[main]\nDB=%1\nlaunches=5\nUpdate\\Server=http://127.0.0.1:9/\n")
                .arg(file)
                .toUtf8());
    }

    QString plain;
    QString protectedFile;

private:
    QTemporaryDir m_home;
};

StartupFiles& files() {
    static StartupFiles files;
    return files;
}

// Notes the first paint of the window or any widget in it.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget& window) : m_window(window) {}
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &m_window)
            painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
};

// One start as main() makes it, timed up to the first painted frame of the main window.
void BM_StartToFirstPaint(benchmark::State& state) {
    const bool isProtected = state.range(0) != 0;
    StartupFiles& all = files();
    Clock::set(kToday);
    std::int64_t rows = 0;
    for (auto _ : state) {
        all.makeDefault(isProtected ? all.protectedFile : all.plain);
        QElapsedTimer timer;
        timer.start();
        BenchPrompter prompter;
        BudgetSession session(prompter);
        Application application(session);
        if (application.start({{}, false, {}}) != Application::StartResult::Ready ||
            !session.file().isOpen()) {
            state.SkipWithError("the program did not start on the file");
            break;
        }
        {
            // "See the manual?" may come at start: the user says no.
            ui::hooks::reset();
            ui::hooks::pushMessageAnswer(QMessageBox::No);
            MainWindow window(application);
            PaintWatch watch(window);
            QApplication::instance()->installEventFilter(&watch);
            window.show();
            while (!watch.painted && timer.elapsed() < 20000)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            QApplication::instance()->removeEventFilter(&watch);
            if (!watch.painted) {
                state.SkipWithError("no paint within 20 s");
                break;
            }
            state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
            rows = session.transactions().table().recordCount();
            window.close();
        }
        application.shutdown();
    }
    Clock::set(std::nullopt);
    state.counters["rows shown"] = static_cast<double>(rows);
}
BENCHMARK(BM_StartToFirstPaint)
    ->ArgName("protected")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

// The floor: opening the file (the key derived for the protected one) and the bare SQL of
// the shown month, every row stepped.
void BM_OpenAndMonthBareSql(benchmark::State& state) {
    const bool isProtected = state.range(0) != 0;
    StartupFiles& all = files();
    std::int64_t rows = 0;
    for (auto _ : state) {
        BudgetConnection connection;
        if (!connection
                 .open(isProtected ? all.protectedFile : all.plain,
                       isProtected ? kPassword : QString())
                 .ok()) {
            state.SkipWithError("no file");
            break;
        }
        SqliteStatement st = connection.database().prepare(QStringLiteral(
            "SELECT tid, tdate, inflow, outflow, catid, typeid, notes FROM transactions "
            "WHERE tdate >= '2024-01-01' AND tdate < '2024-02-01'"));
        rows = 0;
        while (st.step())
            ++rows;
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenAndMonthBareSql)
    ->ArgName("protected")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

} // namespace
