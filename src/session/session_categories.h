#pragma once
// The categories of the open budget file: the cached lists by type and their changes.
// Types: 0 all, 1 and 3 expense, 2 income.

#include "session/session_state.h"

#include <vector>

namespace quillory {

class SessionCategories {
public:
    explicit SessionCategories(SessionState& state) : m_state(state) {}

    // Rereads the lists from the open file (empty lists when none is open).
    void load();
    const CategoryCache& cache() const { return m_state.categories; }
    const std::vector<const Category*>* list(int type) const {
        return m_state.categories.categoryList(type);
    }
    int indexOf(int type, int id) const { return m_state.categories.categoryIndex(type, id); }
    int idAt(int type, int index) const { return m_state.categories.categoryId(type, index); }
    const Category* byId(int type, int id) const {
        return m_state.categories.categoryById(type, id);
    }
    QString nameById(int type, int id) const {
        return m_state.categories.categoryNameById(type, id);
    }
    bool nameExists(const QString& name) const {
        return m_state.categories.checkCategoryNameExists(name);
    }

    // The longest name or group name a category can have.
    static constexpr int kMaxNameLength = 31;
    // Whether name can be the name of category id (0 for a new one): not blank, at most 31
    // characters, and no other category has it (in any letter case). The failure's message says
    // which rule it breaks.
    Result checkName(const QString& name, int id) const;

    // Stores category (its id is set) and, with reload, rereads the lists. A name that
    // checkName refuses is not stored.
    Result add(Category& category, bool reload = true);
    Result update(const Category& category);
    Result remove(int id);
    // Moves the transactions and recurring transactions of id to replacement.
    Result replace(int id, int replacement);
    // replace, then remove, as one change: a failure half-way leaves both undone.
    Result removeReplacing(int id, int replacement);
    bool hasTransactions(int id);
    bool hasRecurring(int id);
    // Offers the starter categories when a file is open; whether categories were added.
    bool initialSetup();

private:
    SessionState& m_state;
};

} // namespace quillory
