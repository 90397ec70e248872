#include "db/search_filter.h"

#include "db/record_table.h"

#include <QLocale>
#include <cmath>

namespace quillory {

QString normalizeSearch(const QString& text) {
    return text.trimmed().toLower();
}

QString formatSearchAmount(double amount) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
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
    const QString text = name.toLower() + separator + notes.toLower() + separator;
    if (text.contains(search))
        return true;
    bool isNumber = false;
    const double number = QLocale().toDouble(search, &isNumber);
    if (!isNumber)
        return false;
    const QString prefix = formatSearchAmount(number);
    return (inflow != 0 && formatSearchAmount(inflow).startsWith(prefix)) ||
           (outflow != 0 && formatSearchAmount(outflow).startsWith(prefix));
}

void setSearchFilter(RecordTable& table, const QString& search) {
    if (search.isEmpty()) {
        table.setFilter(nullptr);
        return;
    }
    const int name = table.fieldIndex(u"name");
    const int notes = table.fieldIndex(u"notes");
    const int inflow = table.fieldIndex(u"inflow");
    const int outflow = table.fieldIndex(u"outflow");
    table.setFilter(
        [search, name, notes, inflow, outflow](const RecordTable&, const RecordTable::Row& row) {
            const auto at = [&row](int field) { return row[static_cast<std::size_t>(field)]; };
            return testFilter(search, at(name).toString(), at(notes).toString(),
                              at(inflow).toDouble(), at(outflow).toDouble());
        });
}

} // namespace quillory
