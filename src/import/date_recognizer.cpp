/*
 * Turns free-form date text from statements into day numbers. Each reading starts in prepareDate.
 * There, stripNoise drops times, weekdays, zones and ordinals from an upper-case copy,
 * monthToEnglish rewrites foreign month names, and normalizeSeparators leaves the pieces split by
 * "/". readUnder then reads those parts under one of the three default orders: convertDate tries
 * the orders from a preferred one on, and readEachOrder tries each alone. All calls share one
 * lazily built DateState, which holds the years, the locale's separators and month names, and the
 * preferred and confirmed orders; readUnder may change the confirmed order as a side effect.
 */
#include "import/date_recognizer.h"

#include "app/clock.h"
#include "import/keyword_matcher.h"
#include "import/text_cleaning.h"

#include <QDate>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillory {

namespace {

using text::isAsciiDigit;
using text::replaceFirst;
using text::toInt;
using text::toIntDef;

// Thirteen twenty-fourths of a day, added to a read day number so that the result stands for 13:00
// of that day.
constexpr double kOnePm = 13.0 / 24.0;

// Upper case, for prefix tests in locateMonth; first(3) of each gives the English abbreviation.
const std::array<QLatin1StringView, 12> kMonthNames = {
    QLatin1StringView("JANUARY"), QLatin1StringView("FEBRUARY"), QLatin1StringView("MARCH"),
    QLatin1StringView("APRIL"),   QLatin1StringView("MAY"),      QLatin1StringView("JUNE"),
    QLatin1StringView("JULY"),    QLatin1StringView("AUGUST"),   QLatin1StringView("SEPTEMBER"),
    QLatin1StringView("OCTOBER"), QLatin1StringView("NOVEMBER"), QLatin1StringView("DECEMBER")};

const std::array<QLatin1StringView, 7> kWeekdayNames = {
    QLatin1StringView("MONDAY"),   QLatin1StringView("TUESDAY"), QLatin1StringView("WEDNESDAY"),
    QLatin1StringView("THURSDAY"), QLatin1StringView("FRIDAY"),  QLatin1StringView("SATURDAY"),
    QLatin1StringView("SUNDAY")};

// Each of these is replaced by a blank in stripNoise, not deleted, so the pieces around it stay
// apart.
const std::array<QLatin1StringView, 17> kTimeZones = {
    QLatin1StringView("AST"),  QLatin1StringView("EST"),  QLatin1StringView("EDT"),
    QLatin1StringView("CST"),  QLatin1StringView("CDT"),  QLatin1StringView("MST"),
    QLatin1StringView("MDT"),  QLatin1StringView("PST"),  QLatin1StringView("PDT"),
    QLatin1StringView("AKST"), QLatin1StringView("AKDT"), QLatin1StringView("HST"),
    QLatin1StringView("HAST"), QLatin1StringView("HADT"), QLatin1StringView("SST"),
    QLatin1StringView("SDT"),  QLatin1StringView("CHST")};

// One rewrite rule for monthToEnglish. The unlessPresent guard exists because some foreign names
// are prefixes of the English ones: "JANUAR" inside "JANUARY" would otherwise become "Januaryy".
struct MonthReplacement {
    const char16_t* from;
    const char16_t* to;
    const char16_t* unlessPresent = nullptr; // skipped when the upper-cased text contains this
};

// Foreign month names in the order they are replaced; the first occurrence of each, any case.
const MonthReplacement kMonthReplacements[] = {
    // Afrikaans and Dutch
    {u"Januarie", u"January"},
    {u"Februarie", u"February"},
    {u"Maart", u"March"},
    {u"Mei", u"May"},
    {u"Junie", u"June"},
    {u"Julie", u"July"},
    {u"Augustus", u"August"},
    {u"Desember", u"December"},
    // Portuguese
    {u"janeiro", u"January"},
    {u"fevereiro", u"February"},
    {u"mar\u00E7o", u"March"},
    {u"abril", u"April"},
    {u"maio", u"May"},
    {u"junho", u"June"},
    {u"julho", u"July"},
    {u"agosto", u"August"},
    {u"setembro", u"September"},
    {u"outubro", u"October"},
    {u"novembro", u"November"},
    {u"dezembro", u"December"},
    // Spanish
    {u"enero", u"January"},
    {u"febrero", u"February"},
    {u"marzo", u"March"},
    {u"abril", u"April"},
    {u"mayo", u"May"},
    {u"junio", u"June"},
    {u"julio", u"July"},
    {u"agosto", u"August"},
    {u"septiembre", u"September"},
    {u"octubre", u"October"},
    {u"noviembre", u"November"},
    {u"diciembre", u"December"},
    // French
    {u"janvier", u"January"},
    {u"f\u00E9vrier", u"February"},
    {u"mars", u"March"},
    {u"avril", u"April"},
    {u"mai", u"May"},
    {u"juin", u"June"},
    {u"juillet", u"July"},
    {u"ao\u00FBt", u"August"},
    {u"septembre", u"September"},
    {u"octobre", u"October"},
    {u"novembre", u"November"},
    {u"d\u00E9cembre", u"December"},
    // Abbreviations; the forms with Z-caron are French names read in the wrong code page.
    {u"f\u017Dvr", u"Feb"},
    {u"f\u00E9v", u"Feb"},
    {u"fev", u"Feb"},
    {u"avr", u"Apr"},
    {u"ao\u00FB", u"Aug"},
    {u"ao\u017Et", u"Aug"},
    {u"aou", u"Aug"},
    {u"ago", u"Aug"},
    {u"d\u00E9c", u"Dec"},
    {u"d\u017Dc", u"Dec"},
    {u"dic", u"Dec"},
    {u"juin", u"Jun"},
    {u"juil", u"Jul"},
    {u"abr", u"apr"},
    {u"marzo", u"mar"},
    // German
    {u"Januar", u"January", u"JANUARY"},
    {u"Februar", u"February", u"FEBRUARY"},
    {u"M\u00E4rz", u"March"},
    {u"MYE", u"May"},
    {u"Juni", u"June"},
    {u"Juli", u"July"},
    {u"Oktober", u"October"},
    {u"Dezember", u"December"},
};

// Which letters A-Z a text holds (either case), and one bit for anything beyond ASCII. A word
// can only occur in a text whose mask covers the word's: most searches end here.
constexpr std::uint32_t kBeyondAscii = 1u << 26;

// Bits 0 to 25 stand for A to Z, and bit 26 for any code unit at or above 0x80. Digits and
// punctuation add nothing, so they never block a match.
std::uint32_t letterBit(char16_t u) {
    if (u >= u'A' && u <= u'Z')
        return 1u << (u - u'A');
    if (u >= u'a' && u <= u'z')
        return 1u << (u - u'a');
    return u >= 0x80 ? kBeyondAscii : 0;
}

std::uint32_t letterMask(QStringView s) {
    std::uint32_t mask = 0;
    for (const QChar c : s)
        mask |= letterBit(c.unicode());
    return mask;
}

std::uint32_t letterMask(QLatin1StringView s) {
    std::uint32_t mask = 0;
    for (const char c : s)
        mask |= letterBit(static_cast<unsigned char>(c));
    return mask;
}

// True when every bit of word is also in text. For example, text "MAR 5" has {M,A,R}, so "MAY"
// (which needs Y) is rejected without a search.
bool mayContain(std::uint32_t text, std::uint32_t word) {
    return (word & ~text) == 0;
}

bool containsLetter(QStringView s) {
    for (const QChar c : s) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// Upper case character by character, so that positions stay those of the original.
QString simpleUpper(const QString& s) {
    // QString::toUpper may lengthen text (for example ß to SS); QChar::toUpper maps one code unit
    // to one, so an index found in the copy is valid in the original.
    QString upper = s;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

// currentYear bounds which years are accepted and which count as recent. defaultYear fills a date
// written without a year. preferredFormat is the first order tried, and confirmedFormat is the
// order that last read an unambiguous date. The month arrays are the locale's names in upper case.
struct DateState {
    int currentYear = 0;
    int defaultYear = 0;
    QString preferredFormat;
    QString confirmedFormat;
    QStringList separators;
    std::array<QString, 12> userShortMonths; // upper case
    std::array<QString, 12> userLongMonths;  // upper case
};

// Index order matters: readEachOrder returns its readings in this order, 0 m/d/y, 1 d/m/y, 2
// y/m/d.
const QStringList& defaultFormats() {
    static const QStringList formats = {QStringLiteral("m/d/y"), QStringLiteral("d/m/y"),
                                        QStringLiteral("y/m/d")};
    return formats;
}

// Compares only the first letter, lowered. For example, "MM/dd/yyyy" gives 0, "dd.MM.yyyy" gives
// 1, and "yyyy-MM-dd" gives 2. An empty format falls back to preferred, and -1 is returned when
// neither yields a match.
int indexByFirstLetter(QStringView format, const QString& preferred) {
    const QStringView f = format.isEmpty() ? QStringView(preferred) : format;
    if (f.isEmpty())
        return -1;
    const QChar first = f.front().toLower();
    const QStringList& formats = defaultFormats();
    for (qsizetype i = 0; i < formats.size(); ++i) {
        if (formats[i].front() == first)
            return static_cast<int>(i);
    }
    return -1;
}

void applyLocale(DateState& state, const QLocale& locale) {
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);

    // The separator is the first character of the short format that is not a letter, quote or
    // blank. For "dd.MM.yyyy" the list becomes ".", "/", "-", "'" because the repeated "." is
    // skipped.
    QChar separator(u'/');
    for (const QChar c : shortFormat) {
        if (!c.isLetter() && c != u'\'' && !c.isSpace()) {
            separator = c;
            break;
        }
    }
    state.separators.clear();
    for (const QString& s : {QString(separator), QStringLiteral("/"), QStringLiteral("-"),
                             QStringLiteral("."), QStringLiteral("'")}) {
        if (!state.separators.contains(s))
            state.separators.append(s);
    }

    for (std::size_t m = 0; m < 12; ++m) {
        const int month = static_cast<int>(m) + 1;
        state.userShortMonths[m] = locale.monthName(month, QLocale::ShortFormat).toUpper();
        state.userLongMonths[m] = locale.monthName(month, QLocale::LongFormat).toUpper();
    }

    // A year-first user gets month-first: the third order is rarely what a statement means.
    if (!shortFormat.isEmpty() && shortFormat.front().toLower() == u'y') {
        state.preferredFormat = defaultFormats()[0];
    } else {
        // For "dd.MM.yyyy" this gives index 1, d/m/y. An empty short format keeps the current
        // preferred order, and on the very first call, when that is empty too, index -1 falls back
        // to m/d/y.
        const int index = indexByFirstLetter(shortFormat, state.preferredFormat);
        state.preferredFormat = defaultFormats()[index < 0 ? 0 : index];
    }
    // The confirmed order restarts from the preferred one each time a locale is applied.
    state.confirmedFormat = state.preferredFormat;
}

DateState& dateState() {
    // Built once, on first use, from the clock's year and the system locale. Later initCurrentYear
    // or initLocale calls change this same object.
    static DateState state = [] {
        DateState s;
        s.currentYear = s.defaultYear = Clock::now().date().year();
        applyLocale(s, QLocale());
        return s;
    }();
    return state;
}

bool isMonthAbbreviation(QStringView piece) {
    static const MatchList months(
        u"\"JAN\",\"FEB\",\"MAR\",\"APR\",\"MAY\",\"JUN\",\"JUL\",\"AUG\",\"SEP\",\"OCT\",\"NOV\","
        u"\"DEC\"");
    // The piece is made English before being matched against the twelve three-letter
    // abbreviations, so a foreign name can pass here as well.
    return KeywordMatcher::match(DateRecognizer::monthToEnglish(piece), months, true, false);
}

// A piece that reads as an integer below limit; an empty or non-numeric piece counts as 99.
bool isSmallNumber(QStringView piece, int limit) {
    // For example, "12" with limit 13 is true, while "13" and "MAR" are false.
    return toIntDef(piece, 99) < limit;
}

bool isMonthOrSmall(QStringView piece, int limit) {
    return isSmallNumber(piece, limit) || isMonthAbbreviation(piece);
}

// True only for a non-empty run of ASCII digits. readUnder uses it so that text like "150324"
// never confirms an order.
bool isPlainNumber(const QString& s) {
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}

bool isSeparatorChar(QChar c) {
    return c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/';
}

// The year as written, or nothing when this order must reject it.
std::optional<int> acceptedYear(QStringView part, int currentYear) {
    // Five or more characters are rejected outright. With currentYear 2024, "24" passes (2024 <
    // 2054), "60" fails (2060 is not below 2054), "85" passes as 1985, and "1999" passes by the
    // four-digit rule.
    if (part.size() >= 5 || part.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<int> value = toInt(part);
    if (!value)
        return std::nullopt;
    const int v = *value;
    const bool accepted = (v >= 0 && v <= 9998 && v > 1901) ||
                          (v < 70 && v + 2000 < currentYear + 30) ||
                          (v >= 70 && v + 1900 < currentYear + 30);
    if (!accepted)
        return std::nullopt;
    return v;
}

// Removes a time of day, weekdays, time zones, ordinals and other noise, and puts "/" between
// the pieces that written-out dates separate by blanks.
void stripNoise(QString& t) {
    using L = QLatin1StringView;
    // The mask is taken once, before any change. Later edits only remove or separate, so the stale
    // mask stays a superset of the text's letters: it can cost a needless search but never a
    // missed one.
    const std::uint32_t letters = letterMask(t); // replacements below add no letters
    const auto removeWord = [&](auto word, QStringView with = {}) {
        if (mayContain(letters, letterMask(word)))
            replaceFirst(t, word, with);
    };

    // A time of day right after the date (or at the start, which leaves nothing).
    if (const qsizetype colon = t.indexOf(u':'); colon >= 0) {
        // Walks back from the colon to the nearest blank or "T". For "03/15/2024 10:30" the blank
        // at 10 is three places before the colon at 13, so the text is cut to "03/15/2024".
        // "10:30" alone has no mark (-1), which gives 2-(-1)=3 and cuts everything.
        qsizetype mark = -1;
        for (qsizetype i = colon - 1; i >= 0; --i) {
            if (t[i] == u' ' || t[i] == u'T') {
                mark = i;
                break;
            }
        }
        if (colon - mark <= 3)
            t.truncate(mark < 0 ? 0 : mark);
    }

    // "... (UTC)" as some programs print a date-time.
    if (mayContain(letters, letterMask(L("UTC")))) {
        // Cuts at the first blank only when it comes before "(" and that comes before "UTC", as in
        // "15/03/2024 (UTC)".
        const qsizetype blank = t.indexOf(u' ');
        const qsizetype bracket = t.indexOf(u'(');
        const qsizetype utc = t.indexOf(L("UTC"));
        if (blank >= 0 && bracket >= 0 && utc >= 0 && blank < bracket && bracket < utc)
            t.truncate(blank);
    }

    for (const QLatin1StringView day : kWeekdayNames) {
        // The text is upper case already, so a plain search ignores case as well.
        removeWord(day);
        // The full name goes first; otherwise taking the three-letter form from "MONDAY" would
        // leave "DAY" behind.
        removeWord(day.first(3));
    }
    t = t.trimmed();

    // hh:mm:ss anywhere
    if (const qsizetype colon = t.indexOf(u':');
        colon >= 2 && colon + 5 < t.size() && t[colon + 3] == u':') {
        // Only three two-digit numbers in the hh:mm:ss shape are replaced by one blank. The check
        // colon+5 < size keeps the seconds inside the text.
        const QStringView v(t);
        if (toInt(v.mid(colon - 2, 2)) && toInt(v.mid(colon + 1, 2)) && toInt(v.mid(colon + 4, 2)))
            t.replace(colon - 2, 8, QChar(u' '));
    }

    for (const QLatin1StringView zone : kTimeZones)
        removeWord(zone, u" ");

    t.remove(u'#');
    // The spaced dash is tried first so that "5 - MAR" becomes "5/MAR" and not "5 /MAR".
    replaceFirst(t, u" - ", u"/");
    replaceFirst(t, u"-", u"/");
    replaceFirst(t, u"/ ", u"/");
    removeWord(L("ST"));
    // "DE C" is joined into "DEC" before "DE " is removed; otherwise that removal would take the
    // start of the split month name.
    if (mayContain(letters, letterMask(L("DEC"))))
        text::replaceAll(t, u"DE C", u"DEC");
    removeWord(L("DE "));
    removeWord(L("ND"));
    removeWord(L("RD"));
    removeWord(L("THURSDAY"));
    removeWord(L("THUR"));
    removeWord(L("THU"));
    removeWord(L("TH"));
    replaceFirst(t, u"' ", u"/");
    replaceFirst(t, u"'", u"/");
    replaceFirst(t, u"'", u"/");
    t.remove(QChar(0xC2));
    // U+00A0 is a no-break space. Dropping it keeps it from staying between the pieces where a
    // blank test would miss it.
    t.remove(QChar(0xA0));
    t.remove(u'*');
    // Blanks after commas go, so that the blank tests below see only blanks between pieces.
    // normalizeSeparators later turns the commas into "/".
    text::replaceAll(t, u", ", u",");

    // Dotted forms: MAR.5.2024, 03.15.2024
    if (const qsizetype dot = t.indexOf(u'.'); dot >= 1 && !t.contains(u'/') && !t.contains(u',')) {
        // Dots become slashes only when the text before the first dot is a month or below 13, and
        // the number after the dot's next character is not 32 or more. So "3.1415", with rest
        // "415", stays a decimal.
        const QStringView head = QStringView(t).left(dot);
        if (isMonthOrSmall(head, 13)) {
            const std::optional<int> rest = toInt(QStringView(t).mid(dot + 2).trimmed());
            if (!(rest && *rest >= 32))
                t.replace(u'.', u'/');
        }
    }

    // Blank-separated forms: 5 MAR, MAR 5, MAR 5 2024, 5 JANVIER 2024
    if (const qsizetype blank = t.indexOf(u' ');
        blank >= 1 && !t.contains(u'/') && !t.contains(u',')) {
        // QString::replace(QChar, QChar) changes every blank, so "5 MAR" becomes "5/MAR".
        const QStringView head = QStringView(t).left(blank);
        const QStringView tail = QStringView(t).mid(blank + 1);
        if (isMonthOrSmall(tail, 13) && (tail.indexOf(u' ') >= 1 || isSmallNumber(head, 32)))
            t.replace(u' ', u'/');
    }
    if (const qsizetype blank = t.indexOf(u' '); blank >= 1) {
        // For three blank-separated pieces such as "MAR 5 2024", whose last piece is a positive
        // number, the text becomes "MAR/5/2024".
        const QStringView head = QStringView(t).left(blank);
        const QStringView tail = QStringView(t).mid(blank + 1);
        const qsizetype tailBlank = tail.indexOf(u' ');
        if (tailBlank >= 0 && isMonthOrSmall(head, 13)) {
            const std::optional<int> after = toInt(tail.mid(tailBlank + 1));
            if (after && *after > 0)
                t.replace(u' ', u'/');
        }
    }
    if (const qsizetype blank = t.indexOf(u' '); blank >= 1) {
        // Two pieces, where one is a month or below 13 and the other is below 32, read as day and
        // month.
        const QStringView head = QStringView(t).left(blank);
        const QStringView tail = QStringView(t).mid(blank + 1);
        if ((isMonthOrSmall(head, 13) && isSmallNumber(tail, 32)) ||
            (isMonthOrSmall(tail, 13) && isSmallNumber(head, 32)))
            t.replace(u' ', u'/');
    }
    // Any blank still left joins its neighbours, and normalizeSeparators later splits digits from
    // letters again.
    t.remove(u' ');

    // A range such as JAN05/JAN09 keeps its first date.
    if (const qsizetype slash = t.indexOf(u'/'); slash >= 4 && slash <= 6) {
        // For example, in "JAN05/JAN09" the slash is at 5, and both sides start with "JAN", so the
        // text is cut to "JAN05". A slash between 4 and 6 allows a day of one to three characters.
        const QStringView first = QStringView(t).left(3);
        if (first == QStringView(t).mid(slash + 1, 3) && isMonthAbbreviation(first))
            t.truncate(slash);
    }
}

// False when a currency or sign mark comes before the first significant digit, or there is none.
bool hasDateDigits(const QString& t) {
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        // A zero is not significant. So "$12" is false at the "$", "12$" is true, and "0" alone is
        // false.
        if (u >= u'1' && u <= u'9')
            return true;
        if (u == u'$' || u == u'+' || u == 0xA3 || u == 0xA4 || u == 0xA5 || u == 0x80)
            return false;
    }
    return false;
}

// Puts "/" between the pieces of the text so that it splits into day, month and year.
void normalizeSeparators(QString& t, const QStringList& separators) {
    // Digits touching letters: JAN5 -> JAN/5
    {
        QString out;
        out.reserve(t.size() + 4);
        // A "/" goes in wherever a digit meets a non-digit that is not a separator character. For
        // example, "5JAN2024" becomes "5/JAN/2024", while "5-JAN" is left alone.
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (i > 0) {
                const QChar a = t[i - 1];
                const QChar b = t[i];
                const bool digit = isAsciiDigit(a);
                const bool bDigit = isAsciiDigit(b);
                if ((digit && !bDigit && !isSeparatorChar(b)) ||
                    (bDigit && !digit && !isSeparatorChar(a)))
                    out.append(u'/');
            }
            out.append(t[i]);
        }
        t = std::move(out);
    }

    if (const qsizetype dot = t.indexOf(u'.'); dot >= 0) {
        // When the text before the first dot names a month, that dot alone becomes "/", as in
        // "MAR.5" giving "MAR/5". locateMonth returns 0 for "15" because the text is shorter than
        // 3.
        if (DateRecognizer::locateMonth(QStringView(t).left(dot)) > 0)
            t[dot] = u'/';
        // A first dot at index 2, as in "15.03.2024", means two-digit pieces, so every dot is
        // changed.
        if (t.indexOf(u'.') == 2)
            t.replace(u'.', u'/');
    }

    text::replaceAll(t, u", ", u"/");
    t.replace(u',', u'/');
    // The locale's own separator and "-", ".", "'" all become "/", so splitting on "/" alone is
    // enough.
    for (const QString& separator : separators) {
        if (separator != u"/")
            text::replaceAll(t, separator, u"/");
    }

    // yyyymmdd
    if (t.size() == 8 && !t.contains(u'/')) {
        // "20240315" becomes "2024/03/15". A first four digits of 1900 or less leave the text
        // whole for prepareDate's fixed-width split.
        const std::optional<int> year = toInt(QStringView(t).left(4));
        if (year && *year > 1900)
            t = t.left(4) + u'/' + t.mid(4, 2) + u'/' + t.mid(6, 2);
    }
}

// Indices into the three parts for day, month and year.
struct Order {
    int day = 0;
    int month = 0;
    int year = 0;
};

Order orderOf(const QString& pattern) {
    // Counts slashes to place each letter. So "m/d/y" gives month 0, day 1, year 2, and "y/m/d"
    // gives year 0, month 1, day 2.
    Order order;
    int index = 0;
    for (const QChar c : pattern) {
        if (c == u'/') {
            ++index;
            continue;
        }
        switch (c.toLower().unicode()) {
        case u'd':
            order.day = index;
            break;
        case u'm':
            order.month = index;
            break;
        case u'y':
            order.year = index;
            break;
        default:
            break;
        }
    }
    return order;
}

} // namespace

