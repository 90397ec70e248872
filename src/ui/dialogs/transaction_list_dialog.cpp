/*
 * Lists the transactions of one category, or of those without one when catid is 0, over the period
 * that SessionSummaries::viewRange derives from range and date. requery copies the session's
 * summary rows into a private RecordTable, which a DataGrid shows through a RecordTableModel; the
 * search text filters that table. Edit and delete go through ITransactionCommands on the grid, and
 * each success requeries so the list follows the file, locating a row by its tid. Print builds a
 * transactions report from the table's rows under the window caption. The caption is rebuilt
 * whenever its two texts are translated.
 */
#include "ui/dialogs/transaction_list_dialog.h"

#include "app/clock.h"
#include "db/search_filter.h"
#include "i18n/texts.h"
#include "reports/report_catalog.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/reports/report_preview.h"
#include "ui/ui_common.h"
#include "ui/widgets/data_grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace quillory {

namespace {
// Reads one text of this dialog's language section; used for caption parts that no widget holds.
QString viewText(int id, const char* english) {
    return i18n::text(QString::fromLatin1(TransactionListDialog::kLanguageSection), id, english);
}
} // namespace

TransactionListDialog::TransactionListDialog(BudgetSession& dm, ITransactionCommands& commands,
                                             int range, int catid, DayNumber date, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_commands(commands), m_catid(catid) {
    setObjectName(QStringLiteral("fmTransactionView"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // viewRange fills m_first and m_last, which both setCaption and requery read, so it has to run
    // before them.
    SessionSummaries::viewRange(range, date, m_first, m_last);
    m_table = std::make_unique<RecordTable>(SessionTransactions::fieldDefs());

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbTransactionsView"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setIconSize(QSize(16, 16));
    m_acEdit = m_toolbar->addAction(QIcon::fromTheme(QStringLiteral("document-edit")), QString());
    m_acEdit->setObjectName(QStringLiteral("acEdit"));
    m_acDelete = m_toolbar->addAction(QIcon::fromTheme(QStringLiteral("edit-delete")), QString());
    m_acDelete->setObjectName(QStringLiteral("acDelete"));
    m_acPrint = m_toolbar->addAction(QIcon::fromTheme(QStringLiteral("document-print")), QString());
    m_acPrint->setObjectName(QStringLiteral("acPrint"));
    m_edSearch = new QLineEdit(this);
    m_edSearch->setObjectName(QStringLiteral("edSearch"));
    m_edSearch->setClearButtonEnabled(true);
    m_edSearch->setMaximumWidth(240);
    top->addWidget(m_toolbar, 1);
    top->addWidget(m_edSearch);
    layout->addLayout(top);

    // The model shows these five fields in this order; the widths below match them by position.
    m_model = new RecordTableModel(*m_table,
                                   {QStringLiteral("tdate"), QStringLiteral("name"),
                                    QStringLiteral("inflow"), QStringLiteral("outflow"),
                                    QStringLiteral("notes")},
                                   this);
    m_grid = new DataGrid(QStringLiteral("grTransactionsView"), *m_model, this);
    const int widths[] = {74, 176, 58, 59, 113};
    for (int c = 0; c < 5; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // The notes column is found by its field name and takes the spare width.
    m_grid->setStretchColumn(m_model->columnOfField(QStringLiteral("notes")));
    layout->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_btClose = new QPushButton(this);
    m_btClose->setObjectName(QStringLiteral("btClose"));
    bottom->addWidget(m_btClose);
    layout->addLayout(bottom);

    connect(m_acEdit, &QAction::triggered, this, &TransactionListDialog::edit);
    connect(m_acDelete, &QAction::triggered, this, &TransactionListDialog::remove);
    connect(m_grid, &DataGrid::deletePressed, this, &TransactionListDialog::remove);
    // Only rows with a positive tid open the editor; setRecNo makes the clicked row current
    // because edit works on the table's current record.
    connect(m_grid, &DataGrid::rowDoubleClicked, this, [this](int row) {
        if (row >= 0 && row < m_table->recordCount() &&
            m_table->valueAt(row, m_table->fieldIndex(u"tid")).toInt() > 0) {
            m_table->setRecNo(row);
            edit();
        }
    });
    connect(m_btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_acPrint, &QAction::triggered, this, &TransactionListDialog::print);
    connect(m_edSearch, &QLineEdit::textChanged, this, &TransactionListDialog::setSearch);

    m_texts.add(25002, "Edit", [this](const QString& t) { m_acEdit->setText(t); });
    m_texts.add(25003, "Delete", [this](const QString& t) { m_acDelete->setText(t); });
    m_texts.add(25004, "Close", [this](const QString& t) { m_btClose->setText(t); });
    m_texts.add(25006, "Print", [this](const QString& t) { m_acPrint->setText(t); });
    m_texts.add(25007, "Search...",
                [this](const QString& t) { m_edSearch->setPlaceholderText(t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
    // The caption is set after translation because it uses translated texts; requery(0) locates no
    // row, and last() then makes the final row current.
    setCaption();
    requery(0);
    m_table->last();
    m_grid->followTable();
    resize(720, 440);
}

TransactionListDialog::~TransactionListDialog() = default;

// Keys 25001 and 25005 belong to no widget in m_texts; they feed setCaption through viewText, so
// the caption is rebuilt when they arrive.
void TransactionListDialog::translate(quint16 key, const QString& value) {
    m_texts.apply(key, value);
    if (key == 25001 || key == 25005)
        setCaption();
}

// A negative catid gives the generic title, 0 the undefined-category title, and a positive id the
// category's name from all lists, as in "<name> <first> - <last>".
void TransactionListDialog::setCaption() {
    QString name;
    if (m_catid == 0)
        name = viewText(25005, "Undefined Category");
    else if (m_catid < 0)
        name = viewText(25001, "Transactions");
    else
        name = m_dm.categories().nameById(clsAll, m_catid);
    setWindowTitle(QStringLiteral("%1 %2 - %3")
                       .arg(name, ui::formatShortDate(m_first), ui::formatShortDate(m_last)));
}

// The loaded rows replace the table's contents; with tid 0 no row is located.
void TransactionListDialog::requery(int tid) {
    std::vector<RecordTable::Row> rows;
    for (const TransactionRow& row : m_dm.summaries().transactions(m_catid, m_first, m_last))
        rows.push_back(SessionTransactions::toRow(row));
    m_table->load(std::move(rows));
    if (tid > 0)
        m_table->locate(m_table->fieldIndex(u"tid"), tid);
    m_grid->followTable();
}

// The normalized text is kept in m_search and applied as the table's filter; the grid then follows
// the table's current row.
void TransactionListDialog::setSearch(const QString& text) {
    m_search = normalizeSearch(text);
    setSearchFilter(*m_table, m_search);
    m_grid->followTable();
}

void TransactionListDialog::edit() {
    if (m_table->recNo() < 0)
        return;
    // The tid is read before the command so that the same transaction can be located again after
    // the reload.
    const int tid = m_table->value(u"tid").toInt();
    if (m_commands.editTransactionIn(*m_grid))
        requery(tid);
}

void TransactionListDialog::remove() {
    // With no current row the fallback is 0, which requery does not locate.
    const int current = m_table->recNo() >= 0 ? m_table->value(u"tid").toInt() : 0;
    if (!m_commands.deleteTransactionsIn(*m_grid))
        return;
    // The main window moved the table to the neighbour of the deleted rows.
    const int neighbour = m_table->recNo() >= 0 ? m_table->value(u"tid").toInt() : current;
    // If no row is current after the deletion, the tid that was current before is passed instead.
    requery(neighbour);
}

void TransactionListDialog::showTransactionView(BudgetSession& dm, ITransactionCommands& commands,
                                                int range, int catid, DayNumber date,
                                                QWidget* parent) {
    // A negative catid or a closed budget file opens nothing; the dialog's result is ignored.
    if (catid < 0 || !dm.file().isOpen())
        return;
    TransactionListDialog dialog(dm, commands, range, catid, date, parent);
    ui::execDialog(dialog);
}

void TransactionListDialog::print() {
    ReportContext context;
    context.caption = windowTitle(); // the window's caption stands for the period
    context.fromDate = m_first;
    // The end is passed as the day after the last listed day: days 100 to 130 give fromDate 100
    // and toDate 131.
    context.toDate = m_last + 1;
    ReportPreview::showReport(
        [data = transactionsReportData(*m_table), context, title = windowTitle()](QSizeF pageSize) {
            ReportOptions options;
            options.title = title;
            options.pageSize = pageSize;
            options.printedAt = Clock::now();
            return buildReport(ReportKind::Transactions, data, context, options)
                .value_or(ReportDocument{});
        },
        this);
}

} // namespace quillory
