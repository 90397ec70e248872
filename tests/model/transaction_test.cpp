/*
 * Checks the plain business-model helpers against small tables of inputs and expected results.
 * fixTransactionType gets its categories through a lookup lambda over a local map, and the other
 * tests call their helpers directly: assignAmount, DailyTotals, CategoryRules, the type-name
 * functions, colour text, day numbers and money. Each table row carries a name that is streamed
 * into the failure message, so a failing row shows which case broke.
 */
#include "i18n/texts.h"
#include "import/category_rules.h"
#include "model/color_text.h"
#include "model/daily_totals.h"
#include "model/day_number.h"
#include "model/transaction.h"

#include <gtest/gtest.h>
#include <map>

using namespace quillory;

namespace {

// One row of the fixTransactionType table: the type, category and amounts a transaction is read
// with, and the type and amounts it must hold afterwards.
struct FixCase {
    const char* name;
    int type, category;
    double in, out;
    int wantType;
    double wantIn, wantOut;
};

TEST(BusinessModel, FixTransactionTypeMakesRowsConsistent) {
    const std::map<int, Category> categories = {
        {7, Category{7, "Food", ctExpense, 0, 0, 0, {}}},
        {8, Category{8, "Salary", ctIncome, 0, 0, 0, {}}},
    };
    // The lookup handed to fixTransactionType returns a pointer into categories, so the map must
    // outlive every call; an id it does not hold, such as 99, gives nullptr and the type is then
    // judged by the amounts alone.
    const CategoryLookup lookup = [&](int id) -> const Category* {
        const auto it = categories.find(id);
        return it == categories.end() ? nullptr : &it->second;
    };
    // Worked case: untyped, category 7 (an expense category), 50 in and 20 out nets to 30 in, so
    // the row becomes a refund of 30 in and 0 out. Type 9 is outside the known types and is
    // derived like type 0. Zero amounts fall to expense.
    const FixCase cases[] = {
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
    // A fresh Transaction for each case, so no field set by an earlier case can leak into a later
    // one.
    for (const FixCase& c : cases) {
        Transaction t;
        t.transactionType = c.type;
        t.category = c.category;
        t.amountIn = c.in;
        t.amountOut = c.out;
        fixTransactionType(t, lookup);
        EXPECT_EQ(t.transactionType, c.wantType) << c.name;
        EXPECT_DOUBLE_EQ(t.amountIn, c.wantIn) << c.name;
        EXPECT_DOUBLE_EQ(t.amountOut, c.wantOut) << c.name;
    }
}

// A refund puts the amount in amountIn and clears the 3 left in amountOut; type 0 puts it in
// amountOut and clears amountIn, so only one side is ever non-zero afterwards.
TEST(BusinessModel, AssignAmountFollowsTheType) {
    Transaction t;
    t.amountOut = 3;
    assignAmount(t, ttRefund, 12.5);
    EXPECT_EQ(t.amountIn, 12.5);
    EXPECT_EQ(t.amountOut, 0);
    assignAmount(t, 0, 4);
    EXPECT_EQ(t.amountIn, 0);
    EXPECT_EQ(t.amountOut, 4);
}

// add(3) appends a second entry for day 3 rather than returning the first, which is why count() is
// 2. Lookups find the first entry, so 10 wins over 99. A day with no entry answers 0 and a null
// total, and asking does not add an entry.
TEST(BusinessModel, DailyTotalsLookUpWithoutCreating) {
    DailyTotals totals;
    totals.add(3).income = 10;
    totals.add(3).income = 99; // callers look first; the first one stays the answer
    EXPECT_EQ(totals.totalIncome(3), 10);
    EXPECT_EQ(totals.totalIncome(4), 0);
    EXPECT_EQ(totals.totalExpense(4), 0);
    EXPECT_EQ(totals.total(4), nullptr);
    EXPECT_EQ(totals.count(), 2);
}

// insert(0) puts "a" before "b", and insert(5) on a two-item list appends. A new item starts with
// patternType 1 and id 0.
TEST(BusinessModel, ImportPatternsInsertAtPosition) {
    CategoryRules patterns;
    patterns.add().pattern = "b";
    patterns.insert(0).pattern = "a";
    patterns.insert(5).pattern = "c"; // past the end appends
    ASSERT_EQ(patterns.count(), 3);
    EXPECT_EQ(patterns.items(0).pattern, "a");
    EXPECT_EQ(patterns.items(2).pattern, "c");
    EXPECT_EQ(patterns.items(0).patternType, 1);
    EXPECT_EQ(patterns.items(0).id, 0);
}

// Category types 1 and 2 are named Expense and Income; the report codes are 10 for Income and 20
// for Expense. Any other code gives an empty string, not an error.
TEST(BusinessModel, TypeNames) {
    EXPECT_EQ(getCTypeIdName(1), "Expense");
    EXPECT_EQ(getCTypeIdName(2), "Income");
    EXPECT_EQ(getCTypeIdName(3), "");
    EXPECT_EQ(getCTypeIdNameInReport(10), "Income");
    EXPECT_EQ(getCTypeIdNameInReport(20), "Expense");
    EXPECT_EQ(getCTypeIdNameInReport(1), "");
}

// Codes with a name are written by name, others as "$" and eight hex digits. Codes of the form
// 0xFF0000nn name a system colour by index nn: 0x1E is clMenuBar, while 0x19 has no name and stays
// hex.
TEST(ColorText, WritesNamesOrHexAndReadsBoth) {
    EXPECT_EQ(colorToString(0x004763FF), "$004763FF");
    EXPECT_EQ(colorToString(clWindow), "clWindow");
    EXPECT_EQ(colorToString(0x0000FF), "clRed");
    EXPECT_EQ(colorToString(0xC0DCC0), "clMoneyGreen");
    EXPECT_EQ(colorToString(0xFF00001E), "clMenuBar");
    EXPECT_EQ(colorToString(0xFF000019), "$FF000019"); // index 25 has no name

    // Reading accepts names in any letter case, "$" hex in either case, "0x" hex and signed
    // decimal. For example -16777211 is 0xFF000005 as a 32-bit signed value, which is clWindow.
    // Empty text, an unknown name, bad hex and a number beyond 32 bits give nullopt.
    const std::pair<const char*, std::optional<ColorCode>> reads[] = {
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
        EXPECT_EQ(stringToColor(QString::fromLatin1(text)), want) << text;

    // Every written form must read back to the same code, including 0 and the all-ones 0xFFFFFFFF.
    for (ColorCode c : {ColorCode{0}, ColorCode{0x123456}, clWindow, ColorCode{0xFFFFFFFF}})
        EXPECT_EQ(stringToColor(colorToString(c)), c);
}

// Day numbers count days from 30 Dec 1899 as 0, so 1 Jan 1900 is 2 and -1 is the day before the
// start. The fraction is the time of day: .75 is 18:00, and .99999999 rounds up to the next
// midnight. Text must be a real date, so 30 February gives nullopt.
TEST(FieldValues, DatesAndAmountsConvertBothWays) {
    EXPECT_EQ(dateToDayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(dateToDayNumber(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(dayNumberToDate(46368), QDate(2026, 12, 12));
    EXPECT_EQ(dateToFileText(46368.75), "2026-12-12");
    EXPECT_EQ(dateTimeToFileText(46368.75), "2026-12-12 18:00:00");
    EXPECT_EQ(dateTimeToFileText(46368.99999999), "2026-12-13 00:00:00");
    EXPECT_EQ(fileTextToDateTime(u"2026-12-12"), 46368);
    EXPECT_EQ(fileTextToDateTime(u"2026-12-12 18:00:00"), 46368.75);
    EXPECT_EQ(fileTextToDateTime(u"2026-02-30"), std::nullopt);
    EXPECT_EQ(fileTextToDateTime(u"yesterday"), std::nullopt);
    EXPECT_EQ(dayNumberToDate(-1), QDate(1899, 12, 29));

    // Money is held as whole ten-thousandths: 12.50 is 125000. 0.1 + 0.2 lands exactly on 3000
    // despite its binary error. A half unit rounds away from zero, so -0.00005 gives -1.
    EXPECT_EQ(amountToMoney(12.50), 125000);
    EXPECT_EQ(amountToMoney(0.1 + 0.2), 3000);
    EXPECT_EQ(amountToMoney(-0.00005), -1); // rounds half away from zero
    EXPECT_EQ(moneyToAmount(125000), 12.5);
}

} // namespace
