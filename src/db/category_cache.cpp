#include "db/category_cache.h"

#include "db/color_text.h"
#include "db/sqlite_db.h"
#include "i18n/texts.h"

#include <algorithm>

namespace quillory {

namespace {
bool NameLess(const TCategory* a, const TCategory* b) {
    return a->Name.compare(b->Name, Qt::CaseInsensitive) < 0;
}

QString FoldAscii(const QString& text) {
    QString folded = text.trimmed();
    for (QChar& c : folded)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return folded;
}
} // namespace

TColor ReadColor(const QString& text, TColor defaultColor) {
    return StringToColor(text).value_or(defaultColor);
}

TCategoryCache::TCategoryCache() {
    FUnknown.Id = 0;
    FAddNew.Id = -1;
    for (TCategory* pseudo : {&FUnknown, &FAddNew}) {
        pseudo->Color = clWindowText;
        pseudo->BackColor = pseudo->BackColorDefault = clWindow;
    }
    Translate();
    Load(nullptr);
}

void TCategoryCache::Translate() {
    FUnknown.Name = i18n::Text(QStringLiteral("TDM"), 30020, "Unknown");
    FAddNew.Name = i18n::Text(QStringLiteral("TDM"), 30001, "Add new...");
}

void TCategoryCache::Load(TSqliteDatabase* db) {
    FCategories.clear();
    FAll.clear();
    FExpense.clear();
    FIncome.clear();
    FById.clear();
    FGroups.clear();
    if (db && db->IsOpen()) {
        try {
            TSqliteStatement st = db->Prepare(QStringLiteral(
                "SELECT catid, name, typeid, color, backcolor, groupname FROM categories"));
            while (st.Step()) {
                TCategory& c = FCategories.emplace_back();
                c.Id = static_cast<int>(st.Int(0));
                c.Name = st.Text(1);
                c.CategoryType = static_cast<int>(st.Int(2));
                c.Color = ReadColor(st.Text(3), clWindowText);
                c.BackColor = ReadColor(st.Text(4), clWindow);
                c.BackColorDefault = clWindow;
                c.GroupName = st.Text(5).trimmed();
                if (!c.GroupName.isEmpty() && !FGroups.contains(c.GroupName, Qt::CaseInsensitive))
                    FGroups.append(c.GroupName);
            }
        } catch (const TDBError&) {
            // What was read stays; the pseudo entries come in any case.
        }
    }
    for (const TCategory& c : FCategories) {
        FAll.push_back(&c);
        FById.emplace(c.Id, &c);
        (c.CategoryType == ctIncome ? FIncome : FExpense).push_back(&c);
    }
    for (auto* list : {&FAll, &FExpense, &FIncome})
        std::stable_sort(list->begin(), list->end(), NameLess);
    std::stable_sort(FGroups.begin(), FGroups.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (auto* list : {&FExpense, &FIncome}) {
        list->insert(list->begin(), &FUnknown);
        list->push_back(&FAddNew);
    }
}

const std::vector<const TCategory*>* TCategoryCache::GetCategoryList(int aType) const {
    switch (aType) {
    case 0:
        return &FAll;
    case 1:
    case 3:
        return &FExpense;
    case 2:
        return &FIncome;
    default:
        return nullptr;
    }
}

int TCategoryCache::GetCategoryIndex(int aType, int category) const {
    const auto* list = GetCategoryList(aType);
    if (!list)
        return -1;
    const auto it = std::find_if(list->begin(), list->end(),
                                 [&](const TCategory* c) { return c->Id == category; });
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

int TCategoryCache::GetCategoryId(int aType, int index) const {
    const auto* list = GetCategoryList(aType);
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return 0;
    return (*list)[static_cast<std::size_t>(index)]->Id;
}

const TCategory* TCategoryCache::GetCategoryById(int aType, int id) const {
    if (!GetCategoryList(aType) || id <= 0)
        return nullptr;
    const auto it = FById.find(id);
    if (it == FById.end())
        return nullptr;
    const TCategory* c = it->second;
    const bool inList = aType == 0 || (aType == 2) == (c->CategoryType == ctIncome);
    return inList ? c : nullptr;
}

QString TCategoryCache::GetCategoryNameById(int aType, int id) const {
    const TCategory* c = GetCategoryById(aType, id);
    return c ? c->Name : QString();
}

int TCategoryCache::GetCategoryTypeById(int aType, int id) const {
    const TCategory* c = GetCategoryById(aType, id);
    return c ? c->CategoryType : 0;
}

TColor TCategoryCache::GetCategoryBackColor(int aType, int id) const {
    const TCategory* c = GetCategoryById(aType, id);
    return c ? c->BackColor : clWindow;
}

bool TCategoryCache::SameName(const QString& a, const QString& b) {
    return FoldAscii(a) == FoldAscii(b);
}

bool TCategoryCache::CheckCategoryNameExists(const QString& categoryName) const {
    const QString wanted = FoldAscii(categoryName);
    return std::any_of(FAll.begin(), FAll.end(),
                       [&](const TCategory* c) { return FoldAscii(c->Name) == wanted; });
}

} // namespace quillory
