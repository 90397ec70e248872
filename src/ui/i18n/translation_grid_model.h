#pragma once
// TranslationGridModel: the lines of one language file as two columns, the base language's text
// of each id beside its editable translation. Lines without "=" (section headers) are read-only
// and go back to the file as they came.

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace quillory {

class TranslationGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnOriginal = 0, ColumnTranslation = 1 };

    explicit TranslationGridModel(QObject* parent = nullptr);

    // Shows lines; the "Original" column takes each id's text from base (same section and id),
    // or the line's own text where base has none.
    void load(const QStringList& lines, const QStringList& base);
    // The file's lines in grid order: untouched lines as loaded, edited ones rewritten.
    QStringList lines() const;
    bool isEmpty() const { return m_rows.empty(); }
    // The row of id in section (letter case of the section ignored), -1 when absent.
    int rowOf(const QString& section, quint16 id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Refuses a text holding "[" or a line break: the file would read it as a new section or a
    // new line, and every text after it would be lost.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void setColumnTitles(const QString& original, const QString& translation);

Q_SIGNALS:
    // The user changed a translation.
    void edited();

private:
    struct Row {
        QString line;    // as loaded
        QString section; // the section it belongs to
        bool hasValue = false;
        QString key;         // the text before "=", trimmed
        QString value;       // the text after "=", trimmed
        QString description; // the base language's text
        bool edited = false;
    };
    std::vector<Row> m_rows;
    QString m_titles[2];
};

} // namespace quillory
