// Reads any bytes as a language file: its lines, sections, lookups and translation lines, and
// writes them back. A user's own language file, or one downloaded, reaches these parsers.
// Run: build-fuzz/fuzz/language_file_fuzz -max_total_time=600 <scratch> fuzz/corpus/language_file

#include "i18n/translator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quillory::i18n;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = splitLanguageFileLines(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const LanguageFileContent content = parseLanguageFile(lines);
    for (const LanguageSection& section : content) {
        for (const QString& line : lookupSection(content, section.name))
            parseTranslationLine(line);
        isValidLanguageCode(section.name);
    }
    lookupSection(content, QStringLiteral("TDM"));
    for (const QString& line : lines)
        sectionNameOfHeader(line);
    // Writing the lines and reading them back gives the same lines.
    if (splitLanguageFileLines(formatLanguageFile(lines)) != lines)
        std::abort();
    return 0;
}
