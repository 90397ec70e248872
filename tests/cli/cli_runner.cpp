#include "cli/cli_runner.h"

#include "cli/cli_context.h"
#include "db/sqlite_db.h"

#include <gtest/gtest.h>
#include <memory>

namespace quillory::test {

namespace {
// The commands read and write the settings file: keep them out of the real home.
class TCliHome : public ::testing::Environment {
public:
    void SetUp() override { Home = std::make_unique<TTempHome>(); }
    void TearDown() override { Home.reset(); }
    std::unique_ptr<TTempHome> Home;
};
TCliHome* const gCliHome =
    static_cast<TCliHome*>(::testing::AddGlobalTestEnvironment(new TCliHome));
} // namespace

const TTempHome& CliHome() {
    return *gCliHome->Home;
}

TRun Cli(const QStringList& args, const QString& input) {
    TRun run;
    QString in = input;
    QTextStream out(&run.Out), err(&run.Err), inStream(&in);
    cli::TCliContext context{out, err, inStream, nullptr};
    run.Code = cli::RunCli(args, context);
    return run;
}

QStringList Rows(const QString& file, const QString& sql) {
    TSqliteDatabase db;
    db.Open(file, false);
    auto st = db.Prepare(sql);
    QStringList rows;
    while (st.Step()) {
        QStringList fields;
        for (int i = 0; i < st.ColumnCount(); ++i)
            fields.append(st.IsNull(i) ? "<null>" : st.Text(i));
        rows.append(fields.join('|'));
    }
    return rows;
}

} // namespace quillory::test
