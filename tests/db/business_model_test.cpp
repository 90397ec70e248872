/*
 * Tests the in-memory helpers of the budget model. FixTransactionType derives a type for untyped
 * rows and nets their two amounts, and AssignAmount routes a value to one column. The other tests
 * cover lookups in TDailyTotals, positional insertion of import patterns, the type-name tables,
 * colour text round trips, and the day-number and fixed-point money conversions. No test touches a
 * file or a database.
 */
#include "db/business_model.h"
#include "db/color_text.h"
#include "db/field_values.h"

#include <gtest/gtest.h>
#include <map>

using namespace quillory;

namespace {

// One row of the FixTransactionType table: the transaction as read (type, category id, both
// amounts) and the type and amounts expected afterwards. Name is streamed into each failure
// message.
struct TFixCase {
    const char* Name;
    int Type, Category;
    double In, Out;
    int WantType;
    double WantIn, WantOut;
};

TEST(BusinessModel, FixTransactionTypeMakesRowsConsistent) {
    const std::map<int, TCategory> categories = {
        {7, TCategory{7, "Food", ctExpense, 0, 0, 0, {}}},
        {8, TCategory{8, "Salary", ctIncome, 0, 0, 0, {}}},
    };
    // Stands in for the category table. Any id not in the map, such as 99, gives null, so the
    // cases can cover a row with no known category.
    const TCategoryLookup lookup = [&](int id) -> const TCategory* {
        const auto it = categories.find(id);
        return it == categories.end() ? nullptr : &it->second;
    };
    // For example, type 0 with expense category 7 and in 50, out 20 nets to 30 in, so the row
    // becomes a refund with in 30 and out 0. Typed rows keep both amounts untouched. An
    // out-of-range type such as 9 is derived like 0.
    const TFixCase cases[] = {
        {"typed rows stay exactly as read", ttExpense, 7, 50, 20, ttExpense, 50, 20},
        {"a refund keeps its amount in", ttRefund, 7, 12, 0, ttRefund, 12, 0},
        {"untyped, expense category, net in: refund", 0, 7, 50, 20, ttRefund, 30, 0},
        {"untyped, no known category, net in: income", 0, 99, 50, 20, ttIncome, 30, 0},
        {"untyped, no known category, net out: expense", 0, 99, 20, 50, ttExpense, 0, 30},
        {"untyped, expense category, net out", 0, 7, 5, 20, ttExpense, 0, 15},
        {"untyped, income category, one amount", 0, 8, 0, 40, ttIncome, 0, 40},
        {"untyped, zero amounts: expense", 0, 99, 0, 0, ttExpense, 0, 0},
        {"type out of range is derived", 9, 8, 10, 0, ttIncome, 10, 0},
    };
    for (const TFixCase& c : cases) {
        TTransaction t;
        t.TransactionType = c.Type;
        t.Category = c.Category;
        t.AmountIn = c.In;
        t.AmountOut = c.Out;
        FixTransactionType(t, lookup);
        EXPECT_EQ(t.TransactionType, c.WantType) << c.Name;
        EXPECT_DOUBLE_EQ(t.AmountIn, c.WantIn) << c.Name;
        EXPECT_DOUBLE_EQ(t.AmountOut, c.WantOut) << c.Name;
    }
}

// A refund puts the amount in AmountIn and clears AmountOut. Type 0 puts it in AmountOut and
// clears AmountIn, so the earlier 12.5 does not survive.
TEST(BusinessModel, AssignAmountFollowsTheType) {
    TTransaction t;
    t.AmountOut = 3;
    AssignAmount(t, ttRefund, 12.5);
    EXPECT_EQ(t.AmountIn, 12.5);
    EXPECT_EQ(t.AmountOut, 0);
    AssignAmount(t, 0, 4);
    EXPECT_EQ(t.AmountIn, 0);
    EXPECT_EQ(t.AmountOut, 4);
}

// Count is 2 after Add(3) twice, yet GetTotalIncome(3) gives 10, so a lookup answers with the
// first entry for a day. A day never added gives zero totals and a null GetTotal.
TEST(BusinessModel, DailyTotalsLookUpWithoutCreating) {
    TDailyTotals totals;
    totals.Add(3).INCOME = 10;
    totals.Add(3).INCOME = 99; // callers look first; the first one stays the answer
    EXPECT_EQ(totals.GetTotalIncome(3), 10);
    EXPECT_EQ(totals.GetTotalIncome(4), 0);
    EXPECT_EQ(totals.GetTotalExpense(4), 0);
    EXPECT_EQ(totals.GetTotal(4), nullptr);
    EXPECT_EQ(totals.Count(), 2);
}

TEST(BusinessModel, ImportPatternsInsertAtPosition) {
    TCategoryImportPatterns patterns;
    patterns.Add().Pattern = "b";
    patterns.Insert(0).Pattern = "a";
    patterns.Insert(5).Pattern = "c"; // past the end appends
    ASSERT_EQ(patterns.Count(), 3);
    EXPECT_EQ(patterns.Items(0).Pattern, "a");
    EXPECT_EQ(patterns.Items(2).Pattern, "c");
    // A new pattern starts with PatternType 1 and Id 0.
    EXPECT_EQ(patterns.Items(0).PatternType, 1);
    EXPECT_EQ(patterns.Items(0).Id, 0);
}

// Category names use ids 1 and 2, while report names use 10 and 20 in the opposite order. Any
// other value gives an empty string.
TEST(BusinessModel, TypeNames) {
    EXPECT_EQ(GetCTypeIdName(1), "Expense");
    EXPECT_EQ(GetCTypeIdName(2), "Income");
    EXPECT_EQ(GetCTypeIdName(3), "");
    EXPECT_EQ(GetCTypeIdNameInReport(10), "Income");
    EXPECT_EQ(GetCTypeIdNameInReport(20), "Expense");
    EXPECT_EQ(GetCTypeIdNameInReport(1), "");
}

TEST(ColorText, WritesNamesOrHexAndReadsBoth) {
    EXPECT_EQ(ColorToString(0x004763FF), "$004763FF");
    EXPECT_EQ(ColorToString(clWindow), "clWindow");
    EXPECT_EQ(ColorToString(0x0000FF), "clRed");
    EXPECT_EQ(ColorToString(0xC0DCC0), "clMoneyGreen");
    EXPECT_EQ(ColorToString(0xFF00001E), "clMenuBar");
    EXPECT_EQ(ColorToString(0xFF000019), "$FF000019"); // index 25 has no name

    // Names are read in any letter case and dollar hex in either case. Signed decimal ("-16777211"
    // is the same 32-bit value as "$ff000005") and 0x hex are also read. Empty text, unknown
    // names, bad hex and values too large for 32 bits give nullopt.
    const std::pair<const char*, std::optional<TColor>> reads[] = {
        {"clWindow", clWindow},
        {"CLWINDOWTEXT", clWindowText},
        {"$004763FF", 0x004763FF},
        {"$ff000005", clWindow},
        {"255", 0xFF},
        {"-16777211", clWindow},
        {"0x10", 0x10},
        {"clNone", 0x1FFFFFFF},
        {"", std::nullopt},
        {"clNoSuchColour", std::nullopt},
        {"$xyz", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, want] : reads)
        EXPECT_EQ(StringToColor(QString::fromLatin1(text)), want) << text;

    // Writing then reading must return the same colour for zero, an arbitrary value, a named
    // colour and all bits set.
    for (TColor c : {TColor{0}, TColor{0x123456}, clWindow, TColor{0xFFFFFFFF}})
        EXPECT_EQ(StringToColor(ColorToString(c)), c);
}

// The fraction of a day number is the time of day: .75 is 18:00, and a fraction just below 1
// rounds up to midnight of the next day. An impossible day or non-date text reads as nullopt.
TEST(FieldValues, DatesAndAmountsConvertBothWays) {
    EXPECT_EQ(DateToDayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DateToDayNumber(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(DayNumberToDate(46368), QDate(2026, 12, 12));
    EXPECT_EQ(DateToFileText(46368.75), "2026-12-12");
    EXPECT_EQ(DateTimeToFileText(46368.75), "2026-12-12 18:00:00");
    EXPECT_EQ(DateTimeToFileText(46368.99999999), "2026-12-13 00:00:00");
    EXPECT_EQ(FileTextToDateTime(u"2026-12-12"), 46368);
    EXPECT_EQ(FileTextToDateTime(u"2026-12-12 18:00:00"), 46368.75);
    EXPECT_EQ(FileTextToDateTime(u"2026-02-30"), std::nullopt);
    EXPECT_EQ(FileTextToDateTime(u"yesterday"), std::nullopt);
    EXPECT_EQ(DayNumberToDate(-1), QDate(1899, 12, 29));

    // Money is the amount times 10000 as an integer, so 12.50 gives 125000 and 0.1 + 0.2 still
    // gives exactly 3000.
    EXPECT_EQ(AmountToMoney(12.50), 125000);
    EXPECT_EQ(AmountToMoney(0.1 + 0.2), 3000);
    EXPECT_EQ(AmountToMoney(-0.00005), -1); // rounds half away from zero
    EXPECT_EQ(MoneyToAmount(125000), 12.5);
}

} // namespace
