#pragma once
// The learnt import patterns: a text that, found in a statement line's notes, proposes a
// category. Kept in memory in their order and stored in table catimle.

#include "db/business_model.h"

#include <QHash>
#include <QString>

namespace quillory {

class TSqliteDatabase;

class TCategoryImportPatternList {
public:
    // Patterns are compared in upper case, trimmed and cut to this length.
    static constexpr int kPatternSize = 200;

    // The collection rebuilt from catimle in vorder order (rows learnt later, which have no
    // vorder, first; ties in storing order). Throws TDBError.
    void LoadCategoryImportPatterns(TSqliteDatabase& db);
    const TCategoryImportPatterns& CategoryImportPatterns() const { return FPatterns; }

    // The category of the first pattern, in collection order, that occurs in s; 0 for none.
    int SearchImportPattern(const QString& s) const;
    // Gives the pattern made of s the category catid, or learns it as a new pattern of type 0.
    // Empty text learns nothing. Throws TDBError.
    void LearnImportPattern(TSqliteDatabase& db, const QString& s, int catid);
    // The first pattern whose text equals aPattern (prepared as patterns are); the type is not
    // compared. -1 for none.
    int FindCategoryImportPattern(int aPatternType, const QString& aPattern) const;
    // The index of the pattern with that text, added and stored when there was none.
    int AddCategoryImportPattern(TSqliteDatabase& db, int aPatternType, const QString& aPattern,
                                 int catid);
    // Writes the pattern at index: a new row when its Id is 0 or less (its new cilid read
    // back), else the row of its Id. False when the engine refuses.
    bool UpdateCategoryImportPatternToDB(TSqliteDatabase& db, int index);
    // Deletes the stored row of the pattern at index and drops it from the collection.
    bool DeleteCategoryImportPattern(TSqliteDatabase& db, int index);

    // Upper case, trimmed, at most kPatternSize characters.
    static QString PreparePattern(const QString& s);

private:
    // Writes p; throws TDBError.
    static void Store(TSqliteDatabase& db, TCategoryImportPattern& p);
    void Changed() { FSearchCache.clear(); }

    TCategoryImportPatterns FPatterns;
    // Statement lines repeat their notes: remember each answer until the patterns change.
    mutable QHash<QString, int> FSearchCache;
};

} // namespace quillory
