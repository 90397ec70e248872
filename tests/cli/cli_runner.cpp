#include "cli/cli_runner.h"

#include "cli/cli_context.h"
#include "db/sqlite_database.h"

#include <gtest/gtest.h>
#include <memory>

namespace quillory::test {

namespace {
// The commands read and write the settings file: keep them out of the real home.
class CliHome : public ::testing::Environment {
public:
    void SetUp() override { home = std::make_unique<TempHome>(); }
    void TearDown() override { home.reset(); }
    std::unique_ptr<TempHome> home;
};
CliHome* const gCliHome = static_cast<CliHome*>(::testing::AddGlobalTestEnvironment(new CliHome));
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
