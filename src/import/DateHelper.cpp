/*
 * Turns the date texts of bank statements into day numbers. ConvertDate upper-cases the text,
 * strips times, weekdays, zones and ordinals (StripNoise), translates foreign month names
 * (MonthToEnglish), turns the separators into "/" (NormalizeSeparators), splits the result into
 * three parts and tries the three default field orders, starting with the requested or preferred
 * one. All calls share one lazily built TDateState: the current and default year, the separators
 * and month names taken from the locale, the preferred order, and the order last confirmed by a
 * date that could be read only one way. InitLocale and InitCurrentYear rebuild parts of that
 * state.
 */
#include "import/DateHelper.h"

#include "app/clock.h"
#include "import/MatchHelper.h"
#include "import/TextHelper.h"

#include <QDate>
#include <array>
#include <cstdint>
#include <vector>

namespace quillory {

namespace {

using text::IsAsciiDigit;
using text::ReplaceFirst;
using text::ToInt;
using text::ToIntDef;

// Fraction of a day added to every converted date, so the result lands at 13:00 of that day rather
// than at midnight.
constexpr double kOnePm = 13.0 / 24.0;

// English month names; LocateMonth matches a text against their first three letters and against
// the whole name.
const std::array<QLatin1StringView, 12> kMonthNames = {
    QLatin1StringView("JANUARY"), QLatin1StringView("FEBRUARY"), QLatin1StringView("MARCH"),
    QLatin1StringView("APRIL"),   QLatin1StringView("MAY"),      QLatin1StringView("JUNE"),
    QLatin1StringView("JULY"),    QLatin1StringView("AUGUST"),   QLatin1StringView("SEPTEMBER"),
    QLatin1StringView("OCTOBER"), QLatin1StringView("NOVEMBER"), QLatin1StringView("DECEMBER")};

// Weekday names that StripNoise removes, each in full and by its first three letters.
const std::array<QLatin1StringView, 7> kWeekdayNames = {
    QLatin1StringView("MONDAY"),   QLatin1StringView("TUESDAY"), QLatin1StringView("WEDNESDAY"),
    QLatin1StringView("THURSDAY"), QLatin1StringView("FRIDAY"),  QLatin1StringView("SATURDAY"),
    QLatin1StringView("SUNDAY")};

// Zone names that StripNoise replaces by a blank, so the words on either side stay apart.
const std::array<QLatin1StringView, 17> kTimeZones = {
    QLatin1StringView("AST"),  QLatin1StringView("EST"),  QLatin1StringView("EDT"),
    QLatin1StringView("CST"),  QLatin1StringView("CDT"),  QLatin1StringView("MST"),
    QLatin1StringView("MDT"),  QLatin1StringView("PST"),  QLatin1StringView("PDT"),
    QLatin1StringView("AKST"), QLatin1StringView("AKDT"), QLatin1StringView("HST"),
    QLatin1StringView("HAST"), QLatin1StringView("HADT"), QLatin1StringView("SST"),
    QLatin1StringView("SDT"),  QLatin1StringView("CHST")};

// One rule of MonthToEnglish: the foreign name, its English replacement and an optional guard.
struct TMonthReplacement {
    const char16_t* From;
    const char16_t* To;
    const char16_t* UnlessPresent = nullptr; // skipped when the upper-cased text contains this
};

// Foreign month names in the order they are replaced; the first occurrence of each, any case.
const TMonthReplacement kMonthReplacements[] = {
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

// Bits 0 to 25 stand for A to Z in either case, so 'c' and 'C' both give 1 << 2; digits and ASCII
// punctuation give 0.
std::uint32_t LetterBit(char16_t u) {
    if (u >= u'A' && u <= u'Z')
        return 1u << (u - u'A');
    if (u >= u'a' && u <= u'z')
        return 1u << (u - u'a');
    return u >= 0x80 ? kBeyondAscii : 0;
}

std::uint32_t LetterMask(QStringView s) {
    std::uint32_t mask = 0;
    for (const QChar c : s)
        mask |= LetterBit(c.unicode());
    return mask;
}

std::uint32_t LetterMask(QLatin1StringView s) {
    std::uint32_t mask = 0;
    for (const char c : s)
        mask |= LetterBit(static_cast<unsigned char>(c));
    return mask;
}

// True when every bit of the word is also set in the text; "MAY" needs the M, A and Y bits, so a
// text without a Y is rejected without a search.
bool MayContain(std::uint32_t text, std::uint32_t word) {
    return (word & ~text) == 0;
}

// Uses QChar::isLetter, so letters beyond ASCII count as well.
bool ContainsLetter(QStringView s) {
    for (const QChar c : s) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// Upper case character by character, so that positions stay those of the original.
QString SimpleUpper(const QString& s) {
    QString upper = s;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

// The one shared state behind State(); every TDateHelper call reads or changes it.
struct TDateState {
    int CurrentYear = 0;
    int DefaultYear = 0;
    // One of DefaultFormats(); the order ConvertDate tries first when no format is passed.
    QString PreferredFormat;
    // Set by ConvertDate when a date could only be read in one order, and reset to PreferredFormat
    // whenever that changes.
    QString ConfirmedFormat;
    // The locale's own separator first, then "/", "-", "." and "'", each only once.
    QStringList Separators;
    std::array<QString, 12> UserShortMonths; // upper case
    std::array<QString, 12> UserLongMonths;  // upper case
};

// The order of this list matters: indexes into it come from IndexByFirstLetter, and ConvertDate
// rotates through it from the starting format.
const QStringList& DefaultFormats() {
    static const QStringList formats = {QStringLiteral("m/d/y"), QStringLiteral("d/m/y"),
                                        QStringLiteral("y/m/d")};
    return formats;
}

// Compares the lower-cased first character with the first letter of each default: "dd.MM.yyyy"
// gives 1, "M/d/yy" gives 0. An empty format falls back to preferred; -1 when both are empty or no
// letter fits.
int IndexByFirstLetter(QStringView format, const QString& preferred) {
    const QStringView f = format.isEmpty() ? QStringView(preferred) : format;
    if (f.isEmpty())
        return -1;
    const QChar first = f.front().toLower();
    const QStringList& formats = DefaultFormats();
    for (qsizetype i = 0; i < formats.size(); ++i) {
        if (formats[i].front() == first)
            return static_cast<int>(i);
    }
    return -1;
}

// The separator is the first character of the short format that is not a letter, a quote or a
// blank: "dd.MM.yyyy" gives "." and the list ".", "/", "-", "'".
void ApplyLocale(TDateState& state, const QLocale& locale) {
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);

    QChar separator(u'/');
    for (const QChar c : shortFormat) {
        if (!c.isLetter() && c != u'\'' && !c.isSpace()) {
            separator = c;
            break;
        }
    }
    state.Separators.clear();
    for (const QString& s : {QString(separator), QStringLiteral("/"), QStringLiteral("-"),
                             QStringLiteral("."), QStringLiteral("'")}) {
        if (!state.Separators.contains(s))
            state.Separators.append(s);
    }

    for (int m = 1; m <= 12; ++m) {
        state.UserShortMonths[m - 1] = locale.monthName(m, QLocale::ShortFormat).toUpper();
        state.UserLongMonths[m - 1] = locale.monthName(m, QLocale::LongFormat).toUpper();
    }

    // A year-first user gets month-first: the third order is rarely what a statement means.
    if (!shortFormat.isEmpty() && shortFormat.front().toLower() == u'y') {
        state.PreferredFormat = DefaultFormats()[0];
    } else {
        // An empty short format keeps the current preferred order; anything that matches no
        // default becomes m/d/y.
        const int index = IndexByFirstLetter(shortFormat, state.PreferredFormat);
        state.PreferredFormat = DefaultFormats()[index < 0 ? 0 : index];
    }
    // A new locale discards any order confirmed under the old one.
    state.ConfirmedFormat = state.PreferredFormat;
}

// Built on first use with the clock's year and the default QLocale; later calls return the same
// object.
TDateState& State() {
    static TDateState state = [] {
        TDateState s;
        s.CurrentYear = s.DefaultYear = TClock::Now().date().year();
        ApplyLocale(s, QLocale());
        return s;
    }();
    return state;
}

// Translates the piece to English first and then asks for an exact match after normalization, so
// "Mar." matches while "March" does not.
bool IsMonthAbbreviation(QStringView piece) {
    static const TMatchList months(
        u"\"JAN\",\"FEB\",\"MAR\",\"APR\",\"MAY\",\"JUN\",\"JUL\",\"AUG\",\"SEP\",\"OCT\",\"NOV\","
        u"\"DEC\"");
    return TMatchHelper::Match(TDateHelper::MonthToEnglish(piece), months, true, false);
}

// A piece that reads as an integer below limit; an empty or non-numeric piece counts as 99.
bool IsSmallNumber(QStringView piece, int limit) {
    return ToIntDef(piece, 99) < limit;
}

// Below limit as a number, or a three-letter month abbreviation.
bool IsMonthOrSmall(QStringView piece, int limit) {
    return IsSmallNumber(piece, limit) || IsMonthAbbreviation(piece);
}

// Non-empty and made of ASCII digits only.
bool IsPlainNumber(const QString& s) {
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (!IsAsciiDigit(c))
            return false;
    }
    return true;
}

// The characters next to which NormalizeSeparators inserts no "/".
bool IsSeparatorChar(QChar c) {
    return c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/';
}

// The year as written, or nothing when this order must reject it.
std::optional<int> AcceptedYear(QStringView part, int currentYear) {
    if (part.size() >= 5 || part.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<int> value = ToInt(part);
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
void StripNoise(QString& t) {
    using L = QLatin1StringView;
    // Computed once before any removal; since no step adds a letter, a word whose letters are
    // missing from this mask cannot be present later either.
    const std::uint32_t letters = LetterMask(t); // replacements below add no letters
    const auto removeWord = [&](auto word, QStringView with = {}) {
        if (MayContain(letters, LetterMask(word)))
            ReplaceFirst(t, word, with);
    };

    // A time of day right after the date (or at the start, which leaves nothing).
    if (const qsizetype colon = t.indexOf(u':'); colon >= 0) {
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
    if (MayContain(letters, LetterMask(L("UTC")))) {
        const qsizetype blank = t.indexOf(u' ');
        const qsizetype bracket = t.indexOf(u'(');
        const qsizetype utc = t.indexOf(L("UTC"));
        if (blank >= 0 && bracket >= 0 && utc >= 0 && blank < bracket && bracket < utc)
            t.truncate(blank);
    }

    // The full name goes before its three-letter form; otherwise "MONDAY" would leave "DAY"
    // behind.
    for (const QLatin1StringView day : kWeekdayNames) {
        // The text is upper case already, so a plain search ignores case as well.
        removeWord(day);
        removeWord(day.first(3));
    }
    t = t.trimmed();

    // hh:mm:ss anywhere
    if (const qsizetype colon = t.indexOf(u':');
        colon >= 2 && colon + 5 < t.size() && t[colon + 3] == u':') {
        const QStringView v(t);
        if (ToInt(v.mid(colon - 2, 2)) && ToInt(v.mid(colon + 1, 2)) && ToInt(v.mid(colon + 4, 2)))
            t.replace(colon - 2, 8, QChar(u' '));
    }

    for (const QLatin1StringView zone : kTimeZones)
        removeWord(zone, u" ");

    t.remove(u'#');
    // Only the first dash is handled by these two calls.
    ReplaceFirst(t, u" - ", u"/");
    ReplaceFirst(t, u"-", u"/");
    ReplaceFirst(t, u"/ ", u"/");
    // Ordinal endings ST, ND, RD and TH; THURSDAY, THUR and THU go before TH so that they are
    // removed whole.
    removeWord(L("ST"));
    // DEC split by a blank is rejoined before "DE " is removed; otherwise "DE C" would lose its
    // first two letters.
    if (MayContain(letters, LetterMask(L("DEC"))))
        text::ReplaceAll(t, u"DE C", u"DEC");
    removeWord(L("DE "));
    removeWord(L("ND"));
    removeWord(L("RD"));
    removeWord(L("THURSDAY"));
    removeWord(L("THUR"));
    removeWord(L("THU"));
    removeWord(L("TH"));
    ReplaceFirst(t, u"' ", u"/");
    ReplaceFirst(t, u"'", u"/");
    ReplaceFirst(t, u"'", u"/");
    t.remove(QChar(0xC2));
    t.remove(QChar(0xA0));
    t.remove(u'*');
    // Joins "MAR 5, 2024" into "MAR 5,2024"; the comma keeps the blank rules below from firing,
    // and NormalizeSeparators later turns it into "/".
    text::ReplaceAll(t, u", ", u",");

    // Dotted forms: MAR.5.2024, 03.15.2024
    if (const qsizetype dot = t.indexOf(u'.'); dot >= 1 && !t.contains(u'/') && !t.contains(u',')) {
        const QStringView head = QStringView(t).left(dot);
        if (IsMonthOrSmall(head, 13)) {
            const std::optional<int> rest = ToInt(QStringView(t).mid(dot + 2).trimmed());
            if (!(rest && *rest >= 32))
                t.replace(u'.', u'/');
        }
    }

    // Blank-separated forms: 5 MAR, MAR 5, MAR 5 2024, 5 JANVIER 2024
    if (const qsizetype blank = t.indexOf(u' ');
        blank >= 1 && !t.contains(u'/') && !t.contains(u',')) {
        const QStringView head = QStringView(t).left(blank);
        const QStringView tail = QStringView(t).mid(blank + 1);
        if (IsMonthOrSmall(tail, 13) && (tail.indexOf(u' ') >= 1 || IsSmallNumber(head, 32)))
            t.replace(u' ', u'/');
    }
    // "MAR 5 2024" and "5 JANVIER 2024" become "MAR/5/2024" and "5/JANVIER/2024": a month or small
    // head, then a second blank followed by a positive integer.
    if (const qsizetype blank = t.indexOf(u' '); blank >= 1) {
        const QStringView head = QStringView(t).left(blank);
        const QStringView tail = QStringView(t).mid(blank + 1);
        const qsizetype tailBlank = tail.indexOf(u' ');
        if (tailBlank >= 0 && IsMonthOrSmall(head, 13)) {
            const std::optional<int> after = ToInt(tail.mid(tailBlank + 1));
            if (after && *after > 0)
                t.replace(u' ', u'/');
        }
    }
    // The two-piece forms left over, such as "MAR 5", where one side is a month or below 13 and
    // the other below 32.
    if (const qsizetype blank = t.indexOf(u' '); blank >= 1) {
        const QStringView head = QStringView(t).left(blank);
        const QStringView tail = QStringView(t).mid(blank + 1);
        if ((IsMonthOrSmall(head, 13) && IsSmallNumber(tail, 32)) ||
            (IsMonthOrSmall(tail, 13) && IsSmallNumber(head, 32)))
            t.replace(u' ', u'/');
    }
    t.remove(u' ');

    // A range such as JAN05/JAN09 keeps its first date.
    if (const qsizetype slash = t.indexOf(u'/'); slash >= 4 && slash <= 6) {
        const QStringView first = QStringView(t).left(3);
        if (first == QStringView(t).mid(slash + 1, 3) && IsMonthAbbreviation(first))
            t.truncate(slash);
    }
}

// False when a currency or sign mark comes before the first significant digit, or there is none.
bool HasDateDigits(const QString& t) {
    // Only 1 to 9 count, so a text of zeros, blanks and letters has no date digits.
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= u'1' && u <= u'9')
            return true;
        if (u == u'$' || u == u'+' || u == 0xA3 || u == 0xA4 || u == 0xA5 || u == 0x80)
            return false;
    }
    return false;
}

// Puts "/" between the pieces of the text so that it splits into day, month and year.
void NormalizeSeparators(QString& t, const QStringList& separators) {
    // Digits touching letters: JAN5 -> JAN/5
    {
        QString out;
        out.reserve(t.size() + 4);
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (i > 0) {
                const QChar a = t[i - 1];
                const QChar b = t[i];
                const bool aDigit = IsAsciiDigit(a);
                const bool bDigit = IsAsciiDigit(b);
                if ((aDigit && !bDigit && !IsSeparatorChar(b)) ||
                    (bDigit && !aDigit && !IsSeparatorChar(a)))
                    out.append(u'/');
            }
            out.append(t[i]);
        }
        t = std::move(out);
    }

    // A dot after a month name becomes "/" ("MAR.5" gives "MAR/5"); then, when the first remaining
    // dot sits at index 2, as in "15.03.2024", all dots do.
    if (const qsizetype dot = t.indexOf(u'.'); dot >= 0) {
        if (TDateHelper::LocateMonth(QStringView(t).left(dot)) > 0)
            t[dot] = u'/';
        if (t.indexOf(u'.') == 2)
            t.replace(u'.', u'/');
    }

    text::ReplaceAll(t, u", ", u"/");
    t.replace(u',', u'/');
    // Every configured separator is folded into "/", so split('/') later sees a single separator.
    for (const QString& separator : separators) {
        if (separator != u"/")
            text::ReplaceAll(t, separator, u"/");
    }

    // yyyymmdd
    if (t.size() == 8 && !t.contains(u'/')) {
        const std::optional<int> year = ToInt(QStringView(t).left(4));
        if (year && *year > 1900)
            t = t.left(4) + u'/' + t.mid(4, 2) + u'/' + t.mid(6, 2);
    }
}

// Indexes of day, month and year among the three "/"-separated parts.
struct TOrder {
    int Day = 0;
    int Month = 0;
    int Year = 0;
};

// "d/m/y" gives Day 0, Month 1, Year 2; other letters are ignored and a field not named stays 0.
TOrder OrderOf(const QString& pattern) {
    TOrder order;
    int index = 0;
    for (const QChar c : pattern) {
        if (c == u'/') {
            ++index;
            continue;
        }
        switch (c.toLower().unicode()) {
        case u'd':
            order.Day = index;
            break;
        case u'm':
            order.Month = index;
            break;
        case u'y':
            order.Year = index;
            break;
        default:
            break;
        }
    }
    return order;
}

} // namespace

// Applies each rule of kMonthReplacements once, in table order, at the first case-insensitive
// occurrence of its name. The guard stops a rule that would match inside an earlier result:
// "Januarie" has become "January", and "Januar" would then turn it into "Januaryy" but for its
// JANUARY guard.
QString TDateHelper::MonthToEnglish(QStringView s) {
    // The names are letters only; searching an upper-case twin of the text is the same as
    // searching the text without regard to case, and much faster.
    struct TPrepared {
        QString From;
        QString To;
        QString UpperTo;
        QString Unless;
        std::uint32_t FromMask;
        std::uint32_t ToMask;
    };
    static const std::vector<TPrepared> kPrepared = [] {
        std::vector<TPrepared> prepared;
        for (const TMonthReplacement& r : kMonthReplacements) {
            const QString from = SimpleUpper(QString::fromUtf16(r.From));
            const QString to = QString::fromUtf16(r.To);
            prepared.push_back({from, to, SimpleUpper(to),
                                r.UnlessPresent ? QString::fromUtf16(r.UnlessPresent) : QString(),
                                LetterMask(from), LetterMask(to)});
        }
        return prepared;
    }();

    QString t = s.toString();
    // Text without letters is returned as it came, without touching the table.
    if (!ContainsLetter(t))
        return t;
    QString upper = SimpleUpper(t);
    std::uint32_t letters = LetterMask(upper);
    for (const TPrepared& r : kPrepared) {
        if (!MayContain(letters, r.FromMask))
            continue;
        if (!r.Unless.isEmpty() && upper.contains(r.Unless))
            continue;
        const qsizetype at = upper.indexOf(r.From);
        if (at < 0)
            continue;
        // Both copies change at the same place, and SimpleUpper keeps lengths equal, so later
        // positions found in upper stay valid in t.
        t.replace(at, r.From.size(), r.To);
        upper.replace(at, r.From.size(), r.UpperTo);
        // The inserted name brings new letters; without this, later rules needing them would be
        // skipped by the mask test.
        letters |= r.ToMask;
    }
    return t;
}

// Returns 1 to 12 for a text of at least three characters that begins a month's three-letter form,
// its English name or the locale's short or long name, otherwise 0: "SEPT" gives 9, "MAR" 3, "MA"
// 0. The first month that fits wins.
int TDateHelper::LocateMonth(QStringView s) {
    const QString t = MonthToEnglish(s).toUpper().trimmed();
    if (t.size() < 3)
        return 0;
    const TDateState& state = State();
    for (int m = 0; m < 12; ++m) {
        if (kMonthNames[m].first(3).startsWith(t) || kMonthNames[m].startsWith(t) ||
            state.UserShortMonths[m].startsWith(t) || state.UserLongMonths[m].startsWith(t))
            return m + 1;
    }
    return 0;
}

bool TDateHelper::ConvertDate(QStringView s, TDateTime& aDate, QStringView aDateFormat,
                              int YearToUse) {
    // A failed conversion leaves the date at 0.
    aDate = 0;
    TDateState& state = State();

    QString t = s.toString().toUpper();
    if (t.contains(QLatin1StringView("BALANCE")))
        return false;
    if (YearToUse == 0)
        YearToUse = state.DefaultYear;
    // The confirmed order is not consulted here; only the passed format or the preferred one.
    const QString format = aDateFormat.isEmpty() ? state.PreferredFormat : aDateFormat.toString();

    StripNoise(t);
    if (!HasDateDigits(t))
        return false;
    t = MonthToEnglish(t);
    NormalizeSeparators(t, state.Separators);

    QStringList parts = t.split(u'/');
    // Day and month alone take YearToUse as their year: "5/MAR" becomes 5, MAR, 2024; a negative
    // YearToUse fails.
    if (parts.size() == 2) {
        if (YearToUse < 1)
            return false;
        parts.append(QString::number(YearToUse));
    }
    // Texts without separators: "150324" splits 2/2/2 and "15032024" 2/2/4.
    if (parts.size() != 3) {
        if (t.size() == 6)
            parts = {t.mid(0, 2), t.mid(2, 2), t.mid(4, 2)};
        else if (t.size() == 8)
            parts = {t.mid(0, 2), t.mid(2, 2), t.mid(4, 4)};
        else
            return false;
    }

    const QStringList& formats = DefaultFormats();
    // An unknown format starts the rotation at m/d/y.
    int start = 0;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        if (formats[i].compare(format, Qt::CaseInsensitive) == 0) {
            start = static_cast<int>(i);
            break;
        }
    }

