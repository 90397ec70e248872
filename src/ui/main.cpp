#include "ui/main.h"

#include "app/clock.h"
#include "app/settings_helper.h"
#include "app/settings_keys.h"
#include "db/data_module.h"
#include "db/db_connection.h"
#include "db/search_filter.h"
#include "i18n/texts.h"
#include "ui/amount_edit.h"
#include "ui/data_grid.h"
#include "ui/dialog_hooks.h"
#include "ui/side_bar.h"
#include "ui/transactions_tab.h"
#include "ui/ui_common.h"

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
static void InitIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace quillory {

namespace {
const QString kProductName = QStringLiteral("Quillory");

TDateTime FirstDay(const QDate& d) {
    return DateToDayNumber(QDate(d.year(), d.month(), 1));
}
TDateTime LastDay(const QDate& d) {
    return DateToDayNumber(QDate(d.year(), d.month(), d.daysInMonth()));
}

QWidget* EmptyPage(const char* name, QWidget* parent) {
    auto* page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    return page;
}
} // namespace

TfmMain::TfmMain(Tdm& dm, QWidget* parent) : QMainWindow(parent), FDm(dm) {
    setObjectName(QStringLiteral("fmMain"));
    InitIconResources();
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/quillory-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    FSideBar = new TSideBar(dm, central);
    pcMain = new QTabWidget(central);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setDocumentMode(true);
    FTransactions = new TTransactionsTab(dm.tmTransactions(), pcMain);
    FRecurringTab = EmptyPage("tsRecurring", pcMain);
    FCategoriesTab = EmptyPage("tsCategories", pcMain);
    FOverviewTab = EmptyPage("tsOverview", pcMain);
    pcMain->addTab(FTransactions, QString());
    pcMain->addTab(FRecurringTab, QString());
    pcMain->addTab(FCategoriesTab, QString());
    pcMain->addTab(FOverviewTab, QString());
    layout->addWidget(FSideBar);
    layout->addWidget(pcMain, 1);
    setCentralWidget(central);
    BuildMenus();

    // Every text of this window and its parts comes through Translate.
    FTexts.Add(29075, "Transactions", [this](const QString& t) { pcMain->setTabText(0, t); });
    FTexts.Add(29055, "Recurring", [this](const QString& t) {
        FDueCaption = t;
        pcMain->setTabText(1, t);
    });
    FTexts.Add(29012, "Categories", [this](const QString& t) { pcMain->setTabText(2, t); });
    FTexts.Add(29051, "Overview", [this](const QString& t) { pcMain->setTabText(3, t); });

    TSideBar& side = *FSideBar;
    connect(side.mcActivityCalendar, &TActivityCalendar::DayClicked, this,
            [this] { RunGuarded([this] { CalendarClick(); }); });
    connect(side.mcActivityCalendar, &TActivityCalendar::DayDoubleClicked, this,
            [this] { RunGuarded([this] { CalendarDblClick(); }); });
    connect(side.btAddTransaction, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { QuickAdd(); }); });
    connect(side.edAddAmount, &TAmountEdit::EnterPressed, this, [this] {
        RunGuarded([this] { QuickAdd(); });
        FSideBar->cbAddCategory->setFocus();
    });
    connect(side.gbAddType, &QButtonGroup::idClicked, this, &TfmMain::QuickAddTypeClicked);
    connect(side.cbAddCategory, &TCategoryCombo::AddNewChosen, this,
            &TfmMain::QuickAddCategoryAddNew);
    connect(side.cbAddCategory, &QComboBox::currentIndexChanged, this, [this] {
        // The grid highlights the rows of the category picked here.
        if (CurrentTab() == tabTransactions)
            FTransactions->Model->Repaint();
    });
    // Editing and deleting categories come with the category dialogs; adding works now.
    side.cbAddCategory->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(side.cbAddCategory, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                QMenu menu(this);
                menu.addAction(MainText(29025, "Edit"))->setEnabled(false);
                menu.addAction(MainText(29020, "Delete"))->setEnabled(false);
                menu.addSeparator();
                connect(menu.addAction(MainText(29005, "Add New...")), &QAction::triggered, this,
                        &TfmMain::QuickAddCategoryAddNew);
                menu.exec(FSideBar->cbAddCategory->mapToGlobal(pos));
            });
    connect(side.btOnlineHelp, &QPushButton::clicked, this, &TfmMain::OpenOnlineHelp);
    connect(side.btCloseHelp, &QToolButton::clicked, this, [this] {
        FSideBar->paHelp->hide();
        FDm.Storage().WriteInteger(KeyName(keys::HideHelpPanel), 1);
    });
    side.btAddSchedule->setEnabled(false);

    TTransactionsTab& tab = *FTransactions;
    connect(tab.acNew, &QAction::triggered, this,
            [this] { RunGuarded([this] { NewTransaction(); }); });
    connect(tab.acEdit, &QAction::triggered, this,
            [this] { RunGuarded([this] { EditCurrentTransaction(); }); });
    connect(tab.acDelete, &QAction::triggered, this,
            [this] { RunGuarded([this] { DeleteSelectedTransactions(); }); });
    connect(tab.grTransactions, &TDataGrid::DeletePressed, this,
            [this] { RunGuarded([this] { DeleteSelectedTransactions(); }); });
    connect(tab.grTransactions, &TDataGrid::RowDoubleClicked, this,
            [this](int row) { RunGuarded([this, row] { EditTransactionByDoubleClick(row); }); });
    connect(tab.acChangeBackground, &QAction::triggered, this, &TfmMain::ChangeGridBackground);
    connect(tab.mnChangeCategory, &QMenu::aboutToShow, this, &TfmMain::BuildChangeCategoryMenu);
    connect(&tab, &TTransactionsTab::SearchChanged, this, &TfmMain::SetViewFilter);
    connect(&FDm.tmTransactions(), &TMemTable::CurrentChanged, this, [this] {
        if (!DoubleClickDay)
            ShowDaySummary();
    });
    connect(pcMain, &QTabWidget::currentChanged, this, &TfmMain::TabChanged);

    tab.Model->SetCellStyle([this](int row, int column, int role) -> QVariant {
        const TMemTable& table = FDm.tmTransactions();
        const bool nameColumn = column == 1;
        switch (role) {
        case Qt::FontRole:
            if (table.ValueAt(row, table.FieldIndex(u"atid")).toInt() > 0) {
                QFont italic = FTransactions->grTransactions->font();
                italic.setItalic(true);
                return italic;
            }
            return {};
        case TMemTableModel::HighlightRole:
            return nameColumn && FSideBar->cbAddCategory->currentIndex() > 0 &&
                   table.ValueAt(row, table.FieldIndex(u"name")).toString() ==
                       FSideBar->cbAddCategory->currentText();
        case TMemTableModel::SwatchBackRole:
        case TMemTableModel::SwatchTextRole: {
            if (!nameColumn)
                return {};
            const TCategory* category =
                FDm.GetCategoryById(0, table.ValueAt(row, table.FieldIndex(u"catid")).toInt());
            if (!category || !ui::HasCustomColors(*category))
                return {};
            return ui::ToQColor(role == TMemTableModel::SwatchBackRole ? category->BackColor
                                                                       : category->Color,
                                FTransactions->grTransactions->palette());
        }
        default:
            return {};
        }
    });

    // Creation, in the order the window has always followed.
    FTranslation = std::make_unique<i18n::TTranslatorRegistration>(i18n::GetTranslator(), *this);
    FTranslation->Translate();
    pcMain->setCurrentIndex(tabTransactions);
    FSideBar->ShowAddPage(0);
    const QDate today = DayNumberToDate(TClock::Today());
    {
        const QSignalBlocker block(FSideBar->mcActivityCalendar);
        FSideBar->mcActivityCalendar->setSelectedDate(today);
    }
    FSideBar->edAddDate->setDate(today);
    currentMonth = today.year() * 100 + today.month();
    currentSDate = FirstDay(today);
    currentEDate = LastDay(today);
    if (FDm.CheckConnection()) {
        FDm.RefreshRecurring();
        FDm.RefreshExpectedTotals();
        FSideBar->ShowExpectedTotals(FDm.Totals);
        FDm.UpdateMonth(DateToDayNumber(today));
    }
    DoubleClickDay = false;
    DoubleClickDate = 0;
    FSideBar->rbAddExpense->setChecked(true);
    FSideBar->cbAddCategory->ResetCategoryCombo(ctExpense, 0, 0);
    MarkDirty(dvAll, true, true);

    TStorage& storage = FDm.Storage();
    if (!storage.ValueStored(KeyName(keys::Installed)) && !storage.FileName().isEmpty()) {
        storage.WriteString(KeyName(keys::Installed), QString::number(TClock::Today(), 'f', 0));
        if (ui::AskYesNo(this, QStringLiteral("Would you like to see the manual?"),
                         QMessageBox::Question, false))
            OpenOnlineHelp();
    }
    RestoreSettings();
    SetCaption();
    FirstTime = true;
    QTimer::singleShot(0, this, &TfmMain::FirstIdle);
}

