/*
 * Works the small value containers of the domain model and the rules that keep a transaction's
 * type and amounts consistent. DailyTotals and CategoryRules each keep a vector in insertion
 * order, and lookups by day are linear. The free functions split one amount into the in and out
 * columns, repair records read without a known type, and name category type codes for display.
 */
#include "db/business_model.h"

#include "i18n/texts.h"

#include <algorithm>
#include <utility>

namespace quillory {

// Starts with zero totals; a second add for the same day makes a duplicate that total never
// returns, since it stops at the first match.
DailyTotal& DailyTotals::add(int day) {
    m_items.push_back(DailyTotal{day, 0, 0, 0});
    return m_items.back();
}

const DailyTotal* DailyTotals::total(int day) const {
    for (const DailyTotal& t : m_items)
        if (t.day == day)
            return &t;
    return nullptr;
}

DailyTotal* DailyTotals::total(int day) {
    return const_cast<DailyTotal*>(std::as_const(*this).total(day));
}

// A day with no entry counts as 0, here and in the other two totals.
double DailyTotals::totalIncome(int day) const {
    const DailyTotal* t = total(day);
    return t ? t->income : 0;
}

double DailyTotals::totalExpense(int day) const {
    const DailyTotal* t = total(day);
    return t ? t->expense : 0;
}

double DailyTotals::totalRefund(int day) const {
    const DailyTotal* t = total(day);
    return t ? t->refund : 0;
}

CategoryRule& CategoryRules::add() {
    m_items.emplace_back();
    return m_items.back();
}

// An index out of range is clamped to the ends: with 3 rules, insert(-5) puts the new rule first
// and insert(99) appends it.
CategoryRule& CategoryRules::insert(int index) {
    const auto at = m_items.begin() + std::clamp<std::ptrdiff_t>(index, 0, count());
    return *m_items.emplace(at);
}

void CategoryRules::delete_KEYWORD(int index) {
    m_items.erase(m_items.begin() + index);
}

void assignAmount(TransactionBase& t, int transactionType, double amount) {
    // Both columns are cleared first, so the other column never keeps an old amount.
    t.amountIn = 0;
    t.amountOut = 0;
    if (transactionType == ttIncome || transactionType == ttRefund)
        t.amountIn = amount;
    else
        t.amountOut = amount;
}

void fixTransactionType(TransactionBase& t, const CategoryLookup& findCategory) {
    if (t.transactionType == ttExpense || t.transactionType == ttIncome ||
        t.transactionType == ttRefund)
        return;
    const double net = t.amountIn - t.amountOut;
    const Category* category = findCategory ? findCategory(t.category) : nullptr;
    if (category) {
        // The category type codes equal the transaction codes for expense and income, so the
        // category's type is taken as is. Money flowing in on an expense category makes a refund:
        // in 30 and out 10 give a net of 20 and ttRefund.
        t.transactionType = category->categoryType;
        if (net > 0 && category->categoryType == ctExpense)
            t.transactionType = ttRefund;
    } else {
        // Without a category, a net of exactly 0 counts as an expense.
        t.transactionType = net > 0 ? ttIncome : ttExpense;
    }
    if (t.amountIn == 0 || t.amountOut == 0)
        return;
    // Both amounts set: in 30 and out 10 as a refund become in 20 and out 0; in 5 and out 20 as an
    // expense become out 15 and in 0. An income category with a negative net keeps ttIncome and
    // gets a negative amountIn.
    if (t.transactionType == ttIncome || t.transactionType == ttRefund) {
        t.amountIn = net;
        t.amountOut = 0;
    } else {
        t.amountOut = t.amountOut - t.amountIn;
        t.amountIn = 0;
    }
}

QString getCTypeIdName(int ctypeid) {
    switch (ctypeid) {
    case ctExpense:
        return i18n::text(QStringLiteral("TDM"), 30037, "Expense");
    case ctIncome:
        return i18n::text(QStringLiteral("TDM"), 30036, "Income");
    default:
        return {};
    }
}

QString getCTypeIdNameInReport(int ctypeid) {
    switch (ctypeid) {
    // The report codes run the other way from ctExpense and ctIncome: 10 is income, 20 is expense.
    case 10:
        return i18n::text(QStringLiteral("TDM"), 30036, "Income");
    case 20:
        return i18n::text(QStringLiteral("TDM"), 30037, "Expense");
    default:
        return {};
    }
}

} // namespace quillory
