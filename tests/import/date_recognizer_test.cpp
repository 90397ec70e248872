/*
 * Tests DateRecognizer, whose year, locale, and preferred and confirmed formats are process-wide
 * state. The fixture sets them before each test and resets them after. The table tests pass each
 * text to convertDate under one order, or under all three default orders when the case says "any".
 * The other tests cover the two-digit year window, completing dates that lack a year, keeping
 * track of the preferred and confirmed formats, the separators and month names taken from the
 * locale, and matching and translating month names.
 */
#include "import/date_recognizer.h"

#include <QDate>
#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

namespace quillory {
namespace {

// Fraction of a day for 13:00; expectDate requires every converted positive day number to carry
// it.
constexpr double kOnePm = 13.0 / 24.0;

// Current and default year 2024, an English (US) user preferring month first.
class DateRecognition : public testing::Test {
protected:
    // Year 2024 is the reference for every "too far ahead" and "last five years" case below.
    void SetUp() override { fix(2024, QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { fix(0, QLocale()); }

    // initLocale runs before setPreferredDateFormat because a locale sets its own preferred order
    // (German gives d/m/y), so this order of calls is what leaves m/d/y in force.
    static void fix(int year, const QLocale& locale) {
        DateRecognizer::initCurrentYear(year);
        DateRecognizer::initLocale(locale);
        DateRecognizer::setPreferredDateFormat(u"m/d/y");
    }
};

// One table case. An invalid expected date asserts that convertDate refuses the text.
struct DateCase {
    const char16_t* text;
    const char* order; // "m/d/y", "d/m/y", or "any" for all three
    QDate expected;    // invalid: not a date
};

// gtest calls this to print a case, so a failure shows the text and its order instead of raw
// bytes.
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << QString::fromUtf16(c.text).toStdString() << " (" << c.order << ")";
}

// Starts day at -1 so a failure shows that convertDate wrote 0 itself. A year of 0 asks for no
// particular year to complete short dates.
void expectDate(QStringView text, QStringView order, const QDate& expected, int year = 0) {
    DayNumber day = -1;
    const bool ok = DateRecognizer::convertDate(text, day, order, year);
    SCOPED_TRACE(text.toString().toStdString() + " as " + order.toString().toStdString());
    if (!expected.isValid()) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(day, 0);
        return;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(dayNumberToDate(day), expected);
    // Only positive day numbers are checked for the 13:00 fraction.
    if (day > 0) {
        EXPECT_NEAR(day - std::floor(day), kOnePm, 1e-9) << "always at 13:00";
    }
}

class DateTexts : public DateRecognition, public testing::WithParamInterface<DateCase> {};

TEST_P(DateTexts, AreRead) {
    const DateCase& c = GetParam();
    // An "any" case must give the same date under m/d/y, d/m/y and y/m/d, which holds for texts
    // whose form fixes the order, such as 2024-03-15 or Jan 5, 2024.
    if (QLatin1StringView(c.order) != QLatin1StringView("any")) {
        expectDate(c.text, QString::fromLatin1(c.order), c.expected);
        return;
    }
    for (const QString& order : DateRecognizer::defaultDateFormats())
        expectDate(c.text, order, c.expected);
}

const QDate kNone;

// 03/04/2024 follows the order given, March 4 or April 3. 25/12/2023 still reads 25 December under
// m/d/y, because 25 cannot be a month.
INSTANTIATE_TEST_SUITE_P(Examples, DateTexts,
                         testing::Values(DateCase{u"03/04/2024", "m/d/y", QDate(2024, 3, 4)},
                                         DateCase{u"03/04/2024", "d/m/y", QDate(2024, 4, 3)},
                                         DateCase{u"25/12/2023", "m/d/y", QDate(2023, 12, 25)},
                                         DateCase{u"2024-03-15", "any", QDate(2024, 3, 15)},
                                         DateCase{u"20240315", "any", QDate(2024, 3, 15)},
                                         DateCase{u"15.03.2024", "any", QDate(2024, 3, 15)},
                                         DateCase{u"Jan 5, 2024", "any", QDate(2024, 1, 5)},
                                         DateCase{u"Mar 5 2024", "any", QDate(2024, 3, 5)},
                                         DateCase{u"March 5, 2024", "any", QDate(2024, 3, 5)},
                                         DateCase{u"March 5 2024", "any", kNone},
                                         DateCase{u"Tuesday March 5, 2024", "any",
                                                  QDate(2024, 3, 5)},
                                         DateCase{u"Tuesday, March 5, 2024", "any", kNone},
                                         DateCase{u"5 janvier 2024", "any", QDate(2024, 1, 5)},
                                         DateCase{u"1st March 2024", "any", QDate(2024, 3, 1)},
                                         DateCase{u"03/15", "any", QDate(2024, 3, 15)},
                                         DateCase{u"12/31/99", "m/d/y", QDate(1999, 12, 31)},
                                         DateCase{u"10/05/2024 14:30", "m/d/y", QDate(2024, 10, 5)},
                                         DateCase{u"BALANCE 01/02/2024", "any", kNone},
                                         DateCase{u"$12.50", "any", kNone}));

// With the year at 2024, 01/02/55 is refused while 01/02/100 and 01/02/153 keep their three-digit
// year and 154 is refused. 5-Mar-24 reads 2005-03-24 under y/m/d.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DateTexts,
    testing::Values(
        DateCase{u"Closing balance 01/02/2024", "any", kNone},
        DateCase{u"00/00/0000", "any", kNone}, DateCase{u"0/0", "any", kNone},
        DateCase{u"3/15", "any", QDate(2024, 3, 15)}, DateCase{u"15/3", "any", QDate(2024, 3, 15)},
        DateCase{u"01/02/55", "any", kNone},               // 2055 is too far ahead in 2024
        DateCase{u"01/02/100", "m/d/y", QDate(100, 1, 2)}, // three digits: that very year
        DateCase{u"01/02/153", "m/d/y", QDate(153, 1, 2)}, DateCase{u"01/02/154", "any", kNone},
        DateCase{u"02/30/2023", "any", kNone}, DateCase{u"02/29/2024", "any", QDate(2024, 2, 29)},
        // 29 February of a year without one is no date, not some other reading of it
        DateCase{u"02/29/2023", "any", kNone}, DateCase{u"29/02/23", "d/m/y", kNone},
        DateCase{u"10/05/2024 9:05", "m/d/y", QDate(2024, 10, 5)},
        DateCase{u"9:05 10/05/2024", "any", kNone},
        DateCase{u"2024-03-15T10:30:00", "any", QDate(2024, 3, 15)},
        DateCase{u"Mar 5", "any", QDate(2024, 3, 5)}, DateCase{u"5 Mar", "any", QDate(2024, 3, 5)},
        DateCase{u"MAR.5.2024", "any", QDate(2024, 3, 5)},
        DateCase{u"Sept. 5, 2024", "any", QDate(2024, 9, 5)},
        DateCase{u"5-Mar-24", "m/d/y", QDate(2024, 3, 5)},
        DateCase{u"5-Mar-24", "y/m/d", QDate(2005, 3, 24)},
        DateCase{u"JAN05/JAN09", "any", QDate(2024, 1, 5)},
        DateCase{u"15 M\u00E4rz 2024", "any", QDate(2024, 3, 15)},
        DateCase{u"3 abril 2024", "any", QDate(2024, 4, 3)},
        DateCase{u"22nd August 2024", "any", QDate(2024, 8, 22)},
        DateCase{u"Thu 3/14/2024 EST", "m/d/y", QDate(2024, 3, 14)},
        DateCase{u"3/15'24", "m/d/y", QDate(2024, 3, 15)},
        DateCase{u"3/15'4", "m/d/y", QDate(2004, 3, 15)},
        DateCase{u"031524", "m/d/y", QDate(2024, 3, 15)},
        DateCase{u"03152024", "m/d/y", QDate(2024, 3, 15)},
        DateCase{u"#03/15/2024#", "m/d/y", QDate(2024, 3, 15)},
        DateCase{u"+3/15/2024", "any", kNone}, DateCase{u"", "any", kNone},
        DateCase{u"1/2/3/4", "any", kNone}));

// At 2024, 55 is refused. At 2026, 55 reads 1955 and 49 reads 2049.
TEST_F(DateRecognition, TwoDigitYearWindowMovesWithTheCurrentYear) {
    expectDate(u"01/02/55", u"m/d/y", kNone);
    fix(2026, QLocale(QLocale::English, QLocale::UnitedStates));
    expectDate(u"01/02/55", u"m/d/y", QDate(1955, 1, 2));
    expectDate(u"01/02/49", u"m/d/y", QDate(2049, 1, 2));
}

// The year argument fills only dates that lack one, and a written year wins over it. With -1 a
// date without a year fails and day is set to 0.
TEST_F(DateRecognition, YearToUseCompletesDatesWithoutYear) {
    expectDate(u"03/15", u"m/d/y", QDate(2019, 3, 15), 2019);
    expectDate(u"03/15/2024", u"m/d/y", QDate(2024, 3, 15), 2019);
    DayNumber day = 1;
    EXPECT_FALSE(DateRecognizer::convertDate(u"03/15", day, u"m/d/y", -1));
    EXPECT_EQ(day, 0);
}

// The dd.MM.yyyy pattern is stored as d/m/y, and an empty order then reads 03/04 as 3 April.
TEST_F(DateRecognition, EmptyOrderMeansThePreferredOne) {
    DateRecognizer::setPreferredDateFormat(u"dd.MM.yyyy");
    EXPECT_EQ(DateRecognizer::preferredDateFormat(), u"d/m/y");
    expectDate(u"03/04/2024", {}, QDate(2024, 4, 3));
    // An order the list does not know starts at month first.
    expectDate(u"03/04/2024", u"dd.mm.yyyy", QDate(2024, 3, 4));
}

// Only a reading that proves the order changes confirmedDateFormat. Day 4 fits both orders, and
// 12/31/99 is in a year long gone. 25/12/2023 switches it to d/m/y, and 12/25/22, within five
// years of 2024, switches it back.
TEST_F(DateRecognition, UnambiguousDatesConfirmTheirOrder) {
    EXPECT_EQ(DateRecognizer::confirmedDateFormat(), u"m/d/y");
    expectDate(u"03/04/2024", u"m/d/y", QDate(2024, 3, 4)); // day 4 proves nothing
    EXPECT_EQ(DateRecognizer::confirmedDateFormat(), u"m/d/y");
    expectDate(u"12/31/99", u"d/m/y", QDate(1999, 12, 31)); // a year long gone
    EXPECT_EQ(DateRecognizer::confirmedDateFormat(), u"m/d/y");
    expectDate(u"25/12/2023", u"m/d/y", QDate(2023, 12, 25));
    EXPECT_EQ(DateRecognizer::confirmedDateFormat(), u"d/m/y");
    expectDate(u"12/25/22", u"m/d/y", QDate(2022, 12, 25)); // within the last five years
    EXPECT_EQ(DateRecognizer::confirmedDateFormat(), u"m/d/y");
}

// Pattern strings map to the indexes 0 to 2 of defaultDateFormats. An unknown pattern gives -1 and
// an empty one gives 0, the preferred format. dateFormatByIndex(-1) gives the preferred format and
// an index past the end gives an empty string.
TEST_F(DateRecognition, FormatIndexesAndPreferredFormat) {
    EXPECT_EQ(
        DateRecognizer::defaultDateFormats(),
        QStringList({QStringLiteral("m/d/y"), QStringLiteral("d/m/y"), QStringLiteral("y/m/d")}));
    EXPECT_EQ(DateRecognizer::dateFormatIndex(u"M/d/yy"), 0);
    EXPECT_EQ(DateRecognizer::dateFormatIndex(u"dd.MM.yyyy"), 1);
    EXPECT_EQ(DateRecognizer::dateFormatIndex(u"yyyy-MM-dd"), 2);
    EXPECT_EQ(DateRecognizer::dateFormatIndex(u"x"), -1);
    EXPECT_EQ(DateRecognizer::dateFormatIndex({}), 0); // the preferred one
    EXPECT_EQ(DateRecognizer::dateFormatByIndex(-1), u"m/d/y");
    EXPECT_EQ(DateRecognizer::dateFormatByIndex(1), u"d/m/y");
    EXPECT_TRUE(DateRecognizer::dateFormatByIndex(3).isEmpty());

    // An unknown format leaves the preferred one at m/d/y, while setConfirmedDateFormat takes
    // y/m/d directly.
    DateRecognizer::setPreferredDateFormat(u"x/y/z");
    EXPECT_EQ(DateRecognizer::preferredDateFormat(), u"m/d/y");
    DateRecognizer::setConfirmedDateFormat(u"y/m/d");
    EXPECT_EQ(DateRecognizer::confirmedDateFormat(), u"y/m/d");
}

// The locale's own separator comes first, "/" for the US and "." for Germany, and the apostrophe
// comes last in both lists.
TEST_F(DateRecognition, LocaleGivesSeparatorMonthNamesAndOrder) {
    EXPECT_EQ(DateRecognizer::dateSeparators(),
              QStringList({QStringLiteral("/"), QStringLiteral("-"), QStringLiteral("."),
                           QStringLiteral("'")}));

    DateRecognizer::initLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DateRecognizer::preferredDateFormat(), u"d/m/y");
    EXPECT_EQ(DateRecognizer::dateSeparators(),
              QStringList({QStringLiteral("."), QStringLiteral("/"), QStringLiteral("-"),
                           QStringLiteral("'")}));
    // Okt is found only through the German locale's month names.
    EXPECT_EQ(DateRecognizer::locateMonth(u"Okt"), 10); // only the user's names know it
    expectDate(u"3 Okt 2024", {}, QDate(2024, 10, 3));

