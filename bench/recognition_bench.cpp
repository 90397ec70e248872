// Per-line costs of statement recognition: a statement of 200,000 lines pays them 200,000 times.
#include "import/amount_recognizer.h"
#include "import/date_recognizer.h"
#include "import/qif_reader.h"
#include "import/statement.h"

#include <array>
#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// Eight date layouts, cycled so that each conversion gets a different one.
const std::array<QString, 8> kDates = {
    QStringLiteral("03/15/2024"),  QStringLiteral("15.03.2024"),
    QStringLiteral("2024-03-15"),  QStringLiteral("20240315"),
    QStringLiteral("Mar 5, 2024"), QStringLiteral("5 janvier 2024"),
    QStringLiteral("3/15'24"),     QStringLiteral("10/05/2024 14:30")};

// Eight amount forms: sign, grouping, parentheses, comma decimal, DR suffix, currency prefix and
// leading zeros.
const std::array<QString, 8> kAmounts = {
    QStringLiteral("-12.50"),   QStringLiteral("1,234.56"),
    QStringLiteral("(12.50)"),  QStringLiteral("1.234,56"),
    QStringLiteral("45.00 DR"), QStringLiteral("USD 1,234.56"),
    QStringLiteral("12,5"),     QStringLiteral("+00000000000007.9500")};

void convertDate(benchmark::State& state) {
    // Years are resolved against a fixed 2024 rather than the clock, so runs stay comparable.
    DateRecognizer::initCurrentYear(2024);
    // i % 8 picks the next string, so all formats are timed in turn: iteration 9 uses kDates[1].
    std::size_t i = 0;
    for (auto _ : state) {
        DayNumber day = 0;
        // Both the result and the day written through the reference are kept alive.
        benchmark::DoNotOptimize(
            DateRecognizer::convertDate(kDates[i++ % kDates.size()], day, u"m/d/y"));
        benchmark::DoNotOptimize(day);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(convertDate);

void parseAmount(benchmark::State& state) {
    // Fixes the decimal separator, so forms such as "12,5" and "1.234,56" are read the same on
    // every machine.
    setUserDecimalSeparator(u'.');
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(quillory::parseAmount(kAmounts[i++ % kAmounts.size()]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(parseAmount);

void enhanceMemo(benchmark::State& state) {
    const QString payee = QStringLiteral("POS PURCHASE 0417");
    const QString memo = QStringLiteral("STORE 42  MAIN ST");
    for (auto _ : state) {
        // A fresh line each iteration, so enhanceMemo always starts from the same payee and memo,
        // never from its last output.
        StatementLine t;
        t.setPayee(payee);
        t.setMemo(memo);
        t.enhanceMemo();
        benchmark::DoNotOptimize(t.payee());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(enhanceMemo);

// A whole statement's worth of lines into one account, dated, then the balance pass.
void statementOf200000Lines(benchmark::State& state) {
    for (auto _ : state) {
        // A new account each iteration, so the 200,000 lines are added to an empty account every
        // run.
        StatementAccount account(QStringLiteral("bench.qif"));
        for (int i = 0; i < 200000; ++i) {
            const auto t = StatementLine::create(&account);
            // Dates cycle over 365 days from day 45000 and amounts over -3 to 3.
            t->setDate(45000 + i % 365);
            t->setAmount(i % 7 - 3);
            t->setPayee(QStringLiteral("Payee"));
        }
        // One balance pass after all lines are in, as the reader does at the end of a file.
        account.applyBalance(true, false);
        benchmark::DoNotOptimize(account.maxDate());
    }
}
BENCHMARK(statementOf200000Lines)->Unit(benchmark::kMillisecond);

// A QIF statement of 200,000 lines (40,000 records of five lines), read and delivered.
void qifStatementOf200000Lines(benchmark::State& state) {
    DateRecognizer::initCurrentYear(2024);
    // Built once, outside the timed loop: one header and five strings per record, 200,001 in all.
    QStringList lines;
    lines.append(QStringLiteral("!Type:Bank"));
    for (int i = 0; i < 40000; ++i) {
        lines.append(QStringLiteral("D%1/%2/2024").arg(i % 12 + 1).arg(i % 28 + 1));
        // Cents are padded to two digits: i = 7 gives "T-7.07".
        lines.append(QStringLiteral("T-%1.%2").arg(i % 500).arg(i % 100, 2, 10, QChar(u'0')));
        lines.append(QStringLiteral("PPayee %1").arg(i % 97));
        lines.append(QStringLiteral("LFood:Groceries"));
        lines.append(QStringLiteral("^"));
    }
    for (auto _ : state) {
        // The vector is made inside the loop, so freeing the delivered lines is part of each timed
        // iteration.
        std::vector<std::shared_ptr<StatementLine>> delivered;
        delivered.reserve(40000);
        const int count = QifReader::parseStrings(
            lines, QStringLiteral("bench.qif"), [](int, int) { return true; },
            [&](const auto& t) { delivered.push_back(t); });
        benchmark::DoNotOptimize(count);
    }
    // Items count text lines (200,001), not records (40,000).
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(qifStatementOf200000Lines)->Unit(benchmark::kMillisecond);

} // namespace
