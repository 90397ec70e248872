// The OFX reader on arbitrary bytes. Besides not crashing, the reader must deliver exactly what
// it counts, frame its progress calls with start and finish, and read the bytes the same way
// whether it gets them raw or already decoded to text.
//
// Run: build-fuzz/fuzz/ofx_fuzz -max_total_time=600 <scratch corpus> fuzz/corpus/ofx

#include "import/OFXParser.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace {

using quillory::TOFXParser;
using quillory::TParsedTransaction;

struct TSeen {
    int Count = 0;
    std::vector<std::shared_ptr<TParsedTransaction>> Lines;
    int FirstMode = -1;
    int LastMode = -1;
    int Calls = 0;
};

template <typename ParseCall> TSeen Run(ParseCall parse) {
    TSeen seen;
    TOFXParser parser;
    seen.Count = parse(
        parser,
        [&seen](int mode, int) {
            if (seen.Calls++ == 0)
                seen.FirstMode = mode;
            seen.LastMode = mode;
            return true;
        },
        [&seen](const std::shared_ptr<TParsedTransaction>& t) {
            // What the import reads of every line.
            (void)t->Notes();
            (void)t->NotesWithoutCategory();
            (void)t->Description();
            (void)t->Currency();
            if (t->Account())
                (void)t->Account()->AccountName.size();
            seen.Lines.push_back(t);
        });
    return seen;
}

bool SameLine(const TParsedTransaction& a, const TParsedTransaction& b) {
    // NaN never comes from the reader: dates and amounts are finite or 0.
    return a.Row() == b.Row() && a.Date() == b.Date() && a.AmountIn() == b.AmountIn() &&
           a.AmountOut() == b.AmountOut() && a.Rate() == b.Rate() && a.Payee() == b.Payee() &&
           a.Memo() == b.Memo() && a.Reference() == b.Reference() &&
           a.Reference2() == b.Reference2() && a.TransType() == b.TransType() &&
           a.InvestmentAction() == b.InvestmentAction();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("fuzz.ofx");

    const TSeen raw = Run([&](TOFXParser& p, const auto& load, const auto& view) {
        return p.ParseBytes(bytes, name, load, view);
    });
    if (raw.Count != static_cast<int>(raw.Lines.size()))
        __builtin_trap();
    if (raw.FirstMode != quillory::lmStart || raw.LastMode != quillory::lmFinished)
        __builtin_trap();

    const QString text = TOFXParser::DecodeStatementBytes(bytes);
    const TSeen decoded = Run([&](TOFXParser& p, const auto& load, const auto& view) {
        return p.ParseText(text, name, load, view);
    });
    if (decoded.Count != raw.Count)
        __builtin_trap();
    for (std::size_t i = 0; i < raw.Lines.size(); ++i) {
        if (!SameLine(*raw.Lines[i], *decoded.Lines[i]))
            __builtin_trap();
    }

    // Securities live for the whole process; keep runs independent.
    quillory::TSecurities::Clear();
    return 0;
}
