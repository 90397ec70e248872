/*
 * Implements the import command. runOnFile turns the command-line options into ImportSession
 * options, rejects CSV-only options for other kinds of statement, and then either forgets a
 * remembered CSV mapping or reads the statement through ImportSession::showFile. Each line read is
 * printed as a record. Unless --dry-run is set, the new lines are stored, and a final "stored N"
 * record follows. parseColumns, parseSeparator and readFailure are local helpers that parse
 * options and turn read statuses into messages. The default day/month order comes from the setting
 * keys::kQifDateFormat.
 */
#include "cli/import_command.h"

#include "app/settings_keys.h"
#include "cli/tsv.h"
#include "import/csv_mapping_memory.h"
#include "import/import_session.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

namespace quillory::cli {

namespace {

const QString kDateOrder = QStringLiteral("date-order");
const QString kSeparator = QStringLiteral("separator");
const QString kColumns = QStringLiteral("columns");
const QString kDryRun = QStringLiteral("dry-run");
const QString kInvertSigns = QStringLiteral("invert-signs");
// When this option is set, the command imports nothing. It only drops the mapping remembered for
// the statement's layout.
const QString kForgetMapping = QStringLiteral("forget-mapping");

// "date=1,amount=4,debit=5": columns counted from 1; the error text on failure.
std::optional<CsvMapping> parseColumns(const QString& text, QString& error) {
    CsvMapping mapping;
    // Maps each key word to the CsvMapping member it sets through a pointer to member, so one loop
    // handles all nine keys.
    const std::pair<const char*, int CsvMapping::*> keys[] = {
        {"date", &CsvMapping::dateField},         {"amount", &CsvMapping::amountInField},
        {"debit", &CsvMapping::amountOutField},   {"description", &CsvMapping::description1Field},
        {"memo", &CsvMapping::description2Field}, {"reference", &CsvMapping::referenceField},
        {"category", &CsvMapping::categoryField}, {"check", &CsvMapping::checkNumField},
        {"type", &CsvMapping::typeField},
    };
    QStringList seen;
    for (const QString& item : text.split(u',')) {
        // section splits at the first '='. "date = 2" gives key "date" and value "2", and "memo"
        // with no '=' gives an empty value.
        const QString key = item.section(u'=', 0, 0).trimmed();
        const QString value = item.section(u'=', 1).trimmed();
        bool number = false;
        const int column = value.toInt(&number);
        const auto known = std::find_if(std::begin(keys), std::end(keys), [&](const auto& k) {
            return key == QLatin1String(k.first);
        });
        if (known == std::end(keys)) {
            error = QStringLiteral("--columns: unknown column name '%1'.").arg(key);
            return std::nullopt;
        }
        // An item without '=' fails here, as does a value such as "0", "-3" or "x".
        if (!item.contains(u'=') || !number || column < 1) {
            error = QStringLiteral("--columns: %1 needs a column number from 1.").arg(key);
            return std::nullopt;
        }
        if (seen.contains(key)) {
            error = QStringLiteral("--columns: %1 is given twice.").arg(key);
            return std::nullopt;
        }
        seen.append(key);
        // Columns are counted from 1 on the command line but stored from 0.
        mapping.*(known->second) = column - 1;
    }
    // A type column switches the sign rule, so a line's type column, not the sign of its amount,
    // decides its direction.
    if (mapping.typeField >= 0)
        mapping.signRule = CsvSignRule::TypeColumn;
    return mapping;
}

// One character; "tab" or "\t" for a tab.
std::optional<QChar> parseSeparator(const QString& text) {
    // Accepts the word "tab", the two characters backslash and t, or a real tab character. Any
    // other single character is used as is. An empty text or a longer one such as ";;" gives
    // nullopt.
    if (text == u"tab" || text == u"\\t" || text == u"\t")
        return QChar(u'\t');
    if (text.size() == 1)
        return text.front();
    return std::nullopt;
}

// Turns a failed read status into the text the user sees. For BadCSV, the reader's own error is
// used when it has one.
QString readFailure(const StatementResult& read, const QString& fileName) {
    const QString name = QDir::toNativeSeparators(fileName);
    switch (read.status) {
    case StatementStatus::Unsupported:
        return QStringLiteral("\"%1\" is not a statement file: the import reads OFX, QFX, QBO, "
                              "OFC, ASO, QIF and CSV files.")
            .arg(name);
    case StatementStatus::Unreadable:
        return QStringLiteral("The statement \"%1\" cannot be read.").arg(name);
    case StatementStatus::NotStatement:
        return QStringLiteral("\"%1\" is not an OFX statement.").arg(name);
    case StatementStatus::TooLarge:
        return QStringLiteral("\"%1\" is larger than any statement the import reads.").arg(name);
    case StatementStatus::BadCSV:
        return read.error.isEmpty()
                   ? QStringLiteral("\"%1\" cannot be read as a CSV file.").arg(name)
                   : read.error;
    case StatementStatus::BadMapping:
        return QStringLiteral("--columns names a column that \"%1\" does not have.").arg(name);
    case StatementStatus::MappingCancelled:
    // Cancelled, MappingCancelled and Read have no text of their own and fall through to the
    // generic "was not read" message.
    case StatementStatus::Cancelled:
    case StatementStatus::Read:
        break;
    }
    return QStringLiteral("The statement \"%1\" was not read.").arg(name);
}

} // namespace

void ImportCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addPositionalArgument(QStringLiteral("STATEMENT"),
                                 QStringLiteral("The statement file; its extension names its "
                                                "kind."));
    parser.addOption({kDateOrder,
                      QStringLiteral("The day/month order of QIF and CSV dates: mdy or dmy. "
                                     "Default: the import dialog's last choice."),
                      QStringLiteral("ORDER")});
    parser.addOption({kSeparator,
                      QStringLiteral("CSV: the field separator, one character (tab for a tab). "
                                     "Default: the list separator of the locale."),
                      QStringLiteral("C")});
    parser.addOption(
        {kColumns,
         QStringLiteral("CSV: the columns, counted from 1, as date=N,amount=N,debit=N,"
                        "description=N,memo=N,reference=N,category=N,check=N (any of them; with "
                        "debit, amount is the credit column). Default: guessed from the header."),
         QStringLiteral("LIST")});
    parser.addOption({kInvertSigns, QStringLiteral("CSV: positive amounts are money spent (a card "
                                                   "export), negative ones money received.")});
    parser.addOption(
        {kForgetMapping, QStringLiteral("CSV: forgets the column mapping remembered for statements "
                                        "laid out like this one, and imports nothing. A mapping "
                                        "confirmed in the window is otherwise used, by the window "
                                        "and by this command, for every statement with the same "
                                        "header (or, without one, the same columns).")});
    parser.addOption({kDryRun, QStringLiteral("Prints the lines but stores nothing.")});
}

