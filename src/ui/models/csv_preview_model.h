#pragma once
// The rows of an opened CSV file as the mapping dialog's preview grid shows them, each column
// headed by its name and the part of a line it is mapped to.

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>

namespace quillory {

class CsvDataSet;

class CsvPreviewModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CsvPreviewModel(QObject* parent = nullptr);
    ~CsvPreviewModel() override;

    void setDataSet(std::shared_ptr<const CsvDataSet> dataSet);
    // roles[i]: what column i becomes ("Date", "Amount"...), empty when not used.
    void setRoles(const QStringList& roles);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const QStringList& cellsOf(int row) const;

    std::shared_ptr<const CsvDataSet> m_dataSet;
    QStringList m_roles;
    // A view asks for the cells of one row column by column: split each row once.
    mutable int m_cachedRow = -1;
    mutable QStringList m_cachedCells;
};

} // namespace quillory
