/*
 * Builds the main window and wires it to its commands. The constructor creates the side bar and
 * the four tabs, hands the menu bar to MainMenu and registers the tab titles, then connects the
 * menu, side bar and tabs to MainWindow's commands. After that it runs a fixed start-up sequence
 * and leaves the rest for firstIdle, which runs once the event loop starts. Most user commands
 * pass through runGuarded, which turns a std::exception into a translated error message instead of
 * ending the program. The window settings are read in restoreSettings during construction and
 * written by saveSettings when the window closes.
 */
#include "ui/main_window/main_window.h"

#include "app/clock.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/update_dialog.h"
#include "ui/i18n/translation_editor.h"
#include "ui/main_window/categories_tab.h"
#include "ui/main_window/main_menu.h"
#include "ui/main_window/overview_tab.h"
#include "ui/main_window/recurring_tab.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/ui_common.h"
#include "ui/widgets/amount_edit.h"
#include "ui/widgets/data_grid.h"
#include "update/update_config.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <utility>

// Q_INIT_RESOURCE must stand outside any namespace; the library is static.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(help);
}

namespace quillory {

namespace {
// Used on its own as the caption when no budget file is open, and after the file's alias
// otherwise.
const QString kProductName = QStringLiteral("Quillory");
} // namespace

MainWindow::MainWindow(Application& app, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_dm(app.session()) {
    setObjectName(QStringLiteral("fmMain"));
    // Must run before the icon files below are added, since they are read from these resources.
    initIconResources();
    QIcon icon;
    // One icon with four sizes, so each place that shows it can use the size nearest its need.
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/quillory-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    m_sideBar = new SideBar(m_dm, central);
    m_mainTabs = new QTabWidget(central);
    m_mainTabs->setObjectName(QStringLiteral("pcMain"));
    m_mainTabs->setDocumentMode(true);
    m_transactions = new TransactionsTab(m_dm, m_mainTabs);
    m_recurringTab = new RecurringTab(m_dm, m_mainTabs);
    // The callback reads the side bar's calendar each time it is called, so the tab always uses
    // the day selected now; m_sideBar is created above, before any call can happen.
    m_categoriesTab = new CategoriesTab(
        m_dm, [this] { return dateToDayNumber(m_sideBar->mcActivityCalendar->selectedDate()); },
        m_mainTabs);
    m_overviewTab = new OverviewTab(
        m_dm, [this] { return dateToDayNumber(m_sideBar->mcActivityCalendar->selectedDate()); },
        m_mainTabs);
    // The order of addTab must match the Tab enum, because the tab titles, the View menu items and
    // currentTab() all work by index.
    m_mainTabs->addTab(m_transactions, QString());
    m_mainTabs->addTab(m_recurringTab, QString());
    m_mainTabs->addTab(m_categoriesTab, QString());
    m_mainTabs->addTab(m_overviewTab, QString());
    layout->addWidget(m_sideBar);
    layout->addWidget(m_mainTabs, 1);
    setCentralWidget(central);
    // Created after the tabs; connectMenu below dereferences m_menu, so it must come first.
    m_menu = new MainMenu(m_app, *this);

    // Every text of this window and its parts comes through Translate.
    m_texts.add(29075, "Transactions", [this](const QString& t) { m_mainTabs->setTabText(0, t); });
    // Keeps the plain title, so the Recurring tab's caption can be rebuilt when a count is added
    // to it.
    m_texts.add(29055, "Recurring", [this](const QString& t) {
        m_dueCaption = t;
        m_mainTabs->setTabText(1, t);
    });
    m_texts.add(29012, "Categories", [this](const QString& t) { m_mainTabs->setTabText(2, t); });
    m_texts.add(29051, "Overview", [this](const QString& t) { m_mainTabs->setTabText(3, t); });

    connectMenu();
    connectSideBar();
    connectTransactionsTab();
    connectRecurringTab();
    connectCategoriesTab();
    connectReports();
    // A change of the current transaction refreshes the day summary only while the period is not
    // narrowed to one day.
    connect(&m_dm.transactions().table(), &RecordTable::currentChanged, this, [this] {
        if (!m_period.dayNarrowed())
            showDaySummary();
    });
    connect(m_mainTabs, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);

    // Creation, in the order the window has always followed.
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    // Runs once every part and every text registration exists, because translate() passes each id
    // on to the menu, the side bar and all four tabs.
    m_translation->translate();
    applyLayoutDirection();
    m_mainTabs->setCurrentIndex(tabTransactions);
    m_sideBar->showAddPage(0);
    const QDate today = dayNumberToDate(Clock::today());
    {
        // Blocks the calendar's signals for this scope, so selecting today here does not reach the
        // handlers connected in connectSideBar.
        const QSignalBlocker block(m_sideBar->mcActivityCalendar);
        m_sideBar->mcActivityCalendar->setSelectedDate(today);
    }
    m_sideBar->edAddDate->setDate(today);
    m_period.setMonth(dateToDayNumber(today));
    // The totals and the recurring list can only be refreshed with a budget file open.
    if (m_dm.file().isOpen()) {
        m_dm.recurring().refresh();
        m_dm.totals().refreshExpected();
        m_sideBar->showExpectedTotals(m_dm.totals().period());
        m_dm.totals().selectMonth(dateToDayNumber(today));
    }
    m_sideBar->rbAddExpense->setChecked(true);
    m_sideBar->cbAddCategory->resetCategoryCombo(ctExpense, 0, 0);
    // Marks every view for refresh, so the period controller reloads all of them.
    m_period.markDirty(PeriodController::dvAll, true, true);

    SettingsStore& storage = m_dm.settings();
    // Runs on the first start only: it needs a settings file, and once kInstalled is stored with
    // today's day number written as a whole number, this branch does not run again.
    if (!storage.valueStored(keyName(keys::kInstalled)) && !storage.fileName().isEmpty()) {
        storage.writeString(keyName(keys::kInstalled), QString::number(Clock::today(), 'f', 0));
        if (ui::askYesNo(this, QStringLiteral("Would you like to see the manual?"),
                         QMessageBox::Question, false))
            openOnlineHelp();
        // Quiet: offline, nothing is shown; only a newer release brings its dialog.
        UpdateCheck::start(this, storage, true);
    }
    // Needs the grids and the side bar's help panel, so it runs after they are built.
    restoreSettings();
    setCaption();
    setAcceptDrops(true);
    m_firstTime = true;
    // The zero-delay timer makes firstIdle run after the constructor returns, once the event loop
    // is running.
    QTimer::singleShot(0, this, &MainWindow::firstIdle);
}

MainWindow::~MainWindow() = default;

void MainWindow::connectMenu() {
    MainMenu& menu = *m_menu;
    connect(menu.mnOpenFileManager, &QAction::triggered, this, &MainWindow::fileOpenManager);
    connect(menu.mnOpenCurrent, &QAction::triggered, this, &MainWindow::reopenData);
    connect(menu.mnBackup, &QAction::triggered, this, &MainWindow::fileBackup);
    connect(menu.mnCompact, &QAction::triggered, this, &MainWindow::fileCompact);
    connect(menu.mnSetPassword, &QAction::triggered, this, &MainWindow::fileSetPassword);
    connect(menu.mnRestore, &QAction::triggered, this, &MainWindow::fileRestore);
    connect(menu.mnSaveCopy, &QAction::triggered, this, &MainWindow::fileSaveCopy);
    // Closing goes through closeEvent, so leaving by the menu still saves the settings.
    connect(menu.mnExit, &QAction::triggered, this, &QWidget::close);
    connect(&menu, &MainMenu::budgetFileChosen, this, &MainWindow::openBudgetFile);
    // Item i of mnViewTabs selects tab i; this relies on the list following the Tab order.
    for (int i = 0; i < menu.mnViewTabs.size(); ++i)
        connect(menu.mnViewTabs[i], &QAction::triggered, this,
                [this, i] { m_mainTabs->setCurrentIndex(i); });
    connect(menu.mnNetbook, &QAction::triggered, this, [this](bool on) { setNetbookMode(on); });
    connect(menu.mnGridBackground, &QAction::triggered, this, &MainWindow::changeGridBackground);
    // Both the language switch and the translation editor reload the data module's lists, so they
    // run guarded.
    connect(&menu, &MainMenu::languageChosen, this,
            [this](const QString& code) { runGuarded([this, code] { switchLanguage(code); }); });
    connect(menu.mnTranslation, &QAction::triggered, this,
            [this] { runGuarded([this] { openTranslationEditor(); }); });
    connect(menu.mnCategoriesSetup, &QAction::triggered, this, &MainWindow::categoriesSetup);
    connect(menu.mnExportCsv, &QAction::triggered, this, &MainWindow::exportToCsv);
    connect(menu.mnImport, &QAction::triggered, this, [this] { importStatement(); });
    connect(menu.mnUndoImport, &QAction::triggered, this, &MainWindow::undoImport);
    connect(menu.mnOnlineHelp, &QAction::triggered, this, &MainWindow::openOnlineHelp);
    connect(menu.mnDocumentation, &QAction::triggered, this, &MainWindow::openDocumentation);
    connect(menu.mnSubmitBug, &QAction::triggered, this, &MainWindow::submitBug);
    connect(menu.mnBackupSettings, &QAction::triggered, this, [this] { fileBackupSettings(); });
    connect(menu.mnCheckUpdates, &QAction::triggered, this,
            [this] { UpdateCheck::start(this, m_dm.settings(), false); });
    connect(menu.mnAbout, &QAction::triggered, this, &MainWindow::showAbout);
    // The Overview tab has no search box.
    connect(menu.acFind, &QAction::triggered, this, [this] {
        // Ctrl+F does nothing on the Overview tab.
        if (currentTab() == tabTransactions)
            m_transactions->focusSearch();
        else if (currentTab() == tabRecurring)
            m_recurringTab->focusSearch();
        else if (currentTab() == tabCategories)
            m_categoriesTab->focusSearch();
    });
}

void MainWindow::connectSideBar() {
    SideBar& side = *m_sideBar;
    connect(side.mcActivityCalendar, &ActivityCalendar::dayClicked, this,
            [this] { runGuarded([this] { calendarClick(); }); });
    connect(side.mcActivityCalendar, &ActivityCalendar::dayDoubleClicked, this,
            [this] { runGuarded([this] { calendarDblClick(); }); });
    connect(side.btAddTransaction, &QPushButton::clicked, this,
            [this] { runGuarded([this] { quickAdd(); }); });
    // Enter in the amount box adds the transaction, then moves the focus to the category for the
    // next entry.
    connect(side.edAddAmount, &AmountEdit::enterPressed, this, [this] {
        runGuarded([this] { quickAdd(); });
        m_sideBar->cbAddCategory->setFocus();
    });
    connect(side.gbAddType, &QButtonGroup::idClicked, this, &MainWindow::quickAddTypeClicked);
    connect(side.cbAddCategory, &CategoryCombo::addNewChosen, this,
            &MainWindow::quickAddCategoryAddNew);
    // The grid highlights the rows of the category picked here ("Unknown" picks none).
    connect(side.cbAddCategory, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 is "Unknown" and passes an empty text, which clears the highlight.
        m_transactions->highlightCategory(index > 0 ? m_sideBar->cbAddCategory->currentText()
                                                    : QString());
    });
    // With a custom policy the combo emits customContextMenuRequested instead of showing its own
    // menu.
    side.cbAddCategory->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(side.cbAddCategory, &QWidget::customContextMenuRequested, this,
            &MainWindow::quickAddCategoryMenu);
    connect(side.btOnlineHelp, &QPushButton::clicked, this, &MainWindow::openOnlineHelp);
    // Stores 1 under kHideHelpPanel, so restoreSettings keeps the panel hidden on later starts.
    connect(side.btCloseHelp, &QToolButton::clicked, this, [this] {
        m_sideBar->paHelp->hide();
        m_dm.settings().writeInteger(keyName(keys::kHideHelpPanel), 1);
    });
}

void MainWindow::connectTransactionsTab() {
    TransactionsTab& tab = *m_transactions;
    connect(tab.acNew, &QAction::triggered, this,
            [this] { runGuarded([this] { newTransaction(); }); });
    connect(tab.acEdit, &QAction::triggered, this,
            [this] { runGuarded([this] { editCurrentTransaction(); }); });
    connect(tab.acDelete, &QAction::triggered, this,
            [this] { runGuarded([this] { deleteSelectedTransactions(); }); });
    // The grid's Delete key runs the same guarded command as the delete action.
    connect(tab.grTransactions, &DataGrid::deletePressed, this,
            [this] { runGuarded([this] { deleteSelectedTransactions(); }); });
    connect(tab.grTransactions, &DataGrid::rowDoubleClicked, this,
            [this](int row) { runGuarded([this, row] { editTransactionByDoubleClick(row); }); });
    connect(tab.acChangeBackground, &QAction::triggered, this, &MainWindow::changeGridBackground);
    connect(&tab, &TransactionsTab::categoryChosen, this,
            &MainWindow::changeCurrentTransactionCategory);
    connect(&tab, &TransactionsTab::newCategoryChosen, this,
            &MainWindow::addCategoryToCurrentTransaction);
    connect(&tab, &TransactionsTab::searchChanged, this, &MainWindow::setViewFilter);
}

DataGrid* MainWindow::grTransactions() const {
    return m_transactions->grTransactions;
}

void MainWindow::translate(quint16 key, const QString& value) {
    // Each part takes the ids it shows.
    m_texts.apply(key, value);
    // Each part ignores the ids it does not show, so every id can be passed to all of them.
    m_menu->translate(key, value);
    m_sideBar->translate(key, value);
    m_transactions->translate(key, value);
    m_recurringTab->translate(key, value);
    m_categoriesTab->translate(key, value);
    m_overviewTab->translate(key, value);
    // Column titles are the data module's texts, read when painted.
    if (key == 29002)
        m_transactions->model->headerDataChanged(Qt::Horizontal, 0,
                                                 m_transactions->model->columnCount() - 1);
}

// Catches std::exception only: exceptions of any other type still leave the command and reach the
// caller.
void MainWindow::runGuarded(const std::function<void()>& command) {
    // Errors of the engine and the file system end the command, not the program.
    try {
        command();
    } catch (const std::exception& e) {
        // The engine's own words only as the detail of a translated message.
        ui::showMessage(this,
                        i18n::formatText(tdmText(30064, "The budget file \"%s\" could not be "
                                                        "changed: %s"),
                                         {m_dm.file().fileName(), QString::fromUtf8(e.what())}),
                        QMessageBox::Critical);
    }
}

int MainWindow::currentTab() const {
    return m_mainTabs->currentIndex();
}

// --- window settings ---

void MainWindow::restoreSettings() {
    SettingsStore& storage = m_dm.settings();
    // A missing or non-numeric colour makes toUInt fail; the grid then keeps its current alternate
    // colour.
    for (DataGrid* grid : {grTransactions(), m_recurringTab->grSchedule}) {
        bool ok = false;
        const uint color =
            readSettingString(storage, keys::kAlternateRowColor, grid->objectName()).toUInt(&ok);
        if (ok)
            grid->setAlternateRowColor(ui::toQColor(color, palette()));
    }
    // The panel shows unless the stored value is exactly 1.
    m_sideBar->paHelp->setVisible(readSettingInteger(storage, keys::kHideHelpPanel) != 1);

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the work area is taken as 1280 by 800.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const int width = storage.readInteger(keyName(keys::kFormWidth), 0);
    const int height = storage.readInteger(keyName(keys::kFormHeight), 0);
    // The size is restored only when both dimensions were saved as positive values, and it is cut
    // to the work area.
    if (width > 0 && height > 0) {
        resize(std::min(width, work.width()), std::min(height, work.height()));
        const int left = storage.readInteger(keyName(keys::kFormLeft), work.left());
        const int top = storage.readInteger(keyName(keys::kFormTop), work.top());
        // A window saved on a screen that is gone comes back onto this one.
        move(std::clamp(left, work.left(), std::max(work.left(), work.right() - 100)),
             std::clamp(top, work.top(), std::max(work.top(), work.bottom() - 100)));
    } else {
        // With nothing saved, the window opens at 1100 by 720, or smaller on a small work area.
        resize(std::min(1100, work.width()), std::min(720, work.height()));
    }
    if (readSettingBoolean(storage, keys::kMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);

    // Any negative stored value means the mode is chosen from the screen instead.
    const int netbook = readSettingInteger(storage, keys::kNetbook);
    if (netbook >= 0) {
        setNetbookMode(netbook == 1);
    } else {
        // For example, a work area 600 pixels high gives netbook mode, and the window is then
        // shrunk to fit and its top moved into the work area.
        const bool small = work.height() < 601;
        setNetbookMode(small);
        if (small) {
            resize(std::min(this->width(), work.width()), std::min(this->height(), work.height()));
            move(x(), std::max(work.top(), y()));
        }
    }
    // Restores the two grids' column layouts and the Categories tab's layout from the same store.
    grTransactions()->readLayout(storage);
    m_recurringTab->grSchedule->readLayout(storage);
    m_categoriesTab->restoreLayout(storage);
}

void MainWindow::saveSettings() {
    SettingsStore& storage = m_dm.settings();
    // With no settings file there is nowhere to write, so nothing is saved.
    if (storage.fileName().isEmpty())
        return;
    storage.reload();
    grTransactions()->writeLayout(storage);
    m_recurringTab->grSchedule->writeLayout(storage);
    // When maximized, the normal geometry is stored, so the next start restores the unmaximized
    // size and place along with the maximized flag.
    const QRect placement = isMaximized() ? normalGeometry() : geometry();
    storage.writeInteger(keyName(keys::kFormTop), placement.top());
    storage.writeInteger(keyName(keys::kFormLeft), placement.left());
    storage.writeInteger(keyName(keys::kFormWidth), placement.width());
    storage.writeInteger(keyName(keys::kFormHeight), placement.height());
    storage.writeBoolean(keyName(keys::kMaximized), isMaximized());
    for (const DataGrid* grid : {grTransactions(), m_recurringTab->grSchedule})
        storage.writeString(keyName(keys::kAlternateRowColor, grid->objectName()),
                            QString::number(ui::fromQColor(grid->alternateRowColor())));
    storage.writeInteger(keyName(keys::kNetbook), m_netbookMode ? 1 : 0);
    m_categoriesTab->saveLayout(storage);
    // Writes the store out before the application's settings tree reloads, so the reload reads
    // what was just saved.
    storage.flush();
    m_app.settingsTree().reload();
}

// Saving cannot refuse the close: the event is always accepted.
void MainWindow::closeEvent(QCloseEvent* event) {
    saveSettings();
    event->accept();
}

void MainWindow::setCaption() {
    const auto& file = m_dm.file().current();
    // Shows "alias - Quillory" only when a current entry exists and the file is open.
    setWindowTitle(file && m_dm.file().isOpen()
                       ? i18n::formatText(QStringLiteral("%s - %s"), {file->alias, kProductName})
                       : kProductName);
}

// Also sets the menu's check mark, so a call from restoreSettings keeps the menu in step with the
// mode.
void MainWindow::setNetbookMode(bool on) {
    m_netbookMode = on;
    m_sideBar->showTotals(!on);
    m_transactions->setCompact(on);
    m_menu->mnNetbook->setChecked(on);
    showDaySummary();
}

void MainWindow::firstIdle() {
    // The flag makes the body run once, even if firstIdle is called again.
    if (!m_firstTime)
        return;
    m_firstTime = false;
    // The order matters: the category check and the due-transaction approval come before the
    // pending imports, which run last and outside the guard.
    runGuarded([this] {
        checkEmptyCategories();
        m_dm.transactions().restoreLastId([this](DayNumber day) { dateUpdateCallback(day); });
        grTransactions()->followTable();
        showDaySummary();
        approveDueAtStart();
    });
    // std::exchange empties the list, so each pending file is imported only once.
    importFiles(std::exchange(m_pendingImports, {}));
}

bool MainWindow::switchLanguage(const QString& code) {
    // The callback stores the chosen code in the settings; when the translator does not switch,
    // nothing else here changes.
    const bool switched = i18n::getTranslator().switchLanguage(code, [this](const QString& c) {
        writeSettingString(m_dm.settings(), keys::kLanguage, c);
    });
    if (!switched)
        return false;
    // Category and recurrence-type names come from the language, so those lists are reloaded
    // before the combos and the column titles are refreshed.
    applyLayoutDirection();
    m_dm.categories().load();
    m_dm.recurring().loadRecurrenceTypes();
    refreshAllCombos(nullptr, 0);
    m_transactions->model->headerDataChanged(Qt::Horizontal, 0,
                                             m_transactions->model->columnCount() - 1);
    m_period.markDirty(PeriodController::dvAll, true);
    return true;
}

void MainWindow::applyLayoutDirection() {
    QGuiApplication::setLayoutDirection(
        i18n::isRightToLeftLanguage(i18n::getTranslator().language()) ? Qt::RightToLeft
                                                                      : Qt::LeftToRight);
}

void MainWindow::openTranslationEditor() {
    SettingsStore& settings = m_dm.settings();
    // The editor gets the program name, its version text and the translation site and support
    // address read from the settings.
    const TranslationEditor::Site site{
        QStringLiteral("quillory"),
        versionText(QStringLiteral(QUILLORY_VERSION), QCoreApplication::applicationDirPath()),
        readSettingString(settings, keys::kTranslationSite),
        readSettingString(settings, keys::kSupportEmail)};
    // The code the editor returns goes to switchLanguage, whose result is not used here.
    switchLanguage(TranslationEditor::showEditor(i18n::getTranslator().language(), site, this));
}

// --- help ---

void MainWindow::openOnlineHelp() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://quillory.app/howto/#quillory")));
}

void MainWindow::openDocumentation() {
    // The desktop's browser cannot read the program's resources: the page goes to a file first.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString page = folder + QStringLiteral("/user-guide.html");
    // QFile::copy does not overwrite an existing file, so the previous copy is removed first.
    QFile::remove(page);
    // When the folder cannot be made or the page cannot be copied, message 30059 names the file
    // and the browser is not opened.
    if (!QDir().mkpath(folder) || !QFile::copy(QStringLiteral(":/help/user-guide.html"), page)) {
        ui::showMessage(
            this, i18n::formatText(tdmText(30059, "The file \"%s\" could not be written."), {page}),
            QMessageBox::Critical);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void MainWindow::submitBug() {
    // The issue page's address comes from the settings.
    QDesktopServices::openUrl(QUrl(readSettingString(m_dm.settings(), keys::kIssuePage)));
}

void MainWindow::showAbout() {
    // The version is HTML-escaped because the about text is shown as rich text.
    QMessageBox::about(this,
                       i18n::formatText(mainText(29003, "About %s"), {QStringLiteral("Quillory")}),
                       QStringLiteral("<b>Quillory</b> %1<br>Household budget keeping.<br>"
                                      "<a href=\"https://quillory.app/\">quillory.app</a>")
                           .arg(QApplication::applicationVersion().toHtmlEscaped()));
}

} // namespace quillory
