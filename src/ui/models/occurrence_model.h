#pragma once
// The due occurrences the approval list offers: one row each, a check box in the first column,
// sorted by schedule type name, and the sums of the ticked rows.

#include "model/transaction.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace quillory {

class BudgetSession;

class OccurrenceModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colSchedule, colDate, colCategory, colIn, colOut, colNotes, kColumnCount };

    // What approving the ticked rows would add.
    struct Ticked {
        int count = 0;
        double in = 0;
        double out = 0;
    };

    explicit OccurrenceModel(BudgetSession& dm, QObject* parent = nullptr);

    // Replaces the rows, every one ticked; stable, so one schedule's dates keep their order.
    void setOccurrences(std::vector<Transaction> occurrences);
    const Transaction& occurrence(int row) const;
    // The row shows the edited occurrence instead.
    void replaceOccurrence(int row, const Transaction& t);
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);
    void setAllChecked(bool checked);
    // The ticked occurrences, in list order.
    std::vector<Transaction> checkedOccurrences() const;
    Ticked ticked() const;
    void setTitle(int column, const QString& title);
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    void tickedChanged();

private:
    struct Row {
        Transaction occurrence;
        QString schedule;
        QString category;
        bool checked = true;
    };
    void describe(Row& row) const;

    BudgetSession& m_dm;
    std::vector<Row> m_rows;
    QStringList m_titles;
};

} // namespace quillory
