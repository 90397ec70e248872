// Reads any bytes as a language file, as the translator and the translation editor do, and checks
// that writing the lines back and reading them again changes nothing.
// Run: build-fuzz/fuzz/language_file_fuzz -max_total_time=120 fuzz/corpus/language_file

#include "i18n/translator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = i18n::splitLanguageFileLines(bytes);
    const i18n::LanguageFileContent content = i18n::parseLanguageFile(lines);
    for (const i18n::LanguageSection& section : content) {
        for (const QString& line : i18n::lookupSection(content, section.name))
            (void)i18n::parseTranslationLine(line);
    }
    // What the editor saves must read back as the same lines.
    const QByteArray written = i18n::formatLanguageFile(lines);
    if (i18n::splitLanguageFileLines(written) != lines)
        std::abort();
    return 0;
}
