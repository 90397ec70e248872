#pragma once
// One statement import, as the import dialog and quillory-cli drive it: the statement's lines
// with their ticks, the lines already imported, the credit-card payment rule, categories by
// name and by learnt pattern, and storing the ticked lines.

#include "import/category_rules.h"
#include "import/statement_reader.h"
#include "model/result.h"
#include "model/transaction.h"

#include <QHash>
#include <QString>
#include <deque>
#include <memory>

namespace quillory {

class CategoryCache;
class CsvMappingMemory;
class SqliteDatabase;

struct ImportLine {
    // alreadyAdded: 2 new when loaded, 1 its reference is already stored.
    Transaction transaction;
    bool checked = false;
    // A line without a reference that equals a stored transaction on day, amount and notes:
    // that transaction's id (0: none) and category.
    int resemblesId = 0;
    int resemblesCategory = 0;
};

enum class ImportLineState {
    New,               // ticked
    Imported,          // its reference is already in the budget file
    Unticked,          // new, but unticked (the payment rule or the user)
    NoDate,            // new, but its date could not be read: unticked until the user gives one
    PossibleDuplicate, // no reference, but equal to a stored transaction: unticked
};

// The state as one word of machine-readable output: "new", "imported", "unticked", "no date" or
// "possible duplicate".
QString importLineStateWord(ImportLineState state);

// A deque: a large statement's lines are appended without moving the ones already there.
using ImportLines = std::deque<ImportLine>;

struct ImportStoreResult {
    enum class Status { Done, NotConnected, Failed };
    Status status = Status::Done;
    int stored = 0; // lines stored
    int lastId = 0; // tid of the last one, 0 when none
    QString error;  // the engine's message when Failed
    bool ok() const { return status == Status::Done; }
};

// What an import needs of the open budget file; the session that holds the file provides it.
class IImportTarget {
public:
    virtual ~IImportTarget() = default;
    // The open file; nullptr when none is open.
    virtual SqliteDatabase* database() = 0;
    virtual const CategoryCache& categories() const = 0;
    // Stores the batch in one transaction, filling in the new ids.
    virtual Result addTransactions(std::vector<Transaction>& batch) = 0;
    // The file changed (a learnt pattern): a backup is due.
    virtual void markChanged() = 0;
    // The user's remembered CSV mappings; null when the user has none.
    virtual CsvMappingMemory* csvMappings() { return nullptr; }
};

class ImportSession {
public:
    // target must have its budget file open and its categories loaded while the session works.
    explicit ImportSession(IImportTarget& target);
    ImportSession(const ImportSession&) = delete;
    ImportSession& operator=(const ImportSession&) = delete;

    // "Learn": patterns are learnt and applied only while it is set.
    bool learnEnabled = true;
    // Date order, CSV separator and mapping of the next showFile. Without a mappingMemory of
    // its own, the target's remembered CSV mappings are used.
    StatementOptions options;
    // Progress of the reading; false stops it. May be empty.
    LoadCallback loadCallback;

    // Rebuilds the patterns from the budget file. Throws DatabaseError.
    void loadCategoryImportPatterns();
    CategoryRuleList& patterns() { return m_patterns; }

    // Empties the list and reads the file: every line adapted, found by category name, marked
    // when already imported or a card payment, then the patterns applied.
    StatementResult showFile(const QString& fileName);

    // The item callback of the readers: one line appended. The duplicate test and the payment
    // rule follow for the whole statement in markImportedLines.
    void tryImportCallback(const std::shared_ptr<StatementLine>& pt);
    static void adaptParsedTransaction(const std::shared_ptr<StatementLine>& pt, Transaction& t);
    // The category whose name equals the imported category text (case aside); true when found.
    bool findOrAddCategory(Transaction& t);
    // The tid of a stored transaction with reference r (trimmed); 0 for none or an empty r.
    int searchTransactionReference(const QString& r);
    // Ticks the lines from index from on unless their reference is stored (one query for all),
    // unticks the lines without a reference that resemble a stored transaction (one query),
    // then the new credit-card lines whose notes say PAYMENT.
    void markImportedLines(int from = 0);

    // Proposes categories from the patterns for every line except ignoreItem (-1: none) that
    // has no category, or whose notes equal currentDescription. Only while learnEnabled.
    void applyRules(int ignoreItem, const QString& currentDescription);
    // Learns the line's notes as a pattern of its category. Only while learnEnabled. Throws
    // DatabaseError.
    void learn(const Transaction& t);
    // The user chose catid for line: ticked, typed, learnt, and applied to the other lines.
    void setCategoryItem(int line, int catid);
    // The user confirmed the transaction editor on line: learnt and applied.
    void transactionEdited(int line);
    // "Select All": new lines take checked; imported lines and possible duplicates keep their
    // tick.
    void selectAll(bool checked);
    // False when the line cannot take the tick: a line without a date is never ticked.
    bool setChecked(int line, bool checked);
    // The user's date for a line (a line without one can then be ticked); false for no day.
    bool setDate(int line, DayNumber date);

    // Stores every ticked line, top to bottom, in one transaction: all of them or none. A line
    // without a date is never stored.
    ImportStoreResult addImportedTransactions();
    void clearListView();

    const ImportLines& lines() const { return m_lines; }
    ImportLines& lines() { return m_lines; }
    int count() const { return static_cast<int>(m_lines.size()); }
    static ImportLineState state(const ImportLine& line);
    // The line has a day (the readers leave 0 where they could not read one).
    static bool hasDate(const Transaction& t);
    // The category's name, empty for none.
    QString categoryName(const Transaction& t) const { return categoryName(t.category); }
    QString categoryName(int catid) const;

private:
    void buildCategoryIndex();
    void markPossibleDuplicates(ImportLines::iterator first);
    void fixType(Transaction& t) const;

    IImportTarget& m_target;
    CategoryRuleList m_patterns;
    ImportLines m_lines;
    // Upper-case category name to id, the first of each name in list order.
    QHash<QString, int> m_categoryByName;
    bool m_categoryIndexBuilt = false;
};

} // namespace quillory
