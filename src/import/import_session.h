#pragma once
// One statement import, as the import dialog and quillory-cli drive it: the statement's lines
// with their ticks, the lines already imported, the credit-card payment rule, categories by
// name and by learnt pattern, and storing the ticked lines.

#include "db/business_model.h"
#include "import/category_patterns.h"
#include "import/import_parser.h"

#include <QHash>
#include <QString>
#include <deque>
#include <memory>

namespace quillory {

class Tdm;

struct TImportLine {
    // AlreadyAdded: 2 new when loaded, 1 its reference is already stored.
    TTransaction Transaction;
    bool Checked = false;
};

enum class TImportLineState {
    New,      // ticked
    Imported, // its reference is already in the budget file
    Unticked, // new, but unticked (the payment rule or the user)
};

// A deque: a large statement's lines are appended without moving the ones already there.
using TImportLines = std::deque<TImportLine>;

struct TImportStoreResult {
    enum class TStatus { Done, NotConnected, Failed };
    TStatus Status = TStatus::Done;
    int Stored = 0; // lines stored
    int LastId = 0; // tid of the last one, 0 when none
    QString Error;  // the engine's message when Failed
    bool Ok() const { return Status == TStatus::Done; }
};

class TImportSession {
public:
    // dm must have its budget file open and its categories loaded while the session works.
    explicit TImportSession(Tdm& dm);
    TImportSession(const TImportSession&) = delete;
    TImportSession& operator=(const TImportSession&) = delete;

    // "Learn": patterns are learnt and applied only while it is set.
    bool LearnEnabled = true;
    // Date order, CSV separator and mapping of the next ShowFile.
    TStatementOptions Options;
    // Progress of the reading; false stops it. May be empty.
    TLoadCallback LoadCallback;

    // Rebuilds the patterns from the budget file. Throws TDBError.
    void LoadCategoryImportPatterns();
    TCategoryImportPatternList& Patterns() { return FPatterns; }

    // Empties the list and reads the file: every line adapted, found by category name, marked
    // when already imported or a card payment, then the patterns applied.
    TStatementResult ShowFile(const QString& aFileName);

    // The item callback of the readers: one line appended. The duplicate test and the payment
    // rule follow for the whole statement in MarkImportedLines.
    void TryImportCallback(const std::shared_ptr<TParsedTransaction>& PT);
    static void AdaptParsedTransaction(const std::shared_ptr<TParsedTransaction>& PT,
                                       TTransaction& T);
    // The category whose name equals the imported category text (case aside); true when found.
    bool FindOrAddCategory(TTransaction& T);
    // The tid of a stored transaction with reference r (trimmed); 0 for none or an empty r.
    int SearchTransactionReference(const QString& r);
    // Ticks the lines from index from on unless their reference is stored (one query for all),
    // then unticks the new credit-card lines whose notes say PAYMENT.
    void MarkImportedLines(int from = 0);

    // Proposes categories from the patterns for every line except IgnoreItem (-1: none) that
    // has no category, or whose notes equal currentDescription. Only while LearnEnabled.
    void ApplyRules(int IgnoreItem, const QString& currentDescription);
    // Learns the line's notes as a pattern of its category. Only while LearnEnabled. Throws
    // TDBError.
    void Learn(const TTransaction& T);
    // The user chose catid for line: ticked, typed, learnt, and applied to the other lines.
    void SetCategoryItem(int line, int catid);
    // The user confirmed the transaction editor on line: learnt and applied.
    void TransactionEdited(int line);
    // "Select All": new lines take checked; imported lines keep their tick.
    void SelectAll(bool checked);
    void SetChecked(int line, bool checked);

    // Stores every ticked line, top to bottom, in one transaction: all of them or none.
    TImportStoreResult AddImportedTransactions();
    void ClearListView();

    const TImportLines& Lines() const { return FLines; }
    TImportLines& Lines() { return FLines; }
    int Count() const { return static_cast<int>(FLines.size()); }
    static TImportLineState State(const TImportLine& line);
    // The category's name, empty for none.
    QString CategoryName(const TTransaction& T) const;

private:
    void BuildCategoryIndex();
    void FixType(TTransaction& T) const;

    Tdm& FDm;
    TCategoryImportPatternList FPatterns;
    TImportLines FLines;
    // Upper-case category name to id, the first of each name in list order.
    QHash<QString, int> FCategoryByName;
    bool FCategoryIndexBuilt = false;
};

} // namespace quillory
