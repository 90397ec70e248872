/*
 * Reads a statement file with the OFX, QIF or CSV reader chosen by its extension, and turns each
 * reader's own outcome into one TStatementResult holding status, kind, line count and error. Each
 * file reader wraps the caller's load callback in a TStopWatch. If the caller refuses during
 * progress, a reader that still reports success becomes Cancelled, which Finish applies after the
 * status is mapped. CSV reading first settles a column mapping (given, asked through MappingProc,
 * or guessed from the header), checks it against the opened data set, and then reads the rows.
 */
#include "import/import_parser.h"

#include "app/clock.h"
#include "import/DateHelper.h"
#include "import/OFXParser.h"
#include "import/QIFParser.h"
#include "import/utils_csv.h"

#include <QFileInfo>

namespace quillory {

namespace {

// Remembers whether the caller asked to stop, which not every reader reports.
class TStopWatch {
public:
    // FInner is held by reference and the returned lambda captures this, so the caller's callback
    // and the watch must both outlive every use of Callback(); each reader keeps the watch as a
    // local for the whole read.
    explicit TStopWatch(const TLoadCallback& inner) : FInner(inner) {}
    TLoadCallback Callback() {
        return [this](int loadmode, int progress) {
            // An empty inner callback means go on. Only a refusal in lmProgress mode counts as a
            // stop; a refusal in any other mode is passed on but not remembered.
            const bool goOn = !FInner || FInner(loadmode, progress);
            if (!goOn && loadmode == lmProgress)
                FStopped = true;
            return goOn;
        };
    }
    bool Stopped() const { return FStopped; }

private:
    const TLoadCallback& FInner;
    bool FStopped = false;
};

// Only Read becomes Cancelled; a failure status stands as it is, since it says more than the stop.
TStatementResult Finish(TStatementResult result, const TStopWatch& watch) {
    if (result.Status == TStatementStatus::Read && watch.Stopped())
        result.Status = TStatementStatus::Cancelled;
    return result;
}

TStatementResult ReadOFX(const QString& fileName, const TLoadCallback& LoadCallback,
                         const TImportItemCallback& ViewCallback) {
    TStopWatch watch(LoadCallback);
    TOFXParser parser;
    TStatementResult result;
    result.Kind = TStatementKind::OFX;
    result.Count = parser.ParseFile(fileName, watch.Callback(), ViewCallback);
    switch (parser.Status()) {
    case TOFXStatus::Ok:
        result.Status = TStatementStatus::Read;
        break;
    case TOFXStatus::NotOFX:
        result.Status = TStatementStatus::NotStatement;
        break;
    case TOFXStatus::Unreadable:
        result.Status = TStatementStatus::Unreadable;
        break;
    case TOFXStatus::Cancelled:
        result.Status = TStatementStatus::Cancelled;
        break;
    case TOFXStatus::TooLarge:
        result.Status = TStatementStatus::TooLarge;
        // A too-large file delivers nothing, so any count the parser returned is dropped.
        result.Count = 0;
        break;
    }
    return Finish(result, watch);
}

TStatementResult ReadQIF(const QString& fileName, const TStatementOptions& options,
                         const TLoadCallback& LoadCallback,
                         const TImportItemCallback& ViewCallback) {
    TStopWatch watch(LoadCallback);
    TStatementResult result;
    result.Kind = TStatementKind::QIF;
    const int count = TQIFParser::ParseFile(
        fileName, watch.Callback(), ViewCallback,
        TDateHelper::GetDateFormatByIndex(options.DateOrderIndex > 0 ? 1 : 0));
    // A negative count is the QIF reader's failure. Finish is skipped because a stop never changes
    // Unreadable.
    if (count < 0) {
        result.Status = TStatementStatus::Unreadable;
        return result;
    }
    result.Status = TStatementStatus::Read;
    result.Count = count;
    return Finish(result, watch);
}

TCSVConfig ConfigOf(const TCSVMapping& mapping) {
    TCSVConfig config;
    config.DateField = mapping.DateField;
    config.CheckNumField = mapping.CheckNumField;
    // There are two amount columns exactly when a debit column is mapped.
    config.TwoAmountFields = mapping.AmountOutField >= 0;
    config.AmountInField = mapping.AmountInField;
    config.AmountOutField = mapping.AmountOutField;
    config.Description1Field = mapping.Description1Field;
    config.Description2Field = mapping.Description2Field;
    config.ReferenceField = mapping.ReferenceField;
    config.CategoryField = mapping.CategoryField;
    return config;
}

bool MappingFits(const TCSVMapping& m, int columnCount) {
    for (const int field :
         {m.DateField, m.CheckNumField, m.AmountInField, m.AmountOutField, m.Description1Field,
          m.Description2Field, m.ReferenceField, m.CategoryField}) {
        // Only the upper bound is checked, so an unused -1 passes. With 4 columns, a field of 4
        // fails and a field of 3 or -1 fits.
        if (field >= columnCount)
            return false;
    }
    return true;
}

TStatementResult ReadCSV(const QString& fileName, const TStatementOptions& options,
                         const TLoadCallback& LoadCallback,
                         const TImportItemCallback& ViewCallback) {
    TStatementResult result;
    result.Kind = TStatementKind::CSV;
    const QFileInfo info(fileName);
    if (!info.isFile() || !info.isReadable()) {
        result.Status = TStatementStatus::Unreadable;
        return result;
    }

    std::optional<TCSVMapping> mapping = options.Columns;
    // A given mapping with a null separator takes the options' separator, which may itself be
    // null.
    if (mapping && mapping->Separator.isNull())
        mapping->Separator = options.Separator;
    // MappingProc is asked only when no mapping was given. It starts from the options' separator,
    // and cancelling ends the read before the file is opened as CSV.
    if (!mapping && options.MappingProc) {
        TCSVMapping asked;
        asked.Separator = options.Separator;
        if (!options.MappingProc(fileName, asked)) {
            result.Status = TStatementStatus::MappingCancelled;
            return result;
        }
        mapping = asked;
    }

    const TCSVOpenResult opened =
        OpenCSVDataSet(fileName, mapping ? mapping->Separator : options.Separator);
    if (!opened.DataSet) {
        result.Status = TStatementStatus::BadCSV;
        result.Error = opened.Error;
        return result;
    }
    const TCSVDataSet& dataSet = *opened.DataSet;
    if (mapping && !MappingFits(*mapping, dataSet.ColumnCount())) {
        result.Status = TStatementStatus::BadMapping;
        return result;
    }
    // Without a mapping, the columns are guessed from the header names of the opened file.
    TCSVConfig config = mapping ? ConfigOf(*mapping) : GuessCSVConfig(dataSet.ColumnNames());
    config.complete = true;
    // This is the separator the data set actually opened with, not the one that was requested.
    config.Separator = dataSet.Separator();
    config.DateOrderIndex = options.DateOrderIndex > 0 ? 1 : 0;
    config.CSVDataset = opened.DataSet;

    TStopWatch watch(LoadCallback);
    const TCSVReadResult read =
        ReadCSVRows(dataSet, config, info.absoluteFilePath(), watch.Callback(), ViewCallback,
                    options.Today != 0 ? options.Today : TClock::Today());
    result.Count = read.Count;
    switch (read.Status) {
    case TCSVReadStatus::Read:
        result.Status = TStatementStatus::Read;
        break;
    case TCSVReadStatus::Stopped:
        result.Status = TStatementStatus::Cancelled;
        break;
    // NotRead and Failed both become BadCSV and carry the reader's error text.
    case TCSVReadStatus::NotRead:
    case TCSVReadStatus::Failed:
        result.Status = TStatementStatus::BadCSV;
        result.Error = read.Error;
        break;
    }
    return Finish(result, watch);
}

} // namespace

TStatementKind StatementKindOf(const QString& fileName) {
    // suffix() is the text after the last dot, so "a.tar.qif" gives "QIF". The text is upper-cased
    // so that case does not matter.
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    static const QStringList kOFX = {QStringLiteral("OFX"), QStringLiteral("QFX"),
                                     QStringLiteral("OFC"), QStringLiteral("QBO"),
                                     QStringLiteral("ASO")};
    if (kOFX.contains(extension))
        return TStatementKind::OFX;
    if (extension == u"QIF" || extension == u"QMTF")
        return TStatementKind::QIF;
    if (extension == u"CSV")
        return TStatementKind::CSV;
    return TStatementKind::None;
}

int ParseStatement(const QStringList& list, const QString& filename, const QString& aDateFormat,
                   const TLoadCallback& LoadCallback, const TImportItemCallback& ViewCallback) {
    switch (StatementKindOf(filename)) {
    case TStatementKind::OFX: {
        TOFXParser parser;
        return parser.ParseStrings(list, filename, LoadCallback, ViewCallback);
    }
    case TStatementKind::QIF:
        return TQIFParser::ParseStrings(list, filename, LoadCallback, ViewCallback, {}, {}, {},
                                        aDateFormat, QString());
    case TStatementKind::CSV:
    // Lines loaded as text are never read as CSV, so the count is 0.
    case TStatementKind::None:
        break;
    }
    return 0;
}

TStatementResult ParseStatementFile(const QString& fileName, const TStatementOptions& options,
                                    const TLoadCallback& LoadCallback,
                                    const TImportItemCallback& ViewCallback) {
    switch (StatementKindOf(fileName)) {
    case TStatementKind::OFX:
        return ReadOFX(fileName, LoadCallback, ViewCallback);
    case TStatementKind::QIF:
        return ReadQIF(fileName, options, LoadCallback, ViewCallback);
    case TStatementKind::CSV:
        return ReadCSV(fileName, options, LoadCallback, ViewCallback);
    case TStatementKind::None:
        break;
    }
    // The default result is Unsupported with kind None and count 0.
    return {};
}

} // namespace quillory
