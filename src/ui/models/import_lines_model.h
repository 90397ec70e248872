#pragma once
// The statement lines of an import as the import dialog lists them: a tick in the first column,
// the colour and tip of each line's state, over the import session's own lines.

#include "import/import_session.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace quillory {

class ImportLinesModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colAccount, colDate, colCategory, colIn, colOut, colNotes, kColumnCount };

    explicit ImportLinesModel(ImportSession& session, QObject* parent = nullptr);

    // The session's lines were replaced (a file loaded or the list emptied).
    void reload();
    // Lines may have changed anywhere (a category applied by the patterns, Select All).
    void linesChanged();
    void setTitle(int column, const QString& title);
    // Tips of the states; set from the dialog's texts.
    void setImportedTip(const QString& tip) { m_importedTip = tip; }
    void setNoDateTip(const QString& tip) { m_noDateTip = tip; }
    // With %s for the date, amount, notes and category of the stored transaction.
    void setDuplicateTip(const QString& tip) { m_duplicateTip = tip; }
    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // A line's tick changed.
    void tickedChanged();

private:
    const ImportLine& line(int row) const {
        return m_session.lines()[static_cast<std::size_t>(row)];
    }
    QString tip(const ImportLine& line) const;

    ImportSession& m_session;
    int m_rows = 0;
    QStringList m_titles;
    QString m_importedTip;
    QString m_noDateTip;
    QString m_duplicateTip;
};

} // namespace quillory
