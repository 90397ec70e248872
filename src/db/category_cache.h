#pragma once
// The categories every pick list shows: all of them by name, the expense and income lists with
// their "Unknown" and "Add new..." entries, and the group names.

#include "db/business_model.h"

#include <QStringList>
#include <deque>
#include <unordered_map>
#include <vector>

namespace quillory {

class TSqliteDatabase;

class TCategoryCache {
public:
    TCategoryCache();

    // Rebuilds the lists from the file; without one (db null) only the pseudo entries remain.
    void Load(TSqliteDatabase* db);
    // Renames the pseudo categories after a change of language.
    void Translate();

    // aType: 0 all, 1 and 3 expense, 2 income, anything else no list (nullptr).
    const std::vector<const TCategory*>* GetCategoryList(int aType) const;
    int GetCategoryIndex(int aType, int category) const;
    int GetCategoryId(int aType, int index) const;
    // Never finds the pseudo categories: nothing for ids of 0 or less.
    const TCategory* GetCategoryById(int aType, int id) const;
    QString GetCategoryNameById(int aType, int id) const;
    int GetCategoryTypeById(int aType, int id) const;
    TColor GetCategoryBackColor(int aType, int id) const;
    // Both names trimmed, a to z folded to upper case; other letters compare exactly.
    bool CheckCategoryNameExists(const QString& categoryName) const;
    // The comparison of CheckCategoryNameExists.
    static bool SameName(const QString& a, const QString& b);

    const QStringList& CategoryGroups() const { return FGroups; }
    int Count() const { return static_cast<int>(FAll.size()); }

private:
    std::deque<TCategory> FCategories; // owns them; stable addresses
    std::vector<const TCategory*> FAll, FExpense, FIncome;
    std::unordered_map<int, const TCategory*> FById;
    QStringList FGroups;
    TCategory FUnknown, FAddNew;
};

// The colour a category row reads back: a readable colour text, else the default.
TColor ReadColor(const QString& text, TColor defaultColor);

} // namespace quillory
