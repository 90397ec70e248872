#pragma once
// CSV statements: the data set that opens a CSV file, the column mapping with its guesses from
// the header row, and the reader that turns mapped rows into parsed statement lines.

#include "import/statement.h"
#include "import/text_decoding.h"
#include "model/day_number.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace quillory {

// The language file section of the CSV texts, shared with the column mapping dialog; users'
// files hold the name.
inline constexpr char kCsvLanguageSection[] = "TfmCSVConfig";

// Longest line a CSV statement may have, in characters.
inline constexpr qsizetype kCSVMaxLineLength = 32768;

// The user's list separator: ";" where the decimal separator is ",", else ",".
QChar userListSeparator();
// Sets the list separator for the rest of the run; a null QChar goes back to the derived one.
void setUserListSeparator(QChar separator);

// The cells of one CSV line: cells are cut at separator; a cell that starts with a double
// quote (blanks before it allowed) runs to the closing quote, with "" standing for one quote.
QStringList splitCsvLine(QStringView line, QChar separator);

// An opened CSV file: its lines, whether the first one is a header row, and the column names.
// Lines end at LF, CR LF or a lone CR; blank lines are no rows. Bytes are read as UTF-8 where
// they are valid UTF-8 (a leading BOM is dropped), a line that is not is read as Latin-1.
class CsvDataSet {
public:
    // Reads the whole device (or bytes). False with Error() set when a line is longer than
    // kCSVMaxLineLength characters or the device cannot be read; the data set is then empty.
    bool open(QIODevice& device, QChar separator);
    bool open(QByteArrayView bytes, QChar separator);
    // How a line that is not valid UTF-8 is read.
    static constexpr text::Encoding kFallback = text::Encoding::Latin1;

    QChar separator() const { return m_separator; }
    const QString& error() const { return m_error; }
    // The first line is the header row, not data.
    bool hasHeader() const { return m_hasHeader; }
    // From the header row, else "Field1", "Field2", ...
    const QStringList& columnNames() const { return m_columnNames; }
    int columnCount() const { return static_cast<int>(m_columnNames.size()); }

    // Data rows, in file order (without the header row).
    qsizetype rowCount() const { return static_cast<qsizetype>(m_rows.size()); }
    QStringView rowText(qsizetype row) const;
    QStringList cells(qsizetype row) const { return splitCsvLine(rowText(row), m_separator); }
    // 1-based line number of a data row in the file.
    int lineNumber(qsizetype row) const { return m_rows[static_cast<size_t>(row)].line; }

private:
    struct Line {
        qsizetype start;
        qsizetype length;
        int line;
    };
    void clear(QChar separator);
    bool addLine(QByteArrayView bytes, int lineNumber);
    void finish();

    QChar m_separator;
    QString m_error;
    bool m_hasHeader = false;
    bool m_bomChecked = false;
    text::Encoding m_fallback = kFallback;
    QStringList m_columnNames;
    QString m_text; // every line, one after the other
    std::vector<Line> m_rows;
};

// Opens a CSV file; a null separator means the user's list separator.
struct CsvOpenResult {
    std::shared_ptr<CsvDataSet> dataSet; // null on failure
    QString error;                       // the text to show on failure
};
CsvOpenResult openCsvDataSet(const QString& fileName, QChar separator = {});

// The column mapping of a CSV statement. Columns are 0-based, -1 when not used.
struct CsvConfig {
    bool complete = false; // the user confirmed the mapping
    int dateField = -1;
    int accountField = -1; // offered, but not read
    int checkNumField = -1;
    bool twoAmountFields = false; // credit (in) and debit (out) in two columns
    int amountInField = -1;       // the amount, or the credit column with two amounts
    int amountOutField = -1;      // the debit column, read only with two amounts
    int description1Field = -1;   // becomes the payee
    int description2Field = -1;   // becomes the memo
    int referenceField = -1;
    int categoryField = -1;
    QChar separator;                              // null: the user's list separator
    int dateOrderIndex = 0;                       // 0 month first, 1 day first
    std::shared_ptr<const CsvDataSet> csvDataset; // the opened file, when the mapping has it
};

// The column whose name contains the first pattern that any name contains (both compared in
// upper case; names scanned left to right); -1 when no pattern is found.
int possibleMatches(const QStringList& columnNames, const QStringList& possiblePatterns);
// The guessed mapping for these column names (complete stays false).
CsvConfig guessCsvConfig(const QStringList& columnNames);

// The separator of the separator box's text: "[Tab]" is a tab, empty the user's list
// separator, anything else its first character.
QChar getFieldSeparator(QStringView text);
// The separator box's entries: ",", ";", "[Tab]", ":", "@" and the user's list separator when
// it is not among them.
QStringList fieldSeparatorChoices();

// An amount cell: a plain number in the user's format (its first "." read as the user's
// decimal separator), else what amount recognition makes of it; 0 when neither reads it.
double csvAmount(QStringView text);

enum class CsvReadStatus {
    Read,    // every row was delivered
    NotRead, // not a CSV file, no such file, or no confirmed mapping: nothing happened
    Stopped, // the progress callback asked to stop
    Failed,  // the file could not be opened; Error says why
};

struct CsvReadResult {
    CsvReadStatus status = CsvReadStatus::NotRead;
    int count = 0; // lines delivered
    QString error;
    // The one account of the file; its lines are shared with whoever was handed them.
    std::unique_ptr<StatementAccount> account;
};

// Turns every data row into a line of one account and hands it to viewCallback, reporting
// progress to loadCallback (start, before each row, finished). Dates that do not read become
// today (0: the system date); with no date column they stay 0.
CsvReadResult readCsvRows(const CsvDataSet& dataSet, const CsvConfig& config,
                          const QString& fileName, const LoadCallback& loadCallback,
                          const ImportItemCallback& viewCallback, DayNumber today = 0);

// The mapping dialog: the confirmed mapping of a file, or one with complete false.
using GetCsvConfig = std::function<CsvConfig(const QString& fileName)>;

// The import's CSV reader: for an existing file with extension "CSV", asks getCSVConfig for the
// mapping and reads the file with it, with the date order dateOrderIndex (0 month first, 1 day
// first).
CsvReadResult readCsvStatement(const QString& fileName, const QString& extension,
                               int dateOrderIndex, const GetCsvConfig& getCSVConfig,
                               const LoadCallback& loadCallback,
                               const ImportItemCallback& viewCallback, DayNumber today = 0);

} // namespace quillory