TfmMain::~TfmMain() = default;

TDataGrid* TfmMain::grTransactions() const {
    return FTransactions->grTransactions;
}

void TfmMain::Translate(quint16 iKey, const QString& value) {
    // Each part takes the ids it shows.
    FTexts.Apply(iKey, value);
    FSideBar->Translate(iKey, value);
    FTransactions->Translate(iKey, value);
    // Column titles are the data module's texts, read when painted.
    if (iKey == 29002)
        FTransactions->Model->headerDataChanged(Qt::Horizontal, 0,
                                                FTransactions->Model->columnCount() - 1);
}

void TfmMain::RunGuarded(const std::function<void()>& command) {
    // Errors of the engine and the file system end the command, not the program.
    try {
        command();
    } catch (const std::exception& e) {
        ui::ShowMessage(this, QString::fromUtf8(e.what()), QMessageBox::Critical);
    }
}

int TfmMain::CurrentTab() const {
    return pcMain->currentIndex();
}

// --- window settings ---

void TfmMain::RestoreSettings() {
    TStorage& storage = FDm.Storage();
    bool ok = false;
    const uint color =
        ReadSettingString(storage, keys::AlternateRowColor, QStringLiteral("grTransactions"))
            .toUInt(&ok);
    if (ok)
        grTransactions()->SetAlternateRowColor(ui::ToQColor(color, palette()));
    FSideBar->paHelp->setVisible(ReadSettingInteger(storage, keys::HideHelpPanel) != 1);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const int width = storage.ReadInteger(KeyName(keys::FormWidth), 0);
    const int height = storage.ReadInteger(KeyName(keys::FormHeight), 0);
    if (width > 0 && height > 0) {
        resize(std::min(width, work.width()), std::min(height, work.height()));
        const int left = storage.ReadInteger(KeyName(keys::FormLeft), work.left());
        const int top = storage.ReadInteger(KeyName(keys::FormTop), work.top());
        // A window saved on a screen that is gone comes back onto this one.
        move(std::clamp(left, work.left(), std::max(work.left(), work.right() - 100)),
             std::clamp(top, work.top(), std::max(work.top(), work.bottom() - 100)));
    } else {
        resize(std::min(1100, work.width()), std::min(720, work.height()));
    }
    if (ReadSettingBoolean(storage, keys::Maximized))
        setWindowState(windowState() | Qt::WindowMaximized);

    const int netbook = ReadSettingInteger(storage, keys::Netbook);
    if (netbook >= 0) {
        SetNetbookMode(netbook == 1);
    } else {
        const bool small = work.height() < 601;
        SetNetbookMode(small);
        if (small) {
            resize(std::min(this->width(), work.width()), std::min(this->height(), work.height()));
            move(x(), std::max(work.top(), y()));
        }
    }
    grTransactions()->ReadLayout(storage);
}

