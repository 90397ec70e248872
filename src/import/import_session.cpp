#include "import/import_session.h"

#include "db/category_cache.h"
#include "db/records.h"
#include "db/sqlite_database.h"
#include "import/statement.h"

#include <algorithm>
#include <cmath>

namespace quillory {

QString importLineStateWord(ImportLineState state) {
    switch (state) {
    case ImportLineState::New:
        return QStringLiteral("new");
    case ImportLineState::Imported:
        return QStringLiteral("imported");
    case ImportLineState::NoDate:
        return QStringLiteral("no date");
    case ImportLineState::PossibleDuplicate:
        return QStringLiteral("possible duplicate");
    case ImportLineState::Unticked:
        break;
    }
    return QStringLiteral("unticked");
}

namespace {

// The reference column keeps this many characters: a longer reference is found again only in
// the form it was stored in.
constexpr int kReferenceSize = 63;
// The notes column keeps this many characters: a line resembles what storing it would give.
constexpr int kNotesSize = 200;

QString referenceKey(const QString& r) {
    return cutText(r.trimmed(), kReferenceSize);
}

// Appends text as a JSON string and a comma.
void appendJsonString(QString& json, const QString& text) {
    json += u'"';
    const auto plain = [](QChar c) { return c.unicode() >= 0x20 && c != u'"' && c != u'\\'; };
    if (std::all_of(text.cbegin(), text.cend(), plain)) {
        json += text;
    } else {
        for (const QChar c : text) {
            if (plain(c)) {
                json += c;
            } else if (c == u'"' || c == u'\\') {
                json += u'\\';
                json += c;
            } else {
                json += QStringLiteral("\\u%1").arg(int{c.unicode()}, 4, 16, QLatin1Char('0'));
            }
        }
    }
    json += QLatin1String("\",");
}

} // namespace

ImportSession::ImportSession(IImportTarget& target) : m_target(target) {}

void ImportSession::loadCategoryImportPatterns() {
    if (SqliteDatabase* db = m_target.database())
        m_patterns.loadCategoryImportPatterns(*db);
}

void ImportSession::clearListView() {
    m_lines.clear();
}

StatementResult ImportSession::showFile(const QString& fileName) {
    clearListView();
    buildCategoryIndex();
    StatementOptions read = options;
    if (!read.mappingMemory)
        read.mappingMemory = m_target.csvMappings();
    const StatementResult result = parseStatementFile(
        fileName, read, loadCallback,
        [this](const std::shared_ptr<StatementLine>& pt) { tryImportCallback(pt); });
    markImportedLines();
    applyRules(-1, QString());
    return result;
}

void ImportSession::adaptParsedTransaction(const std::shared_ptr<StatementLine>& pt,
                                           Transaction& t) {
    t.date = pt->date();
    t.transactionType = pt->transactionType();
    t.amountIn = pt->amountIn();
    t.amountOut = pt->amountOut();
    t.importedCategory = pt->rawJustCategory();
    t.notes = pt->notes();
    // Without a memo the notes carry the description (a CSV description, a QIF or OFX payee).
    if (pt->memo().trimmed().isEmpty() && !pt->payee().trimmed().isEmpty())
        t.notes = (pt->payee().trimmed() + u' ' + pt->reference2()).trimmed();
    // Trimmed as the duplicate test compares it, so that what is stored is found again.
    t.reference = pt->reference().trimmed();
    if (const StatementAccount* account = pt->account()) {
        t.accountName = account->accountName;
        t.accountType = account->accountType;
    }
    t.parsedtransaction = pt;
}

void ImportSession::tryImportCallback(const std::shared_ptr<StatementLine>& pt) {
    if (!pt)
        return;
    if (!m_categoryIndexBuilt)
        buildCategoryIndex();
    ImportLine& line = m_lines.emplace_back();
    Transaction& t = line.transaction;
    adaptParsedTransaction(pt, t);
    if (findOrAddCategory(t)) {
        t.notes = pt->notesWithoutCategory();
        // The type follows the category found, whatever the reader guessed from the sign.
        t.transactionType = 0;
        fixType(t);
    }
    // New until markImportedLines has looked at the references.
    t.alreadyAdded = 2;
    line.checked = true;
}

void ImportSession::buildCategoryIndex() {
    m_categoryByName.clear();
    if (const auto* categories = m_target.categories().categoryList(clsAll)) {
        for (const Category* c : *categories) {
            if (!c || c->id <= 0)
                continue;
            const QString name = c->name.toUpper();
            if (!m_categoryByName.contains(name)) // the first of a name wins
                m_categoryByName.insert(name, c->id);
        }
    }
    m_categoryIndexBuilt = true;
}

bool ImportSession::findOrAddCategory(Transaction& t) {
    if (!m_categoryIndexBuilt)
        buildCategoryIndex();
    const QString name = t.importedCategory.trimmed().toUpper();
    if (name.isEmpty())
        return false;
    const auto found = m_categoryByName.constFind(name);
    if (found == m_categoryByName.cend())
        return false;
    t.category = *found;
    return true;
}

int ImportSession::searchTransactionReference(const QString& r) {
    const QString reference = referenceKey(r);
    SqliteDatabase* db = m_target.database();
    if (reference.isEmpty() || !db)
        return 0;
    try {
        return records::transactionIdByReference(*db, reference);
    } catch (const DatabaseError&) {
        return 0; // a failing query finds nothing
    }
}

void ImportSession::markImportedLines(int from) {
    from = std::clamp(from, 0, count());
    const auto first = m_lines.begin() + from;
    // One entry per line, so that the query answers with the positions of the stored ones.
    QString references = QStringLiteral("[");
    bool anyReference = false;
    for (auto line = first; line != m_lines.end(); ++line) {
        const QString key = referenceKey(line->transaction.reference);
        anyReference = anyReference || !key.isEmpty();
        appendJsonString(references, key);
        line->transaction.alreadyAdded = 2;
    }

    // One query for the whole statement, its references bound as one JSON array.
    SqliteDatabase* db = m_target.database();
    if (anyReference && db) {
        references.back() = u']';
        try {
            for (const std::int64_t i : records::storedReferencePositions(*db, references)) {
                if (i >= 0 && i < m_lines.end() - first)
                    first[static_cast<std::ptrdiff_t>(i)].transaction.alreadyAdded = 1;
            }
        } catch (const DatabaseError&) {
            // a failing query finds nothing
            for (auto line = first; line != m_lines.end(); ++line)
                line->transaction.alreadyAdded = 2;
        }
    }

    markPossibleDuplicates(first);

    for (auto line = first; line != m_lines.end(); ++line) {
        Transaction& t = line->transaction;
        // A line without a date is never ticked: storing it would invent one.
        line->checked = t.alreadyAdded == 2 && hasDate(t) && line->resemblesId == 0;
        // A card statement's payment is the transfer from the bank account, which is usually
        // imported from that account's statement already.
        if (line->checked && t.accountType == atCreditCard &&
            t.notes.contains(QLatin1String("PAYMENT"), Qt::CaseInsensitive))
            line->checked = false;
    }
}

void ImportSession::markPossibleDuplicates(ImportLines::iterator first) {
    // Only lines the reference test cannot judge: a line with a reference is new or imported.
    QString lines = QStringLiteral("[");
    bool any = false;
    for (auto line = first; line != m_lines.end(); ++line) {
        line->resemblesId = 0;
        line->resemblesCategory = 0;
        const Transaction& t = line->transaction;
        if (t.alreadyAdded != 2 || !hasDate(t) || !referenceKey(t.reference).isEmpty())
            continue;
        any = true;
        lines += QStringLiteral("[%1,\"%2\",%3,")
                     .arg(line - m_lines.begin())
                     .arg(dateToFileText(std::floor(t.date)))
                     .arg(amountToMoney(t.amountIn) - amountToMoney(t.amountOut));
        appendJsonString(lines, cutText(t.notes, kNotesSize));
        lines.back() = u']';
        lines += u',';
    }
    SqliteDatabase* db = m_target.database();
    if (!any || !db)
        return;
    lines.back() = u']';
    try {
        for (const records::ResemblingTransaction& found :
             records::resemblingTransactions(*db, lines)) {
            if (found.position < 0 || found.position >= count())
                continue;
            ImportLine& line = m_lines[static_cast<std::size_t>(found.position)];
            line.resemblesId = found.id;
            line.resemblesCategory = found.category;
        }
    } catch (const DatabaseError&) {
        // a failing query finds nothing
    }
}

void ImportSession::fixType(Transaction& t) const {
    const CategoryCache& categories = m_target.categories();
    quillory::fixTransactionType(
        t, [&categories](int catid) { return categories.categoryById(clsAll, catid); });
}

void ImportSession::applyRules(int ignoreItem, const QString& currentDescription) {
    if (!learnEnabled)
        return;
    const QString d = currentDescription.toUpper().trimmed();
    for (int i = 0; i < count(); ++i) {
        if (i == ignoreItem)
            continue;
        Transaction& t = m_lines[static_cast<std::size_t>(i)].transaction;
        // Empty notes say nothing about a line: lines without notes never count as alike, or
        // choosing a category for one would take the chosen categories of all the others.
        const bool sameNotes = !d.isEmpty() && t.notes.toUpper().trimmed() == d;
        if (t.category != 0 && !sameNotes)
            continue;
        t.category = m_patterns.searchImportPattern(t.notes);
        t.transactionType = 0;
        fixType(t);
    }
}

void ImportSession::learn(const Transaction& t) {
    SqliteDatabase* db = m_target.database();
    if (!learnEnabled || t.notes.isEmpty() || !db)
        return;
    m_patterns.learnImportPattern(*db, t.notes, t.category);
    m_target.markChanged();
}

void ImportSession::setCategoryItem(int line, int catid) {
    if (line < 0 || line >= count())
        return;
    ImportLine& item = m_lines[static_cast<std::size_t>(line)];
    Transaction& t = item.transaction;
    item.checked = true;
    t.category = catid;
    // Typed afresh from the new category: an income line filed under an expense category is a
    // refund, never an income of an expense category.
    t.transactionType = 0;
    fixType(t);
    learn(t);
    applyRules(line, t.notes);
}

void ImportSession::transactionEdited(int line) {
    if (line < 0 || line >= count())
        return;
    const Transaction& t = m_lines[static_cast<std::size_t>(line)].transaction;
    learn(t);
    applyRules(line, t.notes);
}

void ImportSession::selectAll(bool checked) {
    for (ImportLine& line : m_lines) {
        if (line.transaction.alreadyAdded == 2 && line.resemblesId == 0)
            line.checked = checked && hasDate(line.transaction);
    }
}

bool ImportSession::setChecked(int line, bool checked) {
    if (line < 0 || line >= count())
        return false;
    ImportLine& item = m_lines[static_cast<std::size_t>(line)];
    if (checked && !hasDate(item.transaction))
        return false;
    item.checked = checked;
    return true;
}

bool ImportSession::setDate(int line, DayNumber date) {
    if (line < 0 || line >= count() || date <= 0)
        return false;
    m_lines[static_cast<std::size_t>(line)].transaction.date = date;
    return true;
}

ImportStoreResult ImportSession::addImportedTransactions() {
    ImportStoreResult result;
    std::vector<std::size_t> ticked;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].checked && hasDate(m_lines[i].transaction))
            ticked.push_back(i);
    }
    if (ticked.empty())
        return result;
    if (!m_target.database()) {
        result.status = ImportStoreResult::Status::NotConnected;
        return result;
    }
    std::vector<Transaction> batch;
    batch.reserve(ticked.size());
    for (const std::size_t i : ticked) {
        Transaction t = m_lines[i].transaction;
        t.parsedtransaction.reset(); // the stored record needs none of it
        // A type still undecided is stored as reading it back would decide it.
        fixType(t);
        batch.push_back(std::move(t));
    }
    const Result stored = m_target.addTransactions(batch);
    if (!stored.ok) {
        result.status = ImportStoreResult::Status::Failed;
        result.error = stored.message;
        return result;
    }
    result.stored = static_cast<int>(batch.size());
    for (std::size_t k = 0; k < ticked.size(); ++k)
        m_lines[ticked[k]].transaction.id = batch[k].id;
    result.lastId = batch.back().id;
    return result;
}

ImportLineState ImportSession::state(const ImportLine& line) {
    if (line.checked)
        return ImportLineState::New;
    if (line.transaction.alreadyAdded == 1)
        return ImportLineState::Imported;
    if (line.resemblesId > 0)
        return ImportLineState::PossibleDuplicate;
    return hasDate(line.transaction) ? ImportLineState::Unticked : ImportLineState::NoDate;
}

bool ImportSession::hasDate(const Transaction& t) {
    return t.date >= 1;
}

QString ImportSession::categoryName(int catid) const {
    return catid > 0 ? m_target.categories().categoryNameById(clsAll, catid) : QString();
}

} // namespace quillory
