/*
 * A dialog that lists scheduled transaction occurrences from an OccurrenceModel, each with a tick
 * box. The user can tick occurrences, edit one by double-clicking it, and then proceed or cancel.
 * DialogApprover::approve fills the dialog, runs it through ui::execDialog, and returns the ticked
 * occurrences, or nullopt on cancel. The Select All box drives model->setAllChecked, and the
 * model's tickedChanged signal refreshes the summary label. Texts and column titles are registered
 * for translation; the summary format is kept in m_tickedText.
 */
#include "ui/dialogs/approval_dialog.h"

#include "i18n/texts.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/models/occurrence_model.h"
#include "ui/ui_common.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace quillory {

ApprovalDialog::ApprovalDialog(BudgetSession& dm, ICategoryHost& host, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_host(host) {
    setObjectName(QStringLiteral("fmApproveTransactions"));
    auto* layout = new QVBoxLayout(this);
    // The model is parented to the dialog.
    model = new OccurrenceModel(dm, this);
    lvTransactions = new QTableView(this);
    lvTransactions->setObjectName(QStringLiteral("lvTransactions"));
    lvTransactions->setModel(model);
    lvTransactions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTransactions->setSelectionMode(QAbstractItemView::SingleSelection);
    lvTransactions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTransactions->setShowGrid(true);
    lvTransactions->setWordWrap(false);
    lvTransactions->setAlternatingRowColors(true);
    lvTransactions->verticalHeader()->hide();
    lvTransactions->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    lvTransactions->horizontalHeader()->setHighlightSections(false);
    lvTransactions->horizontalHeader()->setStretchLastSection(true);
    QPalette colours = lvTransactions->palette();
    // The alternate row colour is adjusted to the view's palette by ui::shownAlternateRowColor.
    colours.setColor(QPalette::AlternateBase,
                     ui::shownAlternateRowColor(ui::kDefaultAlternateRowColor, colours));
    lvTransactions->setPalette(colours);
    layout->addWidget(lvTransactions, 1);

    laTicked = new QLabel(this);
    laTicked->setObjectName(QStringLiteral("laTicked"));
    layout->addWidget(laTicked);
    auto* buttons = new QHBoxLayout;
    ckSelectAll = new QCheckBox(this);
    ckSelectAll->setObjectName(QStringLiteral("ckSelectAll"));
    ckSelectAll->setChecked(true);
    btProceed = new QPushButton(this);
    btProceed->setObjectName(QStringLiteral("btProceed"));
    btProceed->setDefault(true);
    btCancel = new QPushButton(this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons->addWidget(ckSelectAll);
    buttons->addStretch(1);
    buttons->addWidget(btProceed);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);

    connect(ckSelectAll, &QCheckBox::toggled, model, &OccurrenceModel::setAllChecked);
    connect(model, &OccurrenceModel::tickedChanged, this, &ApprovalDialog::showTicked);
    connect(btProceed, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Viewport double-clicks reach eventFilter, which opens the line for editing.
    lvTransactions->viewport()->installEventFilter(this);

    m_texts.add(11001, "Approve Scheduled Transactions",
                [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(11002, "Proceed", [this](const QString& t) { btProceed->setText(t); });
    m_texts.add(11003, "Cancel", [this](const QString& t) { btCancel->setText(t); });
    m_texts.add(11004, "Select All", [this](const QString& t) { ckSelectAll->setText(t); });
    // titles[c] is read for every c below OccurrenceModel::kColumnCount, so the list needs an
    // entry for each column.
    const std::pair<quint16, const char*> titles[] = {{11005, "Schedule"}, {11006, "Date"},
                                                      {11007, "Category"}, {11008, "In"},
                                                      {11009, "Out"},      {11010, "Notes"}};
    for (int c = 0; c < OccurrenceModel::kColumnCount; ++c)
        m_texts.add(titles[c].first, titles[c].second,
                    [this, c](const QString& t) { model->setTitle(c, t); });
    // The format is stored and filled by showTicked with the ticked count, the row count, income
    // and expenses, in that order.
    m_texts.add(11011, "%d of %d ticked: income %s, expenses %s", [this](const QString& t) {
        m_tickedText = t;
        showTicked();
    });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
}

ApprovalDialog::~ApprovalDialog() = default;

bool ApprovalDialog::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on a line edits it; on the title row or below the lines it does nothing.
    if (watched == lvTransactions->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex index =
            lvTransactions->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid()) {
            editOccurrence(index.row());
            // Consumed, so the view's own double-click handling doesn't run for a line.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ApprovalDialog::setOccurrences(std::vector<Transaction> occurrences) {
    // Updates are held off while the rows are replaced and the columns refitted.
    lvTransactions->setUpdatesEnabled(false);
    model->setOccurrences(std::move(occurrences));
    {
        // Blocked so that re-checking the box doesn't call setAllChecked; the ticks stay as
        // setOccurrences left them.
        const QSignalBlocker block(ckSelectAll);
        ckSelectAll->setChecked(true);
    }
    fitColumns();
    lvTransactions->setUpdatesEnabled(true);
}

std::vector<Transaction> ApprovalDialog::approved() const {
    return model->checkedOccurrences();
}

// Every row is measured, not just the visible ones. Each column is as wide as its widest title or
// text, plus 2 × (focus margin + 1) + 8; the schedule column also gets the tick box's width + 8.
void ApprovalDialog::fitColumns() {
    const QFontMetrics metrics(lvTransactions->font());
    const QFontMetrics header(lvTransactions->horizontalHeader()->font());
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 8;
    const int check = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
    int total = 0;
    for (int c = 0; c < OccurrenceModel::kColumnCount; ++c) {
        int widest = header.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString());
        for (int row = 0; row < model->rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(model->displayText(row, c)));
        const int width = widest + margin + (c == OccurrenceModel::colSchedule ? check : 0);
        lvTransactions->setColumnWidth(c, width);
        total += width;
    }
    // As wide as the columns want, within the screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Up to 90% of the primary screen's width, or 1200 px when there is no screen.
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : 1200;
    const int scrollBar = lvTransactions->verticalScrollBar()->sizeHint().width();
    const int wanted = total + scrollBar + 2 * lvTransactions->frameWidth() +
                       layout()->contentsMargins().left() + layout()->contentsMargins().right();
    // The width is clamped between 560 and the room available (never below 560); the height is
    // 420. For example, wanted 900 on a 1920 px screen (room 1728) gives 900.
    resize(std::clamp(wanted, 560, std::max(560, room)), 420);
}

void ApprovalDialog::showTicked() {
    // Does nothing until a format has been set, or while there is no model.
    if (!model || m_tickedText.isEmpty())
        return;
    const OccurrenceModel::Ticked ticked = model->ticked();
    laTicked->setText(i18n::formatText(
        m_tickedText, {QString::number(ticked.count), QString::number(model->rowCount()),
                       ui::formatTotalAmount(ticked.in), ui::formatTotalAmount(ticked.out)}));
}

void ApprovalDialog::editOccurrence(int row) {
    if (row < 0 || row >= model->rowCount())
        return;
    // A copy is edited; the model changes only when editTransaction returns true.
    Transaction t = model->occurrence(row);
    if (TransactionDialog::editTransaction(m_dm, m_host, t, this))
        model->replaceOccurrence(row, t);
}

// Returns nullopt on cancel; otherwise only the occurrences still ticked.
std::optional<std::vector<Transaction>> DialogApprover::approve(std::vector<Transaction> offered) {
    ApprovalDialog dialog(m_dm, m_host, m_parent);
    dialog.setOccurrences(std::move(offered));
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.approved();
}

} // namespace quillory
