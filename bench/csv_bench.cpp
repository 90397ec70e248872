// The CSV reader over generated statements: opening (lines, encoding, header) and reading every
// row with the guessed mapping. Time per row should not grow with the file.

#include "import/amount_recognizer.h"
#include "import/csv_reader.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

namespace {

using namespace quillory;

// Builds a header plus lines - 1 data rows, so the text holds exactly lines lines:
// statement(10000) gives 9,999 rows, which BM_ReadCsvStatement expects to be delivered.
QByteArray statement(int lines) {
    QByteArray csv = "Date,Description,Memo,Debit,Credit,Reference,Category\r\n";
    csv.reserve(lines * 96);
    for (int i = 1; i < lines; ++i) {
        // Days run 1 to 28 and the month advances every 28 rows: i = 30 gives day 3, month 2, so
        // "2/3/2024".
        const int day = 1 + i % 28;
        const int month = 1 + (i / 28) % 12;
        csv += QByteArray::number(month) + '/' + QByteArray::number(day) + "/2024,";
        csv += "\"CARD PURCHASE " + QByteArray::number(i % 997) + ", MAIN ST\",";
        // Every fifth row's memo is a quoted field with doubled quotes inside, so the reader's
        // quote handling is timed too.
        csv += (i % 5 == 0) ? "\"refund \"\"partial\"\"\"," : "groceries,";
        // Every third row has an empty Debit and a Credit of x.25 (i = 3 gives ",3.25,"); the
        // others have a Debit of x.99 and an empty Credit (i = 1 gives "1.99,,").
        if (i % 3 == 0)
            csv += "," + QByteArray::number(i % 1000) + ".25,";
        else
            csv += QByteArray::number(i % 500) + ".99,,";
        csv += "REF" + QByteArray::number(100000 + i) + ",Food\r\n";
    }
    return csv;
}

void BM_OpenCsv(benchmark::State& state) {
    // Fixes the decimal separator to a point, so the ".99" and ".25" amounts are read the same
    // whatever the machine's setting.
    setUserDecimalSeparator(u'.');
    const QByteArray csv = statement(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new data set each iteration, so every open starts empty.
        CsvDataSet dataSet;
        benchmark::DoNotOptimize(dataSet.open(csv, u','));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * csv.size());
}

void BM_ReadCsvStatement(benchmark::State& state) {
    setUserDecimalSeparator(u'.');
    const QByteArray csv = statement(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CsvDataSet dataSet;
        dataSet.open(csv, u',');
        // The mapping is guessed from the header names and marked complete, so every row is read
        // with it.
        CsvConfig config = guessCsvConfig(dataSet.columnNames());
        config.complete = true;
        int delivered = 0;
        const CsvReadResult result = readCsvRows(
            dataSet, config, QStringLiteral("bench.csv"), [](int, int) { return true; },
            [&](const std::shared_ptr<StatementLine>&) { ++delivered; });
        benchmark::DoNotOptimize(result.count);
        // The header is not delivered as a row, hence range - 1.
        if (delivered != state.range(0) - 1)
            state.SkipWithError("rows lost");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Three sizes, so that the time per row at 200,000 can be compared with the time per row at
// 10,000.
BENCHMARK(BM_OpenCsv)->Arg(10'000)->Arg(40'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCsvStatement)
    ->Arg(10'000)
    ->Arg(40'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond);

} // namespace
