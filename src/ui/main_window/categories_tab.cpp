/*
 * Builds the Categories tab: a vertical splitter with a toolbar, search box and category summary
 * grid on top, and below it a second toolbar, the current category's transactions grid and a trend
 * line chart side by side. Both grids show tables held by the session's summaries through
 * RecordTableModel; the tab styles their cells and turns gestures into signals such as
 * listRequested, editRequested, addRequested, categoryChosen and newCategoryChosen for the main
 * window to carry out. When the categories table's current record moves, currentCategoryMoved
 * makes the summaries follow it, redraws the trend and emits currentCategoryChanged. The chart's
 * series and axes are created on the first drawTrend and reused on every later call, and captions
 * come from the texts registered in m_texts.
 */
#include "ui/main_window/categories_tab.h"

#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "budget/category_summary.h"
#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/ui_common.h"
#include "ui/widgets/category_menu.h"
#include "ui/widgets/chart_tools.h"
#include "ui/widgets/data_grid.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWindow>

namespace quillory {

namespace {
// Starting width of the chart pane in the lower splitter, and the width restoreLayout falls back
// to when none is stored.
constexpr int kDefaultChartWidth = 178;
// Floor for the chart pane, used both as the view's minimum width and as the clamp on a stored
// width in restoreLayout.
constexpr int kMinimumChartWidth = 50;

// The action starts with no text; its caption is set by the m_texts entry registered for it at the
// end of the constructor.
QAction* namedAction(QObject* parent, const char* name, const QIcon& icon = {}) {
    auto* action = new QAction(icon, QString(), parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Toolbar shared by both halves of the tab: text beside 16x16 icons.
QToolBar* toolBar(QWidget* parent, const char* name) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    return bar;
}
} // namespace

CategoriesTab::CategoriesTab(BudgetSession& dm, std::function<DayNumber()> calendarDate,
                             QWidget* parent)
    : QWidget(parent), m_dm(dm), m_calendarDate(std::move(calendarDate)) {
    setObjectName(QStringLiteral("tsCategories"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    spCategories = new QSplitter(Qt::Vertical, this);
    spCategories->setObjectName(QStringLiteral("spCategories"));
    spCategories->setChildrenCollapsible(false);
    layout->addWidget(spCategories);

    // The upper part: toolbar, search box, the summary grid.
    auto* upper = new QWidget(spCategories);
    upper->setObjectName(QStringLiteral("paCategoriesTop"));
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(2);
    auto* top = new QHBoxLayout;
    tbCategories = toolBar(upper, "tbCategories");
    // acNew triggers on its own and also carries the Expense/Income menu; the two sub-actions are
    // reached through that menu.
    acNew = namedAction(this, "acNewCategory", QIcon::fromTheme(QStringLiteral("list-add")));
    acNewExpense = namedAction(this, "acNewExpenseCategory");
    acNewIncome = namedAction(this, "acNewIncomeCategory");
    auto* newMenu = new QMenu(this);
    newMenu->setObjectName(QStringLiteral("pmNewCategory"));
    newMenu->addAction(acNewExpense);
    newMenu->addAction(acNewIncome);
    acNew->setMenu(newMenu);
    acEdit = namedAction(this, "acEditCategory", QIcon::fromTheme(QStringLiteral("document-edit")));
    acDelete =
        namedAction(this, "acDeleteCategory", QIcon::fromTheme(QStringLiteral("edit-delete")));
    acMonth = namedAction(this, "acMonth", QIcon::fromTheme(QStringLiteral("view-calendar-month")));
    acYear = namedAction(this, "acYear", QIcon::fromTheme(QStringLiteral("view-calendar")));
    ac12Months = namedAction(this, "ac12Months");
    acPrint =
        namedAction(this, "acPrintCategories", QIcon::fromTheme(QStringLiteral("document-print")));
    acPrintSummary = namedAction(this, "acPrintSummary");
    acPrintGroupYtd = namedAction(this, "acPrintGroupYtd");
    acPrintGroup12Months = namedAction(this, "acPrintGroup12Months");
    acPrintColor = namedAction(this, "acPrintColor");
    auto* printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("pmPrintCategories"));
    for (QAction* a : {acPrintSummary, acPrintGroupYtd, acPrintGroup12Months, acPrintColor})
        printMenu->addAction(a);
    acPrint->setMenu(printMenu);
    acChangeBackground = namedAction(this, "acChangeBackgroundCategories");
    acSummaryByGroup = namedAction(this, "acSummaryByGroup");
    acSummaryByColor = namedAction(this, "acSummaryByColor");
    acSummary = namedAction(this, "acSummary");
    acShowMonth = namedAction(this, "acShowAllMonth");
    acShowYear = namedAction(this, "acShowAllYear");
    for (QAction* a : {acNew, acEdit, acDelete})
        tbCategories->addAction(a);
    tbCategories->addSeparator();
    for (QAction* a : {acMonth, acYear, ac12Months})
        tbCategories->addAction(a);
    tbCategories->addSeparator();
    tbCategories->addAction(acPrint);
    // widgetForAction only returns a button after the action has been added to the toolbar, so
    // this must follow the addAction calls above; MenuButtonPopup makes the button run the action
    // while its arrow opens the attached menu.
    for (QAction* a : {acNew, acPrint})
        if (auto* button = qobject_cast<QToolButton*>(tbCategories->widgetForAction(a)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    edSearchCategories = new QLineEdit(upper);
    edSearchCategories->setObjectName(QStringLiteral("edSearchCategories"));
    edSearchCategories->setClearButtonEnabled(true);
    edSearchCategories->setMaximumWidth(240);
    // Lets eventFilter send Down, Return and Enter from the search box to the categories grid.
    edSearchCategories->installEventFilter(this);
    top->addWidget(tbCategories, 1);
    top->addWidget(edSearchCategories);
    upperLayout->addLayout(top);

    // The field list fixes the column order, so column 0 is "typename", whose title the "Type"
    // text sets by index.
    categoriesModel = new RecordTableModel(
        dm.summaries().categoriesTable(),
        {QStringLiteral("typename"), QStringLiteral("name"), QStringLiteral("groupname"),
         QStringLiteral("tcount"), QStringLiteral("inflow"), QStringLiteral("outflow"),
         QStringLiteral("inflowYTD"), QStringLiteral("outflowYTD"), QStringLiteral("YTDNet")},
        this);
    categoriesModel->setCellStyle(
        [this](int row, int column, int role) { return categoryCellStyle(row, column, role); });
    grCategories = new DataGrid(QString::fromLatin1(grids::kCategories), *categoriesModel, upper);
    grCategories->setSelectionMode(QAbstractItemView::SingleSelection);
    grCategories->setContextMenuPolicy(Qt::CustomContextMenu);
    // Widths go by column index in the field order above.
    const int widths[] = {76, 164, 70, 44, 57, 53, 50, 54};
    for (int c = 0; c < 8; ++c)
        grCategories->setColumnWidth(c, widths[c]);
    // The stretch column is looked up by field name, so it stays on "name" if the field order
    // changes.
    grCategories->setStretchColumn(categoriesModel->columnOfField(QStringLiteral("name")));
    upperLayout->addWidget(grCategories, 1);

    // The lower part: toolbar, the category's transactions and the trend chart.
    paCategoriesBottom = new QWidget(spCategories);
    paCategoriesBottom->setObjectName(QStringLiteral("paCategoriesBottom"));
    auto* lower = new QVBoxLayout(paCategoriesBottom);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(2);
    tbTransCat = toolBar(paCategoriesBottom, "tbTransCat");
    // Left empty here; buildCategoryMenu fills it each time it is about to open.
    mnSetCategory = new QMenu(this);
    mnSetCategory->setObjectName(QStringLiteral("mnSetCategory"));
    btSetCategory = new QToolButton(tbTransCat);
    btSetCategory->setObjectName(QStringLiteral("btSetCategory"));
    btSetCategory->setMenu(mnSetCategory);
    // InstantPopup gives the button no action of its own: any click opens the category menu.
    btSetCategory->setPopupMode(QToolButton::InstantPopup);
    btSetCategory->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    acEditTransaction =
        namedAction(this, "acEditTransCat", QIcon::fromTheme(QStringLiteral("document-edit")));
    acDeleteTransaction =
        namedAction(this, "acDeleteTransCat", QIcon::fromTheme(QStringLiteral("edit-delete")));
    acChangeBackgroundTransCat = namedAction(this, "acChangeBackgroundTransCat");
    tbTransCat->addWidget(btSetCategory);
    tbTransCat->addAction(acEditTransaction);
    tbTransCat->addAction(acDeleteTransaction);
    lower->addWidget(tbTransCat);
    spTransCat = new QSplitter(Qt::Horizontal, paCategoriesBottom);
    spTransCat->setObjectName(QStringLiteral("spTransCat"));
    spTransCat->setChildrenCollapsible(false);
    // Holds the transactions of the current category, in the four fields listed.
    transCatModel = new RecordTableModel(dm.summaries().categoryTransactionsTable(),
                                         {QStringLiteral("tdate"), QStringLiteral("inflow"),
                                          QStringLiteral("outflow"), QStringLiteral("notes")},
                                         this);
    transCatModel->setCellStyle(
        [this](int row, int column, int role) { return transCatCellStyle(row, column, role); });
    grTransCat =
        new DataGrid(QString::fromLatin1(grids::kCategoryTransactions), *transCatModel, spTransCat);
    grTransCat->setContextMenuPolicy(Qt::CustomContextMenu);
    const int lowerWidths[] = {54, 54, 56, 115};
    for (int c = 0; c < 4; ++c)
        grTransCat->setColumnWidth(c, lowerWidths[c]);
    grTransCat->setStretchColumn(transCatModel->columnOfField(QStringLiteral("notes")));
    chCategoryTrend = new QChartView(spTransCat);
    chCategoryTrend->setObjectName(QStringLiteral("Chart1"));
    chCategoryTrend->setMinimumWidth(kMinimumChartWidth);
    ui::setUpChartView(*chCategoryTrend, 2);
    chCategoryTrend->chart()->legend()->hide();
    spTransCat->addWidget(grTransCat);
    spTransCat->addWidget(chCategoryTrend);
    // The transactions grid takes any extra width while the chart keeps its own; the starting
    // split is 400 to the default chart width.
    spTransCat->setStretchFactor(0, 1);
    spTransCat->setStretchFactor(1, 0);
    spTransCat->setSizes({400, kDefaultChartWidth});
    lower->addWidget(spTransCat, 1);
    spCategories->addWidget(upper);
    spCategories->addWidget(paCategoriesBottom);
    // Likewise the upper grid takes extra height and the lower part keeps about 200 pixels.
    spCategories->setStretchFactor(0, 1);
    spCategories->setStretchFactor(1, 0);
    spCategories->setSizes({360, 200});

    // Context menus.
    pmCategories = new QMenu(this);
    pmCategories->setObjectName(QStringLiteral("pmCategories"));
    pmCategories->addAction(acNew);
    pmCategories->addAction(acEdit);
    pmCategories->addAction(acDelete);
    pmCategories->addSeparator();
    pmCategories->addAction(acChangeBackground);
    pmCategories->addSeparator();
    for (QAction* a : {acSummaryByGroup, acSummaryByColor, acSummary})
        pmCategories->addAction(a);
    pmCategories->addSeparator();
    pmCategories->addAction(acShowMonth);
    pmCategories->addAction(acShowYear);
    pmTransCat = new QMenu(this);
    pmTransCat->setObjectName(QStringLiteral("pmTransCat"));
    // A submenu of the transactions context menu, rebuilt on each opening just like mnSetCategory.
    mnChangeCategory = pmTransCat->addMenu(QString());
    mnChangeCategory->setObjectName(QStringLiteral("mnChangeCategoryTransCat"));
    pmTransCat->addSeparator();
    pmTransCat->addAction(acEditTransaction);
    pmTransCat->addAction(acDeleteTransaction);
    pmTransCat->addSeparator();
    pmTransCat->addAction(acChangeBackgroundTransCat);
    // The position from the grid is mapped to screen coordinates before the menu pops up there.
    connect(grCategories, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmCategories->popup(grCategories->mapToGlobal(pos)); });
    connect(grTransCat, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmTransCat->popup(grTransCat->mapToGlobal(pos)); });
    // Rebuilding on aboutToShow makes both category menus reflect the current category and
    // transaction at the moment they open.
    connect(mnSetCategory, &QMenu::aboutToShow, this, [this] { buildCategoryMenu(mnSetCategory); });
    connect(mnChangeCategory, &QMenu::aboutToShow, this,
            [this] { buildCategoryMenu(mnChangeCategory); });

    connect(edSearchCategories, &QLineEdit::textChanged, this, &CategoriesTab::searchChanged);
    // Text typed while the categories grid has focus moves into the search box, whose textChanged
    // then emits searchChanged.
    connect(grCategories, &DataGrid::typedText, this, [this](const QString& text) {
        edSearchCategories->setFocus(Qt::OtherFocusReason);
        edSearchCategories->insert(text);
    });
    connect(grCategories, &DataGrid::cellDoubleClicked, this,
            &CategoriesTab::categoriesDoubleClicked);
    // Listens to the table's current-record signal rather than to the grid, so every move of the
    // table's current record reaches currentCategoryMoved.
    connect(&dm.summaries().categoriesTable(), &RecordTable::currentChanged, this,
            &CategoriesTab::currentCategoryMoved);

    // Each entry pairs a text key and its default with the setter that applies it; several keys,
    // such as Edit, Delete, Summary and Change Background, set two widgets at once.
    m_texts.add(29045, "New", [this](const QString& t) { acNew->setText(t); });
    m_texts.add(29027, "Expense", [this](const QString& t) { acNewExpense->setText(t); });
    m_texts.add(29041, "Income", [this](const QString& t) { acNewIncome->setText(t); });
    m_texts.add(29025, "Edit", [this](const QString& t) {
        acEdit->setText(t);
        acEditTransaction->setText(t);
    });
    m_texts.add(29020, "Delete", [this](const QString& t) {
        acDelete->setText(t);
        acDeleteTransaction->setText(t);
    });
    m_texts.add(29043, "Month", [this](const QString& t) { acMonth->setText(t); });
    m_texts.add(29077, "Year", [this](const QString& t) { acYear->setText(t); });
    m_texts.add(29142, "12 Months", [this](const QString& t) { ac12Months->setText(t); });
    m_texts.add(29052, "Print", [this](const QString& t) { acPrint->setText(t); });
    m_texts.add(29143, "Summary", [this](const QString& t) {
        acPrintSummary->setText(t);
        acSummary->setText(t);
    });
    m_texts.add(29144, "Summary by Group (YTD)",
                [this](const QString& t) { acPrintGroupYtd->setText(t); });
    m_texts.add(29145, "Summary by Group (last 12 months)",
                [this](const QString& t) { acPrintGroup12Months->setText(t); });
    m_texts.add(29146, "Summary by Color", [this](const QString& t) {
        acPrintColor->setText(t);
        acSummaryByColor->setText(t);
    });
    m_texts.add(29147, "Summary by Group",
                [this](const QString& t) { acSummaryByGroup->setText(t); });
    m_texts.add(29064, "Show all for this month",
                [this](const QString& t) { acShowMonth->setText(t); });
    m_texts.add(29065, "Show all for this year",
                [this](const QString& t) { acShowYear->setText(t); });
    m_texts.add(29014, "Change Background", [this](const QString& t) {
        acChangeBackground->setText(t);
        acChangeBackgroundTransCat->setText(t);
    });
    m_texts.add(29148, "Set Category", [this](const QString& t) { btSetCategory->setText(t); });
    m_texts.add(29015, "Change Category To...",
                [this](const QString& t) { mnChangeCategory->setTitle(t); });
    m_texts.add(29129, "Search...",
                [this](const QString& t) { edSearchCategories->setPlaceholderText(t); });
    m_texts.add(29123, "Type", [this](const QString& t) { categoriesModel->setTitle(0, t); });
    // Runs last, once the chart view exists; this first call creates the series and axes, which
    // stay hidden while there is no current category or open file.
    drawTrend();
}

// Hands a translated text to whatever setter the constructor registered under key; the bool is
// what m_texts.apply reports.
bool CategoriesTab::translate(quint16 key, const QString& value) {
    return m_texts.apply(key, value);
}

// Down, Return and Enter in the search box move focus to the categories grid and are consumed, so
// the line edit never sees them; every other key and every other watched object goes to the base
// class.
bool CategoriesTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSearchCategories && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            grCategories->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The summaries are refreshed before the grids follow their tables and before drawTrend reads the
// trend, so all three see the same state.
void CategoriesTab::refresh() {
    m_dm.summaries().refresh(-1);
    grCategories->followTable();
    grTransCat->followTable();
    drawTrend();
}

void CategoriesTab::focusSearch() {
    edSearchCategories->setFocus(Qt::ShortcutFocusReason);
    edSearchCategories->selectAll();
}

// hasFocus is true only when the lower grid itself has the focus; in any other case, including
// neither grid focused, the upper grid is returned.
DataGrid* CategoriesTab::focusedGrid() const {
    return grTransCat->hasFocus() ? grTransCat : grCategories;
}

// followCurrentCategory runs first, so drawTrend and the id and type sent with the signal all read
// the state after the move.
void CategoriesTab::currentCategoryMoved() {
    SessionSummaries& summaries = m_dm.summaries();
    summaries.followCurrentCategory();
    drawTrend();
    Q_EMIT currentCategoryChanged(summaries.currentCategoryId(), summaries.currentCategoryType());
}

void CategoriesTab::drawTrend() {
    // One series and two axes live as long as the chart: rebuilding them would leave the old
    // labels on screen until the event loop deletes them.
    QChart* chart = chCategoryTrend->chart();
    // Created only once; see the comment above about rebuilding.
    if (!m_trendSeries) {
        m_trendSeries = new QLineSeries(chart);
        m_trendSeries->setPointsVisible(true);
        m_trendSeries->setMarkerSize(7);
        chart->addSeries(m_trendSeries);
        m_trendX = new QCategoryAxis(chart);
        // One label on each month's point; six fit the narrow chart only upright.
        m_trendX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        m_trendX->setLabelsAngle(-90);
        m_trendX->setTruncateLabels(false);
        QFont small = m_trendX->labelsFont();
        // Labels use a font one point smaller than the default, but never below 7 points.
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
        m_trendX->setLabelsFont(small);
        m_trendY = new QValueAxis(chart);
        m_trendY->setLabelFormat(QStringLiteral("%.0f"));
        m_trendY->setLabelsFont(small);
        chart->addAxis(m_trendX, Qt::AlignBottom);
        chart->addAxis(m_trendY, Qt::AlignLeft);
        m_trendSeries->attachAxis(m_trendX);
        m_trendSeries->attachAxis(m_trendY);
    }
    // Old points, month labels and values are cleared before deciding whether to show anything, so
    // a hidden chart keeps no stale data and trendValues is then empty.
    m_trendSeries->clear();
    for (const QString& label : m_trendX->categoriesLabels())
        m_trendX->remove(label);
    m_trend.clear();
    SessionSummaries& summaries = m_dm.summaries();
    const int catid = summaries.currentCategoryId();
    // Drawn only with a current category id of 0 or more and an open file; otherwise the series
    // and both axes are hidden.
    const bool shown = catid >= 0 && m_dm.file().isOpen();
    m_trendSeries->setVisible(shown);
    m_trendX->setVisible(shown);
    m_trendY->setVisible(shown);
    if (!shown)
        return;
    const DayNumber date = m_calendarDate();
    // The trend ends with the month of the day the calendar callback returns.
    m_trend = summaries.trend(catid, summaries.currentCategoryType(), date);
    const Category* category = m_dm.categories().byId(clsAll, catid);
    // Pen colour is blue unless the category has a background colour other than clWindow, in which
    // case that colour is used.
    QColor color(0, 0, 255);
    if (category && category->backColor != clWindow)
        color = ui::toQColor(category->backColor, palette());
    m_trendSeries->setPen(QPen(color, 3));
    // Point i is labelled with month last - months + 1 + i; with 6 values and the calendar in
    // month M, the labels run from M-5 to M, so the last point is the calendar's month.
    const int last = monthIndexOf(date);
    const int months = static_cast<int>(m_trend.size());
    // low and high start at 0, so the Y range always includes zero: values from 20 to 80 give a
    // range of 0 to 80.
    double low = 0;
    double high = 0;
    QList<QPointF> points;
    for (int i = 0; i < months; ++i) {
        const double value = m_trend[static_cast<std::size_t>(i)];
        points.append(QPointF(i, value));
        m_trendX->append(ui::formatMonthLabel(last - months + 1 + i), i);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    m_trendSeries->replace(points);
    // Leaves 0.3 of a step on each side of the end points; with 6 months the axis runs from -0.3
    // to 5.3.
    m_trendX->setRange(-0.3, months - 0.7);
    // When every value is equal, as with all zeros, the range becomes low to low + 1 so it never
    // collapses; applyNiceNumbers may then widen it to round tick values.
    m_trendY->setRange(low, high > low ? high : low + 1);
    m_trendY->applyNiceNumbers();
}

// Supplies per-cell styling to the categories model; an empty QVariant leaves the model's default
// for that cell and role.
QVariant CategoriesTab::categoryCellStyle(int row, int column, int role) const {
    const RecordTable& table = m_dm.summaries().categoriesTable();
    const QString field = categoriesModel->fieldName(column);
    switch (role) {
    case Qt::BackgroundRole:
        // The year-to-date columns on the button face.
        if (field == u"inflowYTD" || field == u"outflowYTD" || field == u"YTDNet")
            return grCategories->palette().color(QPalette::Button);
        return {};
    case RecordTableModel::SwatchBackRole:
    case RecordTableModel::SwatchTextRole: {
        if (field != u"name")
            return {};
        // The category is found by the row's catid among all categories; a missing category or one
        // without custom colours gets no swatch.
        const Category* category =
            m_dm.categories().byId(clsAll, table.valueAt(row, table.fieldIndex(u"catid")).toInt());
        if (!category || !ui::hasCustomColors(*category))
            return {};
        // The back role takes the category's background colour and the text role its text colour,
        // both converted against the grid's palette.
        return ui::toQColor(role == RecordTableModel::SwatchBackRole ? category->backColor
                                                                     : category->color,
                            grCategories->palette());
    }
    default:
        return {};
    }
}

// Only the font role is styled: rows whose atid is above 0 are shown in italics, and all other
// rows and roles keep the defaults.
QVariant CategoriesTab::transCatCellStyle(int row, int, int role) const {
    if (role != Qt::FontRole)
        return {};
    const RecordTable& table = m_dm.summaries().categoryTransactionsTable();
    if (table.valueAt(row, table.fieldIndex(u"atid")).toInt() > 0) {
        QFont italic = grTransCat->font();
        italic.setItalic(true);
        return italic;
    }
    return {};
}

void CategoriesTab::buildCategoryMenu(QMenu* menu) {
    SessionSummaries& summaries = m_dm.summaries();
    // Only an income category offers income categories; any other type, including none, falls back
    // to expense.
    const int type = summaries.currentCategoryType() == ctIncome ? ctIncome : ctExpense;
    // The bool tells fillCategoryMenu whether the transactions table has a current record;
    // choosing an entry emits categoryChosen, and choosing a new category emits newCategoryChosen
    // with the same type the menu was built for.
    fillCategoryMenu(
        *menu, *this, m_dm, type, summaries.currentCategoryId(),
        summaries.categoryTransactionsTable().recNo() >= 0,
        [this](int id) { Q_EMIT categoryChosen(id); },
        [this, type] { Q_EMIT newCategoryChosen(type); });
}

void CategoriesTab::categoriesDoubleClicked(int row, int column) {
    RecordTable& table = m_dm.summaries().categoriesTable();
    // Clicks outside the records, such as a header or empty area, are ignored.
    if (row < 0 || row >= table.recordCount())
        return;
    // The row becomes current before anything else, so the catid read below and any handler of the
    // signals see the clicked row.
    table.setRecNo(row);
    const QString field = categoriesModel->fieldName(column);
    // Year-to-date columns ask for the year list (2), the name column for the month list (1); any
    // other column edits the category, or offers a new expense category when the row's catid is 0
    // or less.
    if (field == u"inflowYTD" || field == u"outflowYTD" || field == u"YTDNet")
        Q_EMIT listRequested(2);
    else if (field == u"name")
        Q_EMIT listRequested(1);
    else if (table.value(u"catid").toInt() <= 0)
        Q_EMIT addRequested(ctExpense);
    else
        Q_EMIT editRequested();
}

// Applies what saveLayout wrote: both grids' layouts, the lower grid's alternate row colour, the
// chart width and the lower part's height.
void CategoriesTab::restoreLayout(const SettingsStore& storage) {
    grCategories->readLayout(storage);
    grTransCat->readLayout(storage);
    bool ok = false;
    // The colour is stored as a decimal string; it is applied only when it parses as an unsigned
    // number, so a missing or malformed value keeps the current colour.
    const uint color = readSettingString(storage, keys::kAlternateRowColor,
                                         QString::fromLatin1(grids::kCategoryTransactions))
                           .toUInt(&ok);
    if (ok)
        grTransCat->setAlternateRowColor(ui::toQColor(color, palette()));
    // A stored chart width below 50 is raised to 50; without a stored value 178 is used. The
    // bottom height defaults to 200 and is kept at 60 or more.
    const int chartWidth = std::max(
        kMinimumChartWidth, storage.readInteger(keyName(keys::kChart1Width), kDefaultChartWidth));
    const int bottom = storage.readInteger(keyName(keys::kCategoriesBottomHeight), 200);
    // The other part takes what is left when the window is laid out.
    spTransCat->setSizes({1000, chartWidth});
    spCategories->setSizes({1000, std::max(60, bottom)});
}

// Counterpart of restoreLayout: the colour is written as a number string, and the second pane of
// each splitter gives the chart width and the bottom height.
void CategoriesTab::saveLayout(SettingsStore& storage) const {
    grCategories->writeLayout(storage);
    grTransCat->writeLayout(storage);
    storage.writeString(
        keyName(keys::kAlternateRowColor, QString::fromLatin1(grids::kCategoryTransactions)),
        QString::number(ui::fromQColor(grTransCat->alternateRowColor())));
    // sizes().value(1) yields 0 if the splitter has no second pane; restoreLayout then clamps that
    // to its minimums.
    storage.writeInteger(keyName(keys::kChart1Width), spTransCat->sizes().value(1));
    storage.writeInteger(keyName(keys::kCategoriesBottomHeight), spCategories->sizes().value(1));
}

} // namespace quillory
