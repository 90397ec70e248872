#pragma once
// Dates and amounts: their in-memory form and their text and integer forms in a budget file.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace quillory {

// Day number counted from 30 December 1899; the fraction is the time of day.
using DayNumber = double;

// Money in a budget file: a count of ten-thousandths, so that sums are exact.
using Money = std::int64_t;

DayNumber dateToDayNumber(const QDate& date);
DayNumber dateTimeToDayNumber(const QDateTime& dateTime);
// The calendar day of a day number; the time of day is dropped.
QDate dayNumberToDate(DayNumber day);
QDateTime dayNumberToDateTime(DayNumber day);

// "YYYY-MM-DD" for a whole day, as dates are stored and compared in SQL.
QString dateToFileText(DayNumber day);
// "YYYY-MM-DD HH:MM:SS", as the change stamp is stored.
QString dateTimeToFileText(DayNumber dayAndTime);
// Reads either form back; nothing when the text is not a date.
std::optional<DayNumber> fileTextToDateTime(QStringView text);

Money amountToMoney(double amount);
double moneyToAmount(Money money);

} // namespace quillory

namespace quillory {

// The first n characters of text, as a text column of size n stores it; a character outside
// the basic plane is never split.
QString cutText(const QString& text, int n);

} // namespace quillory
