/*
 * Reads a CSV bank statement and turns each of its rows into a StatementLine. open cuts the raw
 * bytes into lines with ByteLines. addLine decodes each line into one shared text buffer and keeps
 * only offsets per row. finish then picks the separator and the layout: the header, the data rows,
 * and the column names. guessCsvConfig chooses the date, amount, description, reference, category
 * and type columns from the header names and up to 20 sample rows. readCsvRows first passes over
 * the date cells alone to fix the file's date order, then builds and delivers one line per row;
 * readCsvStatement ties these steps together for a file name.
 */
#include "import/csv_reader.h"

#include "i18n/texts.h"
#include "import/amount_recognizer.h"
#include "import/date_recognizer.h"
#include "import/file_date_order.h"
#include "import/text_cleaning.h"
#include "import/text_decoding.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace quillory {

namespace {

// Amounts beyond this are not money a budget can hold (the bound of amount recognition).
constexpr double kMaxCSVAmount = 999999999999.99;
// A UTF-8 line of kCSVMaxLineLength characters takes at most three bytes per character.
constexpr qsizetype kMaxLineBytes = 3 * kCSVMaxLineLength + 3;

// Looks the text up by id in the CSV language section, handing the English text to i18n::text
// along with it.
QString csvText(int id, const char* english) {
    // Built once, on the first call, and shared by every later call.
    static const QString section = QString::fromLatin1(kCsvLanguageSection);
    return i18n::text(section, id, english);
}

// A function-local static, so the override exists on first use; while it is empty,
// userListSeparator derives the separator from the decimal separator.
std::optional<QChar>& listSeparatorOverride() {
    static std::optional<QChar> separator;
    return separator;
}

// Cuts bytes into lines at LF, CR LF or a lone CR, across chunk boundaries.
class ByteLines {
public:
    using OnLine = std::function<bool(QByteArrayView line, int lineNumber)>;
    // onLine gets each line without its line-end bytes, with its number counted from 1; returning
    // false stops the feeding.
    explicit ByteLines(OnLine onLine) : m_onLine(std::move(onLine)) {}

