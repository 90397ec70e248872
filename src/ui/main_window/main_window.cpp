#include "ui/main_window/main_window.h"

#include "app/clock.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "db/budget_connection.h"
#include "db/search_filter.h"
#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/main_window/categories_tab.h"
#include "ui/main_window/main_menu.h"
#include "ui/main_window/overview_tab.h"
#include "ui/main_window/recurring_tab.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/ui_common.h"
#include "ui/widgets/amount_edit.h"
#include "ui/widgets/data_grid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

// Q_INIT_RESOURCE must stand outside any namespace; the library is static.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace quillory {

namespace {
const QString kProductName = QStringLiteral("Quillory");
} // namespace

MainWindow::MainWindow(BudgetSession& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm) {
    setObjectName(QStringLiteral("fmMain"));
    initIconResources();
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/quillory-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    m_sideBar = new SideBar(dm, central);
    m_mainTabs = new QTabWidget(central);
    m_mainTabs->setObjectName(QStringLiteral("pcMain"));
    m_mainTabs->setDocumentMode(true);
    m_transactions = new TransactionsTab(dm, m_mainTabs);
    m_recurringTab = new RecurringTab(m_mainTabs);
    m_categoriesTab = new CategoriesTab(m_mainTabs);
    m_overviewTab = new OverviewTab(m_mainTabs);
    m_mainTabs->addTab(m_transactions, QString());
    m_mainTabs->addTab(m_recurringTab, QString());
    m_mainTabs->addTab(m_categoriesTab, QString());
    m_mainTabs->addTab(m_overviewTab, QString());
    layout->addWidget(m_sideBar);
    layout->addWidget(m_mainTabs, 1);
    setCentralWidget(central);
    m_menu = new MainMenu(dm, *this);

    // Every text of this window and its parts comes through Translate.
    m_texts.add(29075, "Transactions", [this](const QString& t) { m_mainTabs->setTabText(0, t); });
    m_texts.add(29055, "Recurring", [this](const QString& t) {
        m_dueCaption = t;
        m_mainTabs->setTabText(1, t);
    });
    m_texts.add(29012, "Categories", [this](const QString& t) { m_mainTabs->setTabText(2, t); });
    m_texts.add(29051, "Overview", [this](const QString& t) { m_mainTabs->setTabText(3, t); });

    connectMenu();
    connectSideBar();
    connectTransactionsTab();
    connect(&m_dm.transactionsTable(), &RecordTable::currentChanged, this, [this] {
        if (!m_period.dayNarrowed())
            showDaySummary();
    });
    connect(m_mainTabs, &QTabWidget::currentChanged, this, &MainWindow::tabChanged);

    // Creation, in the order the window has always followed.
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
    m_mainTabs->setCurrentIndex(tabTransactions);
    m_sideBar->showAddPage(0);
    const QDate today = dayNumberToDate(Clock::today());
    {
        const QSignalBlocker block(m_sideBar->mcActivityCalendar);
        m_sideBar->mcActivityCalendar->setSelectedDate(today);
    }
    m_sideBar->edAddDate->setDate(today);
    m_period.setMonth(dateToDayNumber(today));
    if (m_dm.checkConnection()) {
        m_dm.refreshRecurring();
        m_dm.refreshExpectedTotals();
        m_sideBar->showExpectedTotals(m_dm.totals);
        m_dm.updateMonth(dateToDayNumber(today));
    }
    m_sideBar->rbAddExpense->setChecked(true);
    m_sideBar->cbAddCategory->resetCategoryCombo(ctExpense, 0, 0);
    m_period.markDirty(PeriodController::dvAll, true, true);

    SettingsStore& storage = m_dm.storage();
    if (!storage.valueStored(keyName(keys::kInstalled)) && !storage.fileName().isEmpty()) {
        storage.writeString(keyName(keys::kInstalled), QString::number(Clock::today(), 'f', 0));
        if (ui::askYesNo(this, QStringLiteral("Would you like to see the manual?"),
                         QMessageBox::Question, false))
            openOnlineHelp();
    }
    restoreSettings();
    setCaption();
    m_firstTime = true;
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
    connect(menu.mnExit, &QAction::triggered, this, &QWidget::close);
    connect(&menu, &MainMenu::budgetFileChosen, this, &MainWindow::openBudgetFile);
    for (int i = 0; i < menu.mnViewTabs.size(); ++i)
        connect(menu.mnViewTabs[i], &QAction::triggered, this,
                [this, i] { m_mainTabs->setCurrentIndex(i); });
    connect(menu.mnNetbook, &QAction::triggered, this, [this](bool on) { setNetbookMode(on); });
    connect(menu.mnGridBackground, &QAction::triggered, this, &MainWindow::changeGridBackground);
    connect(&menu, &MainMenu::languageChosen, this,
            [this](const QString& code) { runGuarded([this, code] { switchLanguage(code); }); });
    connect(menu.mnCategoriesSetup, &QAction::triggered, this, &MainWindow::categoriesSetup);
    connect(menu.mnOnlineHelp, &QAction::triggered, this, &MainWindow::openOnlineHelp);
    connect(menu.mnAbout, &QAction::triggered, this, &MainWindow::showAbout);
    // The Overview tab has no search box.
    connect(menu.acFind, &QAction::triggered, this, [this] {
        if (currentTab() == tabTransactions)
            m_transactions->focusSearch();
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
    connect(side.edAddAmount, &AmountEdit::enterPressed, this, [this] {
        runGuarded([this] { quickAdd(); });
        m_sideBar->cbAddCategory->setFocus();
    });
    connect(side.gbAddType, &QButtonGroup::idClicked, this, &MainWindow::quickAddTypeClicked);
    connect(side.cbAddCategory, &CategoryCombo::addNewChosen, this,
            &MainWindow::quickAddCategoryAddNew);
    // The grid highlights the rows of the category picked here ("Unknown" picks none).
    connect(side.cbAddCategory, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_transactions->highlightCategory(index > 0 ? m_sideBar->cbAddCategory->currentText()
                                                    : QString());
    });
    // Editing and deleting categories come with the category dialogs; adding works now.
    side.cbAddCategory->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(side.cbAddCategory, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                QMenu menu(this);
                menu.addAction(mainText(29025, "Edit"))->setEnabled(false);
                menu.addAction(mainText(29020, "Delete"))->setEnabled(false);
                menu.addSeparator();
                connect(menu.addAction(mainText(29005, "Add New...")), &QAction::triggered, this,
                        &MainWindow::quickAddCategoryAddNew);
                menu.exec(m_sideBar->cbAddCategory->mapToGlobal(pos));
            });
    connect(side.btOnlineHelp, &QPushButton::clicked, this, &MainWindow::openOnlineHelp);
    connect(side.btCloseHelp, &QToolButton::clicked, this, [this] {
        m_sideBar->paHelp->hide();
        m_dm.storage().writeInteger(keyName(keys::kHideHelpPanel), 1);
    });
    side.btAddRecurring->setEnabled(false);
}

