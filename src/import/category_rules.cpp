/*
 * Holds CategoryRules, a plain ordered vector of rules, and CategoryRuleList, which loads rules
 * from table catimle, matches note texts against them in order and writes each change back.
 * Matching answers are cached per input text. Load, learn, add and delete all call changed(),
 * which empties that cache. Rules with an id above 0 have a row; the others are inserted the next
 * time they are stored.
 */
#include "import/category_rules.h"

#include "db/sqlite_database.h"

namespace quillory {

CategoryRule& CategoryRules::add() {
    // The returned reference lasts only until the next add or insert, since either may reallocate
    // the vector.
    m_items.emplace_back();
    return m_items.back();
}

CategoryRule& CategoryRules::insert(int index) {
    // The index is clamped to 0..count(), so -3 inserts at the front and any index past the end
    // appends.
    const auto at = m_items.begin() + std::clamp<std::ptrdiff_t>(index, 0, count());
    return *m_items.emplace(at);
}

void CategoryRules::remove(int index) {
    // index must lie in 0..count() - 1.
    m_items.erase(m_items.begin() + index);
}

namespace {
// Enough for the distinct notes of a very large statement; beyond it the cache starts over.
constexpr qsizetype kSearchCacheLimit = 100'000;
} // namespace

QString CategoryRuleList::preparePattern(const QString& s) {
    return cutText(s.toUpper().trimmed(), kPatternSize);
}

void CategoryRuleList::loadCategoryImportPatterns(SqliteDatabase& db) {
    CategoryRules loaded;
    SqliteStatement st = db.prepare(QStringLiteral(
        "SELECT cilid, patterntype, pattern, catid, vorder FROM catimle ORDER BY vorder, cilid"));
    while (st.step()) {
        CategoryRule& p = loaded.add();
        p.id = static_cast<int>(st.integer(0));
        p.patternType = static_cast<std::uint8_t>(st.integer(1));
        p.pattern = st.text(2).toUpper().trimmed();
        p.category = static_cast<int>(st.integer(3));
        p.order = static_cast<int>(st.integer(4));
    }
    // Moved in only after every row has been read, so a failure while stepping leaves the current
    // rules and the cache untouched.
    m_patterns = std::move(loaded);
    changed();
}

int CategoryRuleList::searchImportPattern(const QString& s) const {
    if (const auto cached = m_searchCache.constFind(s); cached != m_searchCache.cend())
        return *cached;
    const QString text = s.toUpper().trimmed();
    int category = 0;
    for (int i = 0; i < m_patterns.count(); ++i) {
        const QString& pattern = m_patterns.items(i).pattern;
        // An empty pattern is found nowhere.
        if (!pattern.isEmpty() && text.contains(pattern)) {
            category = m_patterns.items(i).category;
            break;
        }
    }
    if (m_searchCache.size() >= kSearchCacheLimit)
        m_searchCache.clear();
    // Keyed by s before upper-casing, so notes that differ only in case are cached apart. Results
    // of 0 are kept too.
    m_searchCache.insert(s, category);
    return category;
}

int CategoryRuleList::findCategoryImportPattern(int patternType, const QString& pattern) const {
    Q_UNUSED(patternType) // any type matches the same way
    const QString text = preparePattern(pattern);
    for (int i = 0; i < m_patterns.count(); ++i) {
        if (m_patterns.items(i).pattern == text)
            return i;
    }
    return -1;
}

void CategoryRuleList::learnImportPattern(SqliteDatabase& db, const QString& s, int catid) {
    const QString text = preparePattern(s);
    if (text.isEmpty())
        return;
    // text is already prepared, and preparing it again inside the lookup yields the same string.
    int index = findCategoryImportPattern(0, text);
    if (index >= 0) {
        m_patterns.items(index).category = catid;
    } else {
        CategoryRule& p = m_patterns.add();
        // An id of 0 makes store insert a row. patternType is set to 0 here, although a new
        // CategoryRule defaults to 1.
        p.id = 0;
        p.patternType = 0;
        p.pattern = text;
        p.category = catid;
        index = m_patterns.count() - 1;
    }
    changed();
    store(db, m_patterns.items(index));
}

int CategoryRuleList::addCategoryImportPattern(SqliteDatabase& db, int patternType,
                                               const QString& pattern, int catid) {
    const int found = findCategoryImportPattern(patternType, pattern);
    if (found >= 0)
        return found;
    // A new rule keeps id 0 from its defaults, so updateCategoryImportPatternToDb inserts it.
    CategoryRule& p = m_patterns.add();
    p.patternType = static_cast<std::uint8_t>(patternType);
    p.pattern = preparePattern(pattern);
    p.category = catid;
    changed();
    const int index = m_patterns.count() - 1;
    // A failed write is swallowed there: the rule stays in memory with id 0, and the index is
    // still returned.
    updateCategoryImportPatternToDb(db, index);
    return index;
}

void CategoryRuleList::store(SqliteDatabase& db, CategoryRule& p) {
    if (p.id <= 0) {
        SqliteStatement st = db.prepare(QStringLiteral(
            "INSERT INTO catimle (patterntype, pattern, catid) VALUES (?1, ?2, ?3)"));
        st.bind(1, int{p.patternType})
            .bind(2, cutText(p.pattern, kPatternSize))
            .bind(3, p.category);
        st.execute();
        // The inserted row's cilid becomes the rule's id, so the next store of this rule is an
        // UPDATE; the id is 0 if nothing is returned.
        p.id =
            static_cast<int>(db.queryInt(QStringLiteral("SELECT last_insert_rowid()")).value_or(0));
        return;
    }
    SqliteStatement st = db.prepare(QStringLiteral(
        "UPDATE catimle SET patterntype = ?1, pattern = ?2, catid = ?3 WHERE cilid = ?4"));
    st.bind(1, int{p.patternType})
        .bind(2, cutText(p.pattern, kPatternSize))
        .bind(3, p.category)
        .bind(4, p.id);
    st.execute();
}

bool CategoryRuleList::updateCategoryImportPatternToDb(SqliteDatabase& db, int index) {
    if (index < 0 || index >= m_patterns.count() || !db.isOpen())
        return false;
    try {
        store(db, m_patterns.items(index));
    } catch (const DatabaseError&) {
        return false;
    }
    return true;
}

bool CategoryRuleList::deleteCategoryImportPattern(SqliteDatabase& db, int index) {
    if (index < 0 || index >= m_patterns.count())
        return false;
    const int id = m_patterns.items(index).id;
    // A rule that was never stored has nothing to delete. A refused DELETE returns false and keeps
    // the rule in memory.
    if (id > 0) {
        try {
            SqliteStatement st = db.prepare(QStringLiteral("DELETE FROM catimle WHERE cilid = ?1"));
            st.bind(1, id).execute();
        } catch (const DatabaseError&) {
            return false;
        }
    }
    m_patterns.remove(index);
    changed();
    return true;
}

} // namespace quillory
