/*
 * Keeps an in-memory copy of the categories table and the sorted pointer lists that pick lists
 * index into. load owns the Category records in a deque and rebuilds every list, the id map and
 * the group names from them each time, while the two pseudo entries are members that outlive every
 * load. Lookups go by list type (0 all, 1 or 3 expense, 2 income). Positions count the pseudo
 * entries, so an index only means something in the list it came from.
 */
#include "db/category_cache.h"

#include "db/sqlite_database.h"
#include "i18n/texts.h"
#include "model/color_text.h"

#include <algorithm>

namespace quillory {

namespace {
bool nameLess(const Category* a, const Category* b) {
    return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
}

// Only ASCII a to z are upper-cased: " Rent " and "RENT" match, but other letters must match case
// exactly.
QString foldAscii(const QString& text) {
    QString folded = text.trimmed();
    for (QChar& c : folded)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return folded;
}
} // namespace

ColorCode readColor(const QString& text, ColorCode defaultColor) {
    return stringToColor(text).value_or(defaultColor);
}

// The pseudo entries get their colours and names before load(nullptr), which leaves the typed
// lists holding only them until a file is loaded.
CategoryCache::CategoryCache() {
    m_unknown.id = 0;
    m_addNew.id = -1;
    for (Category* pseudo : {&m_unknown, &m_addNew}) {
        pseudo->color = clWindowText;
        pseudo->backColor = pseudo->backColorDefault = clWindow;
    }
    translate();
    load(nullptr);
}

void CategoryCache::translate() {
    m_unknown.name = tdmText(30020, "Unknown");
    m_addNew.name = tdmText(30001, "Add new...");
}

void CategoryCache::load(SqliteDatabase* db) {
    // Every list is cleared before reading, so pointers from an earlier load must not be kept
    // across a reload.
    m_categories.clear();
    m_all.clear();
    m_expense.clear();
    m_income.clear();
    m_byId.clear();
    m_groups.clear();
    if (db && db->isOpen()) {
        try {
            SqliteStatement st = db->prepare(QStringLiteral(
                "SELECT catid, name, typeid, color, backcolor, groupname FROM categories"));
            while (st.step()) {
                Category& c = m_categories.emplace_back();
                c.id = static_cast<int>(st.integer(0));
                c.name = st.text(1);
                c.categoryType = static_cast<int>(st.integer(2));
                c.color = readColor(st.text(3), clWindowText);
                c.backColor = readColor(st.text(4), clWindow);
                c.backColorDefault = clWindow;
                // Group names are trimmed and kept once each, case ignored; the first spelling met
                // is the one listed.
                c.groupName = st.text(5).trimmed();
                if (!c.groupName.isEmpty() && !m_groups.contains(c.groupName, Qt::CaseInsensitive))
                    m_groups.append(c.groupName);
            }
        } catch (const DatabaseError&) {
            // What was read stays; the pseudo entries come in any case.
        }
    }
    // A category whose type is not income goes to the expense list. When ids repeat, the id map
    // keeps the first row.
    for (const Category& c : m_categories) {
        m_all.push_back(&c);
        m_byId.emplace(c.id, &c);
        (c.categoryType == ctIncome ? m_income : m_expense).push_back(&c);
    }
    // Stable sorts keep file order among names that differ only in case.
    for (auto* list : {&m_all, &m_expense, &m_income})
        std::stable_sort(list->begin(), list->end(), nameLess);
    std::stable_sort(m_groups.begin(), m_groups.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Unknown goes first and Add new last, in the two typed lists only, so count() and the all
    // list leave them out and index 0 of an expense list is Unknown.
    for (auto* list : {&m_expense, &m_income}) {
        list->insert(list->begin(), &m_unknown);
        list->push_back(&m_addNew);
    }
}

const std::vector<const Category*>* CategoryCache::categoryList(int type) const {
    switch (type) {
    case 0:
        return &m_all;
    case 1:
    case 3:
        return &m_expense;
    case 2:
        return &m_income;
    default:
        return nullptr;
    }
}

int CategoryCache::categoryIndex(int type, int category) const {
    const auto* list = categoryList(type);
    if (!list)
        return -1;
    const auto it = std::find_if(list->begin(), list->end(),
                                 [&](const Category* c) { return c->id == category; });
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

// An index outside the list yields 0, the id of the Unknown entry.
int CategoryCache::categoryId(int type, int index) const {
    const auto* list = categoryList(type);
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return 0;
    return (*list)[static_cast<std::size_t>(index)]->id;
}

// The id map serves every list type, and the category found is then filtered by type: 0 takes any,
// 2 only income, 1 and 3 any non-income. An income category asked for with type 1 gives nullptr.
const Category* CategoryCache::categoryById(int type, int id) const {
    if (!categoryList(type) || id <= 0)
        return nullptr;
    const auto it = m_byId.find(id);
    if (it == m_byId.end())
        return nullptr;
    const Category* c = it->second;
    const bool inList = type == 0 || (type == 2) == (c->categoryType == ctIncome);
    return inList ? c : nullptr;
}

QString CategoryCache::categoryNameById(int type, int id) const {
    const Category* c = categoryById(type, id);
    return c ? c->name : QString();
}

int CategoryCache::categoryTypeById(int type, int id) const {
    const Category* c = categoryById(type, id);
    return c ? c->categoryType : 0;
}

ColorCode CategoryCache::categoryBackColor(int type, int id) const {
    const Category* c = categoryById(type, id);
    return c ? c->backColor : clWindow;
}

// Changes the record itself, so every list and the id map see the new colour; the pseudo entries
// are never changed.
void CategoryCache::setBackColorDefault(int id, ColorCode color) {
    for (Category& c : m_categories)
        if (c.id == id)
            c.backColorDefault = color;
}

bool CategoryCache::sameName(const QString& a, const QString& b) {
    return foldAscii(a) == foldAscii(b);
}

// Searches only the all list, so the pseudo names never count as taken.
bool CategoryCache::checkCategoryNameExists(const QString& categoryName) const {
    const QString wanted = foldAscii(categoryName);
    return std::any_of(m_all.begin(), m_all.end(),
                       [&](const Category* c) { return foldAscii(c->name) == wanted; });
}

} // namespace quillory