void MainWindow::connectTransactionsTab() {
    TransactionsTab& tab = *m_transactions;
    connect(tab.acNew, &QAction::triggered, this,
            [this] { runGuarded([this] { newTransaction(); }); });
    connect(tab.acEdit, &QAction::triggered, this,
            [this] { runGuarded([this] { editCurrentTransaction(); }); });
    connect(tab.acDelete, &QAction::triggered, this,
            [this] { runGuarded([this] { deleteSelectedTransactions(); }); });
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
    m_menu->translate(key, value);
    m_sideBar->translate(key, value);
    m_transactions->translate(key, value);
    // Column titles are the data module's texts, read when painted.
    if (key == 29002)
        m_transactions->model->headerDataChanged(Qt::Horizontal, 0,
                                                 m_transactions->model->columnCount() - 1);
}

void MainWindow::runGuarded(const std::function<void()>& command) {
    // Errors of the engine and the file system end the command, not the program.
    try {
        command();
    } catch (const std::exception& e) {
        ui::showMessage(this, QString::fromUtf8(e.what()), QMessageBox::Critical);
    }
}

int MainWindow::currentTab() const {
    return m_mainTabs->currentIndex();
}

// --- window settings ---

void MainWindow::restoreSettings() {
    SettingsStore& storage = m_dm.storage();
    bool ok = false;
    const uint color =
        readSettingString(storage, keys::kAlternateRowColor, QStringLiteral("grTransactions"))
            .toUInt(&ok);
    if (ok)
        grTransactions()->setAlternateRowColor(ui::toQColor(color, palette()));
    m_sideBar->paHelp->setVisible(readSettingInteger(storage, keys::kHideHelpPanel) != 1);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const int width = storage.readInteger(keyName(keys::kFormWidth), 0);
    const int height = storage.readInteger(keyName(keys::kFormHeight), 0);
    if (width > 0 && height > 0) {
        resize(std::min(width, work.width()), std::min(height, work.height()));
        const int left = storage.readInteger(keyName(keys::kFormLeft), work.left());
        const int top = storage.readInteger(keyName(keys::kFormTop), work.top());
        // A window saved on a screen that is gone comes back onto this one.
        move(std::clamp(left, work.left(), std::max(work.left(), work.right() - 100)),
             std::clamp(top, work.top(), std::max(work.top(), work.bottom() - 100)));
    } else {
        resize(std::min(1100, work.width()), std::min(720, work.height()));
    }
    if (readSettingBoolean(storage, keys::kMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);

    const int netbook = readSettingInteger(storage, keys::kNetbook);
    if (netbook >= 0) {
        setNetbookMode(netbook == 1);
    } else {
        const bool small = work.height() < 601;
        setNetbookMode(small);
        if (small) {
            resize(std::min(this->width(), work.width()), std::min(this->height(), work.height()));
            move(x(), std::max(work.top(), y()));
        }
    }
    grTransactions()->readLayout(storage);
}

void MainWindow::saveSettings() {
    SettingsStore& storage = m_dm.storage();
    if (storage.fileName().isEmpty())
        return;
    storage.reload();
    grTransactions()->writeLayout(storage);
    const QRect placement = isMaximized() ? normalGeometry() : geometry();
    storage.writeInteger(keyName(keys::kFormTop), placement.top());
    storage.writeInteger(keyName(keys::kFormLeft), placement.left());
    storage.writeInteger(keyName(keys::kFormWidth), placement.width());
    storage.writeInteger(keyName(keys::kFormHeight), placement.height());
    storage.writeBoolean(keyName(keys::kMaximized), isMaximized());
    storage.writeString(keyName(keys::kAlternateRowColor, QStringLiteral("grTransactions")),
                        QString::number(ui::fromQColor(grTransactions()->alternateRowColor())));
    storage.writeInteger(keyName(keys::kNetbook), m_netbookMode ? 1 : 0);
    storage.flush();
    m_dm.formStorage().reload();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    saveSettings();
    event->accept();
}

void MainWindow::setCaption() {
    const auto& file = m_dm.currentBudgetFile();
    setWindowTitle(file && m_dm.checkConnection()
                       ? i18n::formatText(QStringLiteral("%s - %s"), {file->alias, kProductName})
                       : kProductName);
}

void MainWindow::setNetbookMode(bool on) {
    m_netbookMode = on;
    m_sideBar->paActual->setVisible(!on);
    m_sideBar->paExpected->setVisible(!on);
    m_sideBar->paRunning->setVisible(!on);
    m_transactions->setCompact(on);
    m_menu->mnNetbook->setChecked(on);
    showDaySummary();
}

void MainWindow::firstIdle() {
    if (!m_firstTime)
        return;
    m_firstTime = false;
    runGuarded([this] {
        checkEmptyCategories();
        m_dm.restoreLastTransactionId([this](DayNumber day) { dateUpdateCallback(day); });
        grTransactions()->followTable();
        showDaySummary();
    });
}

// --- the period and the refresh cycle ---

bool MainWindow::budgetFileOpen() const {
    return m_dm.checkConnection();
}

bool MainWindow::isShown(PeriodController::DirtyView view) const {
    switch (view) {
    case PeriodController::dvTransactions:
        return currentTab() == tabTransactions;
    case PeriodController::dvCategories:
        return currentTab() == tabCategories;
    case PeriodController::dvOverview:
        return currentTab() == tabOverview;
    default:
        return false;
    }
}

void MainWindow::runStep(PeriodController::Step step) {
    using Step = PeriodController::Step;
    switch (step) {
    case Step::ActualTotals:
        m_dm.refreshActualTotals();
        m_sideBar->showActualTotals(m_dm.totals);
        break;
    case Step::Transactions:
        refreshTransactions(0);
        break;
    case Step::Recurring: {
        m_dm.refreshRecurring();
        m_recurringTab->refresh();
        const int due = m_dm.getDueRecurringCount();
        m_mainTabs->setTabText(tabRecurring,
                               due > 0 ? QStringLiteral("%1 (%2)").arg(m_dueCaption).arg(due)
                                       : m_dueCaption);
        break;
    }
    case Step::ExpectedTotals:
        m_dm.refreshExpectedTotals();
        m_sideBar->showExpectedTotals(m_dm.totals);
        break;
    case Step::Categories:
        m_categoriesTab->refresh();
        break;
    case Step::Overview:
        m_overviewTab->refresh();
        break;
    case Step::DaySummary:
        showDaySummary();
        break;
    }
}

void MainWindow::loadMonth(DayNumber day) {
    m_dm.updateMonth(day);
}

void MainWindow::loadDay(DayNumber day) {
    m_dm.updateDays(day, 0);
}

void MainWindow::clearMultiSelection() {
    grTransactions()->clearMultiSelection();
}

void MainWindow::locateDay(DayNumber day) {
    locateDate(day);
}

void MainWindow::refreshTransactions(int tid) {
    RecordTable& table = m_dm.transactionsTable();
    const int tidField = table.fieldIndex(u"tid");
    if (tid == 0 && table.recNo() >= 0)
        tid = table.value(tidField).toInt();
    if (m_dm.checkConnection() && m_dm.totals.toDate > m_dm.totals.fromDate)
        m_dm.refreshTransactions(m_dm.totals.fromDate, m_dm.totals.toDate - 1);
    else
        table.clear();
    if (tid > 0)
        table.locate(tidField, tid);
    grTransactions()->followTable();
}

bool MainWindow::locateDate(DayNumber date) {
    RecordTable& table = m_dm.transactionsTable();
    const bool found = table.locate(table.fieldIndex(u"tdate"), std::floor(date));
    if (found)
        grTransactions()->followTable();
    return found;
}

void MainWindow::calendarClick() {
    const QDate date = m_sideBar->mcActivityCalendar->selectedDate();
    m_period.dayClicked(dateToDayNumber(date));
    showNarrowedCursor();
    m_sideBar->edAddDate->setDate(date);
}

void MainWindow::calendarDblClick() {
    m_period.dayDoubleClicked(dateToDayNumber(m_sideBar->mcActivityCalendar->selectedDate()));
    showNarrowedCursor();
}

void MainWindow::showNarrowedCursor() {
    // A hand over the calendar while the grid shows one day.
    if (m_period.dayNarrowed())
        m_sideBar->mcActivityCalendar->setCursor(Qt::PointingHandCursor);
    else
        m_sideBar->mcActivityCalendar->unsetCursor();
}

void MainWindow::showMonthOf(DayNumber date) {
    if (currentTab() == tabCategories || date <= 0)
        return;
    const QDate day = dayNumberToDate(date);
    if (!day.isValid() || m_period.showsMonthOf(date))
        return;
    {
        const QSignalBlocker block(m_sideBar->mcActivityCalendar);
        m_sideBar->mcActivityCalendar->setSelectedDate(day);
    }
    calendarClick();
}

void MainWindow::dateUpdateCallback(DayNumber date) {
    {
        const QSignalBlocker block(m_sideBar->mcActivityCalendar);
        m_sideBar->mcActivityCalendar->setSelectedDate(dayNumberToDate(date));
    }
    calendarClick();
}

void MainWindow::tabChanged() {
    m_sideBar->showAddPage(currentTab() == tabRecurring ? 1 : 0);
    runGuarded([this] { m_period.refresh(false); });
}

void MainWindow::showDaySummary() {
    DayNumber day = 0;
    const RecordTable& table = m_dm.transactionsTable();
    if (m_period.dayNarrowed())
        day = m_period.narrowedDay();
    else if (table.recNo() >= 0)
        day = table.value(u"tdate").toDouble();
    if (day <= 0)
        day = dateToDayNumber(m_sideBar->mcActivityCalendar->selectedDate());
    m_transactions->showDaySummary(day, m_dm.totals.dailyTotals);
    m_transactions->showBottomTotals(m_dm.totals, day);
}

void MainWindow::changeViewForTransaction(const Transaction& t) {
    showMonthOf(t.date);
    if (!m_search.isEmpty() && !testFilter(m_search, m_dm.categoryNameById(0, t.category), t.notes,
                                           t.amountIn, t.amountOut))
        clearSearchTransactionsTextBox();
    m_period.markDirty(PeriodController::dvAll & ~PeriodController::dvRecurring, true);
    RecordTable& table = m_dm.transactionsTable();
    if (table.locate(table.fieldIndex(u"tid"), t.id))
        grTransactions()->followTable();
}

void MainWindow::setViewFilter(const QString& text) {
    m_search = normalizeSearch(text);
    RecordTable& table = m_dm.transactionsTable();
    if (m_search.isEmpty()) {
        table.setFilter(nullptr);
    } else {
        const int name = table.fieldIndex(u"name");
        const int notes = table.fieldIndex(u"notes");
        const int inflow = table.fieldIndex(u"inflow");
        const int outflow = table.fieldIndex(u"outflow");
        table.setFilter([search = m_search, name, notes, inflow,
                         outflow](const RecordTable&, const RecordTable::Row& row) {
            const auto at = [&row](int field) { return row[static_cast<std::size_t>(field)]; };
            return testFilter(search, at(name).toString(), at(notes).toString(),
                              at(inflow).toDouble(), at(outflow).toDouble());
        });
    }
    grTransactions()->followTable();
}

void MainWindow::clearSearchTransactionsTextBox() {
    m_transactions->clearSearch();
}

// --- quick add ---

void MainWindow::quickAddTypeClicked(int type) {
    const int listType = type == ttIncome ? ctIncome : ctExpense;
    CategoryCombo& combo = *m_sideBar->cbAddCategory;
    if (combo.listType() == listType)
        return;
    combo.loadList(listType);
    combo.setCurrentIndex(0);
}

void MainWindow::quickAddCategoryAddNew() {
    CategoryCombo& combo = *m_sideBar->cbAddCategory;
    const int listType = combo.listType() == ctIncome ? ctIncome : ctExpense;
    const int previous = combo.lastFirstItemIndex();
    int id = -1;
    runGuarded([&] { id = addCategory(listType); });
    if (id <= 0) {
        combo.setCurrentIndex(previous >= 0 && previous < combo.count() - 1 ? previous : 0);
        return;
    }
    if (listType == ctIncome)
        m_sideBar->rbAddIncome->setChecked(true);
    else if (!m_sideBar->rbAddRefund->isChecked())
        m_sideBar->rbAddExpense->setChecked(true);
    refreshAllCombos(&combo, id);
}

void MainWindow::quickAdd() {
    if (!ensureBudgetFile())
        return;
    SideBar& side = *m_sideBar;
    side.edAddAmount->interpretText();
    const double amount = side.edAddAmount->value();
    if (!confirmAmount(amount, mainText(29118, "The transaction amount was not set. Continue?")))
        return;
    grTransactions()->clearMultiSelection();
    int index = side.cbAddCategory->currentIndex();
    if (index >= 0 && side.cbAddCategory->itemData(index, CategoryCombo::IdRole).toInt() < 0)
        index = -1;
    Transaction t;
    m_dm.assignTransaction(t, dateToDayNumber(side.edAddDate->date()), side.addType(), index,
                           amount, side.edAddNotes->text());
    addTransaction(t);
}

bool MainWindow::addTransaction(Transaction& t) {
    const int id = m_dm.addTransactionToDb(t);
    if (id <= 0)
        return false;
    t.id = id;
    m_sideBar->edAddAmount->setValue(0);
    m_sideBar->edAddNotes->clear();
    changeViewForTransaction(t);
    return true;
}

bool MainWindow::confirmAmount(double value, const QString& label) {
    if (value != 0)
        return true;
    return ui::askYesNo(this, label, QMessageBox::Warning, false);
}

void MainWindow::refreshAllCombos(QWidget* currentControl, int newId) {
    CategoryCombo& combo = *m_sideBar->cbAddCategory;
    const int listType = m_sideBar->addType() == ttIncome ? ctIncome : ctExpense;
    combo.resetCategoryCombo(listType, &combo == currentControl ? newId : 0, 0);
    m_period.markDirty(PeriodController::dvCategories, true);
}

void MainWindow::checkEmptyCategories() {
    if (!m_dm.checkConnection() || m_dm.categories().count() > 0)
        return;
    if (m_dm.categoriesInitialSetup()) {
        refreshAllCombos(nullptr, 0);
        m_period.markDirty(PeriodController::dvCategories, true);
    }
}

bool MainWindow::switchLanguage(const QString& code) {
    const bool switched = i18n::getTranslator().switchLanguage(
        code, [this](const QString& c) { writeSettingString(m_dm.storage(), keys::kLanguage, c); });
    if (!switched)
        return false;
    m_dm.loadCategories();
    m_dm.loadRecurrenceTypes();
    refreshAllCombos(nullptr, 0);
    m_transactions->model->headerDataChanged(Qt::Horizontal, 0,
                                             m_transactions->model->columnCount() - 1);
    m_period.markDirty(PeriodController::dvAll, true);
    return true;
}

} // namespace quillory
