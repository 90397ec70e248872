/*
 * Declares the schema of a budget file: four tables, each built field by field with a column type
 * and, for strings, a maximum length, plus single-column indexes, then handed to the Schema base
 * with addTable. Stored table and column names come from the constants and are converted from
 * Latin-1.
 */
#include "db/application_schema.h"

namespace quillory {

namespace {

QString name(const char* stored) {
    return QString::fromLatin1(stored);
}

// The index takes the column's own name, so each index name equals the column it covers.
void addIndexOn(TableStructure& table, const char* column) {
    table.addIndex(name(column), name(column));
}

} // namespace

ApplicationSchema::ApplicationSchema() {
    using enum ColumnType;
    using namespace columns;

    // Each table is filled completely before it is moved into the schema and is not touched after
    // the move.
    TableStructure categories{name(tables::kCategories), {}, {}};
    categories.addField(name(kCategoryId), AutoNumber);
    categories.addField(name(kName), String, 31);
    categories.addField(name(kTypeId), Byte);
    categories.addField(name(kColor), String, 31);
    categories.addField(name(kBackColor), String, 31);
    categories.addField(name(kGroupName), String, 31);
    addIndexOn(categories, kGroupName);
    addTable(std::move(categories));

    TableStructure recurring{name(tables::kRecurring), {}, {}};
    recurring.addField(name(kRecurringId), AutoNumber);
    recurring.addField(name(kNextDate), DateTime);
    recurring.addField(name(kEndDate), DateTime);
    recurring.addField(name(kRecurrenceType), Byte);
    recurring.addField(name(kInflow), Currency);
    recurring.addField(name(kOutflow), Currency);
    // Stored as LongInteger here, under the same column name that is the AutoNumber key of
    // categories; transactions and the rules table do the same.
    recurring.addField(name(kCategoryId), LongInteger);
    recurring.addField(name(kTypeId), Byte);
    recurring.addField(name(kNotes), String, 200);
    recurring.addField(name(kHold), Byte);
    addTable(std::move(recurring));

    TableStructure transactions{name(tables::kTransactions), {}, {}};
    transactions.addField(name(kTransactionId), AutoNumber);
    transactions.addField(name(kDate), DateTime);
    transactions.addField(name(kInflow), Currency);
    transactions.addField(name(kOutflow), Currency);
    transactions.addField(name(kCategoryId), LongInteger);
    transactions.addField(name(kTypeId), Byte);
    transactions.addField(name(kRecurringId), LongInteger);
    transactions.addField(name(kNotes), String, 200);
    transactions.addField(name(kReference), String, 63);
    transactions.addField(name(kAccount), String, 24);
    transactions.addField(name(kStamp), DateTime);
    // Transactions gets one single-column index for each of these six columns; of the other tables
    // only categories gets an index, on its group name.
    for (const char* column : {kDate, kCategoryId, kTypeId, kRecurringId, kReference, kStamp})
        addIndexOn(transactions, column);
    addTable(std::move(transactions));

    TableStructure rules{name(tables::kCategoryRules), {}, {}};
    rules.addField(name(kRuleId), AutoNumber);
    rules.addField(name(kPatternType), Byte);
    rules.addField(name(kPattern), String, 200);
    rules.addField(name(kCategoryId), LongInteger);
    rules.addField(name(kOrder), LongInteger);
    addTable(std::move(rules));
}

} // namespace quillory
