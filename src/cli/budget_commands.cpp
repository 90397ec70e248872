#include "cli/budget_commands.h"

#include "budget/schedule_calendar.h"
#include "cli/tsv.h"

#include <QRegularExpression>
#include <cmath>
#include <set>

namespace quillory::cli {

namespace {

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

std::optional<double> ParseRecurringAmount(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^-?\\d{1,14}(\\.\\d{1,2})?$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const double amount = text.toDouble();
    if (amount < kLowestAmount || amount > kHighestAmount)
        return std::nullopt;
    return amount;
}

// A schedule code 0 to 14, or a schedule name in any letter case.
std::optional<int> ParseSchedule(const QString& text, const TScheduleTypes& types) {
    bool isNumber = false;
    const int code = text.toInt(&isNumber);
    if (isNumber)
        return code >= 0 && code < kScheduleTypeCount ? std::optional(code) : std::nullopt;
    for (int position = 0; position < types.ScheduleTypes().size(); ++position)
        if (types.ScheduleTypes()[position].compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return GetScheduleIdByIndex(position);
    return std::nullopt;
}

// The stored categories of that name, those of categoryType first.
std::vector<const TCategory*> FindCategories(const Tdm& dm, const QString& name, int categoryType) {
    std::vector<const TCategory*> found;
    for (const TCategory* c : *dm.GetCategoryList(clsAll))
        if (TCategoryCache::SameName(c->Name, name))
            found.push_back(c);
    std::stable_partition(found.begin(), found.end(), [categoryType](const TCategory* c) {
        return (c->CategoryType == ctIncome) == (categoryType == ctIncome);
    });
    return found;
}

int Done(TCliContext& context) {
    context.Out.flush();
    return ecSuccess;
}

} // namespace

// --- recurring ---

void TRecurringCommand::AddFileOptions(QCommandLineParser& parser) {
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

int TRecurringCommand::RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) {
    if (!parser.positionalArguments().isEmpty())
        return UsageError(
            context,
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    const TScheduleTypes& types = dm.ScheduleTypes();
    if (!parser.isSet(kAdd)) {
        for (const QString& option :
             {kType, kSchedule, kStart, kEnd, kAmount, kCategory, kNotes, kHold})
            if (parser.isSet(option))
                return UsageError(context, QStringLiteral("--%1 goes with --add.").arg(option));
        dm.RefreshRecurring();
        const TMemTable& table = dm.tmSchedule();
        for (int row = 0; row < table.RecordCount(); ++row) {
            const auto value = [&](const char16_t* name) {
                return table.ValueAt(row, table.FieldIndex(name));
            };
            WriteRecord(
                context.Out,
                {value(u"atid").toString(), types.GetScheduleNameById(value(u"stype").toInt()),
                 FormatDate(value(u"tnext").toDouble()), FormatDate(value(u"tend").toDouble()),
                 value(u"hold").toInt() > 0 ? QStringLiteral("1") : QStringLiteral("0"),
                 TransactionTypeWord(value(u"typeid").toInt()), value(u"name").toString(),
                 FormatAmount(value(u"inflow").toDouble()),
                 FormatAmount(value(u"outflow").toDouble()), value(u"notes").toString()});
        }
        return Done(context);
    }

    for (const QString& option : {kType, kSchedule, kStart, kAmount, kCategory})
        if (!parser.isSet(option))
            return UsageError(context, QStringLiteral("--add needs --%1.").arg(option));
    const QString typeText = parser.value(kType);
    const int type = typeText == u"expense" ? ttExpense : typeText == u"income" ? ttIncome : 0;
    if (type == 0)
        return UsageError(context, QStringLiteral("--type is expense or income."));
    const std::optional<int> schedule = ParseSchedule(parser.value(kSchedule), types);
    if (!schedule)
        return UsageError(context, QStringLiteral("--schedule is one of %1, or a code 0 to 14.")
                                       .arg(types.ScheduleTypes().join(QStringLiteral(", "))));
    const std::optional<TDateTime> start = ParseDate(parser.value(kStart));
    if (!start)
        return UsageError(context, QStringLiteral("--start is a date YYYY-MM-DD."));
    std::optional<TDateTime> end = 0.0;
    if (parser.isSet(kEnd)) {
        end = ParseDate(parser.value(kEnd));
        if (!end)
            return UsageError(context, QStringLiteral("--end is a date YYYY-MM-DD."));
        if (*end < *start)
            return UsageError(context, QStringLiteral("--end lies before --start."));
    }
    const std::optional<double> amount = ParseRecurringAmount(parser.value(kAmount));
    if (!amount)
        return UsageError(context, QStringLiteral("--amount is a number such as 12.50, with at "
                                                  "most two decimals and a dot."));
    const std::vector<const TCategory*> categories =
        FindCategories(dm, parser.value(kCategory), type == ttIncome ? ctIncome : ctExpense);
    if (categories.empty())
        return Failure(
            context,
            QStringLiteral("There is no category named \"%1\".").arg(parser.value(kCategory)));
    const TCategory& category = *categories.front();
    if ((category.CategoryType == ctIncome) != (type == ttIncome))
        return Failure(
            context, QStringLiteral("\"%1\" is not an %2 category.").arg(category.Name, typeText));

    TSchedule s;
    s.Date = *start;
    s.EndDate = *end;
    s.TransactionType = type;
    s.ScheduleType = *schedule;
    s.Category = category.Id;
    AssignAmount(s, type, *amount);
    s.Notes = parser.value(kNotes);
    s.Hold = parser.isSet(kHold);
    const int atid = dm.AddScheduleToDB(s);
    if (atid <= 0)
        return Failure(context, QStringLiteral("The recurring transaction was not stored."));
    context.Out << atid << "\n";
    return Done(context);
}

// --- due ---

int TDueCommand::RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) {
    if (!parser.positionalArguments().isEmpty())
        return UsageError(
            context,
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    const TScheduleTypes& types = dm.ScheduleTypes();
    dm.TryProcessSchedule(
        [&](TTransaction& t) {
            WriteRecord(context.Out,
                        {QString::number(t.AutoId), types.GetScheduleNameById(t.AutoScheduleId),
                         FormatDate(t.Date), dm.GetCategoryNameById(clsAll, t.Category),
                         FormatAmount(t.AmountIn), FormatAmount(t.AmountOut), t.Notes});
        },
        0);
    return Done(context);
}

// --- approve ---

void TApproveCommand::AddFileOptions(QCommandLineParser& parser) {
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

int TApproveCommand::RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) {
    const bool all = parser.isSet(kAll);
    const QStringList idTexts = parser.values(kId) + parser.positionalArguments();
    if (all == parser.isSet(kId) || (all && !idTexts.isEmpty()))
        return UsageError(context, QStringLiteral("approve takes --all or --id ATID..."));
    std::vector<int> ids;
    std::set<int> seen;
    for (const QString& text : idTexts) {
        bool ok = false;
        const int id = text.toInt(&ok);
        if (!ok || id <= 0)
            return UsageError(context, QStringLiteral("'%1' is not an atid.").arg(text));
        if (seen.insert(id).second)
            ids.push_back(id);
    }
    for (const int id : ids) {
        TSchedule s;
        if (!dm.GetScheduleData(id, s))
            return Failure(context,
                           QStringLiteral("There is no recurring transaction %1.").arg(id));
    }
    if (all)
        ids = {0};

    // Every occurrence of this approval goes into the file in one transaction.
    std::vector<TTransaction> approved;
    for (const int id : ids)
        dm.TryProcessSchedule([&approved](TTransaction& t) { approved.push_back(std::move(t)); },
                              id);
    dm.AddScheduledTransactions(approved);
    context.Out << approved.size() << "\n";
    return Done(context);
}

// --- totals ---

void TTotalsCommand::AddFileOptions(QCommandLineParser& parser) {
    parser.addOption({kMonth, QStringLiteral("The month."), QStringLiteral("YYYY-MM")});
}

int TTotalsCommand::RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) {
    if (!parser.positionalArguments().isEmpty())
        return UsageError(
            context,
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    const std::optional<TDateTime> first =
        parser.isSet(kMonth) ? ParseDate(parser.value(kMonth) + QStringLiteral("-01"))
                             : std::nullopt;
    if (!first)
        return UsageError(context, QStringLiteral("--month YYYY-MM is required."));
    dm.UpdateMonth(*first);
    dm.RefreshActualTotals();
    dm.RefreshExpectedTotals();
    const TBudgetTotals& t = dm.Totals;
    const std::pair<const char*, double> lines[] = {
        {"income", t.TotalIn},
        {"expenses", t.TotalOut},
        {"net", t.NetIncome},
        {"running", t.RunningTotal},
        {"expected_income", t.ExpectedIn},
        {"expected_expenses", t.ExpectedOut},
        {"projected_net", t.ProjectedNetIncome()},
    };
    for (const auto& [name, amount] : lines)
        context.Out << name << "\t" << FormatAmount(amount) << "\n";
    return Done(context);
}

} // namespace quillory::cli
