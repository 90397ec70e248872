#pragma once
// The front of statement reading: picks the reader by the file's extension and hands every
// parsed line on.

#include "import/csv_reader.h"
#include "import/statement.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quillory {

class CsvMappingMemory;

enum class StatementKind { None, OFX, QIF, CSV };

// OFX, QFX, OFC, QBO and ASO are OFX; QIF and QMTF are QIF; CSV is CSV; anything else (no
// extension included) is None. Case does not matter.
StatementKind statementKindOf(const QString& fileName);
// The kind the start of a file's content shows: an OFX or SGML/XML statement, a QIF header
// line, else text with separated columns is CSV; None for anything else (binary, empty).
StatementKind statementKindOfContent(QByteArrayView head);
// By extension, else (an extension that names no statement: .xml, .sgml, .tsv, .ssv, .txt) by
// the content of the file.
StatementKind statementKindOfFile(const QString& fileName);

// The reader in front of a statement loaded as lines: OFX and QIF by extension (dateFormat,
// "m/d/y" or "d/m/y", is the QIF day/month order); any other extension reads nothing. The
// reader's count of lines.
int parseStatement(const QStringList& list, const QString& filename, const QString& dateFormat,
                   const LoadCallback& loadCallback, const ImportItemCallback& viewCallback);

// How the columns of a CSV statement map to a line. Columns count from 0; -1 is not used.
struct CsvMapping {
    QChar separator; // null: the user's list separator
    int dateField = -1;
    int checkNumField = -1;
    int amountInField = -1;     // the amount, or the credit (in) column when there is a debit one
    int amountOutField = -1;    // the debit (out) column; -1 means one amount column
    int description1Field = -1; // the payee
    int description2Field = -1; // the memo
    int referenceField = -1;
    int categoryField = -1;
    CsvSignRule signRule = CsvSignRule::AsWritten; // of a single amount column
    int typeField = -1;                            // with CsvSignRule::TypeColumn
};

// Asks for the mapping of a CSV file (the mapping dialog): mapping holds the separator to start
// from; false when the user cancelled.
using CsvMappingProc = std::function<bool(const QString& fileName, CsvMapping& mapping)>;

struct StatementOptions {
    int dateOrderIndex = 0; // QIF and CSV dates: 0 month first, 1 day first
    QChar separator;        // CSV: null for the user's list separator
    // CSV: the mapping to use. Without it, mappingProc is asked; without that, the columns are
    // guessed from the header row.
    std::optional<CsvMapping> columns;
    CsvMappingProc mappingProc;
    // CSV: the mappings confirmed before. Without columns, a file whose layout has one is read
    // with it and mappingProc is not asked; a mapping mappingProc confirms is remembered.
    CsvMappingMemory* mappingMemory = nullptr;
    // CSV: positive amounts are money out (a card export), whatever mapping is used.
    bool invertSigns = false;
    // "Today" for CSV dates that cannot be read; 0 for the program's clock.
    DayNumber today = 0;
};

enum class StatementStatus {
    Read,         // read to the end (possibly no lines)
    Cancelled,    // the load callback stopped it; the lines read so far were delivered
    Unsupported,  // not a statement extension
    Unreadable,   // the file could not be opened or read
    NotStatement, // the content is not a statement of the kind its extension names
    TooLarge,     // beyond any real statement; nothing was delivered
    BadCSV,       // the CSV file could not be opened as CSV (Error says why)
    BadMapping,   // a column of the mapping is outside the file's columns
    MappingCancelled,
};

struct StatementResult {
    StatementStatus status = StatementStatus::Unsupported;
    StatementKind kind = StatementKind::None;
    int count = 0; // lines delivered
    QString error; // the reader's own explanation, when it gave one
    // QIF and CSV: the index of the day/month order read for the whole file, -1 when no one
    // order reads all its dates (each was then read as it best could).
    int dateOrder = -1;
    // CSV: the mapping was a remembered one.
    bool rememberedMapping = false;
    bool mixedDateOrder() const {
        return (kind == StatementKind::QIF || kind == StatementKind::CSV) && ok() && dateOrder < 0;
    }
    bool ok() const {
        return status == StatementStatus::Read || status == StatementStatus::Cancelled;
    }
};

// Reads a statement file with the reader its extension (else its content) names and hands
// every line to viewCallback in delivery order. Never shows anything.
StatementResult parseStatementFile(const QString& fileName, const StatementOptions& options,
                                   const LoadCallback& loadCallback,
                                   const ImportItemCallback& viewCallback);

} // namespace quillory