void TfmMain::SaveSettings() {
    TStorage& storage = FDm.Storage();
    if (storage.FileName().isEmpty())
        return;
    storage.Reload();
    grTransactions()->WriteLayout(storage);
    const QRect placement = isMaximized() ? normalGeometry() : geometry();
    storage.WriteInteger(KeyName(keys::FormTop), placement.top());
    storage.WriteInteger(KeyName(keys::FormLeft), placement.left());
    storage.WriteInteger(KeyName(keys::FormWidth), placement.width());
    storage.WriteInteger(KeyName(keys::FormHeight), placement.height());
    storage.WriteBoolean(KeyName(keys::Maximized), isMaximized());
    storage.WriteString(KeyName(keys::AlternateRowColor, QStringLiteral("grTransactions")),
                        QString::number(ui::FromQColor(grTransactions()->AlternateRowColor())));
    storage.WriteInteger(KeyName(keys::Netbook), FNetbookMode ? 1 : 0);
    storage.Flush();
    FDm.FormStorage().Reload();
}

void TfmMain::closeEvent(QCloseEvent* event) {
    SaveSettings();
    event->accept();
}

void TfmMain::SetCaption() {
    const auto& file = FDm.CurrentBudgetFile();
    setWindowTitle(file && FDm.CheckConnection()
                       ? i18n::FormatText(QStringLiteral("%s - %s"), {file->Alias, kProductName})
                       : kProductName);
}

