/*
 * Command-line commands on an open budget file: "recurring" lists or adds recurring transactions,
 * "due" prints the occurrences that are due, "approve" stores the due occurrences of chosen or all
 * recurring transactions, and "totals" prints one month's numbers. Each runOnFile checks its
 * options first and returns through usageError or failure when they are wrong. After that it works
 * through the session's recurring or totals part and ends with done, which flushes the output.
 * Listings go out one record per line through writeRecord.
 */
#include "cli/budget_commands.h"

#include "budget/recurrence.h"
#include "cli/tsv.h"

#include <QRegularExpression>
#include <cmath>
#include <set>

namespace quillory::cli {

namespace {

// One spelling of each option name, used both where the options are declared and where runOnFile
// looks them up.
const QString kAdd = QStringLiteral("add");
const QString kType = QStringLiteral("type");
const QString kSchedule = QStringLiteral("schedule");
const QString kStart = QStringLiteral("start");
const QString kEnd = QStringLiteral("end");
const QString kAmount = QStringLiteral("amount");
const QString kCategory = QStringLiteral("category");
const QString kNotes = QStringLiteral("notes");
const QString kHold = QStringLiteral("hold");
const QString kAll = QStringLiteral("all");
const QString kId = QStringLiteral("id");
const QString kMonth = QStringLiteral("month");

// The amount range of the recurring editor.
constexpr double kLowestAmount = -9999999999999.0;
constexpr double kHighestAmount = 10000000000000.0;

std::optional<double> parseRecurringAmount(const QString& text) {
    // Only plain decimal text passes: an optional minus, 1 to 14 digits and at most two decimals
    // after a dot, with no plus sign, spaces, exponent or comma. So "12.5" passes, while "12.",
    // ".5" and "1e3" fail.
    static const QRegularExpression form(QStringLiteral("^-?\\d{1,14}(\\.\\d{1,2})?$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const double amount = text.toDouble();
    // The pattern lets through up to 14 digits, so the range check is what rejects, for example,
    // "10000000000000.01" and "-9999999999999.5"; both bounds themselves pass.
    if (amount < kLowestAmount || amount > kHighestAmount)
        return std::nullopt;
    return amount;
}

// A schedule code 0 to 14, or a schedule name in any letter case.
std::optional<int> parseRecurring(const QString& text, const RecurrenceTypes& types) {
    bool isNumber = false;
    const int code = text.toInt(&isNumber);
    // Text that reads as a number is only ever taken as a code, never as a name, so an
    // out-of-range code such as -1 fails without a name search.
    if (isNumber)
        return code >= 0 && code < kScheduleTypeCount ? std::optional(code) : std::nullopt;
    for (int position = 0; position < types.recurrenceTypes().size(); ++position)
        if (types.recurrenceTypes()[position].compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return getRecurringIdByIndex(position);
    return std::nullopt;
}

// The stored categories of that name, those of categoryType first.
std::vector<const Category*> findCategories(const BudgetSession& dm, const QString& name,
                                            int categoryType) {
    std::vector<const Category*> found;
    for (const Category* c : *dm.categories().list(clsAll))
        if (CategoryCache::sameName(c->name, name))
            found.push_back(c);
    // stable_partition keeps the stored order within each group. The front is therefore the first
    // category of the wanted kind when one exists, and otherwise the first of the other kind.
    std::stable_partition(found.begin(), found.end(), [categoryType](const Category* c) {
        return (c->categoryType == ctIncome) == (categoryType == ctIncome);
    });
    return found;
}

// Every successful path ends here, so the output is flushed before the exit code is returned.
int done(CliContext& context) {
    context.out.flush();
    return ecSuccess;
}

} // namespace

// --- recurring ---

void RecurringCommand::addFileOptions(QCommandLineParser& parser) {
    // --add and --hold are flags; each of the other options takes a value named by its third
    // entry.
    parser.addOptions({
        {kAdd, QStringLiteral("Adds a recurring transaction.")},
        {kType, QStringLiteral("expense or income."), QStringLiteral("TYPE")},
        {kSchedule, QStringLiteral("The schedule: a name such as Monthly, or its code 0 to 14."),
         QStringLiteral("NAME-OR-CODE")},
        {kStart, QStringLiteral("The first date."), QStringLiteral("YYYY-MM-DD")},
        {kEnd, QStringLiteral("The last date it may fall on."), QStringLiteral("YYYY-MM-DD")},
        {kAmount, QStringLiteral("The amount, such as 12.50."), QStringLiteral("A")},
        {kCategory, QStringLiteral("The category's name."), QStringLiteral("NAME")},
        {kNotes, QStringLiteral("Notes."), QStringLiteral("T")},
        {kHold, QStringLiteral("Hold until confirmed.")},
    });
}

int RecurringCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                                CliContext& context) {
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            context,
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    const RecurrenceTypes& types = dm.recurring().recurrenceTypes();
    // Without --add the command only lists, and any option meant for adding is refused rather than
    // ignored.
    if (!parser.isSet(kAdd)) {
        for (const QString& option :
             {kType, kSchedule, kStart, kEnd, kAmount, kCategory, kNotes, kHold})
            if (parser.isSet(option))
                return usageError(context, QStringLiteral("--%1 goes with --add.").arg(option));
        // Refreshed so the table reflects the file before it is read.
        dm.recurring().refresh();
        const RecordTable& table = dm.recurring().table();
        for (int row = 0; row < table.recordCount(); ++row) {
            const auto value = [&](const char16_t* name) {
                return table.valueAt(row, table.fieldIndex(name));
            };
            // One record per recurring transaction, in table order: atid, schedule name, next
            // date, end date, hold as 1 or 0, type word, category name, inflow, outflow and notes.
            writeRecord(
                context.out,
                {value(u"atid").toString(), types.recurringNameById(value(u"stype").toInt()),
                 formatDate(value(u"tnext").toDouble()), formatDate(value(u"tend").toDouble()),
                 value(u"hold").toInt() > 0 ? QStringLiteral("1") : QStringLiteral("0"),
                 transactionTypeWord(value(u"typeid").toInt()), value(u"name").toString(),
                 formatAmount(value(u"inflow").toDouble()),
                 formatAmount(value(u"outflow").toDouble()), value(u"notes").toString()});
        }
        return done(context);
    }

    // --end, --notes and --hold are optional.
    for (const QString& option : {kType, kSchedule, kStart, kAmount, kCategory})
        if (!parser.isSet(option))
            return usageError(context, QStringLiteral("--add needs --%1.").arg(option));
    const QString typeText = parser.value(kType);
    // Only the exact lowercase words are accepted; 0 marks any other text.
    const int type = typeText == u"expense" ? ttExpense : typeText == u"income" ? ttIncome : 0;
    if (type == 0)
        return usageError(context, QStringLiteral("--type is expense or income."));
    const std::optional<int> schedule = parseRecurring(parser.value(kSchedule), types);
    if (!schedule)
        return usageError(context, QStringLiteral("--schedule is one of %1, or a code 0 to 14.")
                                       .arg(types.recurrenceTypes().join(QStringLiteral(", "))));
    const std::optional<DayNumber> start = parseDate(parser.value(kStart));
    if (!start)
        return usageError(context, QStringLiteral("--start is a date YYYY-MM-DD."));
    // 0 when --end is absent; an end date equal to the start date is allowed.
    std::optional<DayNumber> end = 0.0;
    if (parser.isSet(kEnd)) {
        end = parseDate(parser.value(kEnd));
        if (!end)
            return usageError(context, QStringLiteral("--end is a date YYYY-MM-DD."));
        if (*end < *start)
            return usageError(context, QStringLiteral("--end lies before --start."));
    }
    const std::optional<double> amount = parseRecurringAmount(parser.value(kAmount));
    if (!amount)
        return usageError(context, QStringLiteral("--amount is a number such as 12.50, with at "
                                                  "most two decimals and a dot."));
    // Searched across all categories, so that a name existing only with the other type gives the
    // more precise error below.
    const std::vector<const Category*> categories =
        findCategories(dm, parser.value(kCategory), type == ttIncome ? ctIncome : ctExpense);
    if (categories.empty())
        return failure(
            context,
            QStringLiteral("There is no category named \"%1\".").arg(parser.value(kCategory)));
    const Category& category = *categories.front();
    // The front is of the other kind only when no category of the wanted kind has that name.
    if ((category.categoryType == ctIncome) != (type == ttIncome))
        return failure(
            context, QStringLiteral("\"%1\" is not an %2 category.").arg(category.name, typeText));

    RecurringTransaction s;
    s.date = *start;
    s.endDate = *end;
    s.transactionType = type;
    s.recurrenceType = *schedule;
    s.category = category.id;
    assignAmount(s, type, *amount);
    s.notes = parser.value(kNotes);
    s.hold = parser.isSet(kHold);
    // The id printed below is the one add stored into s.
    const Result added = dm.recurring().add(s);
    if (!added.ok)
        return failure(context, added.message);
    context.out << s.id << "\n";
    return done(context);
}

// --- due ---

int DueCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                          CliContext& context) {
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            context,
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    const RecurrenceTypes& types = dm.recurring().recurrenceTypes();
    // atid 0 asks for the occurrences of every recurring transaction. Each one is written as atid,
    // schedule name, date, category name, inflow, outflow and notes.
    dm.recurring().tryProcess(
        [&](Transaction& t) {
            writeRecord(context.out,
                        {QString::number(t.autoId), types.recurringNameById(t.autoRecurringId),
                         formatDate(t.date), dm.categories().nameById(clsAll, t.category),
                         formatAmount(t.amountIn), formatAmount(t.amountOut), t.notes});
        },
        0);
    return done(context);
}

// --- approve ---

void ApproveCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {kAll, QStringLiteral("Approves the due occurrences of every recurring transaction.")},
        {kId,
         QStringLiteral("Approves the due occurrences of recurring transaction ATID; more ids "
                        "may follow, or --id may be repeated."),
         QStringLiteral("ATID")},
    });
    parser.addPositionalArgument(QStringLiteral("ATID"), QStringLiteral("More ids after --id."),
                                 QStringLiteral("[ATID...]"));
}

int ApproveCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                              CliContext& context) {
    const bool all = parser.isSet(kAll);
    const QStringList idTexts = parser.values(kId) + parser.positionalArguments();
    // Exactly one of --all and --id is allowed, and ids after --all are refused. Bare ids without
    // --id also fail here, because then neither option is set.
    if (all == parser.isSet(kId) || (all && !idTexts.isEmpty()))
        return usageError(context, QStringLiteral("approve takes --all or --id ATID..."));
    std::vector<int> ids;
    std::set<int> seen;
    for (const QString& text : idTexts) {
        bool ok = false;
        const int id = text.toInt(&ok);
        // Non-numeric text fails the conversion; zero and negative numbers are refused because 0
        // would mean all.
        if (!ok || id <= 0)
            return usageError(context, QStringLiteral("'%1' is not an atid.").arg(text));
        // Duplicates are dropped in first-seen order, so the same occurrences are not collected
        // twice.
        if (seen.insert(id).second)
            ids.push_back(id);
    }
    // Every id is checked before any is processed, so a single unknown id means nothing is stored.
    for (const int id : ids) {
        RecurringTransaction s;
        if (!dm.recurring().find(id, s))
            return failure(context,
                           QStringLiteral("There is no recurring transaction %1.").arg(id));
    }
    // 0 asks tryProcess for every recurring transaction in one pass.
    if (all)
        ids = {0};

    // Every occurrence of this approval goes into the file in one transaction.
    std::vector<Transaction> approved;
    // The occurrences of all ids are gathered first and then stored with one storeOccurrences
    // call.
    for (const int id : ids)
        dm.recurring().tryProcess([&approved](Transaction& t) { approved.push_back(std::move(t)); },
                                  id);
    // The session has told why when nothing was stored.
    if (!approved.empty() && dm.recurring().storeOccurrences(approved) == 0)
        return ecFailure;
    // The number of due occurrences stored; 0 when none were due, which still counts as success.
    context.out << approved.size() << "\n";
    return done(context);
}

