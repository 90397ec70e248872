#pragma once
// Date recognition for statement texts: day or month first, two- or four-digit years, month
// names in several languages, weekdays, ordinals, times of day and time-zone words.

#include "model/day_number.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

namespace quillory {

// Process-wide, like the user's settings it stands for; used from the user-interface thread only.
class DateRecognizer {
public:
    // Reads s as a day. dateFormat is the preferred order ("m/d/y", "d/m/y" or "y/m/d", any
    // case; empty: the preferred format); the other orders are tried when it cannot read s.
    // yearToUse is the year of a text without one, 0 meaning the default year. On success aDate
    // is the day at 13:00; on failure it is 0.
    static bool convertDate(QStringView s, DayNumber& date, QStringView dateFormat = {},
                            int yearToUse = 0);
    // s read under each default format alone, in their order ("m/d/y", "d/m/y", "y/m/d"); 0
    // where that order cannot read it. What deciding one order for a whole file needs.
    static std::array<DayNumber, 3> readEachOrder(QStringView s, int yearToUse = 0);

    // 1..12 for the month whose English or user-locale name (full or short) begins with s,
    // after foreign names are made English; 0 for none or a text shorter than 3 characters.
    static int locateMonth(QStringView s);
    // Replaces the first foreign month name of each known kind by the English one.
    static QString monthToEnglish(QStringView s);

    // "m/d/y", "d/m/y", "y/m/d".
    static const QStringList& defaultDateFormats();
    // The user's date separator, then "/", "-", "." and "'", without repeats.
    static const QStringList& dateSeparators();
    // The index of the default format with the same first letter (any case); empty means the
    // preferred format; -1 when none.
    static int dateFormatIndex(QStringView shortDateFormat);
    // The pattern at index i of list (the default formats when null); negative counts as 0,
    // past the end gives an empty text.
    static QString dateFormatByIndex(int i, const QStringList* list = nullptr);

    static QString preferredDateFormat();
    // Reduces s to one of the default formats by its first letter ("m/d/y" when none fits); the
    // confirmed format follows.
    static void setPreferredDateFormat(QStringView s);
    // The order that last read an unambiguous date.
    static QString confirmedDateFormat();
    static void setConfirmedDateFormat(QStringView s);

    static int currentYear();
    static int defaultYear();
    // Fixes the current and the default year: year, or the system date's year when year is 0.
    static void initCurrentYear(int year = 0);
    // Takes the user's date separator, month names and preferred order from locale.
    static void initLocale(const QLocale& locale);
};

} // namespace quillory