// Opens the CSV with the chosen separator only to learn its layout, then asks the mapping memory
// to forget that layout. A result of 0, which is also what a session without a mapping memory
// gives, means nothing was remembered, and that still succeeds. A negative result means the memory
// file could not be written.
int ImportCommand::forgetMapping(BudgetSession& dm, const QString& fileName, QChar separator,
                                 CliContext& context) {
    const QString name = QDir::toNativeSeparators(fileName);
    const CsvOpenResult opened = openCsvDataSet(fileName, separator);
    if (!opened.dataSet) {
        message(context, opened.error);
        return ecFailure;
    }
    CsvMappingMemory* memory = dm.importTarget().csvMappings();
    const int forgotten = memory ? memory->forget(*opened.dataSet) : 0;
    if (forgotten < 0) {
        message(context, QStringLiteral("The remembered column mappings in \"%1\" cannot be "
                                        "written.")
                             .arg(QDir::toNativeSeparators(memory->fileName())));
        return ecFailure;
    }
    if (forgotten == 0) {
        message(context, QStringLiteral("No column mapping is remembered for \"%1\".").arg(name));
        return ecSuccess;
    }
    message(context,
            QStringLiteral("The column mapping remembered for \"%1\" is forgotten.").arg(name));
    return ecSuccess;
}

int ImportCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                             CliContext& context) {
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        return usageError(context, QStringLiteral("import takes exactly one STATEMENT."));
    // The kind is taken from the absolute file name, and it decides below whether the CSV options
    // are allowed.
    const QString fileName = QFileInfo(args.first()).absoluteFilePath();
    const StatementKind kind = statementKindOfFile(fileName);

    ImportSession session(dm.importTarget());
    // Any nonzero setting gives index 1 and zero gives 0. --date-order then overrides it: "mdy"
    // gives 0 and "dmy" gives 1.
    session.options.dateOrderIndex = readSettingInteger(dm.settings(), keys::kQifDateFormat) != 0;
    if (parser.isSet(kDateOrder)) {
        const QString order = parser.value(kDateOrder);
        if (order != u"mdy" && order != u"dmy")
            return usageError(context, QStringLiteral("--date-order takes mdy or dmy."));
        session.options.dateOrderIndex = order == u"dmy" ? 1 : 0;
    }
    // Every CSV-only option is rejected before anything is read, so an OFX or QIF import never
    // half-applies them.
    if ((parser.isSet(kSeparator) || parser.isSet(kColumns) || parser.isSet(kInvertSigns) ||
         parser.isSet(kForgetMapping)) &&
        kind != StatementKind::CSV)
        return usageError(context, QStringLiteral("--separator, --columns, --invert-signs and "
                                                  "--forget-mapping apply to CSV statements."));
    if (parser.isSet(kSeparator)) {
        const auto separator = parseSeparator(parser.value(kSeparator));
        if (!separator)
            return usageError(context, QStringLiteral("--separator takes one character."));
        session.options.separator = *separator;
    }
    if (parser.isSet(kColumns)) {
        QString error;
        const auto columns = parseColumns(parser.value(kColumns), error);
        if (!columns)
            return usageError(context, error);
        session.options.columns = columns;
    }
    // This is checked after --columns has been parsed, so the conflict with a type column is
    // caught whichever order the options were typed in.
    if (parser.isSet(kInvertSigns)) {
        if (session.options.columns && session.options.columns->typeField >= 0)
            return usageError(
                context, QStringLiteral("--invert-signs and a type column exclude each other."));
        session.options.invertSigns = true;
    }

    // --forget-mapping returns before the statement is read: no lines are printed and nothing is
    // stored.
    if (parser.isSet(kForgetMapping))
        return forgetMapping(dm, fileName, session.options.separator, context);

    session.loadCategoryImportPatterns();
    const StatementResult read = session.showFile(fileName);
    // A bad mapping comes from --columns, so it is reported as a usage error rather than an
    // ordinary failure.
    if (read.status == StatementStatus::BadMapping)
        return usageError(context, readFailure(read, fileName));
    if (!read.ok()) {
        message(context, readFailure(read, fileName));
        return ecFailure;
    }

    // These notes go to standard error, so the records on standard output are unchanged by them.
    if (read.rememberedMapping)
        message(context, QStringLiteral("\"%1\" was read with the column mapping remembered for "
                                        "its layout (--forget-mapping forgets it).")
                             .arg(QDir::toNativeSeparators(fileName)));
    if (read.mixedDateOrder())
        message(context, QStringLiteral("The dates of \"%1\" follow no one day/month order; each "
                                        "was read in the first order that reads it.")
                             .arg(QDir::toNativeSeparators(fileName)));

    // A statement repeats its days and has one empty side per line: format each once.
    QHash<qint64, QString> days;
    // formatAmount(0) is computed once and reused for the empty side of each line, which the
    // amount lambda detects by an exact zero.
    const QString zero = formatAmount(0);
    const auto amount = [&](double value) { return value == 0 ? zero : formatAmount(value); };
    for (const ImportLine& line : session.lines()) {
        const Transaction& t = line.transaction;
        // Day keys are whole days. For example, 45123.75 gives key 45123. A date of 0 or below
        // gives key -1 and an empty date. A date between 0 and 1 gives key 0, which also prints
        // empty.
        const qint64 day = t.date > 0 ? static_cast<qint64>(std::floor(t.date)) : -1;
        auto date = days.constFind(day);
        if (date == days.cend())
            date = days.insert(day, day < 1 ? QString() : formatDate(t.date));
        // Record fields: state word, account, date, category, amount in, amount out, notes.
        writeRecord(context.out,
                    {importLineStateWord(ImportSession::state(line)), t.accountName, *date,
                     session.categoryName(t), amount(t.amountIn), amount(t.amountOut), t.notes});
    }
    // On a dry run stored stays 0, so the last record is always "stored" followed by a number.
    int stored = 0;
    if (!parser.isSet(kDryRun)) {
        const ImportStoreResult result = session.addImportedTransactions();
        if (!result.ok()) {
            // Standard output is flushed before the error, so the printed lines appear ahead of
            // the "Nothing was stored" message.
            context.out.flush();
            message(context,
                    QStringLiteral("Nothing was stored: %1")
                        .arg(result.error.isEmpty() ? QStringLiteral("the budget file is not open.")
                                                    : result.error));
            return ecFailure;
        }
        stored = result.stored;
    }
    writeRecord(context.out, {QStringLiteral("stored"), QString::number(stored)});
    context.out.flush();
    return ecSuccess;
}

} // namespace quillory::cli
