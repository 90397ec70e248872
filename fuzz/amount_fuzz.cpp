// Amount recognition over arbitrary text: never crashes, and a result is 0 on failure and a
// finite number within the upper bound on success.
#include "import/amount_recognizer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace quillory;

namespace {

void check(const QString& text, QChar separator) {
    double value = -1;
    const bool ok = tryParseAmount(text, value, separator);
    if (!ok && value != 0)
        std::abort();
    if (ok && (!std::isfinite(value) || value > 999999999999.99))
        std::abort();
    double plain = -1;
    if (!tryStrToFloat(text, plain, separator) && plain != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto* chars = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    const QString texts[] = {QString::fromUtf8(chars, length), QString::fromLatin1(chars, length)};
    for (const QString& text : texts) {
        (void)cleanAmountText(text);
        for (const QChar separator : {QChar(u'.'), QChar(u','), QChar(u' ')})
            check(text, separator);
    }
    return 0;
}
