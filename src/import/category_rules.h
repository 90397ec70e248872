#pragma once
// The learnt import patterns: a text that, found in a statement line's notes, proposes a
// category. Kept in memory in their order and stored in table catimle.

#include "model/transaction.h"

#include <QHash>
#include <QString>

namespace quillory {

struct CategoryRule {
    int id = 0;
    std::uint8_t patternType = 1;
    QString pattern;
    int category = 0;
    int order = 0;
};

// The learnt import patterns, in their order.
class CategoryRules {
public:
    CategoryRule& add();
    CategoryRule& insert(int index);
    void remove(int index);

    int count() const { return static_cast<int>(m_items.size()); }
    const CategoryRule& items(int i) const { return m_items.at(static_cast<std::size_t>(i)); }
    CategoryRule& items(int i) { return m_items.at(static_cast<std::size_t>(i)); }
    void clear() { m_items.clear(); }

private:
    std::vector<CategoryRule> m_items;
};

class SqliteDatabase;

class CategoryRuleList {
public:
    // Patterns are compared in upper case, trimmed and cut to this length.
    static constexpr int kPatternSize = 200;

    // The collection rebuilt from catimle in vorder order (rows learnt later, which have no
    // vorder, first; ties in storing order). Throws DatabaseError.
    void loadCategoryImportPatterns(SqliteDatabase& db);
    const CategoryRules& categoryImportPatterns() const { return m_patterns; }

    // The category of the first pattern, in collection order, that occurs in s; 0 for none.
    int searchImportPattern(const QString& s) const;
    // Gives the pattern made of s the category catid, or learns it as a new pattern of type 0.
    // Empty text learns nothing. Throws DatabaseError.
    void learnImportPattern(SqliteDatabase& db, const QString& s, int catid);
    // The first pattern whose text equals pattern (prepared as patterns are); the type is not
    // compared. -1 for none.
    int findCategoryImportPattern(int patternType, const QString& pattern) const;
    // The index of the pattern with that text, added and stored when there was none.
    int addCategoryImportPattern(SqliteDatabase& db, int patternType, const QString& pattern,
                                 int catid);
    // Writes the pattern at index: a new row when its Id is 0 or less (its new cilid read
    // back), else the row of its Id. False when the engine refuses.
    bool updateCategoryImportPatternToDb(SqliteDatabase& db, int index);
    // Deletes the stored row of the pattern at index and drops it from the collection.
    bool deleteCategoryImportPattern(SqliteDatabase& db, int index);

    // Upper case, trimmed, at most kPatternSize characters.
    static QString preparePattern(const QString& s);

private:
    // Writes p; throws DatabaseError.
    static void store(SqliteDatabase& db, CategoryRule& p);
    void changed() { m_searchCache.clear(); }

    CategoryRules m_patterns;
    // Statement lines repeat their notes: remember each answer until the patterns change.
    mutable QHash<QString, int> m_searchCache;
};

} // namespace quillory
