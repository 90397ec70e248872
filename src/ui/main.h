/*
 * Declares the program's main window, which is also a translatable object and the host that
 * category editors call back into. Public members cover categories, the shown period and refresh
 * cycle, transaction commands and window state; private ones are grouped by the source file that
 * defines them. Changes reach the views through TDirtyView bit flags passed to MarkDirty,
 * alongside one Dirty field per view, and a full reload goes through ReopenData. The class holds a
 * reference to the data module, so that module must outlive the window.
 */
#pragma once
// TfmMain, the main window: side bar, the four tabs, menus, the period and the refresh cycle.
// It computes nothing itself: every command goes through the data module.

#include "db/business_model.h"
#include "i18n/translator.h"
#include "ui/category_combo.h"
#include "ui/text_table.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTabWidget;

namespace quillory {

class Tdm;
class TDataGrid;
class TSideBar;
class TTransactionsTab;

class TfmMain final : public QMainWindow, public i18n::ITranslatable, public ICategoryHost {
    Q_OBJECT
public:
    // Refresh flags: the views a change affects.
    enum TDirtyView {
        dvTransactions = 1,
        dvRecurring = 2,
        dvCategories = 4,
        dvOverview = 8,
        dvActualTotals = 16,
        dvScheduleTotals = 32,
        dvAll = 63,
    };
    // Values 0 to 3 match the tab indices that the View menu passes to pcMain, in the same order.
    enum TTab { tabTransactions, tabRecurring, tabCategories, tabOverview };

    explicit TfmMain(Tdm& dm, QWidget* parent = nullptr);
    ~TfmMain() override;

    void Translate(quint16 iKey, const QString& value) override;
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmMain"); }
    void PostTranslate() override {}

    // --- categories (ICategoryHost) ---
    int AddCategory(int aType) override;
    // The shown callers pass nullptr and 0 when no single control is involved.
    void RefreshAllCombos(QWidget* currentControl, int NewId) override;
    bool ConfirmAmount(double aValue, const QString& aLabel) override;
    void CheckEmptyCategories();
    bool SwitchLanguage(const QString& code);

    // --- the period and the refresh cycle ---
    void MarkDirty(int flags, bool refreshNow, bool force = false);
    void RefreshDirtyViews(bool force);
    void ChangeMonth();
    void ShowMonthOf(TDateTime date);
    bool LocateDate(TDateTime date);
    void ChangeViewForTransaction(const TTransaction& t);
    void DateUpdateCallback(TDateTime aDate);
    void CalendarClick();
    void CalendarDblClick();
    void TabChanged();

    // --- transactions ---
    bool AddTransaction(TTransaction& t);
    // "Add Transaction" of the quick-add panel.
    void QuickAdd();
    void NewTransaction();
    bool EditCurrentTransaction();
    bool EditTransactionByDoubleClick(int row);
    bool DeleteSelectedTransactions();
    void SetViewFilter(const QString& text);
    void ClearSearchTransactionsTextBox();

    // --- window ---
    void FirstIdle();
    void SetCaption();
    void SetNetbookMode(bool on);
    bool NetbookMode() const { return FNetbookMode; }
    // The close query's settings: grid layouts, placement, colours, layout.
    void SaveSettings();
    // Reloads everything after a file operation.
    void ReopenData();
    // Needs an open budget file: offers the manager when there is none.
    bool EnsureBudgetFile();

    TSideBar* SideBar() const { return FSideBar; }
    TTransactionsTab* TransactionsTab() const { return FTransactions; }
    TDataGrid* grTransactions() const;
    // The View menu actions set its current index.
    QTabWidget* pcMain = nullptr;

