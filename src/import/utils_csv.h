#pragma once
// CSV statements: the data set that opens a CSV file, the column mapping with its guesses from
// the header row, and the reader that turns mapped rows into parsed statement lines.

#include "db/field_values.h"
#include "import/ParsedTransaction.h"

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

// Longest line a CSV statement may have, in characters.
inline constexpr qsizetype kCSVMaxLineLength = 32768;

// The user's list separator: ";" where the decimal separator is ",", else ",".
QChar UserListSeparator();
// Sets the list separator for the rest of the run; a null QChar goes back to the derived one.
void SetUserListSeparator(QChar separator);

// The cells of one CSV line: cells are cut at separator; a cell that starts with a double
// quote (blanks before it allowed) runs to the closing quote, with "" standing for one quote.
QStringList SplitCSVLine(QStringView line, QChar separator);

// An opened CSV file: its lines, whether the first one is a header row, and the column names.
// Lines end at LF, CR LF or a lone CR; blank lines are no rows. Bytes are read as UTF-8 where
// they are valid UTF-8 (a leading BOM is dropped), a line that is not is read as Latin-1.
class TCSVDataSet {
public:
    // Reads the whole device (or bytes). False with Error() set when a line is longer than
    // kCSVMaxLineLength characters or the device cannot be read; the data set is then empty.
    bool Open(QIODevice& device, QChar separator);
    bool Open(QByteArrayView bytes, QChar separator);

    QChar Separator() const { return FSeparator; }
    const QString& Error() const { return FError; }
    // The first line is the header row, not data.
    bool HasHeader() const { return FHasHeader; }
    // From the header row, else "Field1", "Field2", ...
    const QStringList& ColumnNames() const { return FColumnNames; }
    int ColumnCount() const { return static_cast<int>(FColumnNames.size()); }

    // Data rows, in file order (without the header row).
    qsizetype RowCount() const { return static_cast<qsizetype>(FRows.size()); }
    QStringView RowText(qsizetype row) const;
    QStringList Cells(qsizetype row) const { return SplitCSVLine(RowText(row), FSeparator); }
    // 1-based line number of a data row in the file.
    int LineNumber(qsizetype row) const { return FRows[static_cast<size_t>(row)].Line; }

private:
    struct TLine {
        qsizetype Start;
        qsizetype Length;
        int Line;
    };
    void Clear(QChar separator);
    bool AddLine(QByteArrayView bytes, int lineNumber);
    void Finish();

    QChar FSeparator;
    QString FError;
    bool FHasHeader = false;
    bool FBomChecked = false;
    bool FUtf8Bom = false;
    QStringList FColumnNames;
    QString FText; // every line, one after the other
    std::vector<TLine> FRows;
};

// Opens a CSV file; a null separator means the user's list separator.
struct TCSVOpenResult {
    std::shared_ptr<TCSVDataSet> DataSet; // null on failure
    QString Error;                        // the text to show on failure
};
TCSVOpenResult OpenCSVDataSet(const QString& FileName, QChar Separator = {});

// The column mapping of a CSV statement. Columns are 0-based, -1 when not used.
struct TCSVConfig {
    bool complete = false; // the user confirmed the mapping
    int DateField = -1;
    int AccountField = -1; // offered, but not read
    int CheckNumField = -1;
    bool TwoAmountFields = false; // credit (in) and debit (out) in two columns
    int AmountInField = -1;       // the amount, or the credit column with two amounts
    int AmountOutField = -1;      // the debit column, read only with two amounts
    int Description1Field = -1;   // becomes the payee
    int Description2Field = -1;   // becomes the memo
    int ReferenceField = -1;
    int CategoryField = -1;
    QChar Separator;                               // null: the user's list separator
    int DateOrderIndex = 0;                        // 0 month first, 1 day first
    std::shared_ptr<const TCSVDataSet> CSVDataset; // the opened file, when the mapping has it
};

// The column whose name contains the first pattern that any name contains (both compared in
// upper case; names scanned left to right); -1 when no pattern is found.
int PossibleMatches(const QStringList& columnNames, const QStringList& PossiblePatterns);
// The guessed mapping for these column names (complete stays false).
TCSVConfig GuessCSVConfig(const QStringList& columnNames);

// The separator of the separator box's text: "[Tab]" is a tab, empty the user's list
// separator, anything else its first character.
QChar GetFieldSeparator(QStringView text);
// The separator box's entries: ",", ";", "[Tab]", ":", "@" and the user's list separator when
// it is not among them.
QStringList FieldSeparatorChoices();

// An amount cell: a plain number in the user's format (its first "." read as the user's
// decimal separator), else what amount recognition makes of it; 0 when neither reads it.
double CSVAmount(QStringView text);

enum class TCSVReadStatus {
    Read,    // every row was delivered
    NotRead, // not a CSV file, no such file, or no confirmed mapping: nothing happened
    Stopped, // the progress callback asked to stop
    Failed,  // the file could not be opened; Error says why
};

struct TCSVReadResult {
    TCSVReadStatus Status = TCSVReadStatus::NotRead;
    int Count = 0; // lines delivered
    QString Error;
    // The one account of the file; its lines are shared with whoever was handed them.
    std::unique_ptr<TParsedAccount> Account;
};

// Turns every data row into a line of one account and hands it to ViewCallback, reporting
// progress to LoadCallback (start, before each row, finished). Dates that do not read become
// today (0: the system date); with no date column they stay 0.
TCSVReadResult ReadCSVRows(const TCSVDataSet& dataSet, const TCSVConfig& config,
                           const QString& FileName, const TLoadCallback& LoadCallback,
                           const TImportItemCallback& ViewCallback, TDateTime today = 0);

// The mapping dialog: the confirmed mapping of a file, or one with complete false.
using TGetCSVConfig = std::function<TCSVConfig(const QString& FileName)>;

// The import's CSV reader: for an existing file with extension "CSV", asks GetCSVConfig for the
// mapping and reads the file with it, with the date order DateOrderIndex (0 month first, 1 day
// first).
TCSVReadResult ReadCSVStatement(const QString& FileName, const QString& Extension,
                                int DateOrderIndex, const TGetCSVConfig& GetCSVConfig,
                                const TLoadCallback& LoadCallback,
                                const TImportItemCallback& ViewCallback, TDateTime today = 0);

} // namespace quillory
