/*
 * Implements the add, list, categories, backup and restore commands, all on a budget file reached
 * through a BudgetSession. add finds its category with findCategory, builds a Transaction and adds
 * it through dm.transactions(). list prints one month's rows. categories either adds a category or
 * prints all of them. backup and restore go through dm.backup(). Data records go to standard
 * output and human-readable messages to standard error.
 */
#include "cli/commands.h"
#include "cli/tsv.h"
#include "i18n/texts.h"

#include <QDir>
#include <QFileInfo>

namespace quillory::cli {

// Looks in the category list for the given type and returns the first entry whose id is above 0
// and whose name matches by CategoryCache::sameName. It returns null when the type has no list or
// nothing matches.
const Category* findCategory(const BudgetSession& dm, int type, const QString& name) {
    const auto* list = dm.categories().list(type);
    if (!list)
        return nullptr;
    for (const Category* c : *list) {
        if (c->id <= 0)
            continue;
        if (CategoryCache::sameName(c->name, name)) // as checkCategoryNameExists compares
            return c;
    }
    return nullptr;
}

// --- add ---

void AddCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOption({"date", "The date, YYYY-MM-DD.", "YYYY-MM-DD"});
    parser.addOption({"type", "expense, income or refund.", "TYPE"});
    parser.addOption({"category", "The category's name.", "NAME"});
    parser.addOption({"amount", "The amount, with a dot: 12.50.", "AMOUNT"});
    parser.addOption({"notes", "Notes.", "TEXT"});
}

int AddCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                          CliContext& context) {
    // parser.value gives an empty text for an unset option, so a missing --date fails parsing the
    // same way a malformed one does.
    const auto date = parseDate(parser.value("date"));
    if (!date)
        return usageError(context, "--date YYYY-MM-DD is required.");
    const auto type = parseTransactionType(parser.value("type"));
    if (!type)
        return usageError(context, "--type expense|income|refund is required.");
    const auto amount = parseAmount(parser.value("amount"));
    if (!amount)
        return usageError(context, "--amount is required: a number with a dot, such as 12.50.");
    if (!parser.isSet("category"))
        return usageError(context, "--category NAME is required.");
    // The transaction type is used directly as the category-list key for the lookup.
    const Category* category = findCategory(dm, *type, parser.value("category"));
    if (!category) {
        message(context,
                QStringLiteral("There is no %1 category named \"%2\".")
                    .arg(*type == ttIncome ? "income" : "expense", parser.value("category")));
        return ecFailure;
    }
    Transaction t;
    t.date = *date;
    t.transactionType = *type;
    t.category = category->id;
    // assignAmount places the amount on the side that matches the type.
    assignAmount(t, *type, *amount);
    t.notes = parser.value("notes");
    const Result added = dm.transactions().add(t);
    if (!added.ok) {
        message(context, added.message);
        return ecFailure;
    }
    // The id is printed from t as it stands after add returns.
    context.out << t.id << '\n';
    context.out.flush();
    return ecSuccess;
}

// --- list ---

void ListCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOption({"month", "The month, YYYY-MM.", "YYYY-MM"});
}

int ListCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                           CliContext& context) {
    const auto month = parseMonth(parser.value("month"));
    if (!month)
        return usageError(context, "--month YYYY-MM is required.");
    const DayNumber first = dateToDayNumber(*month);
    // The last day is the day before the first of the next month. For example, February 2024 runs
    // to March 1 minus one, which is February 29.
    const DayNumber last = dateToDayNumber(month->addMonths(1)) - 1;
    for (const TransactionRow& row : dm.transactions().list(first, last)) {
        const Transaction& t = row.transaction;
        writeRecord(context.out, {QString::number(t.id), formatDate(t.date),
                                  transactionTypeWord(t.transactionType), row.categoryName,
                                  formatAmount(t.amountIn), formatAmount(t.amountOut), t.notes});
    }
    context.out.flush();
    return ecSuccess;
}

// --- categories ---

void CategoriesCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOption({"add", "Adds a category of this name.", "NAME"});
    parser.addOption({"type", "The new category's type: expense or income.", "TYPE"});
    parser.addOption({"group", "The new category's group.", "GROUP"});
}

int CategoriesCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                                 CliContext& context) {
    if (parser.isSet("add")) {
        // The name is trimmed before the empty check, so a name of only spaces is rejected.
        const QString name = parser.value("add").trimmed();
        const QString typeWord = parser.value("type");
        if (name.isEmpty())
            return usageError(context, "--add needs a name.");
        if (typeWord != u"expense" && typeWord != u"income")
            return usageError(context, "--type expense|income is required with --add.");
        // The name is checked without a type, so an expense and an income category cannot share a
        // name.
        if (dm.categories().nameExists(name)) {
            message(context, QStringLiteral("A category named \"%1\" exists already.").arg(name));
            return ecFailure;
        }
        Category c;
        c.name = name;
        c.categoryType = typeWord == u"income" ? ctIncome : ctExpense;
        c.backColor = clWindow;
        // An absent --group gives an empty group name.
        c.groupName = parser.value("group").trimmed();
        const Result added = dm.categories().add(c, true);
        if (!added.ok) {
            message(context, added.message);
            return ecFailure;
        }
        context.out << c.id << '\n';
        context.out.flush();
        return ecSuccess;
    }
    // Without --add, each category in list 0 is printed as id, type word, group and name.
    for (const Category* c : *dm.categories().list(0))
        writeRecord(context.out,
                    {QString::number(c->id), c->categoryType == ctIncome ? "income" : "expense",
                     c->groupName, c->name});
    context.out.flush();
    return ecSuccess;
}

// --- backup and restore ---

int BackupCommand::runOnFile(BudgetSession& dm, const QCommandLineParser&, CliContext& context) {
    dm.backup().readSettings(false);
    if (!dm.backup().make(true)) {
        // The backup's own error is preferred. Otherwise the message names the configured backup
        // location.
        message(context, !dm.backup().lastError().isEmpty()
                             ? dm.backup().lastError()
                             : QStringLiteral("The backup copy could not be written to %1.")
                                   .arg(QDir::toNativeSeparators(dm.backup().settings().location)));
        return ecFailure;
    }
    // The copy's path goes to standard output for scripts, and the confirmation goes to standard
    // error.
    context.out << dm.backup().lastCopy() << '\n';
    context.out.flush();
    message(context, i18n::text("TfmMain", 29111, "The backup for your database is complete."));
    return ecSuccess;
}

void RestoreCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOption({"from", "The backup copy to restore.", "BACKUP"});
}

int RestoreCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                              CliContext& context) {
    if (!parser.isSet("from"))
        return usageError(context, "--from BACKUP is required.");
    const QString from = QFileInfo(parser.value("from")).absoluteFilePath();
    // The backup is restored onto the session's current file name, which is then reopened below.
    const Result restored = dm.backup().restore(from, dm.file().fileName());
    if (!restored.ok) {
        message(context, restored.message);
        // The restore's own message is printed first, followed by the general "not restored"
        // failure.
        return failure(context, i18n::text("TfmMain", 29115, "The database was not restored."));
    }
    // Success is told only once the restored file opens.
    const OpenResult opened = dm.file().open();
    if (!opened.ok()) {
        message(context, opened.message);
        return ecFailure;
    }
    message(context, i18n::text("TfmMain", 29116,
                                "The database was restored from selected source. Previous "
                                "database is moved to the Recycle Bin."));
    return ecSuccess;
}

} // namespace quillory::cli
