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
#include <cstdint>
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

// An opened CSV file: its lines, its header row, and the column names. Without a separator
// given, the separator is the one the file's lines agree on. Title or account lines above the
// header and summary lines below the data are left out: the data runs from the first to the
// last line that has a date and an amount (lines between them all stay, and so do lines around
// them whose date cell holds digits); the header is the nearest line above the data made of
// text alone.
// Lines end at LF, CR LF or a lone CR; blank lines are no rows. Bytes are read as UTF-8 where
// they are valid UTF-8 (a leading BOM is dropped), a line that is not by the statement
// fallback (Windows-1252).
class CsvDataSet {
public:
    // Reads the whole device (or bytes). False with Error() set when a line is longer than
    // kCSVMaxLineLength characters or the device cannot be read; the data set is then empty.
    bool open(QIODevice& device, QChar separator);
    bool open(QByteArrayView bytes, QChar separator);
    // How a line that is not valid UTF-8 is read.
    static constexpr text::Encoding kFallback = text::kStatementFallback;

    QChar separator() const { return m_separator; }
    const QString& error() const { return m_error; }
    // The file has a header row (not data).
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
    // Some line was not valid UTF-8 and was read by kFallback.
    bool usedFallback() const { return m_usedFallback; }

private:
    struct Line {
        qsizetype start;
        qsizetype length;
        int line;
    };
    void clear(QChar separator);
    bool addLine(QByteArrayView bytes, int lineNumber);
    void finish();
    QChar detectSeparator() const;
    bool findLayout();
    void takeFirstLineLayout();

    QChar m_separator;
    bool m_separatorGiven = false;
    QString m_error;
    bool m_hasHeader = false;
    bool m_bomChecked = false;
    bool m_usedFallback = false;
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

// How a CSV amount gets its sign.
enum class CsvSignRule : std::uint8_t {
    AsWritten,  // negative is money out
    Inverted,   // a card export: positive is money spent
    TypeColumn, // the type column's word says out (debit words) or in (credit words)
};

// The words of a type column (case aside): "debit", "D", "DR", ... say money out; "credit",
// "C", "CR", ... money in.
bool isDebitWord(QStringView word);
bool isCreditWord(QStringView word);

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
    CsvSignRule signRule = CsvSignRule::AsWritten;
    int typeField = -1;                           // the type column of CsvSignRule::TypeColumn
    QChar separator;                              // null: the user's list separator
    int dateOrderIndex = 0;                       // 0 month first, 1 day first
    std::shared_ptr<const CsvDataSet> csvDataset; // the opened file, when the mapping has it
};

// The column whose name contains the first pattern that any name contains (both compared in
// upper case; names scanned left to right); -1 when no pattern is found.
int possibleMatches(const QStringList& columnNames, const QStringList& possiblePatterns);
// What each column of the first rows holds, one letter a column: 'd' dates, 'n' amounts or
// numbers, 't' text (or a mix), 'e' nothing. A file without a header is known again by it.
QString csvColumnShapes(const CsvDataSet& dataSet);

// The guessed mapping for these column names (complete stays false). With sample rows the
// guesses are checked against the cells (a date column holds dates, an amount column amounts),
// and a file without header names is mapped by its cells alone.
CsvConfig guessCsvConfig(const QStringList& columnNames,
                         const std::vector<QStringList>& samples = {});
// The guess for an opened file, from its names and its first rows.
CsvConfig guessCsvConfig(const CsvDataSet& dataSet);

// The separator of the separator box's text: "[Tab]" is a tab, empty the user's list
// separator, anything else its first character.
QChar getFieldSeparator(QStringView text);
// The separator box's entries: ",", ";", "[Tab]", ":", "@" and the user's list separator when
// it is not among them.
QStringList fieldSeparatorChoices();

// An amount cell: a plain number in the user's format (its first "." read as the user's
// decimal separator), else what amount recognition makes of it, a currency written before or
// after the number aside; 0 when neither reads it.
double csvAmount(QStringView text);
// The same, false when the cell is no amount at all.
bool tryCsvAmount(QStringView text, double& value);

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
    int dateOrder = -1; // the index of the file's date order; -1 when no one order reads all
    // The one account of the file; its lines are shared with whoever was handed them.
    std::unique_ptr<StatementAccount> account;
};

// Turns every data row into a line of one account and hands it to viewCallback, reporting
// progress to loadCallback (start, before each row, finished). The dates follow one order for
// the whole file (FileDateOrder, config.dateOrderIndex preferred); a date that does not read,
// or no date column, leaves the line without a date (0). today is no longer used for dates.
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
