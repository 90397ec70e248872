/*
 * Category changes are checked here and then passed through SessionState::change. After a change
 * the shared category cache is reloaded from the open database. A name is checked before any
 * write, and the cache is loaded from the connection only when a database is open; otherwise it is
 * loaded with null.
 */
#include "session/session_categories.h"

#include "app/clock.h"
#include "db/records.h"
#include "i18n/texts.h"

namespace quillory {

namespace {
// The category editor's texts: its section of the language files.
QString categoryText(int id, const char* english) {
    return i18n::text(QStringLiteral("TfmCategory"), id, english);
}
} // namespace

// A name is refused when it is blank after trimming, when its untrimmed length exceeds
// kMaxNameLength, or when another category's name matches by CategoryCache::sameName. id excludes
// the category itself, so keeping its own name passes; 0 checks a new name.
Result SessionCategories::checkName(const QString& name, int id) const {
    if (name.trimmed().isEmpty())
        return Result::failure(categoryText(15012, "Category name should not be empty."));
    if (name.size() > kMaxNameLength)
        return Result::failure(
            i18n::formatText(categoryText(15016, "A category name has at most %d characters."),
                             {QString::number(kMaxNameLength)}));
    if (const auto* all = list(clsAll)) {
        for (const Category* c : *all) {
            if (c->id != id && CategoryCache::sameName(c->name, name))
                return Result::failure(i18n::formatText(
                    categoryText(15013, "Category \"%s\" already exists."), {name.trimmed()}));
        }
    }
    return Result::success();
}

void SessionCategories::load() {
    m_state.categories.load(m_state.isOpen() ? &m_state.connection.database() : nullptr);
}

Result SessionCategories::add(Category& category, bool reload) {
    if (Result valid = checkName(category.name, 0); !valid.ok)
        return valid;
    const Result result = m_state.change(
        [&](SqliteDatabase& db) {
            // The new id is written back into the caller's category, and initialSetup returns that
            // id.
            category.id = records::addCategory(db, category);
            return true;
        },
        true);
    if (result.ok && reload)
        load();
    return result;
}

Result SessionCategories::update(const Category& category) {
    if (Result valid = checkName(category.name, category.id); !valid.ok)
        return valid;
    const Result result =
        m_state.change([&](SqliteDatabase& db) { return records::updateCategory(db, category); });
    // The list is reloaded even when the update failed, as it is after remove.
    load();
    return result;
}

Result SessionCategories::remove(int id) {
    const Result result = m_state.change(
        [&](SqliteDatabase& db) {
            records::deleteCategory(db, id);
            return true;
        },
        true);
    load();
    return result;
}

Result SessionCategories::replace(int id, int replacement) {
    // Ids at or below zero fail with an empty message before any write. Unlike removeReplacing,
    // replace does not reload the category list.
    if (id <= 0)
        return Result::failure(QString());
    return m_state.change(
        [&](SqliteDatabase& db) {
            records::replaceCategory(db, id, replacement, Clock::nowDayNumber());
            return true;
        },
        true);
}

Result SessionCategories::removeReplacing(int id, int replacement) {
    if (id <= 0)
        return Result::failure(QString());
    const Result result = m_state.change(
        [&](SqliteDatabase& db) {
            // This is the same replacement as replace with an extra true argument, followed by a
            // reload.
            records::replaceCategory(db, id, replacement, Clock::nowDayNumber(), true);
            return true;
        },
        true);
    load();
    return result;
}

bool SessionCategories::hasTransactions(int id) {
    return m_state.isOpen() &&
           records::checkExistingTransactions(m_state.connection.database(), id);
}

bool SessionCategories::hasRecurring(int id) {
    return m_state.isOpen() &&
           records::checkExistingRecurringTransactions(m_state.connection.database(), id);
}

// Each category is added without a reload, and the callback returns its id, or 0 when the add
// failed. One reload follows when anything was added.
bool SessionCategories::initialSetup() {
    if (!m_state.isOpen())
        return false;
    const bool added = m_state.prompter.initialCategorySetup(
        [this](const QString& name) { return nameExists(name); },
        [this](Category& category) { return add(category, false).ok ? category.id : 0; });
    if (added)
        load();
    return added;
}

} // namespace quillory
