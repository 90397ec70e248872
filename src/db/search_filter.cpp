/*
 * A search matches a row through its name or notes text, or as a number that begins a non-zero
 * amount. transactionsFilter binds this test to a table's columns.
 */
#include "db/search_filter.h"

#include <QLocale>
#include <cmath>

namespace quillory {

QString normalizeSearch(const QString& text) {
    return text.trimmed().toLower();
}

QString formatSearchAmount(double amount) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Rounds to cents, then strips trailing zeros and a bare decimal point: 12.50 gives "12.5" and
    // 3.00 gives "3".
    QString text = locale.toString(std::round(amount * 100) / 100, 'f', 2);
    const QString point = locale.decimalPoint();
    while (text.endsWith(QLatin1Char('0')) && text.contains(point))
        text.chop(1);
    if (text.endsWith(point))
        text.chop(point.size());
    return text;
}

bool testFilter(const QString& search, const QString& name, const QString& notes, double inflow,
                double outflow) {
    if (search.isEmpty())
        return true;
    static const QString separator = QStringLiteral("_@_");
    // The separator stops a match across the end of the name and the start of the notes, unless
    // the search itself contains it.
    const QString text = name.toLower() + separator + notes.toLower() + separator;
    if (text.contains(search))
        return true;
    bool isNumber = false;
    const double number = QLocale().toDouble(search, &isNumber);
    if (!isNumber)
        return false;
    const QString prefix = formatSearchAmount(number);
    // Zero amounts are skipped, so "0" does not match every row; "12.5" matches 12.55 because
    // "12.55" starts with "12.5".
    return (inflow != 0 && formatSearchAmount(inflow).startsWith(prefix)) ||
           (outflow != 0 && formatSearchAmount(outflow).startsWith(prefix));
}

RecordTable::Filter transactionsFilter(const RecordTable& table, const QString& search) {
    if (search.isEmpty())
        return nullptr;
    // Column positions are looked up once; the lambda keeps them and the search by value.
    const auto name = static_cast<std::size_t>(table.fieldIndex(u"name"));
    const auto notes = static_cast<std::size_t>(table.fieldIndex(u"notes"));
    const auto inflow = static_cast<std::size_t>(table.fieldIndex(u"inflow"));
    const auto outflow = static_cast<std::size_t>(table.fieldIndex(u"outflow"));
    return [=](const RecordTable&, const RecordTable::Row& row) {
        return testFilter(search, row[name].toString(), row[notes].toString(),
                          row[inflow].toDouble(), row[outflow].toDouble());
    };
}

void setSearchFilter(RecordTable& table, const QString& search) {
    table.setFilter(transactionsFilter(table, search));
}

} // namespace quillory
