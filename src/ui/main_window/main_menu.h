#pragma once
// MainMenu: the main window's menu bar. It builds and translates the menus, lists the registered
// budget files in the File menu and the languages in the Language menu; the window connects the
// items to its commands.

#include "ui/text_table.h"

#include <QActionGroup>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;

namespace quillory {

class BudgetFileEntry;
class Application;
class BudgetSession;

class MainMenu final : public QObject {
    Q_OBJECT
public:
    // Builds the menus into window's menu bar and puts the Find shortcut on the window.
    MainMenu(Application& app, QMainWindow& window);

    // Texts of the main window's section that the menus show; false for ids they do not use.
    bool translate(quint16 key, const QString& value) { return m_texts.apply(key, value); }
    // The File menu's items that need an open budget file follow whether one is open, and
    // "Undo import" whether there is an import to undo.
    void applyFileState();

    QMenu* mnFile;
    QAction* mnOpenFileManager;
    QAction* mnOpenCurrent;
    QAction* mnBackup;
    QAction* mnCompact;
    QAction* mnSetPassword;
    QAction* mnRestore;
    QAction* mnSaveCopy;
    QAction* mnExit;
    QMenu* mnView;
    // The four tabs, in the order of MainWindow::Tab.
    QList<QAction*> mnViewTabs;
    QAction* mnNetbook;
    QMenu* mnSettings;
    QAction* mnGridBackground;
    QAction* mnBackupSettings;
    QMenu* mnLanguage;
    QAction* mnTranslation;
    QMenu* mnTools;
    QAction* mnCategoriesSetup;
    QAction* mnExportCsv;
    QAction* mnImport;
    // Removes what the last import stored; offered until the file changes hands.
    QAction* mnUndoImport;
    QAction* mnDeleteTransactions;
    QMenu* mnHelp;
    QAction* mnOnlineHelp;
    QAction* mnDocumentation;
    QAction* mnSubmitBug;
    QAction* mnCheckUpdates;
    QAction* mnAbout;
    // Ctrl+F: the search box of the tab shown.
    QAction* acFind;

Q_SIGNALS:
    // An "Open <alias>" item of the File menu.
    void budgetFileChosen(BudgetFileEntry* file);
    // An item of the Language menu: the language's code.
    void languageChosen(const QString& code);

private:
    void buildFileItems();
    void buildLanguageMenu();

    Application& m_app;
    BudgetSession& m_dm;
    // The budget file items go before this separator.
    QAction* m_filesAnchor;
    QList<QAction*> m_fileActions;
    QMenu* m_openFileSub = nullptr;
    QPointer<QActionGroup> m_languageGroup;
    ui::TextTable m_texts;
};

} // namespace quillory
