// The whole import on arbitrary bytes, read as an OFX, QIF or CSV statement (by the first
// byte) into a real budget file. Besides not crashing: every line read is stored in one go, and
// reading the same statement again finds every stored line that has a reference already
// imported, whatever characters the reference holds.
//
// Run: build-fuzz/fuzz/import_fuzz -max_total_time=600 <scratch corpus> fuzz/corpus/import

#include "app/prompter.h"
#include "db/data_module.h"
#include "db/file_operations.h"
#include "db/sqlite_db.h"
#include "import/import_session.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace quillory;

class TSilentPrompter : public IPrompter {
public:
    void ShowMessage(const QString&, TMessageKind) override {}
    bool AskYesNo(const QString&, TMessageKind) override { return false; }
    bool AskPassword(const QString&, QString&) override { return false; }
};

struct TWorld {
    QTemporaryDir Dir;
    TSilentPrompter Prompter;
    std::unique_ptr<Tdm> Dm;

    TWorld() {
        const QString file = Dir.filePath(QStringLiteral("fuzz.qlyf"));
        if (!CreateBudgetFile(file).Ok)
            std::abort();
        Dm = std::make_unique<Tdm>(Prompter);
        Dm->SetCurrentBudgetFile(TBudgetFile{file, QStringLiteral("fuzz")});
        if (!Dm->LoadDatabase().Ok())
            std::abort();
        // Durability is beside the point here; speed is not.
        Dm->Database().Execute(QStringLiteral("PRAGMA synchronous = OFF"));
        Dm->Database().Execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        TCategory food;
        food.Name = QStringLiteral("Food");
        food.CategoryType = ctExpense;
        food.BackColor = clWindow;
        Dm->AddCategory(food, true);
        Dm->Database().Execute(
            QStringLiteral("INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, 'A', 1)"));
    }
};

TWorld& World() {
    static TWorld world;
    return world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    TWorld& world = World();
    static const char* const kNames[] = {"s.ofx", "s.qif", "s.csv"};
    const QString file = world.Dir.filePath(QString::fromLatin1(kNames[data[0] % 3]));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
    }

    TImportSession first(*world.Dm);
    first.LoadCategoryImportPatterns();
    const TStatementResult read = first.ShowFile(file);
    if (!read.Ok() && first.Count() != 0)
        std::abort(); // a refused statement delivers nothing
    for (TImportLine& line : first.Lines())
        line.Checked = true;
    if (first.Count() > 0 && first.Count() <= 200) {
        if (!first.AddImportedTransactions().Ok())
            std::abort();
        TImportSession second(*world.Dm);
        second.ShowFile(file);
        if (second.Count() != first.Count())
            std::abort();
        for (const TImportLine& line : second.Lines()) {
            if (!line.Transaction.Reference.isEmpty() &&
                TImportSession::State(line) != TImportLineState::Imported)
                std::abort();
        }
        world.Dm->Database().Execute(QStringLiteral("DELETE FROM transactions"));
    }
    std::remove(QFile::encodeName(file).constData());
    return 0;
}
