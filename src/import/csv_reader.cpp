#include "import/csv_reader.h"

#include "i18n/texts.h"
#include "import/amount_recognizer.h"
#include "import/date_recognizer.h"
#include "import/text_cleaning.h"
#include "import/text_decoding.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace quillory {

namespace {

// Amounts beyond this are not money a budget can hold (the bound of amount recognition).
constexpr double kMaxCSVAmount = 999999999999.99;
// A UTF-8 line of kCSVMaxLineLength characters takes at most three bytes per character.
constexpr qsizetype kMaxLineBytes = 3 * kCSVMaxLineLength + 3;

QString csvText(int id, const char* english) {
    static const QString section = QString::fromLatin1(kCsvLanguageSection);
    return i18n::text(section, id, english);
}

std::optional<QChar>& listSeparatorOverride() {
    static std::optional<QChar> separator;
    return separator;
}

// Cuts bytes into lines at LF, CR LF or a lone CR, across chunk boundaries.
class ByteLines {
public:
    using OnLine = std::function<bool(QByteArrayView line, int lineNumber)>;
    explicit ByteLines(OnLine onLine) : m_onLine(std::move(onLine)) {}

    // False when a line callback said stop or a line grew past kMaxLineBytes.
    bool feed(QByteArrayView chunk) {
        qsizetype pos = 0;
        if (m_afterCR && !chunk.isEmpty() && chunk[0] == '\n')
            pos = 1;
        m_afterCR = false;
        const qsizetype n = chunk.size();
        while (pos < n) {
            qsizetype end = pos;
            while (end < n && chunk[end] != '\n' && chunk[end] != '\r')
                ++end;
            if (end == n) {
                m_pending.append(chunk.sliced(pos));
                if (m_pending.size() > kMaxLineBytes) {
                    m_tooLong = true;
                    return false;
                }
                return true;
            }
            if (!deliver(chunk.sliced(pos, end - pos)))
                return false;
            if (chunk[end] == '\r') {
                if (end + 1 == n)
                    m_afterCR = true;
                else if (chunk[end + 1] == '\n')
                    ++end;
            }
            pos = end + 1;
        }
        return true;
    }

    bool end() {
        if (m_pending.isEmpty())
            return true;
        return deliver({});
    }

    bool tooLong() const { return m_tooLong; }
    // The number of the line being read.
    int lineNumber() const { return m_lineNumber + 1; }

private:
    bool deliver(QByteArrayView tail) {
        ++m_lineNumber;
        if (m_pending.isEmpty())
            return m_onLine(tail, m_lineNumber);
        m_pending.append(tail);
        const bool go = m_onLine(m_pending, m_lineNumber);
        m_pending.clear();
        return go;
    }

