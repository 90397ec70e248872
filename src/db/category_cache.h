#pragma once
// The categories every pick list shows: all of them by name, the expense and income lists with
// their "Unknown" and "Add new..." entries, and the group names.

#include "model/transaction.h"

#include <QStringList>
#include <deque>
#include <unordered_map>
#include <vector>

namespace quillory {

class SqliteDatabase;

class CategoryCache {
public:
    CategoryCache();

    // Rebuilds the lists from the file; without one (db null) only the pseudo entries remain.
    void load(SqliteDatabase* db);
    // Renames the pseudo categories after a change of language.
    void translate();

    // aType: 0 all, 1 and 3 expense, 2 income, anything else no list (nullptr).
    const std::vector<const Category*>* categoryList(int type) const;
    int categoryIndex(int type, int category) const;
    int categoryId(int type, int index) const;
    // Never finds the pseudo categories: nothing for ids of 0 or less.
    const Category* categoryById(int type, int id) const;
    QString categoryNameById(int type, int id) const;
    int categoryTypeById(int type, int id) const;
    ColorCode categoryBackColor(int type, int id) const;
    // The colour a chart gave category id for want of its own; kept until the next load.
    void setBackColorDefault(int id, ColorCode color);
    // Both names trimmed, a to z folded to upper case; other letters compare exactly.
    bool checkCategoryNameExists(const QString& categoryName) const;
    // The comparison of checkCategoryNameExists.
    static bool sameName(const QString& a, const QString& b);

    const QStringList& categoryGroups() const { return m_groups; }
    int count() const { return static_cast<int>(m_all.size()); }

private:
    std::deque<Category> m_categories; // owns them; stable addresses
    std::vector<const Category*> m_all, m_expense, m_income;
    std::unordered_map<int, const Category*> m_byId;
    QStringList m_groups;
    Category m_unknown, m_addNew;
};

// The colour a category row reads back: a readable colour text, else the default.
ColorCode readColor(const QString& text, ColorCode defaultColor);

} // namespace quillory
