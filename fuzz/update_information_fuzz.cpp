// Parses any bytes as the update server's information file and compares the version found.
// Run: build-fuzz/fuzz/update_information_fuzz -max_total_time=120 fuzz/corpus/update_information

#include "update/update_information.h"

#include <cstddef>
#include <cstdint>

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const UpdateInformation info = parseUpdateInformation(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    isNewerVersion(info.version, QStringLiteral("0.1.0.0"));
    isNewerVersion(info.description, info.signature);
    return 0;
}
