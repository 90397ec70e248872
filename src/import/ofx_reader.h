#pragma once
// The reader of Open Financial Exchange statements (OFX, QFX, QBO, OFC, ASO files), in the SGML
// form (leaf elements left open), the XML form and the older OFC form. It never relies on the
// closing tags of leaf elements.

#include "import/statement.h"
#include "import/text_decoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

class QIODevice;

namespace quillory {

// How the last run ended, for a caller that wants to say more than "no transactions".
enum class OfxStatus {
    Ok,         // read to the end; there may still be no transactions
    NotOFX,     // no <OFX> or <OFC> tag: not a statement of this kind
    Unreadable, // the file or stream could not be read
    Cancelled,  // the load callback asked to stop
    TooLarge,   // beyond any real statement (size or transaction count): nothing is delivered
};

// One parser holds the accounts of its last run; the transactions it delivered are shared with
// whoever kept them. Readers never show anything: progress and cancellation go through the
// load callback, records through the item callback.
class OfxReader {
public:
    OfxReader() = default;
    OfxReader(const OfxReader&) = delete;
    OfxReader& operator=(const OfxReader&) = delete;

    // Reads the lines of a statement and hands its transactions to viewCallback, account after
    // account; filename names every account created. Returns the number of transactions
    // recorded. loadCallback gets lmStart, lmProgress before every tag (false stops the run;
    // what was recorded is still delivered) and lmFinished last, always.
    int parseStrings(const QStringList& list, const QString& filename,
                     const LoadCallback& loadCallback, const ImportItemCallback& viewCallback);
    // The same for a whole text, split at CR, LF and CR LF.
    int parseText(QStringView text, const QString& filename, const LoadCallback& loadCallback,
                  const ImportItemCallback& viewCallback);
    // The same for the bytes of a file, decoded as decodeStatementBytes does. More than
    // 256 MiB end the run as TooLarge.
    int parseBytes(const QByteArray& bytes, const QString& filename,
                   const LoadCallback& loadCallback, const ImportItemCallback& viewCallback);
    // Reads the device to its end, then as parseBytes.
    int parseStream(QIODevice& device, const QString& filename, const LoadCallback& loadCallback,
                    const ImportItemCallback& viewCallback);
    int parseFile(const QString& filename, const LoadCallback& loadCallback,
                  const ImportItemCallback& viewCallback);

    OfxStatus status() const { return m_status; }
    // A run that would record more transactions ends as TooLarge. The default is far beyond
    // any real statement: it only keeps hostile input from exhausting memory.
    void setMaxTransactions(int limit) { m_maxTransactions = limit; }
    static constexpr int kDefaultMaxTransactions = 500'000;
    // The accounts of the last run that received transactions, in the order they were opened.
    // The next run releases them; lines kept by a receiver then lose their account link.
    const std::vector<std::unique_ptr<StatementAccount>>& accounts() const { return m_accounts; }

    // An OFX date-time (yyyymmddhhmmss.xxx[tz], any tail missing) as a local day number; the
    // time zone is ignored. 0 when the text is not a valid date and time.
    static DayNumber ofxStrToDate(QStringView s);
    // "&amp;", in any case, becomes "&"; no other entity is decoded.
    static QString decodeOfxText(QStringView s);
    // A byte-order mark decides; otherwise valid UTF-8 is UTF-8, a file whose header declares
    // another charset (CHARSET:1251, encoding="KOI8-R") is read in it, and anything else as
    // Windows-1252, the code page of nearly every SGML statement.
    static QString decodeStatementBytes(const QByteArray& bytes);

private:
    template <typename Char> class Run;
    // Reads text of 8-bit units in encoding, or of UTF-16 units (encoding unused).
    template <typename Char>
    int runOn(const Char* data, qsizetype size, text::Encoding encoding, const QString& filename,
              const LoadCallback& loadCallback, const ImportItemCallback& viewCallback);
    // Ends a run that could not start, with the callbacks a caller relies on.
    int fail(OfxStatus status, const LoadCallback& loadCallback);

    std::vector<std::unique_ptr<StatementAccount>> m_accounts;
    OfxStatus m_status = OfxStatus::Ok;
    int m_maxTransactions = kDefaultMaxTransactions;
    bool m_busy = false;
};

} // namespace quillory
