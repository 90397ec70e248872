// The CSV reader on arbitrary bytes. The first byte is the field separator (the mapping dialog
// takes any character), the rest is the file. Each file is read with the guessed mapping and
// with one that puts every field on some column.

#include "import/AmountHelper.h"
#include "import/DateHelper.h"
#include "import/utils_csv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace quillory;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TDateHelper::InitCurrentYear(2024);
    SetUserDecimalSeparator(u'.');
    SetUserListSeparator(u',');
    return 0;
}

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void ReadWith(const TCSVDataSet& dataSet, const TCSVConfig& config) {
    int delivered = 0;
    int progressCalls = 0;
    const TCSVReadResult result = ReadCSVRows(
        dataSet, config, QStringLiteral("fuzz.csv"),
        [&](int mode, int) {
            ++progressCalls;
            return mode != lmProgress || progressCalls < 10000;
        },
        [&](const std::shared_ptr<TParsedTransaction>& T) {
            ++delivered;
            Check(T->AmountIn() >= 0 && T->AmountOut() >= 0);
            Check(T->TransactionType() == 1 || T->TransactionType() == 2);
        },
        1);
    Check(result.Count == delivered);
    Check(result.Status == TCSVReadStatus::Stopped || delivered == dataSet.RowCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QChar separator = QChar(static_cast<char16_t>(data[0]));
    const QByteArrayView file(reinterpret_cast<const char*>(data) + 1,
                              static_cast<qsizetype>(size - 1));

    TCSVDataSet dataSet;
    if (!dataSet.Open(file, separator)) {
        Check(!dataSet.Error().isEmpty() && dataSet.RowCount() == 0);
        return 0;
    }
    for (qsizetype row = 0; row < dataSet.RowCount(); ++row)
        Check(dataSet.RowText(row).size() <= kCSVMaxLineLength);

    TCSVConfig guessed = GuessCSVConfig(dataSet.ColumnNames());
    guessed.DateOrderIndex = static_cast<int>(size % 3);
    ReadWith(dataSet, guessed);

    const int columns = dataSet.ColumnCount();
    const auto column = [&](int k) { return columns > 0 ? k % columns : -1; };
    TCSVConfig everything;
    everything.DateField = column(0);
    everything.AmountInField = column(1);
    everything.AmountOutField = column(2);
    everything.TwoAmountFields = true;
    everything.Description1Field = column(3);
    everything.Description2Field = column(4);
    everything.CheckNumField = column(5);
    everything.ReferenceField = column(6);
    everything.CategoryField = column(7);
    everything.DateOrderIndex = 1;
    ReadWith(dataSet, everything);
    return 0;
}
