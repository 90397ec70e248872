/*
 * Picks a statement reader for a file and turns each reader's own outcome into one
 * StatementResult. parseStatementFile decides the kind by extension, else by the file's first 4096
 * bytes, and hands the file to the OFX, QIF or CSV path. Each path wraps the caller's LoadCallback
 * in a StopWatch, so a stop asked for during progress ends as Cancelled even when the reader
 * itself reports success. The CSV path also settles a column mapping before reading: given in the
 * options, remembered for the file's layout, or asked of the user and then remembered.
 * parseStatement handles already-loaded lines for OFX and QIF only.
 */
#include "import/statement_reader.h"

#include "app/clock.h"
#include "import/csv_mapping_memory.h"
#include "import/csv_reader.h"
#include "import/date_recognizer.h"
#include "import/ofx_reader.h"
#include "import/qif_reader.h"
#include "import/text_decoding.h"

#include <QFile>
#include <QFileInfo>

namespace quillory {

namespace {

// Remembers whether the caller asked to stop, which not every reader reports.
class StopWatch {
public:
    // Keeps a reference to the caller's callback and hands out a lambda capturing this, so the
    // StopWatch must outlive every use of callback(), and the caller's callback must outlive the
    // StopWatch.
    explicit StopWatch(const LoadCallback& inner) : m_inner(inner) {}
    LoadCallback callback() {
        return [this](int loadmode, int progress) {
            // With no caller callback, reading always goes on.
            const bool goOn = !m_inner || m_inner(loadmode, progress);
            // Only a false answer to lmProgress counts as a stop; false for lmStart or lmFinished
            // is passed back to the reader but not remembered.
            if (!goOn && loadmode == lmProgress)
                m_stopped = true;
            return goOn;
        };
    }
    bool stopped() const { return m_stopped; }

private:
    const LoadCallback& m_inner;
    bool m_stopped = false;
};

StatementResult finish(StatementResult result, const StopWatch& watch) {
    // Only a Read status becomes Cancelled, so an error status the reader found takes precedence
    // over the stop.
    if (result.status == StatementStatus::Read && watch.stopped())
        result.status = StatementStatus::Cancelled;
    return result;
}

StatementResult readOfx(const QString& fileName, const LoadCallback& loadCallback,
                        const ImportItemCallback& viewCallback) {
    StopWatch watch(loadCallback);
    OfxReader parser;
    StatementResult result;
    result.kind = StatementKind::OFX;
    result.count = parser.parseFile(fileName, watch.callback(), viewCallback);
    switch (parser.status()) {
    case OfxStatus::Ok:
        result.status = StatementStatus::Read;
        break;
    case OfxStatus::NotOFX:
        result.status = StatementStatus::NotStatement;
        break;
    case OfxStatus::Unreadable:
        result.status = StatementStatus::Unreadable;
        break;
    case OfxStatus::Cancelled:
        result.status = StatementStatus::Cancelled;
        break;
    // A file refused as too large reports no lines, whatever parseFile returned.
    case OfxStatus::TooLarge:
        result.status = StatementStatus::TooLarge;
        result.count = 0;
        break;
    }
    return finish(result, watch);
}

StatementResult readQif(const QString& fileName, const StatementOptions& options,
                        const LoadCallback& loadCallback, const ImportItemCallback& viewCallback) {
    StopWatch watch(loadCallback);
    StatementResult result;
    result.kind = StatementKind::QIF;
    // Any positive dateOrderIndex picks format 1 and anything else picks format 0, e.g. index 2
    // also gives format 1.
    const int count =
        QifReader::parseFile(fileName, watch.callback(), viewCallback,
                             DateRecognizer::dateFormatByIndex(options.dateOrderIndex > 0 ? 1 : 0),
                             nullptr, &result.dateOrder);
    // A negative count means the file could not be read; finish is skipped because only a Read
    // status could change there.
    if (count < 0) {
        result.status = StatementStatus::Unreadable;
        return result;
    }
    result.status = StatementStatus::Read;
    result.count = count;
    return finish(result, watch);
}

CsvConfig configOf(const CsvMapping& mapping) {
    CsvConfig config;
    config.dateField = mapping.dateField;
    config.checkNumField = mapping.checkNumField;
    // A non-negative amountOutField means separate in and out columns; -1 leaves one signed amount
    // column.
    config.twoAmountFields = mapping.amountOutField >= 0;
    config.amountInField = mapping.amountInField;
    config.amountOutField = mapping.amountOutField;
    config.description1Field = mapping.description1Field;
    config.description2Field = mapping.description2Field;
    config.referenceField = mapping.referenceField;
    config.categoryField = mapping.categoryField;
    config.signRule = mapping.signRule;
    config.typeField = mapping.typeField;
    return config;
}

// Only the upper bound is checked, so an unused field of -1 passes; with 5 columns, a field of 5
// fails.
bool mappingFits(const CsvMapping& m, int columnCount) {
    for (const int field :
         {m.dateField, m.checkNumField, m.amountInField, m.amountOutField, m.description1Field,
          m.description2Field, m.referenceField, m.categoryField, m.typeField}) {
        if (field >= columnCount)
            return false;
    }
    return true;
}

StatementResult readCsv(const QString& fileName, const StatementOptions& options,
                        const LoadCallback& loadCallback, const ImportItemCallback& viewCallback) {
    StatementResult result;
    result.kind = StatementKind::CSV;
    const QFileInfo info(fileName);
    if (!info.isFile() || !info.isReadable()) {
        result.status = StatementStatus::Unreadable;
        return result;
    }

    // The file as it opens by itself: its layout finds a remembered mapping, and it is read
    // with it unless the mapping names another separator.
    const QChar firstSeparator = options.columns && !options.columns->separator.isNull()
                                     ? options.columns->separator
                                     : options.separator;
    CsvOpenResult opened = openCsvDataSet(fileName, firstSeparator);
    if (!opened.dataSet) {
        result.status = StatementStatus::BadCSV;
        result.error = opened.error;
        return result;
    }

    // A mapping in the options wins; the remembered one is looked up only without it, and the user
    // is asked only when neither exists.
    std::optional<CsvMapping> mapping = options.columns;
    if (!mapping && options.mappingMemory) {
        mapping = options.mappingMemory->find(*opened.dataSet);
        // Set only when the memory was consulted, so it tells whether the mapping came from memory
        // rather than from options.
        result.rememberedMapping = mapping.has_value();
    }
    if (!mapping && options.mappingProc) {
        CsvMapping asked;
        asked.separator = options.separator;
        // The user declining the question stops the import before any line is read.
        if (!options.mappingProc(fileName, asked)) {
            result.status = StatementStatus::MappingCancelled;
            return result;
        }
        // Not being able to keep it costs the user one question next time, not this import.
        if (options.mappingMemory)
            options.mappingMemory->remember(*opened.dataSet, asked);
        mapping = asked;
    }
    // A mapping whose separator differs from the one the file opened with forces a second open,
    // and the column count is then checked against that layout.
    if (mapping && !mapping->separator.isNull() &&
        mapping->separator != opened.dataSet->separator()) {
        opened = openCsvDataSet(fileName, mapping->separator);
        if (!opened.dataSet) {
            result.status = StatementStatus::BadCSV;
            result.error = opened.error;
            return result;
        }
    }
    const CsvDataSet& dataSet = *opened.dataSet;
    if (mapping && !mappingFits(*mapping, dataSet.columnCount())) {
        result.status = StatementStatus::BadMapping;
        return result;
    }
    // Without a mapping the columns are guessed from the data set itself.
    CsvConfig config = mapping ? configOf(*mapping) : guessCsvConfig(dataSet);
    // The invert option overrides the sign rule even of a given or remembered mapping.
    if (options.invertSigns)
        config.signRule = CsvSignRule::Inverted;
    config.complete = true;
    config.separator = dataSet.separator();
    config.dateOrderIndex = options.dateOrderIndex > 0 ? 1 : 0;
    config.csvDataset = opened.dataSet;

    // The StopWatch is made only here because the callback is first used by readCsvRows.
    StopWatch watch(loadCallback);
    const CsvReadResult read =
        readCsvRows(dataSet, config, info.absoluteFilePath(), watch.callback(), viewCallback,
                    options.today != 0 ? options.today : Clock::today());
    result.count = read.count;
    result.dateOrder = read.dateOrder;
    switch (read.status) {
    case CsvReadStatus::Read:
        result.status = StatementStatus::Read;
        break;
    case CsvReadStatus::Stopped:
        result.status = StatementStatus::Cancelled;
        break;
    // Both failing outcomes report as BadCSV and carry the reader's error text.
    case CsvReadStatus::NotRead:
    case CsvReadStatus::Failed:
        result.status = StatementStatus::BadCSV;
        result.error = read.error;
        break;
    }
    return finish(result, watch);
}

} // namespace

StatementKind statementKindOf(const QString& fileName) {
    // The extension is compared upper-cased, so "march.qfx" is OFX; a file without an extension
    // gives None.
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    static const QStringList kOFX = {QStringLiteral("OFX"), QStringLiteral("QFX"),
                                     QStringLiteral("OFC"), QStringLiteral("QBO"),
                                     QStringLiteral("ASO")};
    if (kOFX.contains(extension))
        return StatementKind::OFX;
    if (extension == u"QIF" || extension == u"QMTF")
        return StatementKind::QIF;
    if (extension == u"CSV")
        return StatementKind::CSV;
    return StatementKind::None;
}

StatementKind statementKindOfContent(QByteArrayView head) {
    QByteArrayView text = head;
    // A leading UTF-8 byte order mark is skipped before any test.
    if (text.startsWith(text::kUtf8ByteOrderMark))
        text = text.sliced(text::kUtf8ByteOrderMark.size());
    // Empty content or any NUL byte is treated as not text and gives None.
    if (text.isEmpty() || text.contains('\0'))
        return StatementKind::None;
    const QByteArray upper = text.toByteArray().toUpper();
    // OFX markers may appear anywhere in the head and are tested first, since OFX text may also
    // contain the CSV separators tested last.
    if (upper.contains("<OFX>") || upper.contains("OFXHEADER") || upper.contains("<OFC>"))
        return StatementKind::OFX;
    // QIF headers count only at the very start after trimming whitespace.
    const QByteArray first = upper.trimmed().left(16);
    if (first.startsWith("!TYPE:") || first.startsWith("!ACCOUNT") || first.startsWith("!OPTION"))
        return StatementKind::QIF;
    // Any comma, semicolon, tab or bar anywhere makes the content CSV, so almost any other text
    // with a comma qualifies.
    for (const char separator : {',', ';', '\t', '|'}) {
        if (text.contains(separator))
            return StatementKind::CSV;
    }
    return StatementKind::None;
}

StatementKind statementKindOfFile(const QString& fileName) {
    // The name wins over the content: "data.csv" is read as CSV even if it holds OFX.
    const StatementKind byName = statementKindOf(fileName);
    if (byName != StatementKind::None)
        return byName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return StatementKind::None;
    // A file that cannot be opened gives None; at most 4096 bytes are examined.
    return statementKindOfContent(file.read(4096));
}

int parseStatement(const QStringList& list, const QString& filename, const QString& dateFormat,
                   const LoadCallback& loadCallback, const ImportItemCallback& viewCallback) {
    // The kind here comes from the file name alone; CSV and unknown kinds read nothing and return
    // 0.
    switch (statementKindOf(filename)) {
    case StatementKind::OFX: {
        OfxReader parser;
        return parser.parseStrings(list, filename, loadCallback, viewCallback);
    }
    case StatementKind::QIF:
        // Only the QIF reader receives dateFormat.
        return QifReader::parseStrings(list, filename, loadCallback, viewCallback, {}, {}, {},
                                       dateFormat, QString());
    case StatementKind::CSV:
    case StatementKind::None:
        break;
    }
    return 0;
}

StatementResult parseStatementFile(const QString& fileName, const StatementOptions& options,
                                   const LoadCallback& loadCallback,
                                   const ImportItemCallback& viewCallback) {
    switch (statementKindOfFile(fileName)) {
    case StatementKind::OFX:
        return readOfx(fileName, loadCallback, viewCallback);
    case StatementKind::QIF:
        return readQif(fileName, options, loadCallback, viewCallback);
    case StatementKind::CSV:
        return readCsv(fileName, options, loadCallback, viewCallback);
    case StatementKind::None:
        break;
    }
    // A file of no recognised kind returns a default-constructed result.
    return {};
}

} // namespace quillory
