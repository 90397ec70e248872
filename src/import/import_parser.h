#pragma once
// The front of statement reading: picks the reader by the file's extension and hands every
// parsed line on.

#include "import/ParsedTransaction.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quillory {

enum class TStatementKind { None, OFX, QIF, CSV };

// OFX, QFX, OFC, QBO and ASO are OFX; QIF and QMTF are QIF; CSV is CSV; anything else (no
// extension included) is None. Case does not matter.
TStatementKind StatementKindOf(const QString& fileName);

// The reader in front of a statement loaded as lines: OFX and QIF by extension (aDateFormat,
// "m/d/y" or "d/m/y", is the QIF day/month order); any other extension reads nothing. The
// reader's count of lines.
int ParseStatement(const QStringList& list, const QString& filename, const QString& aDateFormat,
                   const TLoadCallback& LoadCallback, const TImportItemCallback& ViewCallback);

// How the columns of a CSV statement map to a line. Columns count from 0; -1 is not used.
struct TCSVMapping {
    QChar Separator; // null: the user's list separator
    int DateField = -1;
    int CheckNumField = -1;
    int AmountInField = -1;     // the amount, or the credit (in) column when there is a debit one
    int AmountOutField = -1;    // the debit (out) column; -1 means one amount column
    int Description1Field = -1; // the payee
    int Description2Field = -1; // the memo
    int ReferenceField = -1;
    int CategoryField = -1;
};

// Asks for the mapping of a CSV file (the mapping dialog): mapping holds the separator to start
// from; false when the user cancelled.
using TCSVMappingProc = std::function<bool(const QString& fileName, TCSVMapping& mapping)>;

struct TStatementOptions {
    int DateOrderIndex = 0; // QIF and CSV dates: 0 month first, 1 day first
    QChar Separator;        // CSV: null for the user's list separator
    // CSV: the mapping to use. Without it, MappingProc is asked; without that, the columns are
    // guessed from the header row.
    std::optional<TCSVMapping> Columns;
    TCSVMappingProc MappingProc;
    // "Today" for CSV dates that cannot be read; 0 for the program's clock.
    TDateTime Today = 0;
};

enum class TStatementStatus {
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

struct TStatementResult {
    TStatementStatus Status = TStatementStatus::Unsupported;
    TStatementKind Kind = TStatementKind::None;
    int Count = 0; // lines delivered
    QString Error; // the reader's own explanation, when it gave one
    bool Ok() const {
        return Status == TStatementStatus::Read || Status == TStatementStatus::Cancelled;
    }
};

// Reads a statement file with the reader its extension names and hands every line to
// ViewCallback in delivery order. Never shows anything.
TStatementResult ParseStatementFile(const QString& fileName, const TStatementOptions& options,
                                    const TLoadCallback& LoadCallback,
                                    const TImportItemCallback& ViewCallback);

} // namespace quillory
