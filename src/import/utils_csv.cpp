/*
 * Reads a CSV statement in three stages. TByteLines cuts a device's bytes into lines. TCSVDataSet
 * decodes each line into one shared text buffer, records the row spans and, at the end, decides
 * whether the first row is a header. ReadCSVRows splits each row into cells and builds one parsed
 * transaction per row through a TCSVConfig. ReadCSVStatement asks GetCSVConfig for the mapping,
 * uses the data set the config carries or else opens the file, then reads. A process-wide list
 * separator override, set through SetUserListSeparator, replaces the separator otherwise derived
 * from the decimal mark.
 */
#include "import/utils_csv.h"

#include "i18n/texts.h"
#include "import/AmountHelper.h"
#include "import/DateHelper.h"
#include "import/TextHelper.h"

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

QString CSVText(int id, const char* english) {
    return i18n::Text(QStringLiteral("TfmCSVConfig"), id, english);
}

// A function-local static shared by every caller in the process; when empty, the separator is
// derived from the decimal separator.
std::optional<QChar>& ListSeparatorOverride() {
    static std::optional<QChar> separator;
    return separator;
}

// Decodes each sequence to its code point, then rejects overlong forms, values beyond U+10FFFF and
// surrogates. For example C0 AF gives 0x2F, which is below 0x80, so it is rejected.
bool IsValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int length;
        char32_t code;
        char32_t least;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        // A sequence cut short by the end is invalid, so such a line is decoded as Latin-1 by
        // AddLine.
        if (end - p < length)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

// Cuts bytes into lines at LF, CR LF or a lone CR, across chunk boundaries.
class TByteLines {
public:
    using TOnLine = std::function<bool(QByteArrayView line, int lineNumber)>;
    explicit TByteLines(TOnLine onLine) : FOnLine(std::move(onLine)) {}

    // False when a line callback said stop or a line grew past kMaxLineBytes.
    bool Feed(QByteArrayView chunk) {
        qsizetype pos = 0;
        // A CR that ended the previous chunk may be the first half of CR LF. An LF opening this
        // chunk is skipped, so the pair ends one line, not two. Chunks "ab\r" and "\ncd" give
        // "ab", then "cd" from End.
        if (FAfterCR && !chunk.isEmpty() && chunk[0] == '\n')
            pos = 1;
        FAfterCR = false;
        const qsizetype n = chunk.size();
        while (pos < n) {
            qsizetype end = pos;
            while (end < n && chunk[end] != '\n' && chunk[end] != '\r')
                ++end;
            // No line end in the rest of the chunk: the bytes wait in FPending for the next chunk.
            // Only pending bytes are measured here; a line held wholly within one chunk is
            // measured later, as characters, by AddLine.
            if (end == n) {
                FPending.append(chunk.sliced(pos));
                if (FPending.size() > kMaxLineBytes) {
                    FTooLong = true;
                    return false;
                }
                return true;
            }
            if (!Deliver(chunk.sliced(pos, end - pos)))
                return false;
            if (chunk[end] == '\r') {
                // A CR as the last byte cannot yet see its LF, so FAfterCR carries that into the
                // next Feed.
                if (end + 1 == n)
                    FAfterCR = true;
                else if (chunk[end + 1] == '\n')
                    ++end;
            }
            pos = end + 1;
        }
        return true;
    }

    // Delivers a last line that has no line end; an empty input, or one ending in a line break,
    // delivers nothing more.
    bool End() {
        if (FPending.isEmpty())
            return true;
        return Deliver({});
    }

    bool TooLong() const { return FTooLong; }
    // The number of the line being read.
    int LineNumber() const { return FLineNumber + 1; }

private:
    // Lines are numbered from 1. Without pending bytes the chunk slice is passed with no copy;
    // otherwise the pieces are joined, passed on, and the buffer is cleared.
    bool Deliver(QByteArrayView tail) {
        ++FLineNumber;
        if (FPending.isEmpty())
            return FOnLine(tail, FLineNumber);
        FPending.append(tail);
        const bool go = FOnLine(FPending, FLineNumber);
        FPending.clear();
        return go;
    }

    TOnLine FOnLine;
    QByteArray FPending;
    bool FAfterCR = false;
    bool FTooLong = false;
    int FLineNumber = 0;
};

