/*
 * Implements the commands that change stored rows. edit rewrites one transaction field by field,
 * delete removes one transaction or a range of dates, and replace-category deletes a category in
 * favour of another of the same type. Each one runs on the file already opened by
 * BudgetFileCommand, checks its options, looks the rows up and passes the repository's Result to
 * stored, which turns it into an exit code. Bad option values are usage errors (2), and rows that
 * do not exist are failures (1).
 */
#include "cli/edit_commands.h"

#include "cli/commands.h"
#include "cli/tsv.h"

namespace quillory::cli {

namespace {
const QString kTid = QStringLiteral("tid");
const QString kDate = QStringLiteral("date");
const QString kType = QStringLiteral("type");
const QString kCategory = QStringLiteral("category");
const QString kAmount = QStringLiteral("amount");
const QString kNotes = QStringLiteral("notes");
const QString kFrom = QStringLiteral("from");
const QString kTo = QStringLiteral("to");
const QString kWith = QStringLiteral("with");

// Only positive integers count as ids: "0", "-3", "12a" and an empty value all give nullopt.
std::optional<int> parseId(const QString& text) {
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok && id > 0 ? std::optional<int>(id) : std::nullopt;
}

// A failed Result's message goes to standard error with exit code 1; on success, what the command
// already wrote to standard output, such as delete's count, is flushed.
int stored(const Result& result, CliContext& context) {
    if (!result.ok) {
        context.err << result.message << '\n';
        context.err.flush();
        return ecFailure;
    }
    context.out.flush();
    return ecSuccess;
}
} // namespace

// --- edit ---

void EditCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {kTid, QStringLiteral("The transaction's id."), QStringLiteral("TID")},
        {kDate, QStringLiteral("The new date."), QStringLiteral("YYYY-MM-DD")},
        {kType, QStringLiteral("The new type: expense, income or refund."), QStringLiteral("TYPE")},
        {kCategory, QStringLiteral("The new category's name."), QStringLiteral("NAME")},
        {kAmount, QStringLiteral("The new amount, with a dot: 12.50."), QStringLiteral("AMOUNT")},
        {kNotes, QStringLiteral("The new notes."), QStringLiteral("TEXT")},
    });
}

int EditCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                           CliContext& context) {
    // An absent --tid yields an empty value, which parseId rejects, so one message covers both an
    // absent id and a malformed one.
    const auto id = parseId(parser.value(kTid));
    if (!id)
        return usageError(context, QStringLiteral("--tid TID is required."));
    Transaction t;
    // The stored transaction is the starting point, so every option that is not given keeps its
    // current value.
    if (!dm.transactions().find(*id, t))
        return failure(context, QStringLiteral("There is no transaction %1.").arg(*id));

    if (parser.isSet(kDate)) {
        const auto date = parseDate(parser.value(kDate));
        if (!date)
            return usageError(context, QStringLiteral("--date takes YYYY-MM-DD."));
        t.date = *date;
    }
    // The amount is taken before the type can change, from whichever of amountIn and amountOut is
    // non-zero; amountIn 0 and amountOut 12.5 give 12.5, which assignAmount then receives with the
    // final type.
    const double amount = t.amountIn != 0 ? t.amountIn : t.amountOut;
    if (parser.isSet(kType)) {
        const auto type = parseTransactionType(parser.value(kType));
        if (!type)
            return usageError(context, QStringLiteral("--type takes expense, income or refund."));
        t.transactionType = *type;
    }
    if (parser.isSet(kType) || parser.isSet(kCategory)) {
        // A new type needs a category of that type, named or the same one.
        const QString name = parser.isSet(kCategory) ? parser.value(kCategory)
                                                     : dm.categories().nameById(clsAll, t.category);
        // An income transaction changed to expense with no --category keeps its category's name
        // and fails unless an expense category has that name.
        const Category* category = findCategory(dm, t.transactionType, name);
        if (!category)
            return failure(context,
                           QStringLiteral("There is no %1 category named \"%2\".")
                               .arg(t.transactionType == ttIncome ? "income" : "expense", name));
        t.category = category->id;
    }
    double newAmount = amount;
    if (parser.isSet(kAmount)) {
        const auto parsed = parseAmount(parser.value(kAmount));
        if (!parsed)
            return usageError(context,
                              QStringLiteral("--amount takes a number with a dot, such as 12.50."));
        newAmount = *parsed;
    }
    // This runs even when neither the type nor the amount was given, writing the current amount
    // back for the current type.
    assignAmount(t, t.transactionType, newAmount);
    if (parser.isSet(kNotes))
        t.notes = parser.value(kNotes);
    // update receives the whole transaction, with the changed fields and the unchanged ones alike.
    return stored(dm.transactions().update(t), context);
}