QString DateRecognizer::monthToEnglish(QStringView s) {
    // The names are letters only; searching an upper-case twin of the text is the same as
    // searching the text without regard to case, and much faster.
    struct Prepared {
        QString from;
        QString to;
        QString upperTo;
        QString unless;
        std::uint32_t fromMask;
        std::uint32_t toMask;
    };
    // Built once. Each name is stored upper case with its letter mask, so the loop below compares
    // upper-case twins only.
    static const std::vector<Prepared> kPrepared = [] {
        std::vector<Prepared> prepared;
        for (const MonthReplacement& r : kMonthReplacements) {
            const QString from = simpleUpper(QString::fromUtf16(r.from));
            const QString to = QString::fromUtf16(r.to);
            prepared.push_back({from, to, simpleUpper(to),
                                r.unlessPresent ? QString::fromUtf16(r.unlessPresent) : QString(),
                                letterMask(from), letterMask(to)});
        }
        return prepared;
    }();

    QString t = s.toString();
    // With no letter there is no name to replace, so the copy comes back unchanged.
    if (!containsLetter(t))
        return t;
    QString upper = simpleUpper(t);
    std::uint32_t letters = letterMask(upper);
    for (const Prepared& r : kPrepared) {
        if (!mayContain(letters, r.fromMask))
            continue;
        if (!r.unless.isEmpty() && upper.contains(r.unless))
            continue;
        const qsizetype at = upper.indexOf(r.from);
        if (at < 0)
            continue;
        // The original and its twin are edited at the same index, so the two stay aligned for
        // later rules. OR-ing in the new letters lets a later rule find text that an earlier one
        // wrote.
        t.replace(at, r.from.size(), r.to);
        upper.replace(at, r.from.size(), r.upperTo);
        letters |= r.toMask;
    }
    return t;
}

