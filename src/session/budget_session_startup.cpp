// BudgetSession: start-up, shutdown, the budget file registry and the remembered transaction.

#include "app/app_folders.h"
#include "app/clock.h"
#include "app/settings_store.h"
#include "app/settings_keys.h"
#include "session/budget_session.h"
#include "i18n/texts.h"

#include <cmath>

namespace quillory {

// The steps run in order: the single-instance check, then the settings, the launch count, the
// language, the translation and the budget file. Terminate is returned only when the registry has
// no file to load. Any exception thrown during setup is shown to the user, and the result is still
// Ready.
BudgetSession::StartResult BudgetSession::dataModuleCreate(const StartOptions& options) {
    i18n::setTranslatorAppName(QStringLiteral("Quillory"));
    if (options.singleInstance) {
        // Before any setting is read: a second start must leave no trace.
        m_singleInstance = std::make_unique<SingleInstance>(options.instanceName);
        if (m_singleInstance->handOver(options.arguments))
            return StartResult::AnotherInstance;
    }
    try {
        openSettingsFile();
        // The launch count is only incremented in memory here. dataModuleDestroy writes it back.
        launchCounter = readSettingInteger(m_storage, keys::kLaunches) + 1;
        // The stored language is used when there is one, and the code offered by the translator
        // otherwise.
        i18n::getTranslator().chooseStartupLanguage(dataFolder(), [this](const QString& code) {
            return m_storage.readString(keyName(keys::kLanguage), code);
        });
        m_translation =
            std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
        m_translation->translate();
        // The password and the backup settings cache are reset, so nothing from an earlier file is
        // carried over.
        password.clear();
        backupSettingsSet = backupSettingsRead = false;

        BudgetFileEntry* file = m_registry->budgetFileToLoad();
        if (!file)
            return StartResult::Terminate;
        m_registry->setCurrentBudgetFile(file);
        setCurrentBudgetFile(*file);
        initData();
    } catch (const std::exception& e) {
        m_prompter.showMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
    return StartResult::Ready;
}

void BudgetSession::openSettingsFile() {
    const QString fileName = openSettings(QStringLiteral("quillory"));
    // The app-wide store is not given the file again; only a separate store is assigned it.
    if (&m_storage != &appStorage())
        m_storage.assignFile(fileName);
    m_formStorage.assignFile(fileName);
}

// A copy is made only when there are unsaved changes. A failed copy is shown to the user, and
// shutdown goes on. The launch count is written only when the settings store has a file.
void BudgetSession::dataModuleDestroy() {
    try {
        doBackup(false);
    } catch (const std::exception& e) {
        m_prompter.showMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    }
    if (!m_storage.fileName().isEmpty()) {
        m_storage.reload();
        m_storage.writeInteger(keyName(keys::kLaunches), launchCounter);
        m_formStorage.reload();
    }
    m_translation.reset();
    m_connection.close();
}

// Categories are loaded last, after loadDatabase.
void BudgetSession::initData() {
    loadDatabase();
    loadRecurrenceTypes();
    loadCategories();
}

bool BudgetSession::categoriesInitialSetup() {
    if (!checkConnection())
        return false;
    const bool added = m_prompter.initialCategorySetup(
        [this](const QString& name) { return checkCategoryNameExists(name); },
        [this](Category& category) { return addCategoryInitial(category); });
    if (added)
        loadCategories();
    return added;
}

// The old file's current transaction is saved before the switch. A null b clears the current file.
// The password is cleared, and the result is whatever checkConnection reports for the new file.
bool BudgetSession::changeDatabaseTo(BudgetFileEntry* b) {
    saveCurrentTransactionId();
    m_registry->setCurrentBudgetFile(b);
    setCurrentBudgetFile(b ? std::optional<BudgetFileEntry>(*b) : std::nullopt);
    m_registry->saveBudgetFiles();
    m_connection.close();
    password.clear();
    return checkConnection();
}

QString BudgetSession::lastTransactionKey() const {
    return m_currentBudgetFile ? keyName(keys::kLastTransaction, m_currentBudgetFile->alias)
                              : QString();
}

// The id is stored under a key for the current file's alias, and only when it is positive.
void BudgetSession::saveCurrentTransactionId() {
    if (!checkConnection() || !m_currentBudgetFile || m_transactions->recNo() < 0)
        return;
    const int tid = m_transactions->value(u"tid").toInt();
    if (tid > 0)
        m_storage.writeInteger(lastTransactionKey(), tid);
}

// The method looks first for the remembered tid, then for today's date, and last falls back to the
// final row. It then asks the database for the latest date, hands it to the callback and locates
// that date, but only when the date is positive and a callback was given.
void BudgetSession::restoreLastTransactionId(const std::function<void(DayNumber)>& dateUpdateCallback) {
    if (!m_currentBudgetFile)
        return;
    RecordTable& table = *m_transactions;
    table.disableControls();
    const int tid = m_storage.readInteger(lastTransactionKey(), 0);
    bool found = tid > 0 && table.locate(table.fieldIndex(u"tid"), tid);
    if (!found)
        found = table.locate(table.fieldIndex(u"tdate"), Clock::today());
    if (!found) {
        table.last();
        const auto latest =
            checkConnection() ? records::getLatestDate(m_connection.database()) : std::nullopt;
        if (latest && *latest > 0 && dateUpdateCallback) {
            dateUpdateCallback(*latest);
            table.locate(table.fieldIndex(u"tdate"), *latest);
        }
    }
    table.enableControls();
}

void BudgetSession::translate(quint16 key, const QString&) {
    // The core's texts are read when shown; only names kept in lists need renewing.
    if (key == 30001 || key == 30020)
        m_categories.translate();
    if (key == 30035)
        loadRecurrenceTypes();
}

} // namespace quillory
