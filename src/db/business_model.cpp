#include "db/business_model.h"

#include "i18n/texts.h"

#include <algorithm>
#include <utility>

namespace quillory {

TDailyTotal& TDailyTotals::Add(int aDay) {
    FItems.push_back(TDailyTotal{aDay, 0, 0, 0});
    return FItems.back();
}

const TDailyTotal* TDailyTotals::GetTotal(int aDay) const {
    for (const TDailyTotal& t : FItems)
        if (t.Day == aDay)
            return &t;
    return nullptr;
}

TDailyTotal* TDailyTotals::GetTotal(int aDay) {
    return const_cast<TDailyTotal*>(std::as_const(*this).GetTotal(aDay));
}

double TDailyTotals::GetTotalIncome(int aDay) const {
    const TDailyTotal* t = GetTotal(aDay);
    return t ? t->INCOME : 0;
}

double TDailyTotals::GetTotalExpense(int aDay) const {
    const TDailyTotal* t = GetTotal(aDay);
    return t ? t->EXPENSE : 0;
}

double TDailyTotals::GetTotalRefund(int aDay) const {
    const TDailyTotal* t = GetTotal(aDay);
    return t ? t->REFUND : 0;
}

TCategoryImportPattern& TCategoryImportPatterns::Add() {
    FItems.emplace_back();
    return FItems.back();
}

TCategoryImportPattern& TCategoryImportPatterns::Insert(int index) {
    const auto at = FItems.begin() + std::clamp<std::ptrdiff_t>(index, 0, Count());
    return *FItems.emplace(at);
}

void TCategoryImportPatterns::Delete(int index) {
    FItems.erase(FItems.begin() + index);
}

void AssignAmount(TBaseTransaction& t, int transactionType, double amount) {
    t.AmountIn = 0;
    t.AmountOut = 0;
    if (transactionType == ttIncome || transactionType == ttRefund)
        t.AmountIn = amount;
    else
        t.AmountOut = amount;
}

void FixTransactionType(TBaseTransaction& t, const TCategoryLookup& findCategory) {
    if (t.TransactionType == ttExpense || t.TransactionType == ttIncome ||
        t.TransactionType == ttRefund)
        return;
    const double net = t.AmountIn - t.AmountOut;
    const TCategory* category = findCategory ? findCategory(t.Category) : nullptr;
    if (category) {
        t.TransactionType = category->CategoryType;
        if (net > 0 && category->CategoryType == ctExpense)
            t.TransactionType = ttRefund;
    } else {
        t.TransactionType = net > 0 ? ttIncome : ttExpense;
    }
    if (t.AmountIn == 0 || t.AmountOut == 0)
        return;
    if (t.TransactionType == ttIncome || t.TransactionType == ttRefund) {
        t.AmountIn = net;
        t.AmountOut = 0;
    } else {
        t.AmountOut = t.AmountOut - t.AmountIn;
        t.AmountIn = 0;
    }
}

QString GetCTypeIdName(int ctypeid) {
    switch (ctypeid) {
    case ctExpense:
        return i18n::Text(QStringLiteral("TDM"), 30037, "Expense");
    case ctIncome:
        return i18n::Text(QStringLiteral("TDM"), 30036, "Income");
    default:
        return {};
    }
}

QString GetCTypeIdNameInReport(int ctypeid) {
    switch (ctypeid) {
    case 10:
        return i18n::Text(QStringLiteral("TDM"), 30036, "Income");
    case 20:
        return i18n::Text(QStringLiteral("TDM"), 30037, "Expense");
    default:
        return {};
    }
}

} // namespace quillory
