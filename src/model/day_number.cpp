/*
 * Converts between QDate/QDateTime and day numbers by offsetting Julian days, formats and parses
 * the file text forms, and scales amounts to ten-thousandths.
 */
#include "model/day_number.h"

#include <cmath>

namespace quillory {

namespace {
// Julian day of 30 December 1899, day number 0.
constexpr qint64 kEpochJulianDay = 2415019;
constexpr double kSecondsPerDay = 86400.0;
} // namespace

DayNumber dateToDayNumber(const QDate& date) {
    return static_cast<double>(date.toJulianDay() - kEpochJulianDay);
}

// The time of day becomes the fraction: noon adds 0.5.
DayNumber dateTimeToDayNumber(const QDateTime& dateTime) {
    const QTime t = dateTime.time();
    return dateToDayNumber(dateTime.date()) + t.msecsSinceStartOfDay() / 1000.0 / kSecondsPerDay;
}

// floor keeps a negative fraction on the earlier day: -0.25 falls on the day before day 0.
QDate dayNumberToDate(DayNumber day) {
    return QDate::fromJulianDay(static_cast<qint64>(std::floor(day)) + kEpochJulianDay);
}

QDateTime dayNumberToDateTime(DayNumber day) {
    // Whole seconds, so that 23:59:59.9996 does not turn into a time of 24:00.
    const auto seconds = static_cast<qint64>(std::llround(day * kSecondsPerDay));
    // Floor division for negative counts: -21600 seconds gives days -1 and rest 64800, which is
    // 18:00 on the day before day 0.
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const auto rest = static_cast<int>(seconds - days * 86400);
    return QDateTime(QDate::fromJulianDay(days + kEpochJulianDay),
                     QTime::fromMSecsSinceStartOfDay(rest * 1000));
}

QString dateToFileText(DayNumber day) {
    return dayNumberToDate(day).toString(Qt::ISODate);
}

QString dateTimeToFileText(DayNumber dayAndTime) {
    return dayNumberToDateTime(dayAndTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<DayNumber> fileTextToDateTime(QStringView text) {
    text = text.trimmed();
    // Exactly ten characters are read as a date only. Anything else tries the stamp format first,
    // then ISO.
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text.toString(), Qt::ISODate);
        if (d.isValid())
            return dateToDayNumber(d);
        return std::nullopt;
    }
    QDateTime dt = QDateTime::fromString(text.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text.toString(), Qt::ISODate);
    if (!dt.isValid())
        return std::nullopt;
    return dateTimeToDayNumber(dt);
}

Money amountToMoney(double amount) {
    // Rounds to the nearest ten-thousandth: 1.23456 becomes 12346.
    return std::llround(amount * 10000.0);
}

double moneyToAmount(Money money) {
    return static_cast<double>(money) / 10000.0;
}

} // namespace quillory

namespace quillory {

QString cutText(const QString& text, int n) {
    if (text.size() <= n)
        return text;
    qsizetype cut = n;
    // When the cut would keep a lone high surrogate, one character less is kept, so the result may
    // be n-1 long.
    if (cut > 0 && text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut);
}

} // namespace quillory
