// The QIF reader over arbitrary bytes: never crashes, delivers no more than it counts, and
// leaves no account behind when the caller takes none.
#include "import/date_recognizer.h"
#include "import/qif_reader.h"

#include <cstdint>
#include <cstdlib>

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool initialised = [] {
        DateRecognizer::initCurrentYear(2024);
        return true;
    }();
    (void)initialised;

    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = QifReader::splitLines(text);
    const int accountsBefore = StatementAccount::registeredCount();

    int delivered = 0;
    int finished = 0;
    int progressCalls = 0;
    // Stop part way through on some inputs, to run the cancelled path too.
    const int stopAt = size % 3 == 0 ? static_cast<int>(size % 17) : -1;
    const int count = QifReader::parseStrings(
        lines, QStringLiteral("fuzz.qif"),
        [&](int mode, int) {
            if (mode == lmFinished)
                ++finished;
            return mode != lmProgress || ++progressCalls != stopAt;
        },
        [&](const auto& t) {
            ++delivered;
            if (!t || !t->isTouched())
                std::abort();
        },
        [](const StatementCategory&) {}, {}, {},
        size % 2 ? QStringLiteral("d/m/y") : QStringLiteral("m/d/y"));
    if (delivered > count || finished != 1 || StatementAccount::registeredCount() != accountsBefore)
        std::abort();
    Securities::clear();
    return 0;
}
