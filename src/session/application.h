#pragma once
// Application: start-up and shutdown around a budget session: the single instance, settings,
// language, the budget file registry and the file to open.

#include "app/budget_file_registry.h"
#include "app/settings_tree.h"
#include "app/single_instance.h"
#include "i18n/translator.h"
#include "model/result.h"

#include <QStringList>
#include <memory>

namespace quillory {

class BudgetSession;

class Application {
public:
    explicit Application(BudgetSession& session);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    struct StartOptions {
        QStringList arguments;      // this start's command line, handed to a running instance;
                                    // a budget file (.qlyf) in it is the file to open
        bool singleInstance = true; // the GUI insists on one instance; the CLI does not
        QString instanceName;       // empty: one per user
    };
    enum class StartResult { Ready, AnotherInstance, Terminate };
    // Settings, language, the registry, then the file to open, opened.
    StartResult start(const StartOptions& options);
    // The backup after a change, the launch count and the settings written.
    void shutdown();
    // Binds the key store and the structured store to the settings file.
    void openSettingsFile();
    // The registry's entry of fileName, registered under an alias from its name when it is
    // not yet (the registry saved).
    BudgetFileEntry* registerBudgetFile(const QString& fileName);
    // Makes registered file current and closes the old connection; whether one is open.
    bool openBudgetFile(BudgetFileEntry* file);

    // What the budget file dialog chose to do for a registry entry.
    enum class FileAction { None = 0, Create = 1, UseExisting = 2, Restore = 3 };
    // Carries it out on entry's file: creates it, checks that it exists, or restores backup
    // over it (after checking the copy). The reason of a failure is in the result.
    Result carryOutFileAction(FileAction action, const BudgetFileEntry& entry,
                              const QString& backup);
    // An entry of the registry was edited: when it is the open file, the session follows it.
    void budgetFileEdited(const BudgetFileEntry* entry);
    // Removes entry from the registry and saves it; when it is the open file, the session
    // forgets it and closes the connection. The default goes with the entry.
    void removeBudgetFile(const BudgetFileEntry* entry);

    BudgetSession& session() { return m_session; }
    BudgetFileRegistry& registry() { return *m_registry; }
    SettingsTree& settingsTree() { return m_settingsTree; }
    SingleInstance* singleInstance() { return m_singleInstance.get(); }
    int launchCount() const { return m_launchCount; }

private:
    BudgetSession& m_session;
    SettingsTree m_settingsTree;
    std::unique_ptr<BudgetFileRegistry> m_registry;
    std::unique_ptr<SingleInstance> m_singleInstance;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
    int m_launchCount = 0;
};

} // namespace quillory
