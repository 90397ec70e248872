// The remembered CSV mappings file on arbitrary bytes: every entry taken from it must name only
// columns its layout has, with a date and an amount, and survive being written and read again.
// Run: build-fuzz/fuzz/csv_mappings_fuzz -max_total_time=120 fuzz/corpus/csv_mappings

#include "import/csv_mapping_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quillory;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto entries = CsvMappingMemory::parse(bytes);
    check(entries.size() <= static_cast<std::size_t>(CsvMappingMemory::kMaxMappings));
    for (const RememberedCsvMapping& entry : entries) {
        const int columns = entry.signature.columnCount;
        const CsvMapping& m = entry.mapping;
        check(columns > 0);
        check(m.dateField >= 0 && m.dateField < columns);
        check(m.amountInField >= 0 && m.amountInField < columns);
        for (const int field : {m.amountOutField, m.description1Field, m.description2Field,
                                m.referenceField, m.categoryField, m.checkNumField, m.typeField})
            check(field >= -1 && field < columns);
    }
    const auto again = CsvMappingMemory::parse(CsvMappingMemory::serialize(entries));
    check(again.size() == entries.size());
    return 0;
}
