/*
 * Keeps per-day totals in a vector that is searched linearly by day.
 */
#include "model/daily_totals.h"

#include <utility>

namespace quillory {

// The returned reference points into the vector, so a later add may invalidate it.
DailyTotal& DailyTotals::add(int day) {
    m_items.push_back(DailyTotal{day, 0, 0, 0});
    return m_items.back();
}

// The first entry with this day wins; null when there is none.
const DailyTotal* DailyTotals::total(int day) const {
    for (const DailyTotal& t : m_items)
        if (t.day == day)
            return &t;
    return nullptr;
}

DailyTotal* DailyTotals::total(int day) {
    return const_cast<DailyTotal*>(std::as_const(*this).total(day));
}

// A day with no entry counts as 0.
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

} // namespace quillory