void TfmMain::SetNetbookMode(bool on) {
    FNetbookMode = on;
    FSideBar->paActual->setVisible(!on);
    FSideBar->paExpected->setVisible(!on);
    FSideBar->paRunning->setVisible(!on);
    FTransactions->SetCompact(on);
    if (mnNetbook)
        mnNetbook->setChecked(on);
    ShowDaySummary();
}

void TfmMain::FirstIdle() {
    if (!FirstTime)
        return;
    FirstTime = false;
    RunGuarded([this] {
        CheckEmptyCategories();
        FDm.RestoreLastTransactionId([this](TDateTime day) { DateUpdateCallback(day); });
        grTransactions()->FollowTable();
        ShowDaySummary();
    });
}

// --- the period and the refresh cycle ---

void TfmMain::MarkDirty(int flags, bool refreshNow, bool force) {
    DirtyTransactions |= (flags & dvTransactions) != 0;
    DirtyRecurring |= (flags & dvRecurring) != 0;
    DirtyCategories |= (flags & dvCategories) != 0;
    DirtyOverview |= (flags & dvOverview) != 0;
    DirtyActualTotals |= (flags & dvActualTotals) != 0;
    DirtyScheduleTotals |= (flags & dvScheduleTotals) != 0;
    if (refreshNow)
        RefreshDirtyViews(force);
}

void TfmMain::RefreshDirtyViews(bool force) {
    const bool connected = FDm.CheckConnection();
    if (DirtyActualTotals && connected) {
        FDm.RefreshActualTotals();
        FSideBar->ShowActualTotals(FDm.Totals);
    }
    if (DirtyTransactions && (force || CurrentTab() == tabTransactions)) {
        RefreshTransactions(0);
        DirtyTransactions = false;
    }
    if (DirtyRecurring) {
        if (connected) {
            FDm.RefreshRecurring();
            const int due = FDm.getDueScheduleCount();
            pcMain->setTabText(tabRecurring,
                               due > 0 ? QStringLiteral("%1 (%2)").arg(FDueCaption).arg(due)
                                       : FDueCaption);
        }
        DirtyRecurring = false;
    }
    if (DirtyScheduleTotals && connected) {
        FDm.RefreshExpectedTotals();
        FSideBar->ShowExpectedTotals(FDm.Totals);
    }
    // The category summary and the charts come with their tabs; their flags wait for them.
    if (DirtyCategories && (force || CurrentTab() == tabCategories))
        DirtyCategories = false;
    if (DirtyOverview && (force || CurrentTab() == tabOverview))
        DirtyOverview = false;
    ShowDaySummary();
}

void TfmMain::RefreshTransactions(int tid) {
    TMemTable& table = FDm.tmTransactions();
    const int tidField = table.FieldIndex(u"tid");
    if (tid == 0 && table.RecNo() >= 0)
        tid = table.Value(tidField).toInt();
    if (FDm.CheckConnection() && FDm.Totals.ToDate > FDm.Totals.FromDate)
        FDm.RefreshTransactions(FDm.Totals.FromDate, FDm.Totals.ToDate - 1);
    else
        table.Clear();
    ++TransactionsReloads;
    if (tid > 0)
        table.Locate(tidField, tid);
    grTransactions()->FollowTable();
}

bool TfmMain::LocateDate(TDateTime date) {
    TMemTable& table = FDm.tmTransactions();
    const bool found = table.Locate(table.FieldIndex(u"tdate"), std::floor(date));
    if (found)
        grTransactions()->FollowTable();
    return found;
}

void TfmMain::ChangeMonth() {
    const QDate date = FSideBar->mcActivityCalendar->selectedDate();
    currentSDate = FirstDay(date);
    currentEDate = LastDay(date);
    FDm.UpdateMonth(DateToDayNumber(date));
    DoubleClickDay = false;
    FSideBar->mcActivityCalendar->unsetCursor();
    MarkDirty(dvAll, true);
    grTransactions()->ClearMultiSelection();
    LocateDate(DateToDayNumber(date));
}

