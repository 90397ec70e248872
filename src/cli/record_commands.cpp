#include "cli/commands.h"
#include "cli/tsv.h"
#include "i18n/texts.h"

#include <QDir>
#include <QFileInfo>

namespace quillory::cli {

namespace {
// The category of that name among those a transaction of type may take.
const TCategory* FindCategory(const Tdm& dm, int type, const QString& name) {
    const auto* list = dm.GetCategoryList(type);
    if (!list)
        return nullptr;
    for (const TCategory* c : *list) {
        if (c->Id <= 0)
            continue;
        if (TCategoryCache::SameName(c->Name, name)) // as CheckCategoryNameExists compares
            return c;
    }
    return nullptr;
}
} // namespace

// --- add ---

void TAddCommand::AddFileOptions(QCommandLineParser& parser) {
    parser.addOption({"date", "The date, YYYY-MM-DD.", "YYYY-MM-DD"});
    parser.addOption({"type", "expense, income or refund.", "TYPE"});
    parser.addOption({"category", "The category's name.", "NAME"});
    parser.addOption({"amount", "The amount, with a dot: 12.50.", "AMOUNT"});
    parser.addOption({"notes", "Notes.", "TEXT"});
}

int TAddCommand::RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) {
    const auto date = ParseDate(parser.value("date"));
    if (!date)
        return UsageError(context, "--date YYYY-MM-DD is required.");
    const auto type = ParseTransactionType(parser.value("type"));
    if (!type)
        return UsageError(context, "--type expense|income|refund is required.");
    const auto amount = ParseAmount(parser.value("amount"));
    if (!amount)
        return UsageError(context, "--amount is required: a number with a dot, such as 12.50.");
    if (!parser.isSet("category"))
        return UsageError(context, "--category NAME is required.");
    const TCategory* category = FindCategory(dm, *type, parser.value("category"));
    if (!category) {
        Message(context,
                QStringLiteral("There is no %1 category named \"%2\".")
                    .arg(*type == ttIncome ? "income" : "expense", parser.value("category")));
        return ecFailure;
    }
    TTransaction t;
    t.Date = *date;
    t.TransactionType = *type;
    t.Category = category->Id;
    AssignAmount(t, *type, *amount);
    t.Notes = parser.value("notes");
    const int tid = dm.AddTransactionToDB(t);
    context.Out << tid << '\n';
    context.Out.flush();
    return tid > 0 ? ecSuccess : ecFailure;
}

// --- list ---

void TListCommand::AddFileOptions(QCommandLineParser& parser) {
    parser.addOption({"month", "The month, YYYY-MM.", "YYYY-MM"});
}

int TListCommand::RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) {
    const auto month = ParseMonth(parser.value("month"));
    if (!month)
        return UsageError(context, "--month YYYY-MM is required.");
    const TDateTime first = DateToDayNumber(*month);
    const TDateTime last = DateToDayNumber(month->addMonths(1)) - 1;
    for (const TTransactionRow& row : dm.GetTransactions(first, last)) {
        const TTransaction& t = row.Transaction;
        WriteRecord(context.Out, {QString::number(t.Id), FormatDate(t.Date),
                                  TransactionTypeWord(t.TransactionType), row.CategoryName,
                                  FormatAmount(t.AmountIn), FormatAmount(t.AmountOut), t.Notes});
    }
    context.Out.flush();
    return ecSuccess;
}

// --- categories ---

void TCategoriesCommand::AddFileOptions(QCommandLineParser& parser) {
    parser.addOption({"add", "Adds a category of this name.", "NAME"});
    parser.addOption({"type", "The new category's type: expense or income.", "TYPE"});
    parser.addOption({"group", "The new category's group.", "GROUP"});
}

int TCategoriesCommand::RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) {
    if (parser.isSet("add")) {
        const QString name = parser.value("add").trimmed();
        const QString typeWord = parser.value("type");
        if (name.isEmpty())
            return UsageError(context, "--add needs a name.");
        if (typeWord != u"expense" && typeWord != u"income")
            return UsageError(context, "--type expense|income is required with --add.");
        if (dm.CheckCategoryNameExists(name)) {
            Message(context, QStringLiteral("A category named \"%1\" exists already.").arg(name));
            return ecFailure;
        }
        TCategory c;
        c.Name = name;
        c.CategoryType = typeWord == u"income" ? ctIncome : ctExpense;
        c.BackColor = clWindow;
        c.GroupName = parser.value("group").trimmed();
        context.Out << dm.AddCategory(c, true) << '\n';
        context.Out.flush();
        return ecSuccess;
    }
    for (const TCategory* c : *dm.GetCategoryList(0))
        WriteRecord(context.Out,
                    {QString::number(c->Id), c->CategoryType == ctIncome ? "income" : "expense",
                     c->GroupName, c->Name});
    context.Out.flush();
    return ecSuccess;
}

// --- backup and restore ---

int TBackupCommand::RunOnFile(Tdm& dm, const QCommandLineParser&, TCliContext& context) {
    dm.ReadBackupSettings(false);
    if (!dm.DoBackup(true)) {
        Message(context, QStringLiteral("The backup copy could not be written to %1.")
                             .arg(QDir::toNativeSeparators(dm.BackupSettings.Location)));
        return ecFailure;
    }
    context.Out << dm.LastBackupFileName << '\n';
    context.Out.flush();
    Message(context, i18n::Text("TfmMain", 29111, "The backup for your database is complete."));
    return ecSuccess;
}

void TRestoreCommand::AddFileOptions(QCommandLineParser& parser) {
    parser.addOption({"from", "The backup copy to restore.", "BACKUP"});
}

int TRestoreCommand::RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) {
    if (!parser.isSet("from"))
        return UsageError(context, "--from BACKUP is required.");
    const QString from = QFileInfo(parser.value("from")).absoluteFilePath();
    if (!QFileInfo(from).isFile() || !dm.RestoreDatabase(from, dm.GetDBFileName())) {
        Message(context, i18n::Text("TfmMain", 29115, "The database was not restored."));
        return ecFailure;
    }
    Message(context, i18n::Text("TfmMain", 29116,
                                "The database was restored from selected source. Previous "
                                "database is moved to the Recycle Bin."));
    // The restored file opens with the same password, or tells why it does not.
    return dm.LoadDatabase().Ok() ? ecSuccess : ecFailure;
}

} // namespace quillory::cli
