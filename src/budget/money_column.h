#pragma once
// Reading money columns and their sums back from a query.

#include "db/sqlite_database.h"
#include "model/day_number.h"

#include <cmath>

namespace quillory {

// Exact ten-thousandths while the column holds integers, as this program writes it; a value
// another tool stored as a real is rounded to them. NULL (a sum over no rows) is 0.
inline Money moneyColumn(const SqliteStatement& st, int column) {
    if (st.isNull(column))
        return 0;
    const Money whole = st.integer(column);
    const double real = st.real(column);
    return static_cast<double>(whole) == real ? whole : std::llround(real);
}

} // namespace quillory
