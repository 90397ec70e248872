#include "session/budget_session.h"

#include "app/app_folders.h"
#include "app/settings_store.h"
#include "db/schema_checker.h"
#include "db/file_operations.h"
#include "i18n/texts.h"

namespace quillory {

BudgetSession::BudgetSession(IPrompter& prompter, SettingsStore* storage)
    : m_prompter(prompter), m_storage(storage ? *storage : appStorage()) {
    m_registry =
        std::make_unique<BudgetFileRegistry>(m_storage, m_formStorage, m_prompter, dataFolder());
    m_registry->setFileCreator(
        [this](const QString& fileName) { return createDataBaseFile(fileName); });
    m_transactions = std::make_unique<RecordTable>(std::vector<FieldDef>{
        {QStringLiteral("tid"), FieldKind::Integer},
        {QStringLiteral("tdate"), FieldKind::DateTime, true, 30003, "Date", 10},
        {QStringLiteral("name"), FieldKind::Text, true, 30004, "Category", 15, 31},
        {QStringLiteral("notes"), FieldKind::Text, true, 30005, "Notes", 20, 200},
        {QStringLiteral("inflow"), FieldKind::Money, true, 30006, "In", 10, 0,
         QStringLiteral(",0.00;-,0.00; ")},
        {QStringLiteral("outflow"), FieldKind::Money, true, 30007, "Out", 10, 0,
         QStringLiteral(",0.00;-,0.00; ")},
        {QStringLiteral("atid"), FieldKind::Integer},
        {QStringLiteral("catid"), FieldKind::Integer},
        {QStringLiteral("typeid"), FieldKind::Word},
        {QStringLiteral("reference"), FieldKind::Text, false, 0, "", 0, 63},
        {QStringLiteral("account"), FieldKind::Text, false, 0, "", 0, 24},
    });

    m_transactions->beforeDelete = [this] {
        return m_prompter.askYesNo(tdmText(30039, "Delete this record?"), MessageKind::Warning);
    };
    m_transactions->afterDelete = [this] { dirty = true; };
}

BudgetSession::~BudgetSession() = default;

QString BudgetSession::dbFileName() const {
    return m_currentBudgetFile ? m_currentBudgetFile->fileName : QString();
}

OpenResult BudgetSession::loadDatabase() {
    if (!m_currentBudgetFile)
        return {OpenStatus::Missing, {}};
    m_connection.close();
    m_lastCheck.clear();
    const QString fileName = m_currentBudgetFile->fileName;
    OpenResult result;
    for (;;) {
        result = m_connection.open(fileName, password);
        if (result.ok())
            break;
        if (m_connection.isPasswordFailed()) {
            QString entered;
            if (!m_prompter.askPassword(fileName, entered))
                return result;
            password = entered;
            continue;
        }
        // A missing file is told by the budget file manager when the user picks it there.
        if (result.status != OpenStatus::Missing)
            m_prompter.showMessage(result.message, MessageKind::Information);
        return result;
    }
    m_lastCheck = checkDatabase();
    return result;
}

QStringList BudgetSession::checkDatabase() {
    if (!checkConnection())
        return {};
    SchemaChecker checker(m_connection.database());
    checker.performCheck(m_schema);
    return checker.executedStatements();
}

bool BudgetSession::createDataBaseFile(const QString& filename) {
    const FileResult result = createBudgetFile(filename);
    if (result.ok)
        return true;
    const QString text =
        i18n::formatText(tdmText(30002, "The application has tried to create a database file and "
                                        "received this message: %s Would you like to report it?"),
                         {result.message});
    if (m_prompter.askYesNo(text, MessageKind::Warning))
        throw DatabaseError(0, result.message);
    return false;
}

bool BudgetSession::compactDatabase() {
    if (!checkConnection())
        return false;
    m_connection.close();
    const FileResult result = compactBudgetFile(dbFileName(), password);
    if (!result.ok && !result.message.isEmpty())
        m_prompter.showMessage(result.message, MessageKind::Information);
    return result.ok;
}

bool BudgetSession::backupCompactDatabase(const QString& dbFrom, const QString& dbTo) {
    const FileResult result = compactBudgetFileInto(dbFrom, dbTo, password);
    if (!result.ok)
        m_prompter.showMessage(result.message, MessageKind::Information);
    return result.ok;
}

bool BudgetSession::setDbPassword(const QString& newpass) {
    if (!checkConnection())
        return false;
    dirty = true;
    m_connection.close();
    const OpenResult opened = m_connection.open(dbFileName(), password, OpenMode::Exclusive);
    if (!opened.ok()) {
        m_prompter.showMessage(opened.message, MessageKind::Information);
        return false;
    }
    try {
        m_connection.database().rekey(newpass);
    } catch (const DatabaseError& e) {
        m_connection.close();
        m_prompter.showMessage(e.message(), MessageKind::Information);
        return false;
    }
    dirty = false;
    m_connection.close();
    password = newpass;
    return true;
}

} // namespace quillory