    OnLine m_onLine;
    QByteArray m_pending;
    bool m_afterCR = false;
    bool m_tooLong = false;
    int m_lineNumber = 0;
};

bool isBlankOrControl(QChar c) {
    return c.unicode() <= u' ';
}

// The first line cut at the separator and at blanks, double-quoted text kept whole and
// unquoted: what decides whether the first line is a header.
QStringList firstLinePieces(QStringView line, QChar separator) {
    QStringList pieces;
    const qsizetype n = line.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlankOrControl(line[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString piece;
        if (line[i] == u'"') {
            for (++i; i < n; ++i) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        piece += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                piece += line[i];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlankOrControl(line[i]) && line[i] != separator)
                ++i;
            piece = line.sliced(start, i - start).toString();
        }
        pieces.append(piece);
        skipBlanks();
        if (i < n && line[i] == separator) {
            if (i + 1 == n)
                pieces.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return pieces;
}

QString lineTooLongText(int lineNumber) {
    return i18n::formatText(
        csvText(16014, "Line %d is longer than 32768 characters; the file cannot be read."),
        {QString::number(lineNumber)});
}

// A piece that looks like a number, a date or an amount.
bool isDataPiece(QStringView piece) {
    if (piece.isEmpty())
        return false;
    const QChar first = piece.front();
    const QChar last = piece.back();
    const bool startsLikeData = first == u'(' || first == u'-' || text::isAsciiDigit(first);
    const bool endsLikeData =
        last == u'(' || last == u')' || last == u'-' || last == u'.' || text::isAsciiDigit(last);
    return startsLikeData && endsLikeData;
}

QStringList upperCased(const QStringList& list) {
    QStringList upper;
    upper.reserve(list.size());
    for (const QString& s : list)
        upper.append(s.toUpper());
    return upper;
}

} // namespace

QChar userListSeparator() {
    if (const auto& over = listSeparatorOverride())
        return *over;
    return userDecimalSeparator() == u',' ? QChar(u';') : QChar(u',');
}

void setUserListSeparator(QChar separator) {
    if (separator.isNull())
        listSeparatorOverride().reset();
    else
        listSeparatorOverride() = separator;
}

QStringList splitCsvLine(QStringView line, QChar separator) {
    QStringList cells;
    const qsizetype n = line.size();
    const bool quoting = separator != u'"';
    qsizetype i = 0;
    for (;;) {
        qsizetype start = i;
        if (quoting && separator != u' ') {
            while (start < n && line[start] == u' ')
                ++start;
        }
        if (quoting && start < n && line[start] == u'"') {
            QString cell;
            i = start + 1;
            for (;;) {
                const qsizetype quote = line.indexOf(u'"', i);
                if (quote < 0) { // unclosed: the rest of the line
                    cell += line.sliced(i);
                    i = n;
                    break;
                }
                cell += line.sliced(i, quote - i);
                if (quote + 1 < n && line[quote + 1] == u'"') {
                    cell += u'"';
                    i = quote + 2;
                    continue;
                }
                i = quote + 1;
                break;
            }
            // Text between the closing quote and the separator stays with the cell.
            qsizetype stop = i < n ? line.indexOf(separator, i) : -1;
            if (stop < 0)
                stop = n;
            cell += line.sliced(i, stop - i);
            cells.append(cell);
            i = stop;
        } else {
            qsizetype stop = i < n ? line.indexOf(separator, i) : -1;
            if (stop < 0)
                stop = n;
            cells.append(line.sliced(i, stop - i).toString());
            i = stop;
        }
        if (i >= n)
            break;
        ++i; // past the separator; a separator at the end leaves one more, empty cell
    }
    return cells;
}

// --- CsvDataSet

void CsvDataSet::clear(QChar separator) {
    m_separator = separator.isNull() ? userListSeparator() : separator;
    m_error.clear();
    m_hasHeader = false;
    m_bomChecked = false;
    m_fallback = kFallback;
    m_columnNames.clear();
    m_text.clear();
    m_rows.clear();
}

bool CsvDataSet::addLine(QByteArrayView bytes, int lineNumber) {
    if (!m_bomChecked) {
        m_bomChecked = true;
        if (bytes.startsWith(text::kUtf8ByteOrderMark)) {
            m_fallback = text::Encoding::Utf8; // the mark promises UTF-8 for every line
            bytes = bytes.sliced(text::kUtf8ByteOrderMark.size());
        }
    }
    const qsizetype start = m_text.size();
    text::appendDecoded(m_text, bytes, text::encodingOf(bytes, m_fallback));
    const qsizetype length = m_text.size() - start;
    if (length > kCSVMaxLineLength) {
        m_error = lineTooLongText(lineNumber);
        return false;
    }
    if (QStringView(m_text).sliced(start, length).trimmed().isEmpty()) {
        m_text.truncate(start); // a blank line is no row
        return true;
    }
    m_rows.push_back({start, length, lineNumber});
    return true;
}

void CsvDataSet::finish() {
    if (m_rows.empty())
        return;
    const QStringView first = rowText(0);
    const QStringList pieces = firstLinePieces(first, m_separator);
    bool firstIsData = false;
    for (const QString& piece : pieces) {
        if (isDataPiece(piece)) {
            firstIsData = true;
            break;
        }
    }
    const QStringList cells = splitCsvLine(first, m_separator);
    if (firstIsData) {
        // Never fewer columns than the line has cells, so that no cell is out of reach.
        const qsizetype count = std::max(pieces.size(), cells.size());
        for (qsizetype i = 1; i <= count; ++i)
            m_columnNames.append(QStringLiteral("Field") + QString::number(i));
        return;
    }
    m_hasHeader = true;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString name = cells[i].trimmed();
        m_columnNames.append(name.isEmpty() ? QStringLiteral("Field") + QString::number(i + 1)
                                            : name);
    }
    m_rows.erase(m_rows.begin());
}

bool CsvDataSet::open(QByteArrayView bytes, QChar separator) {
    QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    return open(buffer, separator);
}

bool CsvDataSet::open(QIODevice& device, QChar separator) {
    clear(separator);
    ByteLines lines([this](QByteArrayView line, int number) { return addLine(line, number); });
    // Decoded text takes at most one character per byte; a huge file grows as it is read.
    if (!device.isSequential())
        m_text.reserve(std::clamp<qint64>(device.size() - device.pos(), 0, qint64(1) << 24));
    std::array<char, 65536> buffer;
    bool ok = true;
    for (;;) {
        const qint64 got = device.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got < 0) {
            m_error = i18n::formatText(csvText(16015, "The file could not be read: %s"),
                                       {device.errorString()});
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!lines.feed(QByteArrayView(buffer.data(), static_cast<qsizetype>(got)))) {
            ok = false;
            break;
        }
    }
    if (ok)
        ok = lines.end();
    if (!ok) {
        const QString error = lines.tooLong() ? lineTooLongText(lines.lineNumber()) : m_error;
        clear(separator);
        m_error = error;
        return false;
    }
    finish();
    return true;
}