bool IsBlankOrControl(QChar c) {
    // Every control character counts as a blank, not just space and tab.
    return c.unicode() <= u' ';
}

// The first line cut at the separator and at blanks, double-quoted text kept whole and
// unquoted: what decides whether the first line is a header.
QStringList FirstLinePieces(QStringView line, QChar separator) {
    // Cut at blanks as well as the separator, so "12.50 Coffee" gives two pieces even with ',' as
    // separator. A doubled quote inside quotes yields one quote, and `"Posted Date",12.50` gives
    // "Posted Date" and "12.50".
    QStringList pieces;
    const qsizetype n = line.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlankOrControl(line[i]))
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
            while (i < n && !IsBlankOrControl(line[i]) && line[i] != separator)
                ++i;
            piece = line.sliced(start, i - start).toString();
        }
        pieces.append(piece);
        skipBlanks();
        if (i < n && line[i] == separator) {
            // A separator as the last character adds one empty piece, as SplitCSVLine adds an
            // empty cell.
            if (i + 1 == n)
                pieces.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return pieces;
}

QString LineTooLongText(int lineNumber) {
    return i18n::FormatText(
        CSVText(16014, "Line %d is longer than 32768 characters; the file cannot be read."),
        {QString::number(lineNumber)});
}

// A piece that looks like a number, a date or an amount.
bool IsDataPiece(QStringView piece) {
    // Examples: "-12.50" and "(12.50)" start and end like data, while "Amount" does not. A single
    // such piece makes the whole first line data.
    if (piece.isEmpty())
        return false;
    const QChar first = piece.front();
    const QChar last = piece.back();
    const bool startsLikeData = first == u'(' || first == u'-' || text::IsAsciiDigit(first);
    const bool endsLikeData =
        last == u'(' || last == u')' || last == u'-' || last == u'.' || text::IsAsciiDigit(last);
    return startsLikeData && endsLikeData;
}

QStringList UpperCased(const QStringList& list) {
    QStringList upper;
    upper.reserve(list.size());
    for (const QString& s : list)
        upper.append(s.toUpper());
    return upper;
}

} // namespace

QChar UserListSeparator() {
    // The override wins. Otherwise ';' is used where the decimal mark is ',', so that an amount
    // such as 1,50 is not cut into two cells.
    if (const auto& over = ListSeparatorOverride())
        return *over;
    return UserDecimalSeparator() == u',' ? QChar(u';') : QChar(u',');
}

void SetUserListSeparator(QChar separator) {
    // A null separator clears the override, and the derived separator applies again.
    if (separator.isNull())
        ListSeparatorOverride().reset();
    else
        ListSeparatorOverride() = separator;
}

