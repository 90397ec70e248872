#include "cli/cli_runner.h"

#include "cli/cli_context.h"
#include "db/sqlite_database.h"

#include <gtest/gtest.h>
#include <memory>

namespace quillory::test {

namespace {
// The commands read and write the settings file (create registers the file it makes): each test
// gets a home of its own, out of the real one.
class CliHome : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { home = std::make_unique<TempHome>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { home.reset(); }
    std::unique_ptr<TempHome> home;
};
CliHome* const gCliHome = [] {
    auto* listener = new CliHome;
    ::testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
}();
} // namespace

const TempHome& cliHome() {
    return *gCliHome->home;
}

CliRun cli(const QStringList& args, const QString& input) {
    CliRun run;
    QString in = input;
    QTextStream out(&run.out), err(&run.err), inStream(&in);
    cli::CliContext context{out, err, inStream, nullptr};
    run.code = cli::runCli(args, context);
    return run;
}

QStringList rows(const QString& file, const QString& sql) {
    SqliteDatabase db;
    db.open(file, false);
    auto st = db.prepare(sql);
    QStringList rows;
    while (st.step()) {
        QStringList fields;
        for (int i = 0; i < st.columnCount(); ++i)
            fields.append(st.isNull(i) ? "<null>" : st.text(i));
        rows.append(fields.join('|'));
    }
    return rows;
}

} // namespace quillory::test
