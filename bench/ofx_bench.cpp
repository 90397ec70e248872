// The OFX reader on generated bank statements of 10,000, 40,000 and 200,000 transactions, in
// the SGML form (leaf elements left open, one element a line) and the XML form (every element
// closed, indented). Reading must stay linear in the file: compare the 200k and 40k times.
//
// The *Scan variants read the same text with its statement tags renamed: every tag is still
// found, classified and handled, but no record is made. They time the reader alone, apart from
// building, tidying and freeing the parsed records.
//
// QUILLORY_BENCH_DUMP=<folder> also writes the generated files there, for side-by-side runs of
// other tools (wc -l) on the very same bytes.

#include "import/ofx_reader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace {

using quillory::OfxReader;

enum class EForm { Sgml, Xml };

QByteArray element(EForm form, const char* name, const QByteArray& value, int indent) {
    QByteArray line(form == EForm::Xml ? indent * 2 : 0, ' ');
    line += '<';
    line += name;
    line += '>';
    line += value;
    if (form == EForm::Xml) {
        line += "</";
        line += name;
        line += '>';
    }
    line += '\n';
    return line;
}

QByteArray statement(EForm form, int transactions) {
    static const char* const kPayees[] = {"POS PURCHASE GROCERY MART 0417", "ACME UTILITIES",
                                          "TRANSFER TO SAVINGS", "COFFEE & BAGELS #12",
                                          "PAYROLL DEPOSIT"};
    static const char* const kTypes[] = {"DEBIT", "DEBIT", "XFER", "POS", "CREDIT"};
    QByteArray out;
    out.reserve(static_cast<qsizetype>(transactions) * (form == EForm::Xml ? 330 : 220) + 1024);
    if (form == EForm::Sgml)
        out += "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
               "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
    else
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
               "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
               "NEWFILEUID=\"NONE\"?>\n";
    out += "<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>1\n<STMTRS>\n";
    out += element(form, "CURDEF", "USD", 3);
    out += "<BANKACCTFROM>\n";
    out += element(form, "BANKID", "121000358", 4);
    out += element(form, "ACCTID", "0123456789", 4);
    out += element(form, "ACCTTYPE", "CHECKING", 4);
    out += "</BANKACCTFROM>\n<BANKTRANLIST>\n";
    out += element(form, "DTSTART", "20200101", 4);
    out += element(form, "DTEND", "20241231", 4);
    for (int i = 0; i < transactions; ++i) {
        const int kind = i % 5;
        const int day = i % 28 + 1;
        const int month = i / 28 % 12 + 1;
        const QByteArray date = QByteArray::number(2020 + i / 336 % 5) +
                                QByteArray::number(month).rightJustified(2, '0') +
                                QByteArray::number(day).rightJustified(2, '0') +
                                "120000.000[-5:EST]";
        const QByteArray amount = (kind == 4 ? "" : "-") + QByteArray::number(i % 9973) + '.' +
                                  QByteArray::number(i % 100).rightJustified(2, '0');
        out += "<STMTTRN>\n";
        out += element(form, "TRNTYPE", kTypes[kind], 5);
        out += element(form, "DTPOSTED", date, 5);
        out += element(form, "TRNAMT", amount, 5);
        out += element(form, "FITID", "20240315" + QByteArray::number(100000 + i), 5);
        out += element(form, "NAME",
                       form == EForm::Xml && kind == 3 ? QByteArray("COFFEE &amp; BAGELS #12")
                                                       : QByteArray(kPayees[kind]),
                       5);
        out += element(form, "MEMO", "STORE " + QByteArray::number(i % 97) + " SPRINGFIELD", 5);
        out += "</STMTTRN>\n";
    }
    out += "</BANKTRANLIST>\n<LEDGERBAL>\n";
    out += element(form, "BALAMT", "1234.56", 4);
    out += element(form, "DTASOF", "20241231", 4);
    out += "</LEDGERBAL>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
    return out;
}

const QByteArray& cachedStatement(EForm form, int transactions, bool scanOnly) {
    static std::map<std::tuple<EForm, int, bool>, QByteArray> cache;
    auto [it, added] = cache.try_emplace({form, transactions, scanOnly});
    if (added) {
        it->second = statement(form, transactions);
        if (scanOnly) {
            it->second.replace("STMTRS>", "XSTMTRS>");
            it->second.replace("BANKTRANLIST>", "XBANKTRANLIST>");
            return it->second;
        }
        const QString folder = qEnvironmentVariable("QUILLORY_BENCH_DUMP");
        if (!folder.isEmpty()) {
            QFile file(QDir(folder).filePath(QStringLiteral("%1_%2.ofx")
                                                 .arg(form == EForm::Xml ? "xml" : "sgml")
                                                 .arg(transactions)));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(it->second);
        }
    }
    return it->second;
}

void readStatement(benchmark::State& state, EForm form, bool scanOnly) {
    const int transactions = static_cast<int>(state.range(0));
    const int expected = scanOnly ? 0 : transactions;
    const QByteArray& bytes = cachedStatement(form, transactions, scanOnly);
    const QString fileName = QStringLiteral("statement.ofx");
    for (auto _ : state) {
        auto parser = std::make_unique<OfxReader>();
        int delivered = 0;
        const int count = parser->parseBytes(
            bytes, fileName, [](int, int) { return true; },
            [&delivered](const auto&) { ++delivered; });
        if (count != expected || delivered != expected)
            state.SkipWithError("the statement was not read whole");
        benchmark::DoNotOptimize(count);
        // Freeing the records is their owner's business, later. The heap goes back to the
        // system, so that every run starts as cold as a real import: otherwise small runs
        // reuse the pages of the last one while large ones are trimmed and fault them in anew.
        state.PauseTiming();
        parser.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * transactions);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_OfxSgml(benchmark::State& state) {
    readStatement(state, EForm::Sgml, false);
}
void BM_OfxXml(benchmark::State& state) {
    readStatement(state, EForm::Xml, false);
}
void BM_OfxSgmlScan(benchmark::State& state) {
    readStatement(state, EForm::Sgml, true);
}
void BM_OfxXmlScan(benchmark::State& state) {
    readStatement(state, EForm::Xml, true);
}

BENCHMARK(BM_OfxSgml)->Arg(10'000)->Arg(40'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfxXml)->Arg(10'000)->Arg(40'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfxSgmlScan)->Arg(10'000)->Arg(40'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OfxXmlScan)->Arg(10'000)->Arg(40'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

} // namespace
