// The whole import on arbitrary bytes, read as an OFX, QIF or CSV statement (by the first
// byte) into a real budget file. Besides not crashing: every line read is stored in one go, and
// reading the same statement again finds every stored line that has a reference already
// imported, whatever characters the reference holds.
//
// Run: build-fuzz/fuzz/import_fuzz -max_total_time=600 <scratch corpus> fuzz/corpus/import

#include "app/prompter.h"
#include "db/file_operations.h"
#include "db/sqlite_database.h"
#include "import/import_session.h"
#include "session/budget_session.h"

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

class SilentPrompter : public IPrompter {
public:
    void showMessage(const QString&, MessageKind) override {}
    bool askYesNo(const QString&, MessageKind) override { return false; }
    bool askPassword(const QString&, QString&) override { return false; }
};

struct World {
    QTemporaryDir dir;
    SilentPrompter prompter;
    std::unique_ptr<BudgetSession> dm;

    World() {
        const QString file = dir.filePath(QStringLiteral("fuzz.qlyf"));
        if (!createBudgetFile(file).ok)
            std::abort();
        dm = std::make_unique<BudgetSession>(prompter);
        dm->file().setCurrent(BudgetFileEntry{file, QStringLiteral("fuzz")});
        if (!dm->file().open().ok())
            std::abort();
        // Durability is beside the point here; speed is not.
        dm->file().database().execute(QStringLiteral("PRAGMA synchronous = OFF"));
        dm->file().database().execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        Category food;
        food.name = QStringLiteral("Food");
        food.categoryType = ctExpense;
        food.backColor = clWindow;
        dm->categories().add(food, true);
        dm->file().database().execute(
            QStringLiteral("INSERT INTO catimle (patterntype, pattern, catid) VALUES (0, 'A', 1)"));
    }
};

World& theWorld() {
    static World world;
    return world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    World& world = theWorld();
    static const char* const kNames[] = {"s.ofx", "s.qif", "s.csv"};
    const QString file = world.dir.filePath(QString::fromLatin1(kNames[data[0] % 3]));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
    }

    ImportSession first(world.dm->importTarget());
    first.loadCategoryImportPatterns();
    const StatementResult read = first.showFile(file);
    if (!read.ok() && first.count() != 0)
        std::abort(); // a refused statement delivers nothing
    for (ImportLine& line : first.lines())
        line.checked = true;
    if (first.count() > 0 && first.count() <= 200) {
        if (!first.addImportedTransactions().ok())
            std::abort();
        ImportSession second(world.dm->importTarget());
        second.showFile(file);
        if (second.count() != first.count())
            std::abort();
        for (const ImportLine& line : second.lines()) {
            if (!line.transaction.reference.isEmpty() &&
                ImportSession::state(line) != ImportLineState::Imported)
                std::abort();
        }
        world.dm->file().database().execute(QStringLiteral("DELETE FROM transactions"));
    }
    std::remove(QFile::encodeName(file).constData());
    return 0;
}