void TfmMain::CalendarClick() {
    TActivityCalendar& calendar = *FSideBar->mcActivityCalendar;
    calendar.MonthChanged = false;
    const QDate date = calendar.selectedDate();
    const int key = date.year() * 100 + date.month();
    if (key != currentMonth) {
        calendar.MonthChanged = true;
        currentMonth = key;
        ChangeMonth();
    } else if (DoubleClickDay) {
        DoubleClickDate = DateToDayNumber(date);
        FDm.UpdateDays(DoubleClickDate, 0);
        MarkDirty(dvAll, true);
    } else {
        LocateDate(DateToDayNumber(date));
    }
    FSideBar->edAddDate->setDate(date);
}

void TfmMain::CalendarDblClick() {
    TActivityCalendar& calendar = *FSideBar->mcActivityCalendar;
    if (calendar.MonthChanged)
        return;
    const TDateTime date = DateToDayNumber(calendar.selectedDate());
    if (date != DoubleClickDate) {
        DoubleClickDay = false;
        DoubleClickDate = date;
    }
    if (DoubleClickDay) {
        DoubleClickDay = false;
        FDm.UpdateMonth(date);
        MarkDirty(dvTransactions, true);
        grTransactions()->ClearMultiSelection();
        LocateDate(date);
    } else {
        DoubleClickDay = true;
        FDm.UpdateDays(date, 0);
        MarkDirty(dvTransactions, true);
        ShowDaySummary();
    }
    if (DoubleClickDay)
        calendar.setCursor(Qt::PointingHandCursor);
    else
        calendar.unsetCursor();
}

void TfmMain::ShowMonthOf(TDateTime date) {
    if (CurrentTab() == tabCategories || date <= 0)
        return;
    const QDate day = DayNumberToDate(date);
    if (!day.isValid() || day.year() * 100 + day.month() == currentMonth)
        return;
    {
        const QSignalBlocker block(FSideBar->mcActivityCalendar);
        FSideBar->mcActivityCalendar->setSelectedDate(day);
    }
    CalendarClick();
}

void TfmMain::DateUpdateCallback(TDateTime aDate) {
    {
        const QSignalBlocker block(FSideBar->mcActivityCalendar);
        FSideBar->mcActivityCalendar->setSelectedDate(DayNumberToDate(aDate));
    }
    CalendarClick();
}

void TfmMain::TabChanged() {
    FSideBar->ShowAddPage(CurrentTab() == tabRecurring ? 1 : 0);
    RunGuarded([this] { RefreshDirtyViews(false); });
}

void TfmMain::ShowDaySummary() {
    TDateTime day = 0;
    const TMemTable& table = FDm.tmTransactions();
    if (DoubleClickDay)
        day = DoubleClickDate;
    else if (table.RecNo() >= 0)
        day = table.Value(u"tdate").toDouble();
    if (day <= 0)
        day = DateToDayNumber(FSideBar->mcActivityCalendar->selectedDate());
    FTransactions->ShowDaySummary(day, FDm.Totals.DailyTotals);
    FTransactions->ShowBottomTotals(FDm.Totals, day);
}

void TfmMain::ChangeViewForTransaction(const TTransaction& t) {
    ShowMonthOf(t.Date);
    if (!FSearch.isEmpty() && !TestFilter(FSearch, FDm.GetCategoryNameById(0, t.Category), t.Notes,
                                          t.AmountIn, t.AmountOut))
        ClearSearchTransactionsTextBox();
    MarkDirty(dvAll & ~dvRecurring, true);
    TMemTable& table = FDm.tmTransactions();
    if (table.Locate(table.FieldIndex(u"tid"), t.Id))
        grTransactions()->FollowTable();
}