    // Year first reads month first.
    DateRecognizer::initLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    EXPECT_EQ(DateRecognizer::preferredDateFormat(), u"m/d/y");
}

// Matches ignore case and surrounding spaces and accept names from several languages. A prefix
// needs three or more letters, so MA and JU give 0, and text longer than a name, such as Januaryx,
// gives 0.
TEST_F(DateRecognition, LocateMonthTakesPrefixesOfThreeOrMore) {
    const struct {
        const char16_t* text;
        int month;
    } cases[] = {{u"SEPT", 9}, {u"sep", 9}, {u"September", 9}, {u" MAR ", 3},   {u"MA", 0},
                 {u"Jun", 6},  {u"JU", 0},  {u"Augu", 8},      {u"janvier", 1}, {u"Maart", 3},
                 {u"dic", 12}, {u"XYZ", 0}, {u"Januaryx", 0},  {u"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DateRecognizer::locateMonth(c.text), c.month)
            << QString::fromUtf16(c.text).toStdString();
}

// Only the first occurrence of each month name is replaced, so the second MARS stays. Text with no
// month name, such as 12/03, comes back unchanged.
TEST_F(DateRecognition, MonthToEnglishReplacesTheFirstOfEachName) {
    const struct {
        const char16_t* text;
        const char16_t* english;
    } cases[] = {
        {u"5 janvier 2024", u"5 January 2024"},
        {u"MARS MARS", u"March MARS"},
        {u"Januar", u"January"},
        {u"JANUARY", u"JANUARY"}, // German rule keeps out of an English name
        {u"15 M\u00C4RZ", u"15 March"},
        {u"f\u00E9v", u"Feb"},
        {u"ABR", u"apr"},
        {u"12/03", u"12/03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateRecognizer::monthToEnglish(c.text), QString::fromUtf16(c.english))
            << QString::fromUtf16(c.text).toStdString();
}

} // namespace
} // namespace quillory