    // With d/m/y, "03/15/2024" fails as d/m/y (month 15 is invalid) and as y/m/d (a four-character
    // day), and succeeds as m/d/y.
    for (int k = 0; k < 3; ++k) {
        const QString& pattern = formats[(start + k) % 3];
        const TOrder order = OrderOf(pattern);

        const QStringView dayPart = QStringView(parts[order.Day]).trimmed();
        // A day part longer than two characters counts as 0 and rules this order out.
        const int day = dayPart.size() <= 2 ? ToIntDef(dayPart, 0) : 0;
        if (day < 1)
            continue;

        const std::optional<int> yearValue = AcceptedYear(parts[order.Year], state.CurrentYear);
        if (!yearValue)
            continue;
        int year = *yearValue;
        // Short years: 0 to 49 become 20xx and 50 to 99 19xx, so "24" gives 2024 and "99" 1999.
        if (year < 100)
            year += year < 50 ? 2000 : 1900;

        const QStringView monthPart = QStringView(parts[order.Month]).trimmed();
        const std::optional<int> monthNumber = ToInt(monthPart);
        // A numeric month is taken as written; otherwise LocateMonth reads it as a name.
        const int month = monthNumber ? *monthNumber : LocateMonth(monthPart);
        if (month < 1)
            continue;

        // 29 February of a year without one is not a day: no date rather than a neighbour.
        if (month == 2 && day == 29 && !QDate::isLeapYear(year))
            return false;
        if (!QDate::isValid(year, month, day))
            continue;

        // Remember the order when the text could only have been read this way.
        const int thisYear = state.CurrentYear;
        // The check uses the year as written and the original text, not the normalized one.
        const int v = *yearValue;
        const bool writtenAsDate = s.contains(u'/') || s.contains(u'.') || s.contains(u'-') ||
                                   (v > 2000 && v < thisYear + 100);
        const bool recentYear = v > 2000 || (thisYear % 100 - 5 < v && v <= thisYear % 100);
        // Only a numeric month with a day of 13 to 31, which cannot be a month, in a separated
        // text with a recent year fixes the order: "03/15/2024" confirms m/d/y.
        if (day >= 13 && day <= 31 && !IsPlainNumber(t) && writtenAsDate && recentYear &&
            monthNumber)
            state.ConfirmedFormat = pattern;

        // The day number gets kOnePm only when positive.
        aDate = DateToDayNumber(QDate(year, month, day));
        if (aDate > 0)
            aDate += kOnePm;
        return true;
    }
    return false;
}

const QStringList& TDateHelper::GetDefaultDateFormats() {
    return DefaultFormats();
}

const QStringList& TDateHelper::GetDateSeparators() {
    return State().Separators;
}

// Index 0 to 2 of the default order chosen by the first letter; an empty text uses the preferred
// order, and -1 when nothing fits.
int TDateHelper::GetDateFormatIndex(QStringView aShortDateFormat) {
    return IndexByFirstLetter(aShortDateFormat, State().PreferredFormat);
}

// A negative index means 0 and one past the end gives an empty string; list replaces the defaults
// when given.
QString TDateHelper::GetDateFormatByIndex(int i, const QStringList* list) {
    const QStringList& formats = list ? *list : DefaultFormats();
    if (i < 0)
        i = 0;
    return i < formats.size() ? formats[i] : QString();
}

QString TDateHelper::PreferredDateFormat() {
    return State().PreferredFormat;
}

// A text matching no default becomes m/d/y, an empty one keeps the current order; either way the
// confirmed order resets to it.
void TDateHelper::SetPreferredDateFormat(QStringView s) {
    TDateState& state = State();
    state.PreferredFormat = GetDateFormatByIndex(GetDateFormatIndex(s));
    state.ConfirmedFormat = state.PreferredFormat;
}

QString TDateHelper::ConfirmedDateFormat() {
    return State().ConfirmedFormat;
}

// Stored as given, without checking it against the defaults.
void TDateHelper::SetConfirmedDateFormat(QStringView s) {
    State().ConfirmedFormat = s.toString();
}

int TDateHelper::CurrentYear() {
    return State().CurrentYear;
}

int TDateHelper::DefaultYear() {
    return State().DefaultYear;
}

// Zero or a negative year takes the clock's; both current and default year change together.
void TDateHelper::InitCurrentYear(int year) {
    TDateState& state = State();
    state.CurrentYear = state.DefaultYear = year > 0 ? year : TClock::Now().date().year();
}

// Rebuilds separators, month names and the preferred and confirmed orders from the locale; the
// years stay.
void TDateHelper::InitLocale(const QLocale& locale) {
    ApplyLocale(State(), locale);
}

} // namespace quillory
