#include "import/import_session.h"

#include "db/data_module.h"
#include "db/sqlite_db.h"
#include "import/ParsedTransaction.h"

#include <algorithm>

namespace quillory {

namespace {

// The reference column keeps this many characters: a longer reference is found again only in
// the form it was stored in.
constexpr int kReferenceSize = 63;

QString ReferenceKey(const QString& r) {
    return CutText(r.trimmed(), kReferenceSize);
}

// Appends text as a JSON string and a comma.
void AppendJsonString(QString& json, const QString& text) {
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

TImportSession::TImportSession(Tdm& dm) : FDm(dm) {}

void TImportSession::LoadCategoryImportPatterns() {
    if (FDm.CheckConnection())
        FPatterns.LoadCategoryImportPatterns(FDm.Database());
}

void TImportSession::ClearListView() {
    FLines.clear();
}

TStatementResult TImportSession::ShowFile(const QString& aFileName) {
    ClearListView();
    BuildCategoryIndex();
    const TStatementResult result = ParseStatementFile(
        aFileName, Options, LoadCallback,
        [this](const std::shared_ptr<TParsedTransaction>& PT) { TryImportCallback(PT); });
    MarkImportedLines();
    ApplyRules(-1, QString());
    return result;
}

void TImportSession::AdaptParsedTransaction(const std::shared_ptr<TParsedTransaction>& PT,
                                            TTransaction& T) {
    T.Date = PT->Date();
    T.TransactionType = PT->TransactionType();
    T.AmountIn = PT->AmountIn();
    T.AmountOut = PT->AmountOut();
    T.ImportedCategory = PT->RawJustCategory();
    T.Notes = PT->Notes();
    // Trimmed as the duplicate test compares it, so that what is stored is found again.
    T.Reference = PT->Reference().trimmed();
    if (const TParsedAccount* account = PT->Account()) {
        T.AccountName = account->AccountName;
        T.AccountType = account->AccountType;
    }
    T.parsedtransaction = PT;
}

void TImportSession::TryImportCallback(const std::shared_ptr<TParsedTransaction>& PT) {
    if (!PT)
        return;
    if (!FCategoryIndexBuilt)
        BuildCategoryIndex();
    TImportLine& line = FLines.emplace_back();
    TTransaction& T = line.Transaction;
    AdaptParsedTransaction(PT, T);
    if (FindOrAddCategory(T)) {
        T.Notes = PT->NotesWithoutCategory();
        // The type follows the category found, whatever the reader guessed from the sign.
        T.TransactionType = 0;
        FixType(T);
    }
    // New until MarkImportedLines has looked at the references.
    T.AlreadyAdded = 2;
    line.Checked = true;
}

void TImportSession::BuildCategoryIndex() {
    FCategoryByName.clear();
    if (const auto* categories = FDm.GetCategoryList(clsAll)) {
        for (const TCategory* c : *categories) {
            if (!c || c->Id <= 0)
                continue;
            const QString name = c->Name.toUpper();
            if (!FCategoryByName.contains(name)) // the first of a name wins
                FCategoryByName.insert(name, c->Id);
        }
    }
    FCategoryIndexBuilt = true;
}

bool TImportSession::FindOrAddCategory(TTransaction& T) {
    if (!FCategoryIndexBuilt)
        BuildCategoryIndex();
    const QString name = T.ImportedCategory.trimmed().toUpper();
    if (name.isEmpty())
        return false;
    const auto found = FCategoryByName.constFind(name);
    if (found == FCategoryByName.cend())
        return false;
    T.Category = *found;
    return true;
}

int TImportSession::SearchTransactionReference(const QString& r) {
    const QString reference = ReferenceKey(r);
    if (reference.isEmpty() || !FDm.CheckConnection())
        return 0;
    try {
        TSqliteStatement st = FDm.Database().Prepare(
            QStringLiteral("SELECT tid FROM transactions WHERE reference = ?1 LIMIT 1"));
        st.Bind(1, reference);
        return st.Step() ? static_cast<int>(st.Int(0)) : 0;
    } catch (const TDBError&) {
        return 0; // a failing query finds nothing
    }
}

void TImportSession::MarkImportedLines(int from) {
    from = std::clamp(from, 0, Count());
    const auto first = FLines.begin() + from;
    // One entry per line, so that the query answers with the positions of the stored ones.
    QString references = QStringLiteral("[");
    bool anyReference = false;
    for (auto line = first; line != FLines.end(); ++line) {
        const QString key = ReferenceKey(line->Transaction.Reference);
        anyReference = anyReference || !key.isEmpty();
        AppendJsonString(references, key);
        line->Transaction.AlreadyAdded = 2;
    }

    // One query for the whole statement, its references bound as one JSON array.
    if (anyReference && FDm.CheckConnection()) {
        references.back() = u']';
        try {
            TSqliteStatement st = FDm.Database().Prepare(QStringLiteral(
                "SELECT e.key FROM json_each(?1) AS e WHERE e.value <> '' AND EXISTS "
                "(SELECT 1 FROM transactions AS t WHERE t.reference = e.value)"));
            st.Bind(1, references);
            while (st.Step()) {
                const std::int64_t i = st.Int(0);
                if (i >= 0 && i < FLines.end() - first)
                    first[static_cast<std::ptrdiff_t>(i)].Transaction.AlreadyAdded = 1;
            }
        } catch (const TDBError&) {
            // a failing query finds nothing
            for (auto line = first; line != FLines.end(); ++line)
                line->Transaction.AlreadyAdded = 2;
        }
    }

    for (auto line = first; line != FLines.end(); ++line) {
        TTransaction& T = line->Transaction;
        line->Checked = T.AlreadyAdded == 2;
        // A card statement's payment is the transfer from the bank account, which is usually
        // imported from that account's statement already.
        if (line->Checked && T.AccountType == atCreditCard &&
            T.Notes.contains(QLatin1String("PAYMENT"), Qt::CaseInsensitive))
            line->Checked = false;
    }
}

void TImportSession::FixType(TTransaction& T) const {
    FDm.FixTransactionType(T);
}

void TImportSession::ApplyRules(int IgnoreItem, const QString& currentDescription) {
    if (!LearnEnabled)
        return;
    const QString d = currentDescription.toUpper().trimmed();
    for (int i = 0; i < Count(); ++i) {
        if (i == IgnoreItem)
            continue;
        TTransaction& T = FLines[static_cast<std::size_t>(i)].Transaction;
        if (T.Category != 0 && T.Notes.toUpper().trimmed() != d)
            continue;
        T.Category = FPatterns.SearchImportPattern(T.Notes);
        T.TransactionType = 0;
        FixType(T);
    }
}

void TImportSession::Learn(const TTransaction& T) {
    if (!LearnEnabled || T.Notes.isEmpty() || !FDm.CheckConnection())
        return;
    FPatterns.LearnImportPattern(FDm.Database(), T.Notes, T.Category);
    FDm.Dirty = true;
}

void TImportSession::SetCategoryItem(int line, int catid) {
    if (line < 0 || line >= Count())
        return;
    TImportLine& item = FLines[static_cast<std::size_t>(line)];
    TTransaction& T = item.Transaction;
    item.Checked = true;
    T.Category = catid;
    // Typed afresh from the new category: an income line filed under an expense category is a
    // refund, never an income of an expense category.
    T.TransactionType = 0;
    FixType(T);
    Learn(T);
    ApplyRules(line, T.Notes);
}

void TImportSession::TransactionEdited(int line) {
    if (line < 0 || line >= Count())
        return;
    const TTransaction& T = FLines[static_cast<std::size_t>(line)].Transaction;
    Learn(T);
    ApplyRules(line, T.Notes);
}

void TImportSession::SelectAll(bool checked) {
    for (TImportLine& line : FLines) {
        if (line.Transaction.AlreadyAdded == 2)
            line.Checked = checked;
    }
}

void TImportSession::SetChecked(int line, bool checked) {
    if (line >= 0 && line < Count())
        FLines[static_cast<std::size_t>(line)].Checked = checked;
}

TImportStoreResult TImportSession::AddImportedTransactions() {
    TImportStoreResult result;
    std::vector<std::size_t> ticked;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        if (FLines[i].Checked)
            ticked.push_back(i);
    }
    if (ticked.empty())
        return result;
    if (!FDm.CheckConnection()) {
        result.Status = TImportStoreResult::TStatus::NotConnected;
        return result;
    }
    std::vector<TTransaction> batch;
    batch.reserve(ticked.size());
    for (const std::size_t i : ticked) {
        TTransaction T = FLines[i].Transaction;
        T.parsedtransaction.reset(); // the stored record needs none of it
        // A type still undecided is stored as reading it back would decide it.
        FixType(T);
        batch.push_back(std::move(T));
    }
    try {
        result.Stored = FDm.AddTransactionsToDB(batch);
    } catch (const TDBError& e) {
        result.Status = TImportStoreResult::TStatus::Failed;
        result.Error = e.Message();
        return result;
    }
    for (std::size_t k = 0; k < ticked.size(); ++k)
        FLines[ticked[k]].Transaction.Id = batch[k].Id;
    result.LastId = batch.back().Id;
    return result;
}

TImportLineState TImportSession::State(const TImportLine& line) {
    if (line.Checked)
        return TImportLineState::New;
    return line.Transaction.AlreadyAdded == 1 ? TImportLineState::Imported
                                              : TImportLineState::Unticked;
}

QString TImportSession::CategoryName(const TTransaction& T) const {
    return T.Category > 0 ? FDm.GetCategoryNameById(clsAll, T.Category) : QString();
}

} // namespace quillory