int DateRecognizer::locateMonth(QStringView s) {
    const QString t = monthToEnglish(s).toUpper().trimmed();
    // Matches by prefix in January-to-December order, and the first hit wins. "SEPT" fails against
    // "SEP" but passes against "SEPTEMBER", giving 9, while "MA" is too short and gives 0.
    if (t.size() < 3)
        return 0;
    const DateState& state = dateState();
    for (std::size_t m = 0; m < 12; ++m) {
        if (kMonthNames[m].first(3).startsWith(t) || kMonthNames[m].startsWith(t) ||
            state.userShortMonths[m].startsWith(t) || state.userLongMonths[m].startsWith(t))
            return static_cast<int>(m) + 1;
    }
    return 0;
}

namespace {

// Steps that do not depend on the order: the text cut into day, month and year parts.
struct PreparedDate {
    // The normalized text is kept so readUnder can tell an all-digit input from one with
    // separators or names.
    QString text; // normalized
    QStringList parts;
};

std::optional<PreparedDate> prepareDate(QStringView s, int yearToUse, const DateState& state) {
    QString t = s.toString().toUpper();
    // A text mentioning BALANCE is treated as never a date.
    if (t.contains(QLatin1StringView("BALANCE")))
        return std::nullopt;
    if (yearToUse == 0)
        yearToUse = state.defaultYear;

    stripNoise(t);
    if (!hasDateDigits(t))
        return std::nullopt;
    t = DateRecognizer::monthToEnglish(t);
    normalizeSeparators(t, state.separators);

    QStringList parts = t.split(u'/');
    // A day and month alone get the year as a third part. A yearToUse below 1, after 0 has become
    // the default year, makes the text unreadable.
    if (parts.size() == 2) {
        if (yearToUse < 1)
            return std::nullopt;
        parts.append(QString::number(yearToUse));
    }
    if (parts.size() != 3) {
        // Unsplit digits are cut by width: "150324" becomes "15","03","24", and "03152024" becomes
        // "03","15","2024".
        if (t.size() == 6)
            parts = {t.mid(0, 2), t.mid(2, 2), t.mid(4, 2)};
        else if (t.size() == 8)
            parts = {t.mid(0, 2), t.mid(2, 2), t.mid(4, 4)};
        else
            return std::nullopt;
    }
    return PreparedDate{std::move(t), std::move(parts)};
}

// Read means date is set. NotThisOrder lets the caller try another order. NotADate stops every
// order.
enum class OrderReading { Read, NotThisOrder, NotADate };

// The parts read under one order; NotADate ends the search for every order.
OrderReading readUnder(const PreparedDate& prepared, QStringView original, const QString& pattern,
                       DateState& state, DayNumber& date) {
    const QStringList& parts = prepared.parts;
    const Order order = orderOf(pattern);

    const QStringView dayPart = QStringView(parts[order.day]).trimmed();
    // A day part longer than two characters or not a number is 0, which rejects this order.
    const int day = dayPart.size() <= 2 ? toIntDef(dayPart, 0) : 0;
    if (day < 1)
        return OrderReading::NotThisOrder;

    const std::optional<int> yearValue = acceptedYear(parts[order.year], state.currentYear);
    if (!yearValue)
        return OrderReading::NotThisOrder;
    int year = *yearValue;
    // Two-digit years below 50 go to the 2000s and the rest to the 1900s, so "24" becomes 2024 and
    // "85" becomes 1985.
    if (year < 100)
        year += year < 50 ? 2000 : 1900;

    const QStringView monthPart = QStringView(parts[order.month]).trimmed();
    const std::optional<int> monthNumber = toInt(monthPart);
    const int month = monthNumber ? *monthNumber : DateRecognizer::locateMonth(monthPart);
    if (month < 1)
        return OrderReading::NotThisOrder;

    // 29 February of a year without one is not a day: no date rather than a neighbour.
    if (month == 2 && day == 29 && !QDate::isLeapYear(year))
        return OrderReading::NotADate;
    // This rejects a swapped reading. For example, "15/03/2024" under m/d/y gives month 15, so the
    // next order, d/m/y, reads 15 March.
    if (!QDate::isValid(year, month, day))
        return OrderReading::NotThisOrder;

    // Remember the order when the text could only have been read this way.
    const int thisYear = state.currentYear;
    const int v = *yearValue;
    const bool writtenAsDate = original.contains(u'/') || original.contains(u'.') ||
                               original.contains(u'-') || (v > 2000 && v < thisYear + 100);
    // With currentYear 2024, two-digit years 20 to 24 count as recent, as does any year above
    // 2000.
    const bool recentYear = v > 2000 || (thisYear % 100 - 5 < v && v <= thisYear % 100);
    // A day of 13 or more cannot be a month, so a numeric month with such a day fits only this
    // order. In that case the order is stored as confirmed.
    if (day >= 13 && day <= 31 && !isPlainNumber(prepared.text) && writtenAsDate && recentYear &&
        monthNumber)
        state.confirmedFormat = pattern;

    date = dateToDayNumber(QDate(year, month, day));
    // The 13:00 fraction is added only to a positive day number.
    if (date > 0)
        date += kOnePm;
    return OrderReading::Read;
}

} // namespace

