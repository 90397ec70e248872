#pragma once
// The domain's value records, type codes and callback types, shared by every subsystem.

#include "db/field_values.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quillory {

class StatementLine; // a bank statement record, defined by the import

// 32-bit colour: 0x00BBGGRR, or 0xFF0000nn for system colour nn.
using ColorCode = std::uint32_t;
inline constexpr ColorCode clWindow = 0xFF000005;
inline constexpr ColorCode clWindowText = 0xFF000008;

// Transaction types (column typeid of transactions and schedule).
inline constexpr int ttExpense = 1;
inline constexpr int ttIncome = 2;
inline constexpr int ttRefund = 3;

// Category types (column typeid of categories).
inline constexpr int ctExpense = 1;
inline constexpr int ctIncome = 2;

// Category list selector: 0 all, 1 and 3 expense, 2 income.
inline constexpr int clsAll = 0;

struct Category {
    int id = 0; // 0 the "Unknown" pseudo category, -1 "Add new..."
    QString name;
    int categoryType = 0;
    ColorCode color = 0;
    ColorCode backColor = 0;
    ColorCode backColorDefault = 0;
    QString groupName;
};

struct TransactionBase {
    int id = 0;
    DayNumber date = 0; // the next due date of a recurring transaction
    int transactionType = 0;
    double amountIn = 0;
    double amountOut = 0;
    int category = 0;
    QString importedCategory;
    QString notes;
    // The statement record this transaction came from; shared so that records stay values.
    std::shared_ptr<StatementLine> parsedtransaction;
};

struct Transaction : TransactionBase {
    int autoId = 0;
    int autoRecurringId = 0;
    QString reference;
    QString accountName;
    std::uint8_t accountType = 0;
    int alreadyAdded = 0;
};

struct RecurringTransaction : TransactionBase {
    DayNumber endDate = 0; // 0: no end
    int recurrenceType = 0;
    bool hold = false;
};

struct BudgetFileEntry {
    QString fileName;
    QString alias;
};

struct DailyTotal {
    int day = 0;
    double income = 0;
    double expense = 0;
    double refund = 0;
};

// One day's totals per day of the period shown, in insertion order.
class DailyTotals {
public:
    // Appends a day without looking for an existing one; callers look first.
    DailyTotal& add(int day);
    const DailyTotal* total(int day) const;
    DailyTotal* total(int day);
    double totalIncome(int day) const;
    double totalExpense(int day) const;
    double totalRefund(int day) const;

    int count() const { return static_cast<int>(m_items.size()); }
    const DailyTotal& items(int i) const { return m_items.at(static_cast<std::size_t>(i)); }
    DailyTotal& items(int i) { return m_items.at(static_cast<std::size_t>(i)); }
    void clear() { m_items.clear(); }

private:
    std::vector<DailyTotal> m_items;
};

struct CategoryRule {
    int id = 0;
    std::uint8_t patternType = 1;
    QString pattern;
    int category = 0;
    int order = 0;
};

// The learnt import patterns, in their order.
class CategoryRules {
public:
    CategoryRule& add();
    CategoryRule& insert(int index);
    void delete_KEYWORD(int index);

    int count() const { return static_cast<int>(m_items.size()); }
    const CategoryRule& items(int i) const {
        return m_items.at(static_cast<std::size_t>(i));
    }
    CategoryRule& items(int i) { return m_items.at(static_cast<std::size_t>(i)); }
    void clear() { m_items.clear(); }

private:
    std::vector<CategoryRule> m_items;
};

// The list a search filter applies to.
enum class ViewEntity { Transactions, Categories, TransCat, Schedule, TransactionsView };

// A due occurrence offered for approval.
using OccurrenceCallback = std::function<void(Transaction&)>;
// Produces the occurrences of recurring transaction atid; returns how many.
using ProcessRecurringProc = std::function<int(const OccurrenceCallback&, int atid)>;
// Stores a transaction; returns its new tid.
using AddTransactionProc = std::function<int(Transaction&)>;

// Finds a category among all categories by id; nullptr when there is none.
using CategoryLookup = std::function<const Category*(int catid)>;

// Puts amount into amountIn for income and refund, into amountOut for every other type.
void assignAmount(TransactionBase& t, int transactionType, double amount);

// Makes a record read from a budget file consistent: a missing type is derived from its
// category and amounts, and a row holding both amounts keeps only their difference.
void fixTransactionType(TransactionBase& t, const CategoryLookup& findCategory);

// "Expense" for 1, "Income" for 2, empty otherwise.
QString getCTypeIdName(int ctypeid);
// The report codes: "Income" for 10, "Expense" for 20, empty otherwise.
QString getCTypeIdNameInReport(int ctypeid);

} // namespace quillory
