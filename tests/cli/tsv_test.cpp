/*
 * Checks the two text helpers used for tab-separated command-line output: formatAmount writes two
 * decimals, rounding halves away from zero, and tsvField escapes only tab, newline, carriage
 * return and backslash.
 */
#include "cli/tsv.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace quillory::cli;

namespace {

TEST(Tsv, AmountsRoundHalfAwayFromZeroAtTheCent) {
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {0, "0.00"},
        {12.5, "12.50"},
        {0.005, "0.01"},
        {-0.005, "-0.01"},
        {-0.004, "0.00"},
        {-1936.76, "-1936.76"},
        {1234567.891, "1234567.89"},
        {0.1 + 0.2, "0.30"},
        {-7, "-7.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatAmount(c.amount), QString::fromLatin1(c.text)) << c.amount;
}

TEST(Tsv, FieldsEscapeOnlyTheirSeparators) {
    EXPECT_EQ(tsvField(QStringLiteral("Caf\u00e9 \"ours\"; 1")),
              QStringLiteral("Caf\u00e9 \"ours\"; 1"));
    EXPECT_EQ(tsvField(QStringLiteral("a\tb\nc\rd\\e")), QStringLiteral("a\\tb\\nc\\rd\\\\e"));
}

} // namespace
