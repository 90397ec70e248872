// The OFX reader on arbitrary bytes. Besides not crashing, the reader must deliver exactly what
// it counts, frame its progress calls with start and finish, and read the bytes the same way
// whether it gets them raw or already decoded to text.
//
// Run: build-fuzz/fuzz/ofx_fuzz -max_total_time=600 <scratch corpus> fuzz/corpus/ofx

#include "import/ofx_reader.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace {

using quillory::OfxReader;
using quillory::StatementLine;

struct Seen {
    int count = 0;
    std::vector<std::shared_ptr<StatementLine>> lines;
    int firstMode = -1;
    int lastMode = -1;
    int calls = 0;
};

template <typename ParseCall> Seen run(ParseCall parse) {
    Seen seen;
    OfxReader parser;
    seen.count = parse(
        parser,
        [&seen](int mode, int) {
            if (seen.calls++ == 0)
                seen.firstMode = mode;
            seen.lastMode = mode;
            return true;
        },
        [&seen](const std::shared_ptr<StatementLine>& t) {
            // What the import reads of every line.
            (void)t->notes();
            (void)t->notesWithoutCategory();
            (void)t->description();
            (void)t->currency();
            if (t->account())
                (void)t->account()->accountName.size();
            seen.lines.push_back(t);
        });
    return seen;
}

bool sameLine(const StatementLine& a, const StatementLine& b) {
    // NaN never comes from the reader: dates and amounts are finite or 0.
    return a.row() == b.row() && a.date() == b.date() && a.amountIn() == b.amountIn() &&
           a.amountOut() == b.amountOut() && a.rate() == b.rate() && a.payee() == b.payee() &&
           a.memo() == b.memo() && a.reference() == b.reference() &&
           a.reference2() == b.reference2() && a.transType() == b.transType() &&
           a.investmentAction() == b.investmentAction();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("fuzz.ofx");

    const Seen raw = run([&](OfxReader& p, const auto& load, const auto& view) {
        return p.parseBytes(bytes, name, load, view);
    });
    if (raw.count != static_cast<int>(raw.lines.size()))
        __builtin_trap();
    if (raw.firstMode != quillory::lmStart || raw.lastMode != quillory::lmFinished)
        __builtin_trap();

    const QString text = OfxReader::decodeStatementBytes(bytes);
    const Seen decoded = run([&](OfxReader& p, const auto& load, const auto& view) {
        return p.parseText(text, name, load, view);
    });
    if (decoded.count != raw.count)
        __builtin_trap();
    for (std::size_t i = 0; i < raw.lines.size(); ++i) {
        if (!sameLine(*raw.lines[i], *decoded.lines[i]))
            __builtin_trap();
    }

    // Securities live for the whole process; keep runs independent.
    quillory::Securities::clear();
    return 0;
}