void TfmMain::SetViewFilter(const QString& text) {
    FSearch = NormalizeSearch(text);
    TMemTable& table = FDm.tmTransactions();
    if (FSearch.isEmpty()) {
        table.SetFilter(nullptr);
    } else {
        const int name = table.FieldIndex(u"name");
        const int notes = table.FieldIndex(u"notes");
        const int inflow = table.FieldIndex(u"inflow");
        const int outflow = table.FieldIndex(u"outflow");
        table.SetFilter([search = FSearch, name, notes, inflow,
                         outflow](const TMemTable&, const TMemTable::TRow& row) {
            const auto at = [&row](int field) { return row[static_cast<std::size_t>(field)]; };
            return TestFilter(search, at(name).toString(), at(notes).toString(),
                              at(inflow).toDouble(), at(outflow).toDouble());
        });
    }
    grTransactions()->FollowTable();
}

void TfmMain::ClearSearchTransactionsTextBox() {
    FTransactions->ClearSearch();
}

// --- quick add ---

void TfmMain::QuickAddTypeClicked(int type) {
    const int listType = type == ttIncome ? ctIncome : ctExpense;
    TCategoryCombo& combo = *FSideBar->cbAddCategory;
    if (combo.ListType() == listType)
        return;
    combo.LoadList(listType);
    combo.setCurrentIndex(0);
}

void TfmMain::QuickAddCategoryAddNew() {
    TCategoryCombo& combo = *FSideBar->cbAddCategory;
    const int listType = combo.ListType() == ctIncome ? ctIncome : ctExpense;
    const int previous = combo.LastFirstItemIndex();
    int id = -1;
    RunGuarded([&] { id = AddCategory(listType); });
    if (id <= 0) {
        combo.setCurrentIndex(previous >= 0 && previous < combo.count() - 1 ? previous : 0);
        return;
    }
    if (listType == ctIncome)
        FSideBar->rbAddIncome->setChecked(true);
    else if (!FSideBar->rbAddRefund->isChecked())
        FSideBar->rbAddExpense->setChecked(true);
    RefreshAllCombos(&combo, id);
}

void TfmMain::QuickAdd() {
    if (!EnsureBudgetFile())
        return;
    TSideBar& side = *FSideBar;
    side.edAddAmount->interpretText();
    const double amount = side.edAddAmount->value();
    if (!ConfirmAmount(amount, MainText(29118, "The transaction amount was not set. Continue?")))
        return;
    grTransactions()->ClearMultiSelection();
    int index = side.cbAddCategory->currentIndex();
    if (index >= 0 && side.cbAddCategory->itemData(index, TCategoryCombo::IdRole).toInt() < 0)
        index = -1;
    TTransaction t;
    FDm.AssignTransaction(t, DateToDayNumber(side.edAddDate->date()), side.AddType(), index, amount,
                          side.edAddNotes->text());
    AddTransaction(t);
}

bool TfmMain::AddTransaction(TTransaction& t) {
    const int id = FDm.AddTransactionToDB(t);
    if (id <= 0)
        return false;
    t.Id = id;
    FSideBar->edAddAmount->setValue(0);
    FSideBar->edAddNotes->clear();
    ChangeViewForTransaction(t);
    return true;
}

bool TfmMain::ConfirmAmount(double aValue, const QString& aLabel) {
    if (aValue != 0)
        return true;
    return ui::AskYesNo(this, aLabel, QMessageBox::Warning, false);
}

void TfmMain::RefreshAllCombos(QWidget* currentControl, int NewId) {
    TCategoryCombo& combo = *FSideBar->cbAddCategory;
    const int listType = FSideBar->AddType() == ttIncome ? ctIncome : ctExpense;
    combo.ResetCategoryCombo(listType, &combo == currentControl ? NewId : 0, 0);
    MarkDirty(dvCategories, true);
}

void TfmMain::CheckEmptyCategories() {
    if (!FDm.CheckConnection() || FDm.Categories().Count() > 0)
        return;
    if (FDm.CategoriesInitialSetup()) {
        RefreshAllCombos(nullptr, 0);
        MarkDirty(dvCategories, true);
    }
}

bool TfmMain::SwitchLanguage(const QString& code) {
    const bool switched = i18n::GetTranslator().SwitchLanguage(
        code, [this](const QString& c) { WriteSettingString(FDm.Storage(), keys::Language, c); });
    if (!switched)
        return false;
    FDm.LoadCategories();
    FDm.LoadScheduleTypes();
    RefreshAllCombos(nullptr, 0);
    FTransactions->Model->headerDataChanged(Qt::Horizontal, 0,
                                            FTransactions->Model->columnCount() - 1);
    MarkDirty(dvAll, true);
    return true;
}

} // namespace quillory
