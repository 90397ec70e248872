#pragma once
// The totals of each day of the period shown.

#include <vector>

namespace quillory {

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

} // namespace quillory
