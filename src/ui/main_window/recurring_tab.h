#pragma once
// The Recurring tab: toolbar, search box and the grid of the budget file's recurring
// transactions, with the colours that tell held due, ended and this month's ones apart.

#include "model/day_number.h"
#include "ui/text_table.h"

#include <QWidget>

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;

namespace quillory {

class BudgetSession;
class DataGrid;
class RecordTableModel;
struct TransactionBase;

class RecurringTab final : public QWidget {
    Q_OBJECT
public:
    explicit RecurringTab(BudgetSession& dm, QWidget* parent = nullptr);

    bool translate(quint16 key, const QString& value);
    // The grid after the list was read again; amounts due within firstDay..lastDay (the
    // calendar's month) are coloured.
    void refresh(DayNumber firstDay, DayNumber lastDay);
    // The search in force, as stored (trimmed, lower-cased); empty for none.
    const QString& search() const { return m_search; }
    // Whether t would be listed under the search in force.
    bool passesSearch(const TransactionBase& t) const;
    void clearSearch();
    void focusSearch();
    // The current row's recurring transaction: its id, 0 when there is none.
    int currentId() const;
    // Makes the row of id current; false when the list does not show it.
    bool select(int id);

    RecordTableModel* model;
    DataGrid* grSchedule;
    QToolBar* tbSchedule;
    QAction* acNew;
    QAction* acEdit;
    QAction* acDelete;
    QAction* acProcess;
    QAction* acProcessAsToday;
    QAction* acChangeBackground;
    QLineEdit* edSearchSchedule;
    QMenu* pmSchedule;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setSearch(const QString& text);
    QVariant cellStyle(int row, int column, int role) const;

    // Positions of the list's fields.
    struct Fields {
        int atid, type, name, stype, tnext, tend, inflow, outflow, catid, hold;
    };

    BudgetSession& m_dm;
    Fields m_fields{};
    QString m_search;
    DayNumber m_firstDay = 0;
    DayNumber m_lastDay = 0;
    ui::TextTable m_texts;
};

} // namespace quillory