QStringView CsvDataSet::rowText(qsizetype row) const {
    const Line& line = m_rows[static_cast<size_t>(row)];
    return QStringView(m_text).sliced(line.start, line.length);
}

CsvOpenResult openCsvDataSet(const QString& fileName, QChar separator) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {nullptr,
                i18n::formatText(csvText(16013, "The file \"%s\" could not be opened: %s"),
                                 {QDir::toNativeSeparators(fileName), file.errorString()})};
    }
    auto dataSet = std::make_shared<CsvDataSet>();
    if (!dataSet->open(file, separator))
        return {nullptr, dataSet->error()};
    return {dataSet, {}};
}

// --- Mapping

int possibleMatches(const QStringList& columnNames, const QStringList& possiblePatterns) {
    const QStringList names = upperCased(columnNames);
    for (const QString& pattern : possiblePatterns) {
        const QString upper = pattern.toUpper();
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i].contains(upper))
                return static_cast<int>(i);
        }
    }
    return -1;
}

CsvConfig guessCsvConfig(const QStringList& columnNames) {
    const auto match = [&](std::initializer_list<const char16_t*> patterns) {
        QStringList list;
        for (const char16_t* pattern : patterns)
            list.append(QString::fromUtf16(pattern));
        return possibleMatches(columnNames, list);
    };
    CsvConfig config;
    config.dateField = match({u"date"});
    config.accountField = match({u"account"});
    config.checkNumField = match({u"check", u"cheque"});
    config.amountOutField = match({u"Debit"});
    if (config.amountOutField >= 0) {
        config.twoAmountFields = true;
        config.amountInField = match({u"Credit"});
    } else {
        config.amountInField = match({u"EUR", u"GBP", u"CAD", u"AUD", u"USD", u"amount"});
    }
    config.description1Field = match({u"payee", u"description", u"memo", u"notes"});
    config.description2Field = match({u"description 2"});
    config.referenceField = match({u"refer"});
    config.categoryField = match({u"Category", u"payee"});
    return config;
}

QChar getFieldSeparator(QStringView text) {
    if (text == u"[Tab]")
        return QChar(u'\t');
    if (text.isEmpty())
        return userListSeparator();
    return text.front();
}

QStringList fieldSeparatorChoices() {
    QStringList choices = {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("[Tab]"),
                           QStringLiteral(":"), QStringLiteral("@")};
    const QChar own = userListSeparator();
    const QString ownText = own == u'\t' ? QStringLiteral("[Tab]") : QString(own);
    if (!choices.contains(ownText))
        choices.append(ownText);
    return choices;
}

