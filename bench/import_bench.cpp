// The statement readers alone, each on whole files as the import reads them: from the file to
// the last parsed line handed out, without the budget file and without freeing the lines.
// bench/compare_import.sh sets QUILLORY_BENCH_STATEMENTS to the folder of its generated statements
// and compares these times with wc -l on the same files; without it, one generated QIF statement is
// read.
#include "import/statement_reader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <vector>

using namespace quillory;

namespace {

void readStatement(benchmark::State& state, const QString& fileName) {
    StatementOptions options;
    std::vector<std::shared_ptr<StatementLine>> lines;
    for (auto _ : state) {
        const StatementResult read = parseStatementFile(
            fileName, options, {},
            [&](const std::shared_ptr<StatementLine>& line) { lines.push_back(line); });
        if (!read.ok()) {
            state.SkipWithError("the statement was not read");
            return;
        }
        // Freeing the lines is their receiver's business, later; every run starts from a
        // trimmed heap, as a real import does.
        state.PauseTiming();
        state.counters["lines"] = static_cast<double>(lines.size());
        lines.clear();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(fileName).size());
}

QString generatedQif(const QTemporaryDir& dir) {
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
            if (statementKindOf(info.fileName()) != StatementKind::None)
                files.append(info.filePath());
        }
    } else {
        files.append(generatedQif(generated));
    }
    for (const QString& file : files) {
        const std::string name = "Reader/" + QFileInfo(file).fileName().toStdString();
        benchmark::RegisterBenchmark(name.c_str(), readStatement, file)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

} // namespace
