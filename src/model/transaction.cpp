/*
 * Fills and normalizes the type and amount fields of transaction values.
 */
#include "model/transaction.h"

namespace quillory {

void assignAmount(TransactionBase& t, int transactionType, double amount) {
    // Both sides are cleared first so that only one holds the amount.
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
    // With a category, its type is taken, and an expense category with a positive net turns it
    // into a refund. Without one, the sign of the net decides, and 0 gives expense.
    const Category* category = findCategory ? findCategory(t.category) : nullptr;
    if (category) {
        t.transactionType = category->categoryType;
        if (net > 0 && category->categoryType == ctExpense)
            t.transactionType = ttRefund;
    } else {
        t.transactionType = net > 0 ? ttIncome : ttExpense;
    }
    // With both amounts set, in 30 and out 50 as an expense leaves out 20.
    if (t.amountIn == 0 || t.amountOut == 0)
        return;
    if (t.transactionType == ttIncome || t.transactionType == ttRefund) {
        t.amountIn = net;
        t.amountOut = 0;
    } else {
        t.amountOut = t.amountOut - t.amountIn;
        t.amountIn = 0;
    }
}

} // namespace quillory
