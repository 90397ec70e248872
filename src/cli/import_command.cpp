#include "cli/import_command.h"

#include "app/settings_keys.h"
#include "cli/tsv.h"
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

// "date=1,amount=4,debit=5": columns counted from 1; the error text on failure.
std::optional<TCSVMapping> ParseColumns(const QString& text, QString& error) {
    TCSVMapping mapping;
    const std::pair<const char*, int TCSVMapping::*> keys[] = {
        {"date", &TCSVMapping::DateField},         {"amount", &TCSVMapping::AmountInField},
        {"debit", &TCSVMapping::AmountOutField},   {"description", &TCSVMapping::Description1Field},
        {"memo", &TCSVMapping::Description2Field}, {"reference", &TCSVMapping::ReferenceField},
        {"category", &TCSVMapping::CategoryField}, {"check", &TCSVMapping::CheckNumField},
    };
    QStringList seen;
    for (const QString& item : text.split(u',')) {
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
        if (!item.contains(u'=') || !number || column < 1) {
            error = QStringLiteral("--columns: %1 needs a column number from 1.").arg(key);
            return std::nullopt;
        }
        if (seen.contains(key)) {
            error = QStringLiteral("--columns: %1 is given twice.").arg(key);
            return std::nullopt;
        }
        seen.append(key);
        mapping.*(known->second) = column - 1;
    }
    return mapping;
}

// One character; "tab" or "\t" for a tab.
std::optional<QChar> ParseSeparator(const QString& text) {
    if (text == u"tab" || text == u"\\t" || text == u"\t")
        return QChar(u'\t');
    if (text.size() == 1)
        return text.front();
    return std::nullopt;
}

QString ReadFailure(const TStatementResult& read, const QString& fileName) {
    const QString name = QDir::toNativeSeparators(fileName);
    switch (read.Status) {
    case TStatementStatus::Unsupported:
        return QStringLiteral("\"%1\" is not a statement file: the import reads OFX, QFX, QBO, "
                              "OFC, ASO, QIF and CSV files.")
            .arg(name);
    case TStatementStatus::Unreadable:
        return QStringLiteral("The statement \"%1\" cannot be read.").arg(name);
    case TStatementStatus::NotStatement:
        return QStringLiteral("\"%1\" is not an OFX statement.").arg(name);
    case TStatementStatus::TooLarge:
        return QStringLiteral("\"%1\" is larger than any statement the import reads.").arg(name);
    case TStatementStatus::BadCSV:
        return read.Error.isEmpty()
                   ? QStringLiteral("\"%1\" cannot be read as a CSV file.").arg(name)
                   : read.Error;
    case TStatementStatus::BadMapping:
        return QStringLiteral("--columns names a column that \"%1\" does not have.").arg(name);
    case TStatementStatus::MappingCancelled:
    case TStatementStatus::Cancelled:
    case TStatementStatus::Read:
        break;
    }
    return QStringLiteral("The statement \"%1\" was not read.").arg(name);
}

QString StateWord(TImportLineState state) {
    switch (state) {
    case TImportLineState::New:
        return QStringLiteral("new");
    case TImportLineState::Imported:
        return QStringLiteral("imported");
    case TImportLineState::Unticked:
        break;
    }
    return QStringLiteral("unticked");
}

} // namespace

void TImportCommand::AddFileOptions(QCommandLineParser& parser) {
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
    parser.addOption({kDryRun, QStringLiteral("Prints the lines but stores nothing.")});
}

int TImportCommand::RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) {
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        return UsageError(context, QStringLiteral("import takes exactly one STATEMENT."));
    const QString fileName = QFileInfo(args.first()).absoluteFilePath();
    const TStatementKind kind = StatementKindOf(fileName);

    TImportSession session(dm);
    session.Options.DateOrderIndex = ReadSettingInteger(dm.Storage(), keys::QIFDateFormat) != 0;
    if (parser.isSet(kDateOrder)) {
        const QString order = parser.value(kDateOrder);
        if (order != u"mdy" && order != u"dmy")
            return UsageError(context, QStringLiteral("--date-order takes mdy or dmy."));
        session.Options.DateOrderIndex = order == u"dmy" ? 1 : 0;
    }
    if ((parser.isSet(kSeparator) || parser.isSet(kColumns)) && kind != TStatementKind::CSV)
        return UsageError(context,
                          QStringLiteral("--separator and --columns apply to CSV statements."));
    if (parser.isSet(kSeparator)) {
        const auto separator = ParseSeparator(parser.value(kSeparator));
        if (!separator)
            return UsageError(context, QStringLiteral("--separator takes one character."));
        session.Options.Separator = *separator;
    }
    if (parser.isSet(kColumns)) {
        QString error;
        const auto columns = ParseColumns(parser.value(kColumns), error);
        if (!columns)
            return UsageError(context, error);
        session.Options.Columns = columns;
    }

    session.LoadCategoryImportPatterns();
    const TStatementResult read = session.ShowFile(fileName);
    if (read.Status == TStatementStatus::BadMapping)
        return UsageError(context, ReadFailure(read, fileName));
    if (!read.Ok()) {
        Message(context, ReadFailure(read, fileName));
        return ecFailure;
    }

    // A statement repeats its days and has one empty side per line: format each once.
    QHash<qint64, QString> days;
    const QString zero = FormatAmount(0);
    const auto amount = [&](double value) { return value == 0 ? zero : FormatAmount(value); };
    for (const TImportLine& line : session.Lines()) {
        const TTransaction& T = line.Transaction;
        const qint64 day = T.Date > 0 ? static_cast<qint64>(std::floor(T.Date)) : -1;
        auto date = days.constFind(day);
        if (date == days.cend())
            date = days.insert(day, FormatDate(T.Date));
        WriteRecord(context.Out,
                    {StateWord(TImportSession::State(line)), T.AccountName, *date,
                     session.CategoryName(T), amount(T.AmountIn), amount(T.AmountOut), T.Notes});
    }
    int stored = 0;
    if (!parser.isSet(kDryRun)) {
        const TImportStoreResult result = session.AddImportedTransactions();
        if (!result.Ok()) {
            context.Out.flush();
            Message(context,
                    QStringLiteral("Nothing was stored: %1")
                        .arg(result.Error.isEmpty() ? QStringLiteral("the budget file is not open.")
                                                    : result.Error));
            return ecFailure;
        }
        stored = result.Stored;
    }
    WriteRecord(context.Out, {QStringLiteral("stored"), QString::number(stored)});
    context.Out.flush();
    return ecSuccess;
}

} // namespace quillory::cli
