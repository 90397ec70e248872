// The CSV reader on arbitrary bytes. The first byte is the field separator (the mapping dialog
// takes any character; 0 lets the reader find it), the rest is the file. Each file is read with the
// guessed mapping and with one that puts every field on some column.

#include "import/amount_recognizer.h"
#include "import/csv_reader.h"
#include "import/date_recognizer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quillory;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DateRecognizer::initCurrentYear(2024);
    setUserDecimalSeparator(u'.');
    setUserListSeparator(u',');
    return 0;
}

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void readWith(const CsvDataSet& dataSet, const CsvConfig& config) {
    int delivered = 0;
    int progressCalls = 0;
    const CsvReadResult result = readCsvRows(
        dataSet, config, QStringLiteral("fuzz.csv"),
        [&](int mode, int) {
            ++progressCalls;
            return mode != lmProgress || progressCalls < 10000;
        },
        [&](const std::shared_ptr<StatementLine>& t) {
            ++delivered;
            check(t->amountIn() >= 0 && t->amountOut() >= 0);
            check(t->transactionType() == 1 || t->transactionType() == 2);
        },
        1);
    check(result.count == delivered);
    check(result.status == CsvReadStatus::Stopped || delivered == dataSet.rowCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QChar separator = data[0] == 0 ? QChar() : QChar(static_cast<char16_t>(data[0]));
    const QByteArrayView file(reinterpret_cast<const char*>(data) + 1,
                              static_cast<qsizetype>(size - 1));

    CsvDataSet dataSet;
    if (!dataSet.open(file, separator)) {
        check(!dataSet.error().isEmpty() && dataSet.rowCount() == 0);
        return 0;
    }
    for (qsizetype row = 0; row < dataSet.rowCount(); ++row)
        check(dataSet.rowText(row).size() <= kCSVMaxLineLength);

    CsvConfig guessed = guessCsvConfig(dataSet);
    guessed.dateOrderIndex = static_cast<int>(size % 3);
    readWith(dataSet, guessed);

    const int columns = dataSet.columnCount();
    const auto column = [&](int k) { return columns > 0 ? k % columns : -1; };
    CsvConfig everything;
    everything.dateField = column(0);
    everything.amountInField = column(1);
    everything.amountOutField = column(2);
    everything.twoAmountFields = true;
    everything.description1Field = column(3);
    everything.description2Field = column(4);
    everything.checkNumField = column(5);
    everything.referenceField = column(6);
    everything.categoryField = column(7);
    everything.signRule = size % 2 == 0 ? CsvSignRule::TypeColumn : CsvSignRule::Inverted;
    everything.typeField = column(8);
    everything.dateOrderIndex = 1;
    readWith(dataSet, everything);
    everything.twoAmountFields = false; // the sign rule applies to one amount column
    readWith(dataSet, everything);
    return 0;
}
