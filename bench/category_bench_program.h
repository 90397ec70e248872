#pragma once
// The large budget file of the category benchmarks (200 categories in 12 groups, one in five of
// them income) opened in a session, once for rows in date order and once for scattered rows.

#include "app/prompter.h"
#include "app/settings_store.h"
#include "db/budget_connection.h"
#include "db/file_operations.h"
#include "db/sqlite_database.h"
#include "large_budget_file.h"
#include "session/budget_session.h"

#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace quillory::bench {

inline constexpr int kCategories = 200;

// The large file, its transactions spread over the 200 categories.
inline void fillCategorizedBudgetFile(const QString& fileName, bool scattered, bool withNotes) {
    BudgetConnection connection;
    if (!createBudgetFile(fileName).ok || !connection.open(fileName, {}).ok())
        throw std::runtime_error("no budget file");
    SqliteDatabase& db = connection.database();
    fillLargeBudgetFile(db, scattered, withNotes);
    SqliteTransaction transaction(db);
    SqliteStatement insert = db.prepare(QStringLiteral(
        "INSERT INTO categories (name, typeid, backcolor, groupname) VALUES (?1, ?2, '', ?3)"));
    for (int i = 5; i <= kCategories; ++i) {
        insert.reset();
        insert.bind(1, QStringLiteral("Category %1").arg(i))
            .bind(2, i % 5 == 0 ? 2 : 1)
            .bind(3, QStringLiteral("Group %1").arg(i % 12))
            .execute();
    }
    db.execute(QStringLiteral("UPDATE transactions SET catid = 1 + (tid * 7919) % 200"));
    transaction.commit();
}

class CategoryBenchProgram {
public:
    CategoryBenchProgram(bool scattered, bool withNotes) {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (m_home.path() + "/Documents").toUtf8());
        const QString fileName = m_home.filePath(QStringLiteral("bench.qlyf"));
        fillCategorizedBudgetFile(fileName, scattered, withNotes);
        m_dm = std::make_unique<BudgetSession>(m_prompter, &m_storage);
        m_dm->file().setCurrent(BudgetFileEntry{fileName, QStringLiteral("bench")});
        m_dm->load();
        if (!m_dm->file().isOpen())
            throw std::runtime_error("budget file not open");
    }
    BudgetSession& dm() { return *m_dm; }

private:
    QTemporaryDir m_home;
    SilentPrompter m_prompter;
    SettingsStore m_storage;
    std::unique_ptr<BudgetSession> m_dm;
};

// Rows in date order (arg 0) or scattered over the years (arg 1).
inline CategoryBenchProgram& categoryProgram(int scattered, bool withNotes) {
    static CategoryBenchProgram ordered(false, withNotes);
    if (!scattered)
        return ordered;
    static CategoryBenchProgram spread(true, withNotes);
    return spread;
}

} // namespace quillory::bench
