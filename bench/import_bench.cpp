// The statement readers alone, each on whole files as the import reads them: from the file to
// the last parsed line handed out, without the budget file. bench/compare_import.sh sets
// QUILLORY_BENCH_STATEMENTS to the folder of its generated statements and compares these times
// with wc -l on the same files; without it, one generated QIF statement is read.
#include "import/import_parser.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

using namespace quillory;

namespace {

void ReadStatement(benchmark::State& state, const QString& fileName) {
    TStatementOptions options;
    int lines = 0;
    for (auto _ : state) {
        lines = 0;
        const TStatementResult read = ParseStatementFile(
            fileName, options, {}, [&](const std::shared_ptr<TParsedTransaction>&) { ++lines; });
        if (!read.Ok()) {
            state.SkipWithError("the statement was not read");
            return;
        }
    }
    state.counters["lines"] = lines;
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * QFileInfo(fileName).size());
}

QString GeneratedQIF(const QTemporaryDir& dir) {
    QByteArray qif = "!Type:Bank\n";
    for (int i = 0; i < 40000; ++i)
        qif += "D" + QByteArray::number(i % 12 + 1) + "/" + QByteArray::number(i % 28 + 1) +
               "/2024\nT-" + QByteArray::number(i % 977) + ".25\nPSHOP " +
               QByteArray::number(i % 97) + "\nMPOS PURCHASE\n^\n";
    const QString name = dir.filePath(QStringLiteral("stmt_40000.qif"));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly))
        file.write(qif);
    return name;
}

const bool kRegistered = [] {
    static QTemporaryDir generated;
    const char* folder = std::getenv("QUILLORY_BENCH_STATEMENTS");
    QStringList files;
    if (folder && *folder) {
        const QDir dir(QString::fromLocal8Bit(folder));
        for (const QFileInfo& info :
             dir.entryInfoList({QStringLiteral("stmt_*")}, QDir::Files, QDir::Name)) {
            if (StatementKindOf(info.fileName()) != TStatementKind::None)
                files.append(info.filePath());
        }
    } else {
        files.append(GeneratedQIF(generated));
    }
    for (const QString& file : files) {
        const std::string name = "Reader/" + QFileInfo(file).fileName().toStdString();
        benchmark::RegisterBenchmark(name.c_str(), ReadStatement, file)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

} // namespace
