/*
 * Keeps the learnt import patterns in memory, matches statement notes against them and writes
 * changes to table catimle. Loading replaces the whole collection. Searching walks the collection
 * in order and caches each answer under the exact input text. Learn, add, update and delete each
 * change one pattern and its row. Load, learn, add and delete all call Changed, which empties the
 * search cache so that no stale category is returned.
 */
#include "import/category_patterns.h"

#include "db/sqlite_db.h"

namespace quillory {

namespace {
// Enough for the distinct notes of a very large statement; beyond it the cache starts over.
constexpr qsizetype kSearchCacheLimit = 100'000;
} // namespace

QString TCategoryImportPatternList::PreparePattern(const QString& s) {
    return CutText(s.toUpper().trimmed(), kPatternSize);
}

void TCategoryImportPatternList::LoadCategoryImportPatterns(TSqliteDatabase& db) {
    // Rows are collected into a separate collection and moved in only after the last row, so a
    // throw while reading leaves FPatterns as it was.
    TCategoryImportPatterns loaded;
    TSqliteStatement st = db.Prepare(QStringLiteral(
        "SELECT cilid, patterntype, pattern, catid, vorder FROM catimle ORDER BY vorder, cilid"));
    while (st.Step()) {
        TCategoryImportPattern& p = loaded.Add();
        p.Id = static_cast<int>(st.Int(0));
        p.PatternType = static_cast<std::uint8_t>(st.Int(1));
        p.Pattern = st.Text(2).toUpper().trimmed();
        p.Category = static_cast<int>(st.Int(3));
        p.Order = static_cast<int>(st.Int(4));
    }
    FPatterns = std::move(loaded);
    Changed();
}

int TCategoryImportPatternList::SearchImportPattern(const QString& s) const {
    // The cache is keyed by s as given, before upper-casing and trimming, so "shop" and " SHOP"
    // are separate entries with the same answer. An answer of 0 is cached too.
    if (const auto cached = FSearchCache.constFind(s); cached != FSearchCache.cend())
        return *cached;
    const QString text = s.toUpper().trimmed();
    int category = 0;
    for (int i = 0; i < FPatterns.Count(); ++i) {
        const QString& pattern = FPatterns.Items(i).Pattern;
        // An empty pattern is found nowhere.
        if (!pattern.isEmpty() && text.contains(pattern)) {
            category = FPatterns.Items(i).Category;
            break;
        }
    }
    // At the limit the whole cache is dropped, not trimmed.
    if (FSearchCache.size() >= kSearchCacheLimit)
        FSearchCache.clear();
    FSearchCache.insert(s, category);
    return category;
}

int TCategoryImportPatternList::FindCategoryImportPattern(int aPatternType,
                                                          const QString& aPattern) const {
    Q_UNUSED(aPatternType) // any type matches the same way
    const QString text = PreparePattern(aPattern);
    for (int i = 0; i < FPatterns.Count(); ++i) {
        if (FPatterns.Items(i).Pattern == text)
            return i;
    }
    return -1;
}

void TCategoryImportPatternList::LearnImportPattern(TSqliteDatabase& db, const QString& s,
                                                    int catid) {
    // FindCategoryImportPattern prepares the text again, and preparing an already prepared text
    // changes nothing, so the comparison is unaffected.
    const QString text = PreparePattern(s);
    if (text.isEmpty())
        return;
    int index = FindCategoryImportPattern(0, text);
    if (index >= 0) {
        // An existing pattern keeps its Id, so Store updates its row instead of inserting a new
        // one.
        FPatterns.Items(index).Category = catid;
    } else {
        TCategoryImportPattern& p = FPatterns.Add();
        p.Id = 0;
        p.PatternType = 0;
        p.Pattern = text;
        p.Category = catid;
        index = FPatterns.Count() - 1;
    }
    // The cache is cleared before storing, so the in-memory change stands even if Store throws.
    Changed();
    Store(db, FPatterns.Items(index));
}

int TCategoryImportPatternList::AddCategoryImportPattern(TSqliteDatabase& db, int aPatternType,
                                                         const QString& aPattern, int catid) {
    const int found = FindCategoryImportPattern(aPatternType, aPattern);
    // An existing pattern is returned as found; catid is not applied to it.
    if (found >= 0)
        return found;
    TCategoryImportPattern& p = FPatterns.Add();
    p.PatternType = static_cast<std::uint8_t>(aPatternType);
    p.Pattern = PreparePattern(aPattern);
    p.Category = catid;
    Changed();
    const int index = FPatterns.Count() - 1;
    // The index is returned whether or not the write succeeds.
    UpdateCategoryImportPatternToDB(db, index);
    return index;
}

void TCategoryImportPatternList::Store(TSqliteDatabase& db, TCategoryImportPattern& p) {
    if (p.Id <= 0) {
        TSqliteStatement st = db.Prepare(QStringLiteral(
            "INSERT INTO catimle (patterntype, pattern, catid) VALUES (?1, ?2, ?3)"));
        st.Bind(1, int{p.PatternType})
            .Bind(2, CutText(p.Pattern, kPatternSize))
            .Bind(3, p.Category);
        st.Execute();
        // The new row's cilid is read back so that later writes of p update that row; it becomes 0
        // if the query gives nothing.
        p.Id =
            static_cast<int>(db.QueryInt(QStringLiteral("SELECT last_insert_rowid()")).value_or(0));
        return;
    }
    TSqliteStatement st = db.Prepare(QStringLiteral(
        "UPDATE catimle SET patterntype = ?1, pattern = ?2, catid = ?3 WHERE cilid = ?4"));
    st.Bind(1, int{p.PatternType})
        .Bind(2, CutText(p.Pattern, kPatternSize))
        .Bind(3, p.Category)
        .Bind(4, p.Id);
    st.Execute();
}

bool TCategoryImportPatternList::UpdateCategoryImportPatternToDB(TSqliteDatabase& db, int index) {
    if (index < 0 || index >= FPatterns.Count() || !db.IsOpen())
        return false;
    try {
        Store(db, FPatterns.Items(index));
    } catch (const TDBError&) {
        return false;
    }
    return true;
}

bool TCategoryImportPatternList::DeleteCategoryImportPattern(TSqliteDatabase& db, int index) {
    if (index < 0 || index >= FPatterns.Count())
        return false;
    const int id = FPatterns.Items(index).Id;
    // A pattern with no Id was never stored, so it is only dropped from memory. A refused DELETE
    // returns false and keeps the pattern. After a removal, later indexes shift down by one.
    if (id > 0) {
        try {
            TSqliteStatement st =
                db.Prepare(QStringLiteral("DELETE FROM catimle WHERE cilid = ?1"));
            st.Bind(1, id).Execute();
        } catch (const TDBError&) {
            return false;
        }
    }
    FPatterns.Delete(index);
    Changed();
    return true;
}

} // namespace quillory