// --- totals ---

void TotalsCommand::addFileOptions(QCommandLineParser& parser) {
    parser.addOption({kMonth, QStringLiteral("The month."), QStringLiteral("YYYY-MM")});
}

int TotalsCommand::runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                             CliContext& context) {
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            context,
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    // Appending -01 turns the month into its first day, so parseDate decides whether YYYY-MM is
    // valid. A missing option also gives nullopt and the same usage error.
    const std::optional<DayNumber> first =
        parser.isSet(kMonth) ? parseDate(parser.value(kMonth) + QStringLiteral("-01"))
                             : std::nullopt;
    if (!first)
        return usageError(context, QStringLiteral("--month YYYY-MM is required."));
    // selectMonth comes first so that both refreshes work on that month.
    dm.totals().selectMonth(*first);
    dm.totals().refreshActual();
    dm.totals().refreshExpected();
    const PeriodTotals& t = dm.totals().period();
    const std::pair<const char*, double> lines[] = {
        {"income", t.totalIn},
        {"expenses", t.totalOut},
        {"net", t.netIncome},
        {"running", t.runningTotal},
        {"expected_income", t.expectedIn},
        {"expected_expenses", t.expectedOut},
        {"projected_net", t.projectedNetIncome()},
    };
    // Each line is the name, a tab and the formatted amount.
    for (const auto& [name, amount] : lines)
        context.out << name << "\t" << formatAmount(amount) << "\n";
    return done(context);
}

} // namespace quillory::cli
