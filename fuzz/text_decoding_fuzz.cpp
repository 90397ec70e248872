// The readers' text decoding over arbitrary bytes, against Qt's own UTF-8 decoder: the same
// verdict on what is UTF-8, the QIF reading of a decoder that waits for more bytes, a declared
// charset that never outranks valid UTF-8, and a fallback that makes one character of every byte.
#include "import/text_decoding.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstdlib>

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString strictText = strict(bytes); // the decoding runs on the conversion
    const bool valid = text::isValidUtf8(bytes);
    if (valid == strict.hasError())
        std::abort();

    QStringDecoder waiting(QStringDecoder::Utf8);
    QString expected = waiting(bytes);
    if (waiting.hasError())
        expected = QString::fromLatin1(bytes);
    if (text::decodeTextDroppingCutShortEnd(bytes, text::Encoding::Latin1) != expected)
        std::abort();

    // A declared charset speaks only where the bytes are not UTF-8, and only when it names one.
    const QString declared = text::decodeDeclared(bytes, text::Encoding::Windows1252);
    if (valid && declared != text::decode(bytes, text::Encoding::Utf8))
        std::abort();
    if (!valid && text::declaredCharset(bytes).isEmpty() &&
        declared != text::decode(bytes, text::Encoding::Windows1252))
        std::abort();

    for (const auto fallback : {text::Encoding::Latin1, text::Encoding::Windows1252}) {
        if (!valid && text::decodeText(bytes, fallback).size() != bytes.size())
            std::abort();
    }
    return 0;
}