bool DateRecognizer::convertDate(QStringView s, DayNumber& date, QStringView dateFormat,
                                 int yearToUse) {
    date = 0;
    DateState& state = dateState();
    const std::optional<PreparedDate> prepared = prepareDate(s, yearToUse, state);
    if (!prepared)
        return false;
    // The matching default format, in any case, is where the search starts. A format not in the
    // list starts at m/d/y.
    const QString format = dateFormat.isEmpty() ? state.preferredFormat : dateFormat.toString();

    const QStringList& formats = defaultFormats();
    int start = 0;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        if (formats[i].compare(format, Qt::CaseInsensitive) == 0) {
            start = static_cast<int>(i);
            break;
        }
    }
    for (int k = 0; k < 3; ++k) {
        // The orders are tried in rotation from start. For "d/m/y" that is d/m/y, then y/m/d, then
        // m/d/y.
        switch (readUnder(*prepared, s, formats[(start + k) % 3], state, date)) {
        case OrderReading::Read:
            return true;
        case OrderReading::NotADate:
            date = 0;
            return false;
        case OrderReading::NotThisOrder:
            break;
        }
    }
    date = 0;
    return false;
}

std::array<DayNumber, 3> DateRecognizer::readEachOrder(QStringView s, int yearToUse) {
    std::array<DayNumber, 3> days{};
    DateState& state = dateState();
    const std::optional<PreparedDate> prepared = prepareDate(s, yearToUse, state);
    if (!prepared)
        return days;
    const QStringList& formats = defaultFormats();
    const QString confirmed = state.confirmedFormat;
    for (std::size_t k = 0; k < days.size(); ++k) {
        DayNumber day = 0;
        // Any order finding 29 February in a year without one empties every reading. An order that
        // cannot read the text leaves 0 in its slot.
        if (readUnder(*prepared, s, formats[static_cast<qsizetype>(k)], state, day) ==
            OrderReading::NotADate)
            return {};
        days[k] = day;
    }
    state.confirmedFormat = confirmed; // trying every order confirms none
    return days;
}