double csvAmount(QStringView text) {
    if (text.trimmed().isEmpty())
        return 0;
    const QChar decimal = userDecimalSeparator();
    double value = 0;
    bool read;
    if (decimal != u'.' && text.contains(u'.')) {
        QString local = text.toString();
        local[local.indexOf(u'.')] = decimal;
        read = tryStrToFloat(local, value, decimal);
    } else {
        read = tryStrToFloat(text, value, decimal);
    }
    // Thousand marks, currency signs and sign words would otherwise read as 0.
    if (!read)
        read = tryParseAmount(text, value);
    if (!read || !std::isfinite(value) || std::fabs(value) > kMaxCSVAmount)
        return 0;
    return value;
}

// --- Reading

CsvReadResult readCsvRows(const CsvDataSet& dataSet, const CsvConfig& config,
                          const QString& fileName, const LoadCallback& loadCallback,
                          const ImportItemCallback& viewCallback, DayNumber today) {
    const auto load = [&](int mode, int progress) {
        return !loadCallback || loadCallback(mode, progress);
    };
    const auto used = [&](int field) { return field >= 0 && field < dataSet.columnCount(); };
    if (today == 0)
        today = dateToDayNumber(QDate::currentDate());
    const QString dateFormat = DateRecognizer::dateFormatByIndex(config.dateOrderIndex);
    const int amountOutField = config.twoAmountFields ? config.amountOutField : -1;

    CsvReadResult result;
    result.status = CsvReadStatus::Read;
    load(lmStart, 0);
    result.account = std::make_unique<StatementAccount>(fileName);
    int count = 0;
    try {
        for (qsizetype row = 0; row < dataSet.rowCount(); ++row) {
            if (!load(lmProgress, count)) {
                result.status = CsvReadStatus::Stopped;
                break;
            }
            const QStringList cells = dataSet.cells(row);
            const auto cell = [&](int field) {
                return used(field) && field < cells.size() ? QStringView(cells[field])
                                                           : QStringView();
            };
            const auto t = StatementLine::create(result.account.get());
            if (used(config.dateField)) {
                DayNumber date = 0;
                if (!DateRecognizer::convertDate(cell(config.dateField).trimmed(), date, dateFormat,
                                                 0))
                    date = today;
                t->setDate(date);
            }
            const double difference =
                csvAmount(cell(config.amountInField)) - csvAmount(cell(amountOutField));
            if (difference <= 0) {
                t->setAmountOut(difference == 0 ? 0.0 : -difference);
                t->setTransactionType(1);
            } else {
                t->setAmountIn(difference);
                t->setTransactionType(2);
            }
            t->setPayee(cell(config.description1Field).trimmed().toString());
            t->setMemo(cell(config.description2Field).trimmed().toString());
            t->setCheckNum(cell(config.checkNumField).trimmed().toString());
            t->setReference(cell(config.referenceField).trimmed().toString());
            if (used(config.categoryField))
                t->setRawCategory(cell(config.categoryField).trimmed().toString());
            ++count;
            if (viewCallback)
                viewCallback(t);
        }
    } catch (...) {
        load(lmFinished, 0);
        throw;
    }
    result.count = count;
    load(lmFinished, 0);
    return result;
}

CsvReadResult readCsvStatement(const QString& fileName, const QString& extension,
                               int dateOrderIndex, const GetCsvConfig& getCSVConfig,
                               const LoadCallback& loadCallback,
                               const ImportItemCallback& viewCallback, DayNumber today) {
    CsvReadResult result;
    const QFileInfo info(fileName);
    if (extension.compare(u"CSV", Qt::CaseInsensitive) != 0 || !info.isFile() || !getCSVConfig)
        return result;
    CsvConfig config = getCSVConfig(fileName);
    if (!config.complete)
        return result;
    config.dateOrderIndex = dateOrderIndex;
    std::shared_ptr<const CsvDataSet> dataSet = config.csvDataset;
    if (!dataSet) {
        CsvOpenResult opened = openCsvDataSet(fileName, config.separator);
        if (!opened.dataSet) {
            result.status = CsvReadStatus::Failed;
            result.error = opened.error;
            return result;
        }
        dataSet = std::move(opened.dataSet);
    }
    return readCsvRows(*dataSet, config, info.absoluteFilePath(), loadCallback, viewCallback,
                       today);
}

} // namespace quillory
