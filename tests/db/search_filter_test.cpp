/*
 * Checks the search rule. testFilter takes a normalised search text and accepts a row when it
 * matches the category name, the notes or an amount. formatSearchAmount rounds an amount to at
 * most two decimals.
 */
#include "db/search_filter.h"

#include <gtest/gtest.h>

namespace quillory {
namespace {

TEST(SearchRule, TextAndAmountCases) {
    struct Case {
        const char* search;
        const char* name;
        const char* notes;
        double in, out;
        bool accepted;
    };
    // Amounts match by the start of their written form: "12" finds 12, 12.5, 120 and 1234 but not
    // 112, and "12.50" still finds 12.5.
    const Case cases[] = {
        {"", "x", "y", 0, 0, true},
        {"food", "Food", "", 0, 1, true},
        {"food", "Other", "Seafood", 0, 1, true},
        {"food_@_", "Seafood stall", "food", 0, 1, true}, // matches only at an end
        {"food_@_", "Seafood stall", "foods", 0, 1, false},
        {"12", "a", "", 0, 12, true},
        {"12", "a", "", 12.5, 0, true},
        {"12", "a", "", 0, 120, true},
        {"12", "a", "", 0, 1234, true},
        {"12", "a", "", 0, 112, false},
        {"12.5", "a", "", 0, 12.5, true},
        {"12.50", "a", "", 0, 12.5, true},
        {"0", "a", "", 0, 0, false}, // a zero amount is blank, not "0"
        {"abc", "a", "", 0, 12, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testFilter(normalizeSearch(c.search), c.name, c.notes, c.in, c.out), c.accepted)
            << c.search << " / " << c.name << " / " << c.notes << " / " << c.in << " / " << c.out;
}

TEST(SearchRule, AmountsAreWrittenWithAtMostTwoDecimalsAndNoGroups) {
    // 0.999 rounds up to "1", trailing zeros are dropped so 12 is written "12", and no group
    // separators appear.
    EXPECT_EQ(formatSearchAmount(1234.5), "1234.5");
    EXPECT_EQ(formatSearchAmount(12), "12");
    EXPECT_EQ(formatSearchAmount(0.999), "1");
    EXPECT_EQ(formatSearchAmount(-3.1), "-3.1");
}

} // namespace
} // namespace quillory
