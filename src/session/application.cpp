/*
 * Runs the life of a budget session. The constructor builds the budget file registry over the
 * session's settings and gives it a callback that creates files through the session. start must
 * run first: it hands the command line to a running instance when there is one, binds the
 * settings, chooses the language, picks the file to open and loads it. shutdown is its
 * counterpart: it makes a backup, stores the launch count and closes the file. The other methods
 * keep the registry and the session's current file in step when entries are added, edited, removed
 * or opened.
 */
#include "session/application.h"

#include "app/app_folders.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "i18n/texts.h"
#include "session/budget_session.h"

#include <QFileInfo>

namespace quillory {

Application::Application(BudgetSession& session) : m_session(session) {
    // m_settingsTree is declared before m_registry, so it is already constructed when passed here.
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
        // True means the running instance took the arguments, so start returns before settings are
        // opened.
        if (m_singleInstance->handOver(options.arguments))
            return StartResult::AnotherInstance;
    }
    SettingsStore& settings = m_session.settings();
    openSettingsFile();
    // The count is raised in memory here and written back only by shutdown.
    m_launchCount = readSettingInteger(settings, keys::kLaunches) + 1;
    i18n::getTranslator().chooseStartupLanguage(dataFolder(), [&settings](const QString& code) {
        return settings.readString(keyName(keys::kLanguage), code);
    });
    // The registration is made after the language is chosen, and translate() applies the texts at
    // once; shutdown resets it before the file closes.
    m_translation =
        std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), m_session);
    m_translation->translate();
    m_session.file().setPassword({});

    // A budget file opened from the file manager comes first; the default waits for the next start.
    BudgetFileEntry* file = nullptr;
    // Only the first argument that ends in .qlyf, in any case, and names an existing file is used;
    // the remaining arguments are ignored.
    for (const QString& argument : options.arguments)
        if (argument.endsWith(QStringLiteral(".qlyf"), Qt::CaseInsensitive) &&
            QFileInfo(argument).isFile()) {
            file = registerBudgetFile(QFileInfo(argument).absoluteFilePath());
            break;
        }
    // When no argument named a file, the registry chooses; if it has none, start returns Terminate
    // and nothing is loaded.
    if (!file)
        file = m_registry->budgetFileToLoad();
    if (!file)
        return StartResult::Terminate;
    m_registry->setCurrentBudgetFile(file);
    m_session.file().setCurrent(*file);
    // A DatabaseError from load is shown to the user, but start still returns Ready.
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
    // A session built with its own store has that store bound to the same file; the process-wide
    // store is not reassigned here.
    if (&settings != &appStorage())
        settings.assignFile(fileName);
    m_settingsTree.assignFile(fileName);
}

void Application::shutdown() {
    // The error is shown only when make fails with a message; a false result with an empty
    // lastError stays silent.
    if (!m_session.backup().make(false) && !m_session.backup().lastError().isEmpty())
        m_session.prompter().showMessage(m_session.backup().lastError(), MessageKind::Error);
    SettingsStore& settings = m_session.settings();
    // With no settings file bound, the launch count is not written and the tree is not reloaded.
    if (!settings.fileName().isEmpty()) {
        settings.reload();
        writeSettingInteger(settings, keys::kLaunches, m_launchCount);
        m_settingsTree.reload();
    }
    // The translation registration goes before the file closes, the reverse of the order in which
    // start set them up.
    m_translation.reset();
    m_session.file().close();
}

Result Application::carryOutFileAction(FileAction action, const BudgetFileEntry& entry,
                                       const QString& backup) {
    switch (action) {
    case FileAction::Create:
        return m_session.file().create(entry.fileName);
    case FileAction::UseExisting:
        if (QFileInfo(entry.fileName).isFile())
            return Result::success();
        return Result::failure(i18n::formatText(
            tdmText(30050, "The budget file \"%s\" does not exist."), {entry.fileName}));
    case FileAction::Restore:
        return m_session.backup().restore(backup, entry.fileName);
    case FileAction::None:
        break;
    }
    // FileAction::None, and any value outside the enum, ends in a failure with an empty message.
    return Result::failure({});
}

void Application::budgetFileEdited(const BudgetFileEntry* entry) {
    m_registry->saveBudgetFiles();
    // The registry is saved after every edit. The session's file is renewed only for the current
    // entry, by closing it and making the entry current again.
    if (!entry || entry != m_registry->currentBudgetFile())
        return;
    m_session.file().close();
    m_session.file().setCurrent(*entry);
}

void Application::removeBudgetFile(const BudgetFileEntry* entry) {
    if (!entry)
        return;
    // The current file is cleared in both the session and the registry before the entry is
    // removed, so neither keeps a pointer to it.
    if (entry == m_registry->currentBudgetFile()) {
        m_session.file().close();
        m_session.file().setCurrent(std::nullopt);
        m_registry->setCurrentBudgetFile(nullptr);
    }
    if (m_registry->isBudgetFileDefault(entry))
        m_registry->setDefaultBudgetFileName(nullptr);
    m_registry->removeBudgetFile(entry);
    m_registry->saveBudgetFiles();
}

BudgetFileEntry* Application::registerBudgetFile(const QString& fileName) {
    // The saved list is reloaded before the lookup, so a path that is already registered returns
    // its existing entry.
    m_registry->loadBudgetFiles();
    BudgetFileEntry* entry = m_registry->budgetFileByFileName(fileName);
    if (entry)
        return entry;
    const QString base = QFileInfo(fileName).completeBaseName();
    QString alias = base;
    // Numbering starts at 2: if "Budget" is taken, the alias becomes "Budget 2", then "Budget 3",
    // until one is free.
    for (int n = 2; m_registry->isBudgetFileAliasExists(alias, nullptr); ++n)
        alias = base + QLatin1Char(' ') + QString::number(n);
    entry = m_registry->addBudgetFile(fileName, alias);
    m_registry->saveBudgetFiles();
    return entry;
}

bool Application::openBudgetFile(BudgetFileEntry* file) {
    // The current transaction id is saved before the file changes. A null file clears the current
    // file in both the registry and the session.
    m_session.transactions().saveCurrentId();
    m_registry->setCurrentBudgetFile(file);
    m_session.file().setCurrent(file ? std::optional<BudgetFileEntry>(*file) : std::nullopt);
    m_registry->saveBudgetFiles();
    // The old connection closes after the new file is made current; the result is read after this
    // close and the password reset.
    m_session.file().close();
    m_session.file().setPassword({});
    return m_session.file().isOpen();
}

} // namespace quillory
