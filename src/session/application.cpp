#include "session/application.h"

#include "app/app_folders.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "i18n/texts.h"
#include "session/budget_session.h"

namespace quillory {

Application::Application(BudgetSession& session) : m_session(session) {
    m_registry = std::make_unique<BudgetFileRegistry>(m_session.settings(), m_settingsTree,
                                                      m_session.prompter(), dataFolder());
    m_registry->setFileCreator(
        [this](const QString& fileName) { return m_session.file().create(fileName).ok; });
}

Application::~Application() = default;

Application::StartResult Application::start(const StartOptions& options) {
    i18n::setTranslatorAppName(QStringLiteral("Quillory"));
    if (options.singleInstance) {
        // Before any setting is read: a second start must leave no trace.
        m_singleInstance = std::make_unique<SingleInstance>(options.instanceName);
        if (m_singleInstance->handOver(options.arguments))
            return StartResult::AnotherInstance;
    }
    SettingsStore& settings = m_session.settings();
    openSettingsFile();
    m_launchCount = readSettingInteger(settings, keys::kLaunches) + 1;
    i18n::getTranslator().chooseStartupLanguage(dataFolder(), [&settings](const QString& code) {
        return settings.readString(keyName(keys::kLanguage), code);
    });
    m_translation =
        std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), m_session);
    m_translation->translate();
    m_session.file().setPassword({});

    BudgetFileEntry* file = m_registry->budgetFileToLoad();
    if (!file)
        return StartResult::Terminate;
    m_registry->setCurrentBudgetFile(file);
    m_session.file().setCurrent(*file);
    try {
        m_session.load();
    } catch (const DatabaseError& e) {
        m_session.prompter().showMessage(
            i18n::formatText(tdmText(30057, "The budget file \"%s\" could not be opened: %s"),
                             {file->fileName, e.message()}),
            MessageKind::Error);
    }
    return StartResult::Ready;
}

void Application::openSettingsFile() {
    const QString fileName = openSettings(QString::fromLatin1(kSettingsName));
    SettingsStore& settings = m_session.settings();
    if (&settings != &appStorage())
        settings.assignFile(fileName);
    m_settingsTree.assignFile(fileName);
}

void Application::shutdown() {
    m_session.backup().make(false);
    SettingsStore& settings = m_session.settings();
    if (!settings.fileName().isEmpty()) {
        settings.reload();
        writeSettingInteger(settings, keys::kLaunches, m_launchCount);
        m_settingsTree.reload();
    }
    m_translation.reset();
    m_session.file().close();
}

bool Application::openBudgetFile(BudgetFileEntry* file) {
    m_session.transactions().saveCurrentId();
    m_registry->setCurrentBudgetFile(file);
    m_session.file().setCurrent(file ? std::optional<BudgetFileEntry>(*file) : std::nullopt);
    m_registry->saveBudgetFiles();
    m_session.file().close();
    m_session.file().setPassword({});
    return m_session.file().isOpen();
}

} // namespace quillory
