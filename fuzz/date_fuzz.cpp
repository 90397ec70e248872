// Date recognition over arbitrary text: never crashes, fails with day 0, succeeds with a real day.
#include "import/date_recognizer.h"

#include <QDate>
#include <cstdint>
#include <cstdlib>

using namespace quillory;

namespace {

void check(const QString& text, const QString& order, int year) {
    DayNumber day = -1;
    const bool ok = DateRecognizer::convertDate(text, day, order, year);
    if (!ok && day != 0)
        std::abort();
    if (ok && !dayNumberToDate(day).isValid())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool initialised = [] {
        DateRecognizer::initCurrentYear(2024);
        return true;
    }();
    (void)initialised;

    const auto* chars = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    // UTF-8 for what statements mostly are, Latin-1 to reach every code point below 256.
    const QString texts[] = {QString::fromUtf8(chars, length), QString::fromLatin1(chars, length)};
    for (const QString& text : texts) {
        for (const QString& order : DateRecognizer::defaultDateFormats())
            check(text, order, 0);
        check(text, {}, size % 2 ? -1 : 1999);
        const int month = DateRecognizer::locateMonth(text);
        if (month < 0 || month > 12)
            std::abort();
        (void)DateRecognizer::monthToEnglish(text);
    }
    return 0;
}