QStringList SplitCSVLine(QStringView line, QChar separator) {
    QStringList cells;
    const qsizetype n = line.size();
    // When the separator is '"' itself, quotes are plain text.
    const bool quoting = separator != u'"';
    qsizetype i = 0;
    for (;;) {
        qsizetype start = i;
        // Blanks before an opening quote are skipped unless blank is the separator; unquoted cells
        // keep their blanks.
        if (quoting && separator != u' ') {
            while (start < n && line[start] == u' ')
                ++start;
        }
        if (quoting && start < n && line[start] == u'"') {
            QString cell;
            i = start + 1;
            for (;;) {
                const qsizetype quote = line.indexOf(u'"', i);
                // An unclosed quote takes the rest of the line, separators included.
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
        // With ',' the line `a, "b""c" x,` gives "a", `b"c x` and "". An empty line gives one
        // empty cell.
        ++i; // past the separator; a separator at the end leaves one more, empty cell
    }
    return cells;
}

// --- TCSVDataSet

void TCSVDataSet::Clear(QChar separator) {
    // A null separator takes the user's list separator as it stands when Clear runs.
    FSeparator = separator.isNull() ? UserListSeparator() : separator;
    FError.clear();
    FHasHeader = false;
    // Reset here so that a reused data set checks its first line for a byte-order mark again.
    FBomChecked = false;
    FUtf8Bom = false;
    FColumnNames.clear();
    FText.clear();
    FRows.clear();
}

bool TCSVDataSet::AddLine(QByteArrayView bytes, int lineNumber) {
    // Only the first line delivered can carry the byte-order mark.
    if (!FBomChecked) {
        FBomChecked = true;
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            FUtf8Bom = true;
            bytes = bytes.sliced(3);
        }
    }
    const qsizetype start = FText.size();
    // After a mark every line is UTF-8; otherwise each line is judged on its own, so one file may
    // mix UTF-8 lines and Latin-1 lines.
    if (FUtf8Bom || IsValidUtf8(bytes))
        FText.append(QString::fromUtf8(bytes));
    else
        FText.append(QLatin1StringView(bytes));
    const qsizetype length = FText.size() - start;
    // Length is counted in UTF-16 units after decoding, and one line over the limit stops the
    // whole read.
    if (length > kCSVMaxLineLength) {
        FError = LineTooLongText(lineNumber);
        return false;
    }
    // Blank lines leave no row, but they are still counted, so each row keeps its line number in
    // the source.
    if (QStringView(FText).sliced(start, length).trimmed().isEmpty()) {
        FText.truncate(start); // a blank line is no row
        return true;
    }
    FRows.push_back({start, length, lineNumber});
    return true;
}

void TCSVDataSet::Finish() {
    // Needs every line added first, since the header decision and the column count come from the
    // first row.
    if (FRows.empty())
        return;
    const QStringView first = RowText(0);
    const QStringList pieces = FirstLinePieces(first, FSeparator);
    bool firstIsData = false;
    for (const QString& piece : pieces) {
        if (IsDataPiece(piece)) {
            firstIsData = true;
            break;
        }
    }
    const QStringList cells = SplitCSVLine(first, FSeparator);
    // For "12.50;Coffee" the columns become Field1 and Field2; for "Date;Amount" no piece is data,
    // so the row is a header.
    if (firstIsData) {
        // Never fewer columns than the line has cells, so that no cell is out of reach.
        const qsizetype count = std::max(pieces.size(), cells.size());
        for (qsizetype i = 1; i <= count; ++i)
            FColumnNames.append(QStringLiteral("Field") + QString::number(i));
        return;
    }
    // Empty header cells are named FieldN by position. The header row leaves FRows, but its text
    // stays in FText.
    FHasHeader = true;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString name = cells[i].trimmed();
        FColumnNames.append(name.isEmpty() ? QStringLiteral("Field") + QString::number(i + 1)
                                           : name);
    }
    FRows.erase(FRows.begin());
}

bool TCSVDataSet::Open(QByteArrayView bytes, QChar separator) {
    // Wraps the bytes without copying them; they are only read during this call.
    QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    return Open(buffer, separator);
}

bool TCSVDataSet::Open(QIODevice& device, QChar separator) {
    // Clear first, so a data set can be opened again.
    Clear(separator);
    TByteLines lines([this](QByteArrayView line, int number) { return AddLine(line, number); });
    // Decoded text takes at most one character per byte; a huge file grows as it is read.
    if (!device.isSequential())
        FText.reserve(std::clamp<qint64>(device.size() - device.pos(), 0, qint64(1) << 24));
    std::array<char, 65536> buffer;
    bool ok = true;
    for (;;) {
        const qint64 got = device.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got < 0) {
            FError = i18n::FormatText(CSVText(16015, "The file could not be read: %s"),
                                      {device.errorString()});
            ok = false;
            break;
        }
        if (got == 0)
            break;
        if (!lines.Feed(QByteArrayView(buffer.data(), static_cast<qsizetype>(got)))) {
            ok = false;
            break;
        }
    }
    if (ok)
        ok = lines.End();
    if (!ok) {
        // A line that grew too long in TByteLines leaves FError empty, so its text is built here.
        // Clear then drops every row, and only the error survives.
        const QString error = lines.TooLong() ? LineTooLongText(lines.LineNumber()) : FError;
        Clear(separator);
        FError = error;
        return false;
    }
    Finish();
    return true;
}

// row must be below RowCount.
QStringView TCSVDataSet::RowText(qsizetype row) const {
    const TLine& line = FRows[static_cast<size_t>(row)];
    return QStringView(FText).sliced(line.Start, line.Length);
}

TCSVOpenResult OpenCSVDataSet(const QString& FileName, QChar Separator) {
    // On failure DataSet is null and Error explains why; on success Error is empty.
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {nullptr,
                i18n::FormatText(CSVText(16013, "The file \"%s\" could not be opened: %s"),
                                 {QDir::toNativeSeparators(FileName), file.errorString()})};
    }
    auto dataSet = std::make_shared<TCSVDataSet>();
    if (!dataSet->Open(file, Separator))
        return {nullptr, dataSet->Error()};
    return {dataSet, {}};
}

