/*
 * Writes report tables as CSV files. Each export looks up its field indices once, builds
 * translated headings and hands writeCsv a function that formats one row position. writeCsv joins
 * everything into one CRLF-terminated UTF-8 text and passes it to writeFileAtomically. Text cells
 * go through prepareCsvText, dates and amounts through prepareCsvValue, all with the locale's list
 * separator.
 */
#include "reports/csv_export.h"

#include "db/record_table.h"
#include "i18n/texts.h"
#include "reports/report_text.h"

#include <QStringList>

namespace quillory {

namespace {
// Every line, the last one included, ends in CR LF.
const QString kLineEnd = QStringLiteral("\r\n");

// One line per shown row of table; columns turns a row position into its fields.
Result writeCsv(const RecordTable& table, const QString& fileName, QChar separator,
                const QStringList& headings,
                const std::function<QStringList(int position)>& columns) {
    // Headings are joined without quoting.
    QString text = headings.join(separator) + kLineEnd;
    // Row positions run from 0 to recordCount()-1, in table order.
    for (int position = 0; position < table.recordCount(); ++position)
        text += columns(position).join(separator) + kLineEnd;
    // The whole file is built in memory first; toUtf8 adds no byte order mark.
    const QByteArray bytes = text.toUtf8();
    return writeFileAtomically(fileName, [&](QIODevice& out) { return writeAll(out, bytes); });
}

// A null or non-numeric value reads as 0.
double amountAt(const RecordTable& table, int position, int field) {
    return table.valueAt(position, field).toDouble();
}
} // namespace

QChar listSeparator(const QLocale& locale) {
    // A locale with a decimal comma gets ";", so amounts such as 1,5 stay in one cell.
    return locale.decimalPoint() == QStringLiteral(",") ? QLatin1Char(';') : QLatin1Char(',');
}

QString prepareCsvValue(const QString& value, QChar separator) {
    QString result = value;
    // Quotes are doubled, e.g. a"b becomes "a""b" once wrapped. A comma forces quoting even when
    // the separator is ";".
    result.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // The separator is tested too: a value holding it unquoted would shift every later column.
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) ||
        value.contains(QLatin1Char('"')) || value.contains(QLatin1Char(',')) ||
        value.contains(separator))
        return QLatin1Char('"') + result + QLatin1Char('"');
    return result;
}

QString prepareCsvText(const QString& value, QChar separator) {
    // Leading characters that a spreadsheet may read as the start of a formula.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Such a value is always quoted with an apostrophe in front, so =1+2 is written as "'=1+2" and
    // shows as text.
    if (!value.isEmpty() && formulaStarts.contains(value.front())) {
        QString quoted = value;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QStringLiteral("\"'") + quoted + QLatin1Char('"');
    }
    return prepareCsvValue(value, separator);
}

Result exportTransactionsCsv(const RecordTable& table, const QString& fileName,
                             const QLocale& locale) {
    // Dates and amounts go through prepareCsvValue, not prepareCsvText, so a negative amount keeps
    // its leading minus.
    const QChar sep = listSeparator(locale);
    const int date = table.fieldIndex(u"tdate");
    const int name = table.fieldIndex(u"name");
    const int notes = table.fieldIndex(u"notes");
    const int in = table.fieldIndex(u"inflow");
    const int out = table.fieldIndex(u"outflow");
    const QStringList headings{tdmText(30003, "Date"), tdmText(30004, "Category"),
                               tdmText(30005, "Notes"), tdmText(30006, "In"),
                               tdmText(30007, "Out")};
    // The column order here must match the headings.
    return writeCsv(table, fileName, sep, headings, [&](int p) {
        return QStringList{
            prepareCsvValue(formatReportDate(table.valueAt(p, date).toDouble(), locale), sep),
            prepareCsvText(table.valueAt(p, name).toString(), sep),
            prepareCsvText(table.valueAt(p, notes).toString(), sep),
            prepareCsvValue(formatReportAmount(amountAt(table, p, in), locale), sep),
            prepareCsvValue(formatReportAmount(amountAt(table, p, out), locale), sep)};
    });
}

Result exportCategorySummaryCsv(const RecordTable& table, const QDate& month,
                                const QString& fileName, const QLocale& locale) {
    const QChar sep = listSeparator(locale);
    // The year is padded to four digits, then the locale's date separator, then the month padded
    // to two digits; this same cell goes on every row.
    const QString yearMonth = prepareCsvValue(QStringLiteral("%1%2%3")
                                                  .arg(month.year(), 4, 10, QLatin1Char('0'))
                                                  .arg(dateSeparator(locale))
                                                  .arg(month.month(), 2, 10, QLatin1Char('0')),
                                              sep);
    const int name = table.fieldIndex(u"name");
    const int group = table.fieldIndex(u"groupname");
    const int type = table.fieldIndex(u"ctypeid");
    const int count = table.fieldIndex(u"tcount");
    const int amounts[] = {table.fieldIndex(u"inflow"), table.fieldIndex(u"outflow"),
                           table.fieldIndex(u"inflowYTD"), table.fieldIndex(u"outflowYTD"),
                           table.fieldIndex(u"YTDNet")};
    const QStringList headings{tdmText(30008, "Year/Month"), tdmText(30004, "Category"),
                               tdmText(30010, "Group"),      tdmText(30011, "Type"),
                               tdmText(30012, "Count"),      tdmText(30006, "In"),
                               tdmText(30007, "Out"),        tdmText(30015, "YTD_In"),
                               tdmText(30016, "YTD_Out"),    tdmText(30017, "YTD_Net")};
    return writeCsv(table, fileName, sep, headings, [&](int p) {
        // Type 0 leaves the cell empty; types and counts are written without quoting.
        const int typeKey = table.valueAt(p, type).toInt();
        QStringList fields{yearMonth, prepareCsvText(table.valueAt(p, name).toString(), sep),
                           prepareCsvText(table.valueAt(p, group).toString(), sep),
                           typeKey == 0 ? QString() : QString::number(typeKey),
                           QString::number(table.valueAt(p, count).toInt())};
        // The amount order matches the last five headings.
        for (int field : amounts)
            fields.append(
                prepareCsvValue(formatReportAmount(amountAt(table, p, field), locale), sep));
        return fields;
    });
}

QString proposedCsvFileName(const QString& alias, bool categories, const QDate& month,
                            const QLocale& locale) {
    // Alias, kind, year and the month's standalone long name, joined by spaces, with no extension.
    const QString what =
        categories ? mainText(29084, "categories") : mainText(29122, "transactions");
    return QStringLiteral("%1 %2 %3 %4")
        .arg(alias, what, QString::number(month.year()),
             locale.standaloneMonthName(month.month(), QLocale::LongFormat));
}

} // namespace quillory
