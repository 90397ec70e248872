/*
 * Writes and parses the tab-separated text the command-line tools share with scripts: field
 * escaping, records, and locale-independent amounts, dates, months and transaction types.
 */
#include "cli/tsv.h"

#include <QRegularExpression>
#include <algorithm>

namespace quillory::cli {

QString tsvField(const QString& text) {
    const auto plain = [](QChar c) {
        return c.unicode() != '\\' && c.unicode() != '\t' && c.unicode() != '\n' &&
               c.unicode() != '\r';
    };
    // Most fields need no escaping, so they are returned as they are without building a copy.
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Fields are joined by tabs and the record ends with a newline; an empty list writes only the
// newline.
void writeRecord(QTextStream& out, const QStringList& fields) {
    bool first = true;
    for (const QString& field : fields) {
        if (!first)
            out << '\t';
        out << tsvField(field);
        first = false;
    }
    out << '\n';
}

QString formatAmount(double amount) {
    // Rounded half away from zero at the cent, from the exact ten-thousandths.
    const Money money = amountToMoney(amount);
    // Money counts ten-thousandths, so adding 50 and dividing by 100 rounds to cents: 12.345 is
    // 123450, giving 1235 cents and "12.35"; -12.345 gives -1235.
    const Money cents = money >= 0 ? (money + 50) / 100 : -((-money + 50) / 100);
    const Money whole = cents >= 0 ? cents : -cents;
    QString text = QString::number(whole / 100);
    // The sign is added separately because whole/100 is 0 below one unit: -0.05 gives cents -5,
    // whole 5, then "-0" and ".05".
    if (cents < 0)
        text.prepend(u'-');
    const int rest = static_cast<int>(whole % 100);
    text += u'.';
    text += QChar(u'0' + rest / 10);
    text += QChar(u'0' + rest % 10);
    return text;
}

QString formatDate(DayNumber day) {
    return day > 0 ? dateToFileText(day) : QString();
}

std::optional<DayNumber> parseDate(const QString& text) {
    // The pattern enforces the exact shape; QDate then rejects impossible days such as 2023-02-30.
    static const QRegularExpression pattern(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return dateToDayNumber(date);
}

std::optional<QDate> parseMonth(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{4})-(\d{2})$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // A month of 00 or 13 matches the pattern but fails QDate's validity check.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<double> parseAmount(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(R"(^\d{1,13}(\.\d{1,4})?$)"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

std::optional<int> parseTransactionType(const QString& text) {
    if (text == u"expense")
        return ttExpense;
    if (text == u"income")
        return ttIncome;
    if (text == u"refund")
        return ttRefund;
    return std::nullopt;
}

// Any other type gives an empty string.
QString transactionTypeWord(int type) {
    switch (type) {
    case ttExpense:
        return QStringLiteral("expense");
    case ttIncome:
        return QStringLiteral("income");
    case ttRefund:
        return QStringLiteral("refund");
    default:
        return {};
    }
}

} // namespace quillory::cli