const QStringList& DateRecognizer::defaultDateFormats() {
    return defaultFormats();
}

const QStringList& DateRecognizer::dateSeparators() {
    return dateState().separators;
}

int DateRecognizer::dateFormatIndex(QStringView shortDateFormat) {
    return indexByFirstLetter(shortDateFormat, dateState().preferredFormat);
}

QString DateRecognizer::dateFormatByIndex(int i, const QStringList* list) {
    const QStringList& formats = list ? *list : defaultFormats();
    if (i < 0)
        i = 0;
    return i < formats.size() ? formats[i] : QString();
}

QString DateRecognizer::preferredDateFormat() {
    return dateState().preferredFormat;
}

void DateRecognizer::setPreferredDateFormat(QStringView s) {
    DateState& state = dateState();
    // An s whose first letter matches no format gives index -1, which dateFormatByIndex turns into
    // "m/d/y". An empty s keeps the current preferred order.
    state.preferredFormat = dateFormatByIndex(dateFormatIndex(s));
    state.confirmedFormat = state.preferredFormat;
}

QString DateRecognizer::confirmedDateFormat() {
    return dateState().confirmedFormat;
}

void DateRecognizer::setConfirmedDateFormat(QStringView s) {
    // Stored as given, not reduced to a default format. convertDate does not read it; readUnder
    // only overwrites it.
    dateState().confirmedFormat = s.toString();
}

int DateRecognizer::currentYear() {
    return dateState().currentYear;
}

int DateRecognizer::defaultYear() {
    return dateState().defaultYear;
}

void DateRecognizer::initCurrentYear(int year) {
    DateState& state = dateState();
    // Both years are set together, so a text without a year takes the same year that bounds
    // acceptance.
    state.currentYear = state.defaultYear = year > 0 ? year : Clock::now().date().year();
}

void DateRecognizer::initLocale(const QLocale& locale) {
    // This also resets the preferred order, and with it the confirmed order.
    applyLocale(dateState(), locale);
}

} // namespace quillory