// --- Mapping

int PossibleMatches(const QStringList& columnNames, const QStringList& PossiblePatterns) {
    // Patterns are tried in order, each against every column, case-insensitively as substrings, so
    // the first pattern that matches anything decides. With columns "Date" and "Amount (USD)",
    // "USD" picks column 1 before "amount" is tried.
    const QStringList names = UpperCased(columnNames);
    for (const QString& pattern : PossiblePatterns) {
        const QString upper = pattern.toUpper();
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i].contains(upper))
                return static_cast<int>(i);
        }
    }
    return -1;
}

TCSVConfig GuessCSVConfig(const QStringList& columnNames) {
    const auto match = [&](std::initializer_list<const char16_t*> patterns) {
        QStringList list;
        for (const char16_t* pattern : patterns)
            list.append(QString::fromUtf16(pattern));
        return PossibleMatches(columnNames, list);
    };
    TCSVConfig config;
    config.DateField = match({u"date"});
    config.AccountField = match({u"account"});
    config.CheckNumField = match({u"check", u"cheque"});
    config.AmountOutField = match({u"Debit"});
    // A Debit column switches to two amount columns; Credit may still be missing (-1).
    if (config.AmountOutField >= 0) {
        config.TwoAmountFields = true;
        config.AmountInField = match({u"Credit"});
    } else {
        config.AmountInField = match({u"EUR", u"GBP", u"CAD", u"AUD", u"USD", u"amount"});
    }
    config.Description1Field = match({u"payee", u"description", u"memo", u"notes"});
    config.Description2Field = match({u"description 2"});
    config.ReferenceField = match({u"refer"});
    // Without a Category column the category takes the payee column.
    config.CategoryField = match({u"Category", u"payee"});
    return config;
}

QChar GetFieldSeparator(QStringView text) {
    // "[Tab]" is the display text for a tab; an empty text means the user's list separator, and
    // any other text is its first character.
    if (text == u"[Tab]")
        return QChar(u'\t');
    if (text.isEmpty())
        return UserListSeparator();
    return text.front();
}

QStringList FieldSeparatorChoices() {
    QStringList choices = {QStringLiteral(","), QStringLiteral(";"), QStringLiteral("[Tab]"),
                           QStringLiteral(":"), QStringLiteral("@")};
    const QChar own = UserListSeparator();
    const QString ownText = own == u'\t' ? QStringLiteral("[Tab]") : QString(own);
    // The user's own separator is offered too when it is not among the fixed choices.
    if (!choices.contains(ownText))
        choices.append(ownText);
    return choices;
}

double CSVAmount(QStringView text) {
    if (text.trimmed().isEmpty())
        return 0;
    const QChar decimal = UserDecimalSeparator();
    double value = 0;
    bool read;
    // Only the first '.' is replaced by the local decimal mark. With ',' as decimal, "12.50"
    // becomes "12,50" and reads 12.5.
    if (decimal != u'.' && text.contains(u'.')) {
        QString local = text.toString();
        local[local.indexOf(u'.')] = decimal;
        read = TryStrToFloat(local, value, decimal);
    } else {
        read = TryStrToFloat(text, value, decimal);
    }
    // Thousand marks, currency signs and sign words would otherwise read as 0.
    if (!read)
        read = TryParseAmount(text, value);
    // An unreadable, non-finite or out-of-bound amount reads as 0, the same as an empty cell.
    if (!read || !std::isfinite(value) || std::fabs(value) > kMaxCSVAmount)
        return 0;
    return value;
}

// --- Reading

