/*
 * Formats amounts, counts and dates for reports with a QLocale, and writes files through QSaveFile
 * so that a failed write leaves the target untouched. toCents rounds amounts to cents first and
 * folds negative zero into zero, so the blank-for-zero rule applies after rounding.
 * writeFileAtomically runs the caller's callback against the open temporary file. It commits only
 * when both the callback and the device report success.
 */
#include "reports/report_text.h"

#include "i18n/texts.h"

#include <QSaveFile>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace quillory {

namespace {
double toCents(double amount) {
    // With -0.004, round(-0.4) is -0.0 and the division keeps it -0.0, which compares equal to 0
    // on the next line.
    const double rounded = std::round(amount * 100) / 100;
    return rounded == 0 ? 0.0 : rounded; // no "-0.00"
}
} // namespace

QString formatReportAmount(double amount, const QLocale& locale) {
    const double rounded = toCents(amount);
    return rounded == 0 ? QStringLiteral(" ") : locale.toString(rounded, 'f', 2);
}

QString formatReportTotal(double amount, const QLocale& locale) {
    return locale.toString(toCents(amount), 'f', 2);
}

QString formatReportCount(long long count, const QLocale& locale) {
    return count == 0 ? QStringLiteral(" ") : locale.toString(count);
}

QString formatMonthYear(const QDate& date, const QLocale& locale) {
    // The standalone month name is the form used for a month without a day. The year is written
    // with QString::number, so 2024 never gets a group separator.
    return locale.standaloneMonthName(date.month(), QLocale::LongFormat) + QStringLiteral(", ") +
           QString::number(date.year());
}

QString formatReportDate(DayNumber day, const QLocale& locale) {
    return locale.toString(dayNumberToDate(day), QLocale::ShortFormat);
}

QString dateSeparator(const QLocale& locale) {
    // Takes the first character of the short format that is not a letter, a space or a quote: "/"
    // for M/d/yy, "." for dd.MM.yyyy.
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return QStringLiteral("/");
}

bool writeAll(QIODevice& out, const QByteArray& bytes) {
    // A write error returns -1, which never equals a size, so it counts as a failure too.
    return out.write(bytes) == bytes.size();
}

Result writeFileAtomically(const QString& fileName,
                           const std::function<bool(QIODevice& out)>& write) {
    QSaveFile file(fileName);
    // Every failure before commit goes through here, so the temporary file is discarded and the
    // message is the file name, a newline, then the reason.
    const auto failed = [&](const QString& reason) {
        file.cancelWriting();
        return Result::failure(QStringLiteral("%1\n%2").arg(fileName, reason));
    };
    // Unbuffered: a short write shows at once instead of vanishing in a late flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file.errorString());
    // When the callback returns false but the device reports no error, the reason comes from errno
    // instead.
    if (!write(file) || file.error() != QFileDevice::NoError)
        return failed(file.error() != QFileDevice::NoError
                          ? file.errorString()
                          : QString::fromLocal8Bit(std::strerror(errno)));
    // commit is the step that replaces fileName, and it can still fail after every byte was
    // written.
    if (!file.commit())
        return Result::failure(QStringLiteral("%1\n%2").arg(fileName, file.errorString()));
    return Result::success();
}

} // namespace quillory