    // False when a line callback said stop or a line grew past kMaxLineBytes.
    bool feed(QByteArrayView chunk) {
        qsizetype pos = 0;
        // A CR that ended the previous chunk and an LF that starts this one are a single line end,
        // so the LF is skipped and no empty line is delivered.
        if (m_afterCR && !chunk.isEmpty() && chunk[0] == '\n')
            pos = 1;
        m_afterCR = false;
        const qsizetype n = chunk.size();
        while (pos < n) {
            qsizetype end = pos;
            while (end < n && chunk[end] != '\n' && chunk[end] != '\r')
                ++end;
            // No line end is left in the chunk, so the rest waits in m_pending to be joined with
            // the start of the next chunk. Only this carried part is measured against
            // kMaxLineBytes; a line that ends inside a chunk is measured later, by addLine, in
            // decoded characters.
            if (end == n) {
                m_pending.append(chunk.sliced(pos));
                if (m_pending.size() > kMaxLineBytes) {
                    m_tooLong = true;
                    return false;
                }
                return true;
            }
            // deliver joins the line to any part carried over from earlier chunks before the
            // callback sees it.
            if (!deliver(chunk.sliced(pos, end - pos)))
                return false;
            // CR LF is one line end. A CR that is the chunk's last byte sets m_afterCR: for chunks
            // "a\r" and "\nb", the first delivers "a", and the second skips its "\n" and keeps "b"
            // pending.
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

    // Delivers a last line that has no line end. An empty m_pending means the data ended with a
    // line end or was empty, so no empty trailing line is delivered.
    bool end() {
        if (m_pending.isEmpty())
            return true;
        return deliver({});
    }

    bool tooLong() const { return m_tooLong; }
    // The number of the line being read.
    int lineNumber() const { return m_lineNumber + 1; }

private:
    // The counter is raised before the callback, so the first line is number 1. A line that lies
    // wholly inside one chunk is passed as a view with no copy; a carried line is joined in
    // m_pending and cleared after the callback.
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
    // The start of a line that a chunk boundary cut off, waiting for its end.
    QByteArray m_pending;
    // The previous chunk ended with a CR, so an LF at the start of the next chunk belongs to that
    // line end.
    bool m_afterCR = false;
    bool m_tooLong = false;
    // Lines delivered so far.
    int m_lineNumber = 0;
};

// True for every code unit up to U+0020: blank, tab, CR, LF and the other control characters;
// non-ASCII spaces are not included.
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
    // Blanks count as cuts here, so "Date Amount" gives two pieces even when the separator is a
    // comma.
    skipBlanks();
    while (i < n) {
        QString piece;
        // A quoted piece: a doubled quote gives one quote, and an unclosed quote runs to the end
        // of the line.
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
            // An unquoted piece stops at a blank or at the separator. An empty piece results when
            // the separator comes at once, so "a,,b" gives "a", "", "b".
            const qsizetype start = i;
            while (i < n && !isBlankOrControl(line[i]) && line[i] != separator)
                ++i;
            piece = line.sliced(start, i - start).toString();
        }
        pieces.append(piece);
        skipBlanks();
        // A separator that is the line's last character adds one empty piece: "a,b," gives "a",
        // "b", "".
        if (i < n && line[i] == separator) {
            if (i + 1 == n)
                pieces.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return pieces;
}

// The line number is filled into the translated text by formatText.
QString lineTooLongText(int lineNumber) {
    return i18n::formatText(
        csvText(16014, "Line %d is longer than 32768 characters; the file cannot be read."),
        {QString::number(lineNumber)});
}

// A piece that looks like a number, a date or an amount.
bool isDataPiece(QStringView piece) {
    // Both ends are tested: "-12.50", "(12)" and "2023-01-05" count as data, while "Amount" and
    // "-x" do not.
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

// Rows looked at to find the separator and the first line of data.
constexpr qsizetype kLayoutRows = 64;

// A date with its year: what a date column holds (a bare 10.5 is an amount).
bool isFullDate(QStringView cell) {
    // Text longer than 40 characters is never taken as a date. readEachOrder gives one day number
    // per date order, and a positive number in any order makes the cell a date.
    const QStringView t = cell.trimmed();
    if (t.isEmpty() || t.size() > 40)
        return false;
    const auto read = [](QStringView text) {
        const auto days = DateRecognizer::readEachOrder(text, -1);
        return days[0] > 0 || days[1] > 0 || days[2] > 0;
    };
    // "04/17/2023 as of 04/15/2023" is dated by its first word, as FileDateOrder reads it.
    const qsizetype blank = t.indexOf(u' ');
    // The part before the first blank is tried only when the whole text fails; after trimming,
    // that blank cannot be at position 0.
    return read(t) || (blank > 0 && read(t.left(blank)));
}

bool hasDigit(QStringView cell) {
    return std::any_of(cell.begin(), cell.end(), [](QChar c) { return text::isAsciiDigit(c); });
}

// A digit is required and dates are excluded, so a cell that reads as a number and also as a date
// counts as a date, never as an amount.
bool isAmountCell(QStringView cell) {
    double value = 0;
    return hasDigit(cell) && tryCsvAmount(cell, value) && !isFullDate(cell);
}

int nonEmptyCount(const QStringList& cells) {
    return static_cast<int>(std::count_if(cells.begin(), cells.end(),
                                          [](const QString& c) { return !c.trimmed().isEmpty(); }));
}

// A line of data: a date (in dateColumn, when given) and another cell with an amount.
bool isDataRow(const QStringList& cells, int& dateColumn) {
    // A row with fewer than two filled cells is never data.
    if (nonEmptyCount(cells) < 2)
        return false;
    int date = -1;
    // Once the date column is known, only that column is tried, so every later data row must have
    // its date where the first one had it.
    if (dateColumn >= 0) {
        if (dateColumn < cells.size() && isFullDate(cells[dateColumn]))
            date = dateColumn;
    } else {
        for (qsizetype i = 0; i < cells.size() && date < 0; ++i) {
            if (isFullDate(cells[i]))
                date = static_cast<int>(i);
        }
    }
    if (date < 0)
        return false;
    // dateColumn is written only on success, so a row that fails leaves the caller's value as it
    // was.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i != date && isAmountCell(cells[i])) {
            dateColumn = date;
            return true;
        }
    }
    return false;
}

// A header: text in at least two cells (and in half the cells the data fills), no amount or date.
bool isHeaderRow(const QStringList& cells, int dataCells) {
    // For example, a first data row with 7 filled cells needs max(2, 4) = 4 filled header cells;
    // with 2 filled cells it needs 2.
    const int filled = nonEmptyCount(cells);
    if (filled < std::max(2, (dataCells + 1) / 2))
        return false;
    // A single amount or date in any cell rules the row out as a header.
    return std::none_of(cells.begin(), cells.end(),
                        [](const QString& c) { return isAmountCell(c) || isFullDate(c); });
}

// A line around the data that may still be a transaction: digits where the date goes.
bool mayBeLine(const QStringList& cells, int dateColumn) {
    // Called only once a data row has fixed dateColumn, so dateColumn is not negative here; a
    // short row lacks that column and is no line.
    return nonEmptyCount(cells) >= 2 && dateColumn < cells.size() && hasDigit(cells[dateColumn]);
}

} // namespace

// The word is trimmed and upper-cased before the lookup, so "dr " and "Dr" both match; the set is
// built on the first call.
bool isDebitWord(QStringView word) {
    static const QSet<QString> kWords = {
        QStringLiteral("DEBIT"),     QStringLiteral("D"),    QStringLiteral("DR"),
        QStringLiteral("DB"),        QStringLiteral("DEB"),  QStringLiteral("DÉBIT"),
        QStringLiteral("DEBET"),     QStringLiteral("SOLL"), QStringLiteral("CARGO"),
        QStringLiteral("ADDEBITO"),  QStringLiteral("AF"),   QStringLiteral("OBCIĄŻENIE"),
        QStringLiteral("WITHDRAWAL")};
    return kWords.contains(word.trimmed().toString().toUpper());
}

// Matched in the same way as isDebitWord: trimmed and upper-cased before the lookup.
bool isCreditWord(QStringView word) {
    static const QSet<QString> kWords = {
        QStringLiteral("CREDIT"),  QStringLiteral("C"),         QStringLiteral("CR"),
        QStringLiteral("CRÉDIT"),  QStringLiteral("KREDIT"),    QStringLiteral("HABEN"),
        QStringLiteral("ABONO"),   QStringLiteral("ACCREDITO"), QStringLiteral("BIJ"),
        QStringLiteral("UZNANIE"), QStringLiteral("DEPOSIT")};
    return kWords.contains(word.trimmed().toString().toUpper());
}

// The override wins. Otherwise a comma decimal separator gives ';', so the list separator does not
// collide with the commas inside amounts.
QChar userListSeparator() {
    if (const auto& over = listSeparatorOverride())
        return *over;
    return userDecimalSeparator() == u',' ? QChar(u';') : QChar(u',');
}

// A null QChar removes the override, which brings back the rule based on the decimal separator.
void setUserListSeparator(QChar separator) {
    if (separator.isNull())
        listSeparatorOverride().reset();
    else
        listSeparatorOverride() = separator;
}

QStringList splitCsvLine(QStringView line, QChar separator) {
    QStringList cells;
    const qsizetype n = line.size();
    // When the separator is the quote character itself, quotes get no special meaning and every
    // cell is plain text.
    const bool quoting = separator != u'"';
    qsizetype i = 0;
    for (;;) {
        qsizetype start = i;
        // Blanks before an opening quote are skipped, except when blank is the separator, because
        // then each blank is a cut. An unquoted cell keeps its leading blanks, since it is sliced
        // from i and not from start.
        if (quoting && separator != u' ') {
            while (start < n && line[start] == u' ')
                ++start;
        }
        if (quoting && start < n && line[start] == u'"') {
            QString cell;
            i = start + 1;
            for (;;) {
                const qsizetype quote = line.indexOf(u'"', i);
                // An unclosed quote takes the rest of the line, separators included, as one cell.
                if (quote < 0) { // unclosed: the rest of the line
                    cell += line.sliced(i);
                    i = n;
                    break;
                }
                cell += line.sliced(i, quote - i);
                // A doubled quote inside quoted text stands for one quote character.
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
        // The loop always appends at least one cell, so an empty line gives one empty cell.
        if (i >= n)
            break;
        ++i; // past the separator; a separator at the end leaves one more, empty cell
    }
    return cells;
}

namespace {

// One cell of a line as splitCsvLine cuts it, without cutting the others; a quoted cell on the
// way takes the full cut, kept in storage. Empty when the line has fewer cells.
QStringView csvCell(QStringView line, QChar separator, qsizetype field, QString& storage) {
    // Walks the separators to the wanted cell without cutting the others. As soon as a cell on the
    // way, or the wanted one, starts with a quote after its blanks, it falls back to splitCsvLine.
    // The result then lives in storage and stays valid only until storage changes. Example:
    // "1,2,3" with field 1 gives "2".
    const bool quoting = separator != u'"';
    const qsizetype n = line.size();
    qsizetype i = 0;
    for (qsizetype k = 0;; ++k) {
        if (quoting) {
            qsizetype start = i;
            if (separator != u' ') {
                while (start < n && line[start] == u' ')
                    ++start;
            }
            if (start < n && line[start] == u'"') {
                const QStringList cells = splitCsvLine(line, separator);
                storage = field < cells.size() ? cells[field] : QString();
                return storage;
            }
        }
        qsizetype stop = i < n ? line.indexOf(separator, i) : -1;
        if (stop < 0)
            stop = n;
        if (k == field)
            return line.sliced(i, stop - i);
        // The line ended before the wanted cell, so the result is an empty view.
        if (stop >= n)
            return {};
        i = stop + 1;
    }
}

// The cells of a line as splitCsvLine cuts them, as views: into the line itself when it holds
// no quote, as nearly every statement line does, so that no cell is copied; into quoted
// otherwise.
void cellViews(QStringView line, QChar separator, QStringList& quoted,
               std::vector<QStringView>& cells) {
    cells.clear();
    // The fast path needs a line with no quote at all. With '"' as the separator, quotes are plain
    // text in splitCsvLine too, so that case always takes the fast path. Views into quoted stay
    // valid only until the next call.
    if (separator != u'"' && line.contains(u'"')) {
        quoted = splitCsvLine(line, separator);
        for (const QString& cell : std::as_const(quoted))
            cells.emplace_back(cell);
        return;
    }
    // Gives the same cells as splitCsvLine: "a,,b" gives a, "", b, and a separator at the end adds
    // a last empty view.
    for (qsizetype i = 0;;) {
        const qsizetype stop = line.indexOf(separator, i);
        if (stop < 0) {
            cells.push_back(line.sliced(i));
            return;
        }
        cells.push_back(line.sliced(i, stop - i));
        i = stop + 1;
    }
}

} // namespace

// --- CsvDataSet

void CsvDataSet::clear(QChar separator) {
    // Records whether the caller fixed the separator. If not, the user's list separator is the
    // start value, and detectSeparator keeps it when no candidate appears on any line.
    m_separatorGiven = !separator.isNull();
    m_separator = m_separatorGiven ? separator : userListSeparator();
    m_error.clear();
    m_hasHeader = false;
    m_bomChecked = false;
    m_usedFallback = false;
    // The encoding fallback is reset, so a byte-order mark seen in an earlier file does not carry
    // over to the next one.
    m_fallback = kFallback;
    m_columnNames.clear();
    m_text.clear();
    m_rows.clear();
}

bool CsvDataSet::addLine(QByteArrayView bytes, int lineNumber) {
    // The byte-order mark is looked for only at the start of the first line.
    if (!m_bomChecked) {
        m_bomChecked = true;
        if (bytes.startsWith(text::kUtf8ByteOrderMark)) {
            m_fallback = text::Encoding::Utf8; // the mark promises UTF-8 for every line
            bytes = bytes.sliced(text::kUtf8ByteOrderMark.size());
        }
    }
    const qsizetype start = m_text.size();
    // The encoding is chosen for each line on its own. m_usedFallback records whether any line was
    // decoded as something other than UTF-8.
    const text::Encoding encoding = text::encodingOf(bytes, m_fallback);
    m_usedFallback = m_usedFallback || encoding != text::Encoding::Utf8;
    text::appendDecoded(m_text, bytes, encoding);
    const qsizetype length = m_text.size() - start;
    // The length counts decoded characters. The error text is set here, and open clears the data
    // set when reading fails.
    if (length > kCSVMaxLineLength) {
        m_error = lineTooLongText(lineNumber);
        return false;
    }
    // A line of only blanks is taken back out of the buffer, so it leaves no text and no row.
    if (QStringView(m_text).sliced(start, length).trimmed().isEmpty()) {
        m_text.truncate(start); // a blank line is no row
        return true;
    }
    // A row keeps an offset into m_text and its original line number, not a copy of its text.
    m_rows.push_back({start, length, lineNumber});
    return true;
}

// An empty file keeps the separator it started with and gets no columns.
void CsvDataSet::finish() {
    if (m_rows.empty())
        return;
    // The separator is settled first, because findLayout cuts the cells with it.
    if (!m_separatorGiven)
        m_separator = detectSeparator();
    // When none of the first 64 rows is a data row, the first line alone decides whether there is
    // a header.
    if (!findLayout())
        takeFirstLineLayout();
}

QChar CsvDataSet::detectSeparator() const {
    // The candidate found on the most lines wins; more per line breaks a tie; the user's list
    // separator is kept when no candidate is on any line.
    static constexpr std::array<char16_t, 4> kCandidates = {u',', u';', u'\t', u'|'};
    std::array<int, 4> lines{};
    std::array<int, 4> total{};
    const qsizetype rows = std::min<qsizetype>(rowCount(), kLayoutRows);
    for (qsizetype r = 0; r < rows; ++r) {
        std::array<int, 4> counts{};
        bool quoted = false;
        // Quotes toggle a flag, so separators inside quoted text are not counted.
        for (const QChar c : rowText(r)) {
            if (c == u'"')
                quoted = !quoted;
            if (quoted)
                continue;
            for (std::size_t k = 0; k < kCandidates.size(); ++k) {
                if (c == kCandidates[k])
                    ++counts[k];
            }
        }
        for (std::size_t k = 0; k < kCandidates.size(); ++k) {
            lines[k] += counts[k] > 0 ? 1 : 0;
            total[k] += counts[k];
        }
    }
    // Example: commas on 10 lines, 30 in all, and semicolons on 10 lines, 10 in all, so the comma
    // wins. A full tie keeps the earlier candidate in kCandidates, because only a strictly greater
    // count replaces it.
    std::size_t best = kCandidates.size();
    for (std::size_t k = 0; k < kCandidates.size(); ++k) {
        if (lines[k] == 0)
            continue;
        if (best == kCandidates.size() || lines[k] > lines[best] ||
            (lines[k] == lines[best] && total[k] > total[best]))
            best = k;
    }
    return best == kCandidates.size() ? m_separator : QChar(kCandidates[best]);
}

bool CsvDataSet::findLayout() {
    const qsizetype rows = rowCount();
    int dateColumn = -1;
    qsizetype firstData = -1;
    QStringList firstCells;
    // The first data row among the first 64 rows fixes the date column for every later test.
    for (qsizetype r = 0; r < std::min(rows, kLayoutRows); ++r) {
        QStringList c = cells(r);
        if (isDataRow(c, dateColumn)) {
            firstData = r;
            firstCells = std::move(c);
            break;
        }
    }
    if (firstData < 0)
        return false;
    qsizetype lastData = firstData;
    // The last data row is searched from the end backwards, with a copy of the date column so that
    // dateColumn stays as it is.
    for (qsizetype r = rows - 1; r > firstData; --r) {
        int column = dateColumn;
        if (isDataRow(cells(r), column)) {
            lastData = r;
            break;
        }
    }
    qsizetype header = -1;
    QStringList headerCells;
    const int dataCells = nonEmptyCount(firstCells);
    // The header is the nearest row above the first data row that qualifies; rows above it are
    // title text.
    for (qsizetype r = firstData - 1; r >= 0; --r) {
        QStringList c = cells(r);
        if (isHeaderRow(c, dataCells)) {
            header = r;
            headerCells = std::move(c);
            break;
        }
    }

    // The column count is the larger of the header's and the first data row's cell counts. An
    // empty name becomes FieldN, counted from 1: "Date,,Amount" gives Date, Field2, Amount.
    const qsizetype count = std::max(headerCells.size(), firstCells.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString name = i < headerCells.size() ? headerCells[i].trimmed() : QString();
        m_columnNames.append(name.isEmpty() ? QStringLiteral("Field") + QString::number(i + 1)
                                            : name);
    }
    m_hasHeader = header >= 0;

    // Lines between the header and the data, and after the data, stay only when they may be
    // transactions whose date did not read; the rest is title, account and summary text.
    std::vector<Line> kept;
    kept.reserve(static_cast<std::size_t>(lastData - firstData + 1));
    // The header and every row above it are dropped; with no header, header is -1 and the scan
    // starts at row 0. The reserve is only an estimate of the rows kept.
    for (qsizetype r = header + 1; r < rows; ++r) {
        const bool inData = r >= firstData && r <= lastData;
        if (inData || mayBeLine(cells(r), dateColumn))
            kept.push_back(m_rows[static_cast<std::size_t>(r)]);
    }
    m_rows = std::move(kept);
    return true;
}

// Runs only when finish has seen at least one row, so row 0 exists.
void CsvDataSet::takeFirstLineLayout() {
    const QStringView first = rowText(0);
    const QStringList pieces = firstLinePieces(first, m_separator);
    bool firstIsData = false;
    for (const QString& piece : pieces) {
        // One piece that looks like data makes the first line data: "12.50 Coffee" does, "Date
        // Amount" does not.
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
    // The first line is taken as the header and removed from the rows.
    m_hasHeader = true;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString name = cells[i].trimmed();
        m_columnNames.append(name.isEmpty() ? QStringLiteral("Field") + QString::number(i + 1)
                                            : name);
    }
    m_rows.erase(m_rows.begin());
}

bool CsvDataSet::open(QByteArrayView bytes, QChar separator) {
    // fromRawData wraps the bytes without copying them; the decoded text is copied into the data
    // set, so the bytes are needed only during this call.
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
    // The device is read in 64 KiB chunks.
    std::array<char, 65536> buffer;
    bool ok = true;
    for (;;) {
        const qint64 got = device.read(buffer.data(), static_cast<qint64>(buffer.size()));
        // A read error ends the loop with the device's own message.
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
    // The message is chosen before clear, which empties m_error; the data set is left empty,
    // holding only the error.
    if (!ok) {
        // A line that is too long is reported with the number ByteLines was reading when it
        // stopped.
        const QString error = lines.tooLong() ? lineTooLongText(lines.lineNumber()) : m_error;
        clear(separator);
        m_error = error;
        return false;
    }
    // Separator and layout are worked out only after every line has been read successfully.
    finish();
    return true;
}

// The view points into m_text and is valid only while the data set's text is unchanged.
QStringView CsvDataSet::rowText(qsizetype row) const {
    const Line& line = m_rows[static_cast<size_t>(row)];
    return QStringView(m_text).sliced(line.start, line.length);
}

// Failure gives a null data set together with a message: from opening the file, or from reading it
// as CSV.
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
    // The comparison ignores case and matches any substring. The pattern order comes first and the
    // leftmost column second, so "account" matches "Account Number". -1 when nothing matches.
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

namespace {

// A header name in upper case, with "_" and "#" read as blanks: transaction_date, #Kwota.
QString nameKey(const QString& name) {
    // For example, "transaction_date" becomes "TRANSACTION DATE", and "#Kwota" becomes "KWOTA"
    // once simplified drops the leading blank.
    QString key = name.toUpper();
    key.replace(u'_', u' ');
    key.replace(u'#', u' ');
    return key.simplified();
}

// The words of pattern occur in name as whole words ("NET" is no part of "INTERNET").
bool hasWords(const QString& name, QStringView pattern) {
    // Every occurrence is tried, so "INTERNET NET" still finds NET as a word at its second
    // occurrence.
    for (qsizetype at = name.indexOf(pattern); at >= 0; at = name.indexOf(pattern, at + 1)) {
        const qsizetype end = at + pattern.size();
        const bool startOk = at == 0 || !name[at - 1].isLetterOrNumber();
        const bool endOk = end == name.size() || !name[end].isLetterOrNumber();
        if (startOk && endOk)
            return true;
    }
    return false;
}

// An empty list never matches, so byName without an avoid list treats no name as avoided.
bool hasAnyWord(const QString& name, std::initializer_list<const char16_t*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char16_t* w) { return hasWords(name, QStringView(w)); });
}

class ColumnGuesser {
public:
    // The samples are kept by reference and must outlive the guesser.
    ColumnGuesser(const QStringList& names, const std::vector<QStringList>& samples)
        : m_samples(samples) {
        for (const QString& name : names)
            m_names.append(nameKey(name));
    }

    int columns() const { return static_cast<int>(m_names.size()); }
    const QString& name(int column) const { return m_names[column]; }
    bool hasSamples() const { return !m_samples.empty(); }

    // Most of the column's filled sample cells pass test; with no samples, every column does.
    template <typename Test> bool holds(int column, Test test) const {
        // A strict majority of the filled cells must pass: 3 of 5 does, 2 of 4 does not. A column
        // with no filled cell fails.
        if (m_samples.empty())
            return true;
        int filled = 0;
        int passed = 0;
        for (const QStringList& row : m_samples) {
            if (column >= row.size() || row[column].trimmed().isEmpty())
                continue;
            ++filled;
            passed += test(QStringView(row[column])) ? 1 : 0;
        }
        return filled > 0 && passed * 2 > filled;
    }
    bool holdsDates(int column) const { return holds(column, isFullDate); }
    bool holdsAmounts(int column) const { return holds(column, isAmountCell); }
    // Some filled sample cell passes test: enough for a column whose name says what it holds.
    template <typename Test> bool holdsSome(int column, Test test) const {
        // Unlike holds, empty cells are passed to test as well; they fail both isFullDate and
        // isAmountCell.
        if (m_samples.empty())
            return true;
        return std::any_of(m_samples.begin(), m_samples.end(), [&](const QStringList& row) {
            return column < row.size() && test(QStringView(row[column]));
        });
    }
    bool holdsText(int column) const {
        return holds(column, [](QStringView c) { return !isAmountCell(c) && !isFullDate(c); });
    }
    // Every filled cell is a debit or credit word, and there is one of each, or the name says
    // it is the type column.
    bool holdsTypeWords(int column, bool nameSaysSo) const {
        // Unlike holds, having no samples gives false here. A single filled cell that is neither
        // word rules the column out. Cells "D" and "C" pass; cells that are all "DR" pass only
        // when the name says so.
        if (m_samples.empty())
            return false;
        bool debit = false;
        bool credit = false;
        for (const QStringList& row : m_samples) {
            if (column >= row.size() || row[column].trimmed().isEmpty())
                continue;
            const bool d = isDebitWord(row[column]);
            const bool c = isCreditWord(row[column]);
            if (!d && !c)
                return false;
            debit = debit || d;
            credit = credit || c;
        }
        return (debit && credit) || ((debit || credit) && nameSaysSo);
    }
    // Values are trimmed, an empty cell counts as one value, and rows too short for the column add
    // nothing.
    int distinctValues(int column) const {
        QSet<QString> values;
        for (const QStringList& row : m_samples) {
            if (column < row.size())
                values.insert(row[column].trimmed());
        }
        return static_cast<int>(values.size());
    }

    // The leftmost column whose name has the first pattern that any fitting column has;
    // names with an avoided word count only when no other name has any pattern.
    template <typename Fits>
    int byName(std::initializer_list<const char16_t*> patterns, Fits fits,
               std::initializer_list<const char16_t*> avoid = {}) const {
        // The first pass skips avoided names. Among the others, the pattern order beats the column
        // order. With names "START DATE" and "DATE", the pattern DATE takes column 1 in the first
        // pass.
        for (const bool avoided : {false, true}) {
            for (const char16_t* pattern : patterns) {
                for (int i = 0; i < columns(); ++i) {
                    if (hasAnyWord(m_names[i], avoid) == avoided &&
                        hasWords(m_names[i], QStringView(pattern)) && fits(i))
                        return i;
                }
            }
        }
        return -1;
    }

private:
    QStringList m_names;
    const std::vector<QStringList>& m_samples;
};

} // namespace

CsvConfig guessCsvConfig(const QStringList& columnNames, const std::vector<QStringList>& samples) {
    const ColumnGuesser g(columnNames, samples);
    // A date column found by samples alone needs a majority of dates; namedDates, used when the
    // name already says date, needs only one date cell.
    const auto dates = [&](int i) { return g.holdsDates(i); };
    const auto namedDates = [&](int i) { return g.holdsSome(i, isFullDate); };
    const auto amounts = [&](int i) { return g.holdsSome(i, isAmountCell); };
    const auto any = [](int) { return true; };
    const auto text = [&](int i) { return g.holdsText(i); };
    // The leftmost column that passes test, skipping except; -1 when no column passes.
    const auto firstWhere = [&](auto test, int except = -1) {
        for (int i = 0; i < g.columns(); ++i) {
            if (i != except && test(i))
                return i;
        }
        return -1;
    };

    CsvConfig config;
    config.dateField = g.byName(
        {u"TRANSACTION DATE", u"POSTING DATE", u"POSTED DATE", u"BOOKING DATE", u"DATE", u"DATUM",
         u"FECHA", u"DATA", u"DATETIME", u"BUCHUNGSTAG"},
        namedDates,
        {u"INITIAL", u"FINAL", u"START", u"END", u"SETTLEMENT", u"RELEASE", u"SHIPMENT", u"DUE"});
    // Used only with samples, because without them holds passes every column and would always pick
    // column 0.
    if (config.dateField < 0 && g.hasSamples())
        config.dateField = firstWhere(dates);
    // The account and check columns are matched as substrings, not as whole words.
    config.accountField = possibleMatches(columnNames, {QStringLiteral("account")});
    config.checkNumField =
        possibleMatches(columnNames, {QStringLiteral("check"), QStringLiteral("cheque")});

    // Money out and in as two columns, by the pair of names a bank uses.
    static const std::pair<const char16_t*, const char16_t*> kPairs[] = {
        {u"DEBIT", u"CREDIT"},    {u"WITHDRAWAL", u"DEPOSIT"}, {u"WITHDRAWALS", u"DEPOSITS"},
        {u"OUTFLOW", u"INFLOW"},  {u"PAID OUT", u"PAID IN"},   {u"MONEY OUT", u"MONEY IN"},
        {u"DÉBIT", u"CRÉDIT"},    {u"SOLL", u"HABEN"},         {u"CARGO", u"ABONO"},
        {u"CARGOS", u"ABONOS"},   {u"DEBET", u"CREDIT"},       {u"UITGAVEN", u"INKOMSTEN"},
        {u"AUSGANG", u"EINGANG"}, {u"OBCIĄŻENIA", u"UZNANIA"}, {u"ADDEBITI", u"ACCREDITI"}};
    // Both names of a pair must be in two different columns; the first pair found in the list
    // wins. The names alone decide, with no look at the cells.
    for (const auto& [out, in] : kPairs) {
        const int outField = g.byName({out}, any);
        const int inField = g.byName({in}, any);
        if (outField >= 0 && inField >= 0 && outField != inField) {
            config.twoAmountFields = true;
            config.amountOutField = outField;
            config.amountInField = inField;
            break;
        }
    }
    if (!config.twoAmountFields) {
        // A currency code or an amount name, with at least one amount cell; names such as balance,
        // fee or tax count only when no other name fits.
        config.amountInField = g.byName(
            {u"EUR",    u"GBP",        u"CAD",     u"AUD",   u"USD",    u"AMOUNT", u"MONTANT",
             u"BETRAG", u"IMPORTE",    u"IMPORTO", u"KWOTA", u"BEDRAG", u"VALOR",  u"BELØB",
             u"BELOPP", u"SUMMA",      u"ČÁSTKA",  u"TUTAR", u"UMSATZ", u"NET",    u"NETO",
             u"NETTO",  u"ITEM TOTAL", u"GROSS",   u"BRUTO", u"TOTAL"},
            amounts,
            {u"BALANCE", u"SALDO", u"FEE", u"ORIGINAL", u"CURRENCY", u"PRICE", u"SHIPPING",
             u"HANDLING", u"TAX", u"INSURANCE", u"ENVÍO", u"IMPUESTO"});
        // Without a matching name, the first column that mostly holds amounts is taken, never the
        // date column.
        if (config.amountInField < 0 && g.hasSamples())
            config.amountInField =
                firstWhere([&](int i) { return i != config.dateField && g.holdsAmounts(i); });
        // An order list gives what was paid, not what came in.
        if (config.amountInField >= 0 && hasWords(g.name(config.amountInField), u"ITEM TOTAL"))
            config.signRule = CsvSignRule::Inverted;
    }

    // A column that mostly holds text and is not used for the date or an amount.
    const auto describes = [&](int i) {
        return text(i) && i != config.dateField && i != config.amountInField &&
               i != config.amountOutField;
    };
    // A column that says the same on every line (the holder's name) describes no line.
    const auto varies = [&](int i) { return samples.size() < 2 || g.distinctValues(i) > 1; };
    const auto description = [&](int i) { return describes(i) && varies(i); };
    const std::initializer_list<const char16_t*> descriptionNames = {u"DESCRIPTION",
                                                                     u"PAYEE",
                                                                     u"LABEL",
                                                                     u"NAME",
                                                                     u"MEMO",
                                                                     u"NOTE",
                                                                     u"NOTES",
                                                                     u"DETAILS",
                                                                     u"NARRATIVE",
                                                                     u"PARTICULARS",
                                                                     u"TRANSACTION",
                                                                     u"TITLE",
                                                                     u"LIBELLÉ",
                                                                     u"LIBELLE",
                                                                     u"REMARQUE",
                                                                     u"BESCHREIBUNG",
                                                                     u"VERWENDUNGSZWECK",
                                                                     u"DESCRIPCIÓN",
                                                                     u"CONCEPTO",
                                                                     u"NOMBRE",
                                                                     u"DESCRIZIONE",
                                                                     u"OMSCHRIJVING",
                                                                     u"OPIS",
                                                                     u"TYTUŁ",
                                                                     u"ODBIORCA",
                                                                     u"ACTION"};
    const std::initializer_list<const char16_t*> notDescriptions = {
        u"EMAIL", u"ADDRESS", u"SECURITY", u"ORIGINAL", u"ID",     u"BANK",
        u"BUYER", u"GROUP",   u"TRACKING", u"CARRIER",  u"PARTNER"};
    config.description1Field = g.byName(descriptionNames, description, notDescriptions);
    // With no fitting name, the column with the most distinct values among the describing columns
    // that mostly lack digits is taken; a tie keeps the leftmost.
    if (config.description1Field < 0 && g.hasSamples()) {
        int best = -1;
        for (int i = 0; i < g.columns(); ++i) {
            if (description(i) && g.holds(i, [](QStringView c) { return !hasDigit(c); }) &&
                (best < 0 || g.distinctValues(i) > g.distinctValues(best)))
                best = i;
        }
        config.description1Field = best;
    }
    // The last fallback goes by name alone and drops the varies test.
    if (config.description1Field < 0)
        config.description1Field = g.byName(descriptionNames, describes, notDescriptions);
    // The second description must be a column other than the first.
    config.description2Field = g.byName({u"DESCRIPTION 2", u"MEMO", u"NOTES", u"NOTE"}, [&](int i) {
        return i != config.description1Field && description(i);
    });
    // A "refer" substring is tried first, then whole-word ID names without any look at the cells.
    config.referenceField = possibleMatches(columnNames, {QStringLiteral("refer")});
    if (config.referenceField < 0)
        config.referenceField = g.byName({u"TRANSACTION ID", u"ID", u"FITID"}, any);
    // Matched as substrings, so a "Payee" column can be both the description and the category.
    config.categoryField =
        possibleMatches(columnNames, {QStringLiteral("Category"), QStringLiteral("payee")});

    // A type column (debit/credit, D/C) signs a single amount.
    if (!config.twoAmountFields && config.amountInField >= 0) {
        for (int i = 0; i < g.columns(); ++i) {
            if (i == config.amountInField || i == config.dateField)
                continue;
            const bool nameSaysSo = hasAnyWord(g.name(i), {u"TYPE", u"D/C", u"DR/CR", u"CR/DR",
                                                           u"DEBIT/CREDIT", u"RODZAJ", u"TYP"});
            if (g.holdsTypeWords(i, nameSaysSo)) {
                config.signRule = CsvSignRule::TypeColumn;
                config.typeField = i;
                break;
            }
        }
    }
    return config;
}

// One character per column: 'e' when no filled cell was seen, 'd' for dates, 'n' for amounts, and
// 't' for text or for a column whose cells differ in kind. Only the first 20 rows are looked at. A
// date cell takes 'd' even when it would also read as an amount.
QString csvColumnShapes(const CsvDataSet& dataSet) {
    const int columns = dataSet.columnCount();
    QString shapes(columns, u'e');
    const qsizetype rows = std::min<qsizetype>(dataSet.rowCount(), 20);
    for (qsizetype r = 0; r < rows; ++r) {
        const QStringList cells = dataSet.cells(r);
        for (int i = 0; i < columns && i < cells.size(); ++i) {
            const QStringView cell = QStringView(cells[i]).trimmed();
            if (cell.isEmpty())
                continue;
            const QChar shape = isFullDate(cell) ? u'd' : isAmountCell(cell) ? u'n' : u't';
            QChar& seen = shapes[i];
            if (seen == u'e')
                seen = shape;
            else if (seen != shape)
                seen = u't';
        }
    }
    return shapes;
}

// Without a header, the names passed are empty strings, which no name pattern matches, so the
// columns are chosen from the sample rows alone.
CsvConfig guessCsvConfig(const CsvDataSet& dataSet) {
    std::vector<QStringList> samples;
    const qsizetype rows = std::min<qsizetype>(dataSet.rowCount(), 20);
    samples.reserve(static_cast<std::size_t>(rows));
    for (qsizetype r = 0; r < rows; ++r)
        samples.push_back(dataSet.cells(r));
    return guessCsvConfig(dataSet.hasHeader() ? dataSet.columnNames()
                                              : QStringList(dataSet.columnCount(), QString()),
                          samples);
}

// "[Tab]" stands for a tab, empty text gives the user's separator, and any other text gives its
// first character: ";x" gives ';'.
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
    // The user's own separator, such as a '|' override, is added at the end when it is not among
    // the fixed choices.
    if (!choices.contains(ownText))
        choices.append(ownText);
    return choices;
}

namespace {

bool isSignOrParen(QChar c) {
    // U+2212 is the minus sign as typeset, besides the ASCII hyphen.
    return c == u'-' || c == u'+' || c == u'(' || c == u')' || c == u'\u2212';
}

// What may stand around a number for its currency: signs, symbols and non-Latin marks
// ("$", "د.ا.‏"), or a three-letter code set off by a blank ("PLN"); not words ("Street 1").
bool isCurrencyMark(QStringView around, bool before) {
    // Signs, parentheses and white space are dropped from the mark. If nothing is left, the text
    // is accepted.
    QString mark;
    for (const QChar c : around) {
        if (!isSignOrParen(c) && !c.isSpace())
            mark += c;
    }
    if (mark.isEmpty())
        return true;
    const bool latinLetters = std::any_of(mark.begin(), mark.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
    // A mark without Latin letters, such as a symbol or a non-Latin abbreviation, may have up to 6
    // characters.
    if (!latinLetters)
        return mark.size() <= 6;
    const QStringView trimmed = around.trimmed();
    const bool setOff = before ? around.endsWith(u' ') : around.startsWith(u' ');
    // Latin letters pass only as three capitals set off from the number by a blank, standing alone
    // or next to a sign. "PLN " before the number passes; "Street " and "item" do not.
    return mark.size() == 3 && setOff && mark == mark.toUpper() &&
           (trimmed.size() == 3 || isSignOrParen(before ? trimmed.front() : trimmed.back()));
}

// A currency written around the number ("د.ا.‏4.750", "1 000,00 PLN", "- $12.01") set aside:
// only signs and parentheses are kept of what comes before the first digit and after the last.
// Null when the text around the number is no currency.
QString withoutCurrency(QStringView text) {
    const auto first =
        std::find_if(text.begin(), text.end(), [](QChar c) { return text::isAsciiDigit(c); });
    // Text without a digit is returned unchanged, not null.
    if (first == text.end())
        return text.toString();
    const auto last = std::find_if(text.rbegin(), text.rend(), [](QChar c) {
                          return text::isAsciiDigit(c);
                      }).base();
    // A decimal point written before the first digit (".50") belongs to the number.
    const bool leadingPoint =
        first != text.begin() && (*(first - 1) == u'.' || *(first - 1) == u',');
    const auto numberStart = leadingPoint ? first - 1 : first;
    if (!isCurrencyMark(QStringView(text.begin(), numberStart), true) ||
        !isCurrencyMark(QStringView(last, text.end()), false))
        return {};
    QString out;
    // Only signs and parentheses survive from each side, and U+2212 before the number becomes '-'.
    // "- $12.01" gives "-12.01", and "1 000,00 PLN" gives "1 000,00", the inner blank kept.
    for (auto it = text.begin(); it != numberStart; ++it) {
        if (isSignOrParen(*it))
            out += *it == u'\u2212' ? QChar(u'-') : *it;
    }
    out += QStringView(numberStart, last);
    for (auto it = last; it != text.end(); ++it) {
        if (isSignOrParen(*it))
            out += *it;
    }
    return out;
}

// A plain number in the user's format, its first "." read as the user's decimal separator.
bool readPlainNumber(QStringView text, double& value) {
    // Only the first '.' is replaced: with ',' as the decimal separator, "12.50" is read as
    // "12,50".
    const QChar decimal = userDecimalSeparator();
    if (decimal != u'.' && text.contains(u'.')) {
        QString local = text.toString();
        local[local.indexOf(u'.')] = decimal;
        return tryStrToFloat(local, value, decimal);
    }
    return tryStrToFloat(text, value, decimal);
}

bool readAmount(QStringView text, double& value) {
    // Thousand marks, currency signs and sign words would otherwise read as 0.
    return readPlainNumber(text, value) || tryParseAmount(text, value);
}

} // namespace

bool tryCsvAmount(QStringView text, double& value) {
    // The value is 0 on every failure, the empty text included.
    value = 0;
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    bool read = readPlainNumber(text, value);
    if (!read) {
        // Words around a number make it no amount ("Street 1", "item1").
        const QString bare = withoutCurrency(text);
        // Null means words stand around the number, so the text is no amount.
        if (bare.isNull())
            return false;
        // The original text goes to tryParseAmount first. The stripped text is tried only when
        // stripping changed something, so the same text is never read twice.
        read =
            tryParseAmount(text, value) || (bare.size() != text.size() && readAmount(bare, value));
    }
    // A NaN, an infinity or a value beyond kMaxCSVAmount is rejected, and the value goes back to
    // 0.
    if (!read || !std::isfinite(value) || std::fabs(value) > kMaxCSVAmount) {
        value = 0;
        return false;
    }
    return true;
}

// An unreadable cell gives 0, the same as a cell that says 0.
double csvAmount(QStringView text) {
    double value = 0;
    return tryCsvAmount(text, value) ? value : 0;
}

// --- Reading

CsvReadResult readCsvRows(const CsvDataSet& dataSet, const CsvConfig& config,
                          const QString& fileName, const LoadCallback& loadCallback,
                          const ImportItemCallback& viewCallback, DayNumber /*today*/) {
    // With no callback, loading always goes on.
    const auto load = [&](int mode, int progress) {
        return !loadCallback || loadCallback(mode, progress);
    };
    // A field is used only when it names an existing column; -1 and out-of-range fields read as
    // empty.
    const auto used = [&](int field) { return field >= 0 && field < dataSet.columnCount(); };
    // The out column counts only with two amount fields. In that case the sign rule is ignored,
    // since both columns are read as absolute values.
    const int amountOutField = config.twoAmountFields ? config.amountOutField : -1;
    const CsvSignRule signRule = config.twoAmountFields ? CsvSignRule::AsWritten : config.signRule;

    CsvReadResult result;
    result.status = CsvReadStatus::Read;
    // The answer at the start is ignored; only a progress call can stop the reading.
    load(lmStart, 0);
    result.account = std::make_unique<StatementAccount>(fileName);
    // The file's date order comes from all its dates: a pass over the date cells alone decides
    // it, so that each line is delivered as soon as it is built.
    FileDateOrder dates(config.dateOrderIndex);
    std::vector<int> dateIds;
    // The first pass cuts out only the date cell of each row. dateIds holds one entry per row, in
    // row order.
    if (used(config.dateField)) {
        dateIds.reserve(static_cast<std::size_t>(dataSet.rowCount()));
        QString storage;
        for (qsizetype row = 0; row < dataSet.rowCount(); ++row)
            dateIds.push_back(dates.add(
                csvCell(dataSet.rowText(row), dataSet.separator(), config.dateField, storage)));
    }
    // The order is decided after every date is in and before any line is built.
    dates.decide();
    result.dateOrder = dates.order();
    QStringList quoted;
    std::vector<QStringView> cells;
    // lmFinished is reported even when building a line throws; the exception then goes on to the
    // caller.
    try {
        for (qsizetype row = 0; row < dataSet.rowCount(); ++row) {
            // Checked before each row, with the number of lines built so far. A stop keeps the
            // lines already delivered and marks the result Stopped.
            if (!load(lmProgress, result.count)) {
                result.status = CsvReadStatus::Stopped;
                break;
            }
            // The views hold for this row only, because quoted and cells are reused for the next
            // one.
            cellViews(dataSet.rowText(row), dataSet.separator(), quoted, cells);
            // A missing or unused field gives an empty view, which reads as amount 0 and as empty
            // text.
            const auto cell = [&](int field) {
                return used(field) && static_cast<std::size_t>(field) < cells.size()
                           ? cells[static_cast<std::size_t>(field)]
                           : QStringView();
            };
            const auto t = StatementLine::create(result.account.get());
            if (!dateIds.empty()) {
                // A day that is not positive means the date did not read, and the line keeps no
                // date.
                const DayNumber day = dates.dateOf(dateIds[static_cast<std::size_t>(row)]);
                if (day > 0)
                    t->setDate(day);
            }
            double difference = 0;
            if (amountOutField >= 0) {
                // Each column counts by what it is, whatever sign the bank wrote.
                difference = std::fabs(csvAmount(cell(config.amountInField))) -
                             std::fabs(csvAmount(cell(amountOutField)));
            } else {
                difference = csvAmount(cell(config.amountInField));
                if (signRule == CsvSignRule::Inverted) {
                    difference = -difference;
                } else if (signRule == CsvSignRule::TypeColumn && used(config.typeField)) {
                    if (isDebitWord(cell(config.typeField)))
                        difference = -std::fabs(difference);
                    else if (isCreditWord(cell(config.typeField)))
                        difference = std::fabs(difference);
                }
            }
            // Zero counts as money out of 0. Money out is stored as a positive number: -12.5
            // becomes out 12.5 with type 1.
            if (difference <= 0) {
                t->setAmountOut(difference == 0 ? 0.0 : -difference);
                t->setTransactionType(1);
            } else {
                t->setAmountIn(difference);
                t->setTransactionType(2);
            }
            // The notes carry the description: the memo holds both descriptions.
            const QString description = cell(config.description1Field).trimmed().toString();
            const QString second = cell(config.description2Field).trimmed().toString();
            t->setPayee(description);
            // The memo joins both descriptions with ": " only when both are present, and otherwise
            // holds whichever one exists.
            t->setMemo(description.isEmpty() || second.isEmpty()
                           ? description + second
                           : description + QStringLiteral(": ") + second);
            t->setCheckNum(cell(config.checkNumField).trimmed().toString());
            t->setReference(cell(config.referenceField).trimmed().toString());
            // The raw category is set only when a category column is in use.
            if (used(config.categoryField))
                t->setRawCategory(cell(config.categoryField).trimmed().toString());
            ++result.count;
            // Each line goes to viewCallback as soon as it is built, not after the whole file.
            if (viewCallback)
                viewCallback(t);
        }
    } catch (...) {
        load(lmFinished, 0);
        throw;
    }
    load(lmFinished, 0);
    return result;
}

CsvReadResult readCsvStatement(const QString& fileName, const QString& extension,
                               int dateOrderIndex, const GetCsvConfig& getCSVConfig,
                               const LoadCallback& loadCallback,
                               const ImportItemCallback& viewCallback, DayNumber today) {
    CsvReadResult result;
    const QFileInfo info(fileName);
    // A file that is not .csv, or not a file, or a missing config callback gives the default
    // result with no error.
    if (extension.compare(u"CSV", Qt::CaseInsensitive) != 0 || !info.isFile() || !getCSVConfig)
        return result;
    // The callback supplies the mapping; when it reports the config incomplete, nothing is read.
    CsvConfig config = getCSVConfig(fileName);
    if (!config.complete)
        return result;
    // The caller's date order replaces the one in the config.
    config.dateOrderIndex = dateOrderIndex;
    std::shared_ptr<const CsvDataSet> dataSet = config.csvDataset;
    // A data set the config already carries is read as it is; otherwise the file is opened with
    // the config's separator.
    if (!dataSet) {
        CsvOpenResult opened = openCsvDataSet(fileName, config.separator);
        if (!opened.dataSet) {
            result.status = CsvReadStatus::Failed;
            result.error = opened.error;
            return result;
        }
        dataSet = std::move(opened.dataSet);
    }
    // The absolute path becomes the name of the statement account.
    return readCsvRows(*dataSet, config, info.absoluteFilePath(), loadCallback, viewCallback,
                       today);
}

} // namespace quillory