    bool FirstTime = true;
    int currentMonth = 0;
    TDateTime currentSDate = 0;
    TDateTime currentEDate = 0;
    // ReopenData clears this after every reload.
    bool DoubleClickDay = false;
    TDateTime DoubleClickDate = 0;
    // There is one flag per TDirtyView bit, except dvAll.
    bool DirtyTransactions = false;
    bool DirtyRecurring = false;
    bool DirtyCategories = false;
    bool DirtyOverview = false;
    bool DirtyActualTotals = false;
    bool DirtyScheduleTotals = false;
    // How often the refresh pass reloaded the transactions (tests watch the cycle).
    int TransactionsReloads = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // main_menus.cpp
    void BuildMenus();
    void BuildFileMenuFiles();
    void BuildLanguageMenu();
    void BuildChangeCategoryMenu();
    // main_commands.cpp
    void FileOpenManager();
    void OpenBudgetFile(TBudgetFile* file);
    // Runs an operation under a wait cursor, between saving the current transaction id and
    // reloading all data.
    void RunFileOperation(const std::function<void()>& operation);
    void FileBackup();
    void FileCompact();
    void FileSetPassword();
    void FileRestore();
    void FileSaveCopy();
    void CategoriesSetup();
    void ChangeGridBackground();
    void ChangeCurrentTransactionCategory(int catid);
    void OpenOnlineHelp();
    void ShowAbout();
    // main.cpp
    void RestoreSettings();
    void QuickAddTypeClicked(int type);
    void QuickAddCategoryAddNew();
    void RefreshTransactions(int tid);
    void ShowDaySummary();
    void RunGuarded(const std::function<void()>& command);
    int CurrentTab() const;
    void ApplyFileMenuState();

    // A reference, not a pointer: it is bound at construction and never changes.
    Tdm& FDm;
    TSideBar* FSideBar = nullptr;
    TTransactionsTab* FTransactions = nullptr;
    QWidget* FRecurringTab = nullptr;
    QWidget* FCategoriesTab = nullptr;
    QWidget* FOverviewTab = nullptr;
    bool FNetbookMode = false;
    QString FSearch;

    QMenu* mnFile = nullptr;
    QMenu* mnView = nullptr;
    QMenu* mnSettings = nullptr;
    QMenu* mnTools = nullptr;
    QMenu* mnHelp = nullptr;
    QMenu* mnLanguage = nullptr;
    // Exists only while the registry lists four or more budget files; it is rebuilt each time the
    // File menu opens.
    QMenu* mnOpenFileSub = nullptr;
    QAction* mnOpenFileManager = nullptr;
    // Separator after the manager item; per-file items are inserted just before it.
    QAction* mnFilesAnchor = nullptr;
    // Holds only the file items placed directly in the File menu; items in the submenu go with the
    // submenu.
    QList<QAction*> FFileActions;
    QAction* mnOpenCurrent = nullptr;
    QAction* mnBackup = nullptr;
    QAction* mnCompact = nullptr;
    QAction* mnSetPassword = nullptr;
    QAction* mnRestore = nullptr;
    QAction* mnSaveCopy = nullptr;
    QAction* mnExit = nullptr;
    QAction* mnViewTransactions = nullptr;
    QAction* mnViewRecurring = nullptr;
    QAction* mnViewCategories = nullptr;
    QAction* mnViewOverview = nullptr;
    // Checkable; its checked state is passed to SetNetbookMode.
    QAction* mnNetbook = nullptr;
    QAction* mnGridBackground = nullptr;
    QAction* mnBackupSettings = nullptr;
    QAction* mnTranslation = nullptr;
    QAction* mnCategoriesSetup = nullptr;
    QAction* mnExportCSV = nullptr;
    QAction* mnImport = nullptr;
    QAction* mnDeleteTransactions = nullptr;
    QAction* mnOnlineHelp = nullptr;
    QAction* mnDocumentation = nullptr;
    QAction* mnSubmitBug = nullptr;
    QAction* mnCheckUpdates = nullptr;
    QAction* mnAbout = nullptr;
    // Window-wide Ctrl+F action that is placed in no menu.
    QAction* acFind = nullptr;

    QString FDueCaption;
    // Maps text ids to English defaults and to the setters that put each translated text on its
    // widget.
    ui::TTextTable FTexts;
    std::unique_ptr<i18n::TTranslatorRegistration> FTranslation;
};

} // namespace quillory