// --- delete ---

void DeleteCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {kTid, QStringLiteral("The transaction to delete."), QStringLiteral("TID")},
        {kFrom, QStringLiteral("The first day of the range to delete."),
         QStringLiteral("YYYY-MM-DD")},
        {kTo, QStringLiteral("The last day of the range to delete."), QStringLiteral("YYYY-MM-DD")},
    });
}

int DeleteCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                             CliContext& context) {
    const bool range = parser.isSet(kFrom) || parser.isSet(kTo);
    // Exactly one form is accepted: --tid together with --from or --to is a usage error, and so is
    // giving neither.
    if (parser.isSet(kTid) == range)
        return usageError(context, QStringLiteral("delete takes --tid TID or --from and --to."));
    if (!range) {
        const auto id = parseId(parser.value(kTid));
        if (!id)
            return usageError(context, QStringLiteral("--tid takes a transaction's id."));
        Transaction t;
        // The lookup comes first, so an unknown id gets its own message instead of whatever remove
        // would report.
        if (!dm.transactions().find(*id, t))
            return failure(context, QStringLiteral("There is no transaction %1.").arg(*id));
        return stored(dm.transactions().remove(*id), context);
    }
    const auto from = parseDate(parser.value(kFrom));
    const auto to = parseDate(parser.value(kTo));
    // Both --from and --to must parse as dates before anything is removed.
    if (!from || !to)
        return usageError(context, QStringLiteral("--from and --to take YYYY-MM-DD."));
    int deleted = 0;
    // removeInRange sets deleted, and the count is printed on standard output only when the
    // removal succeeded.
    const Result removed = dm.transactions().removeInRange(*from, *to, deleted);
    if (removed.ok)
        context.out << deleted << '\n';
    return stored(removed, context);
}

// --- replace-category ---

void ReplaceCategoryCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOption(
        {kWith, QStringLiteral("The category that takes over."), QStringLiteral("NAME")});
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The category to delete."));
}

int ReplaceCategoryCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                                      CliContext& context) {
    const QStringList names = parser.positionalArguments();
    // Exactly one positional NAME and a --with value are required.
    if (names.size() != 1 || !parser.isSet(kWith))
        return usageError(context, QStringLiteral("replace-category takes NAME --with NAME."));
    const Category* old = nullptr;
    // Names are compared with CategoryCache::sameName among categories with a positive id; when
    // several match, the last one in the list wins.
    for (const Category* c : *dm.categories().list(clsAll))
        if (c->id > 0 && CategoryCache::sameName(c->name, names.first()))
            old = c;
    if (!old)
        return failure(context, QStringLiteral("There is no category named \"%1\".").arg(names[0]));
    // The replacement is looked up with the old category's type, and using the category as its own
    // replacement is refused.
    const Category* replacement = findCategory(dm, old->categoryType, parser.value(kWith));
    if (!replacement || replacement->id == old->id)
        return failure(context, QStringLiteral("There is no other category of the same type "
                                               "named \"%1\".")
                                    .arg(parser.value(kWith)));
    return stored(dm.categories().removeReplacing(old->id, replacement->id), context);
}

} // namespace quillory::cli
