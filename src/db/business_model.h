#pragma once
// The domain's value records, type codes and callback types, shared by every subsystem.

#include "db/field_values.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quillory {

class TParsedTransaction; // a bank statement record, defined by the import

// 32-bit colour: 0x00BBGGRR, or 0xFF0000nn for system colour nn.
using TColor = std::uint32_t;
inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clWindowText = 0xFF000008;

// Transaction types (column typeid of transactions and schedule).
inline constexpr int ttExpense = 1;
inline constexpr int ttIncome = 2;
inline constexpr int ttRefund = 3;

// Category types (column typeid of categories).
inline constexpr int ctExpense = 1;
inline constexpr int ctIncome = 2;

// Category list selector: 0 all, 1 and 3 expense, 2 income.
inline constexpr int clsAll = 0;

struct TCategory {
    int Id = 0; // 0 the "Unknown" pseudo category, -1 "Add new..."
    QString Name;
    int CategoryType = 0;
    TColor Color = 0;
    TColor BackColor = 0;
    TColor BackColorDefault = 0;
    QString GroupName;
};

struct TBaseTransaction {
    int Id = 0;
    TDateTime Date = 0; // the next due date of a recurring transaction
    int TransactionType = 0;
    double AmountIn = 0;
    double AmountOut = 0;
    int Category = 0;
    QString ImportedCategory;
    QString Notes;
    // The statement record this transaction came from; shared so that records stay values.
    std::shared_ptr<TParsedTransaction> parsedtransaction;
};

struct TTransaction : TBaseTransaction {
    int AutoId = 0;
    int AutoScheduleId = 0;
    QString Reference;
    QString AccountName;
    std::uint8_t AccountType = 0;
    int AlreadyAdded = 0;
};

struct TSchedule : TBaseTransaction {
    TDateTime EndDate = 0; // 0: no end
    int ScheduleType = 0;
    bool Hold = false;
};

struct TBudgetFile {
    QString FileName;
    QString Alias;
};

struct TDailyTotal {
    int Day = 0;
    double INCOME = 0;
    double EXPENSE = 0;
    double REFUND = 0;
};

// One day's totals per day of the period shown, in insertion order.
class TDailyTotals {
public:
    // Appends a day without looking for an existing one; callers look first.
    TDailyTotal& Add(int aDay);
    const TDailyTotal* GetTotal(int aDay) const;
    TDailyTotal* GetTotal(int aDay);
    double GetTotalIncome(int aDay) const;
    double GetTotalExpense(int aDay) const;
    double GetTotalRefund(int aDay) const;

    int Count() const { return static_cast<int>(FItems.size()); }
    const TDailyTotal& Items(int i) const { return FItems.at(static_cast<std::size_t>(i)); }
    TDailyTotal& Items(int i) { return FItems.at(static_cast<std::size_t>(i)); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TDailyTotal> FItems;
};

struct TCategoryImportPattern {
    int Id = 0;
    std::uint8_t PatternType = 1;
    QString Pattern;
    int Category = 0;
    int Order = 0;
};

// The learnt import patterns, in their order.
class TCategoryImportPatterns {
public:
    TCategoryImportPattern& Add();
    TCategoryImportPattern& Insert(int index);
    void Delete(int index);

    int Count() const { return static_cast<int>(FItems.size()); }
    const TCategoryImportPattern& Items(int i) const {
        return FItems.at(static_cast<std::size_t>(i));
    }
    TCategoryImportPattern& Items(int i) { return FItems.at(static_cast<std::size_t>(i)); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TCategoryImportPattern> FItems;
};

// The list a search filter applies to.
enum class TViewEntity { veTransactions, veCategories, veTransCat, veSchedule, veTransactionsView };

// A due occurrence offered for approval.
using TScheduleItemCallback = std::function<void(TTransaction&)>;
// Produces the occurrences of recurring transaction atid; returns how many.
using TProcessScheduleProc = std::function<int(const TScheduleItemCallback&, int atid)>;
// Stores a transaction; returns its new tid.
using TAddTransactionProc = std::function<int(TTransaction&)>;

// Finds a category among all categories by id; nullptr when there is none.
using TCategoryLookup = std::function<const TCategory*(int catid)>;

// Puts amount into AmountIn for income and refund, into AmountOut for every other type.
void AssignAmount(TBaseTransaction& t, int transactionType, double amount);

// Makes a record read from a budget file consistent: a missing type is derived from its
// category and amounts, and a row holding both amounts keeps only their difference.
void FixTransactionType(TBaseTransaction& t, const TCategoryLookup& findCategory);

// "Expense" for 1, "Income" for 2, empty otherwise.
QString GetCTypeIdName(int ctypeid);
// The report codes: "Income" for 10, "Expense" for 20, empty otherwise.
QString GetCTypeIdNameInReport(int ctypeid);

} // namespace quillory