TCSVReadResult ReadCSVRows(const TCSVDataSet& dataSet, const TCSVConfig& config,
                           const QString& FileName, const TLoadCallback& LoadCallback,
                           const TImportItemCallback& ViewCallback, TDateTime today) {
    const auto load = [&](int mode, int progress) {
        // A missing callback never stops the read.
        return !LoadCallback || LoadCallback(mode, progress);
    };
    // -1, or a column beyond the data set, leaves a field unread.
    const auto used = [&](int field) { return field >= 0 && field < dataSet.ColumnCount(); };
    if (today == 0)
        today = DateToDayNumber(QDate::currentDate());
    const QString dateFormat = TDateHelper::GetDateFormatByIndex(config.DateOrderIndex);
    // AmountOutField counts only when TwoAmountFields is set.
    const int amountOutField = config.TwoAmountFields ? config.AmountOutField : -1;

    TCSVReadResult result;
    result.Status = TCSVReadStatus::Read;
    load(lmStart, 0);
    result.Account = std::make_unique<TParsedAccount>(FileName);
    int count = 0;
    try {
        for (qsizetype row = 0; row < dataSet.RowCount(); ++row) {
            // Asked before each row with the count so far. Stopping keeps every row already
            // delivered and sets Stopped.
            if (!load(lmProgress, count)) {
                result.Status = TCSVReadStatus::Stopped;
                break;
            }
            const QStringList cells = dataSet.Cells(row);
            const auto cell = [&](int field) {
                // A row shorter than the columns gives an empty cell.
                return used(field) && field < cells.size() ? QStringView(cells[field])
                                                           : QStringView();
            };
            const auto T = TParsedTransaction::Create(result.Account.get());
            if (used(config.DateField)) {
                TDateTime date = 0;
                if (!TDateHelper::ConvertDate(cell(config.DateField).trimmed(), date, dateFormat,
                                              0))
                    date = today;
                T->SetDate(date);
            }
            const double difference =
                CSVAmount(cell(config.AmountInField)) - CSVAmount(cell(amountOutField));
            // In "" and out "12.50" give -12.5, so AmountOut is 12.5 with type 1. In "20" gives
            // AmountIn 20 with type 2, and zero is stored as money out of 0.
            if (difference <= 0) {
                T->SetAmountOut(difference == 0 ? 0.0 : -difference);
                T->SetTransactionType(1);
            } else {
                T->SetAmountIn(difference);
                T->SetTransactionType(2);
            }
            T->SetPayee(cell(config.Description1Field).trimmed().toString());
            T->SetMemo(cell(config.Description2Field).trimmed().toString());
            T->SetCheckNum(cell(config.CheckNumField).trimmed().toString());
            T->SetReference(cell(config.ReferenceField).trimmed().toString());
            // The category is set only when mapped; the other texts are always set, even when
            // empty.
            if (used(config.CategoryField))
                T->SetRawCategory(cell(config.CategoryField).trimmed().toString());
            ++count;
            // The count is incremented before delivery, so it includes the row being handed on.
            if (ViewCallback)
                ViewCallback(T);
        }
    } catch (...) {
        // lmFinished is sent even when a row throws; the exception then goes on to the caller.
        load(lmFinished, 0);
        throw;
    }
    result.Count = count;
    load(lmFinished, 0);
    return result;
}

TCSVReadResult ReadCSVStatement(const QString& FileName, const QString& Extension,
                                int DateOrderIndex, const TGetCSVConfig& GetCSVConfig,
                                const TLoadCallback& LoadCallback,
                                const TImportItemCallback& ViewCallback, TDateTime today) {
    TCSVReadResult result;
    const QFileInfo info(FileName);
    // Not a CSV extension, not a regular file, or no config proc: the result is returned as
    // default-constructed.
    if (Extension.compare(u"CSV", Qt::CaseInsensitive) != 0 || !info.isFile() || !GetCSVConfig)
        return result;
    TCSVConfig config = GetCSVConfig(FileName);
    // An incomplete config, such as a cancelled mapping, returns the same default result.
    if (!config.complete)
        return result;
    // The caller's date order overrides whatever the config held.
    config.DateOrderIndex = DateOrderIndex;
    std::shared_ptr<const TCSVDataSet> dataSet = config.CSVDataset;
    // A data set the config already holds is used without opening the file again.
    if (!dataSet) {
        TCSVOpenResult opened = OpenCSVDataSet(FileName, config.Separator);
        if (!opened.DataSet) {
            result.Status = TCSVReadStatus::Failed;
            result.Error = opened.Error;
            return result;
        }
        dataSet = std::move(opened.DataSet);
    }
    // The absolute path names the parsed account.
    return ReadCSVRows(*dataSet, config, info.absoluteFilePath(), LoadCallback, ViewCallback,
                       today);
}

} // namespace quillory
