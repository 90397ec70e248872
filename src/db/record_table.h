#pragma once
// An in-memory table the grids show: typed fields, rows, a current row, a record filter and
// sorting. Views follow it through its signals.

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace quillory {

enum class FieldKind { Integer, DateTime, Text, Amount, Word };

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Integer;
    bool visible = false;    // hidden fields carry keys and codes
    int labelId = 0;         // text id of the column title (section TDM)
    const char* label = "";  // its English text
    int displayWidth = 0;    // characters
    int size = 0;            // characters of a text field
    QString displayFormat{}; // for money fields
};

class RecordTable : public QObject {
    Q_OBJECT
public:
    using Row = std::vector<QVariant>;
    // Decides whether a row is shown.
    using Filter = std::function<bool(const RecordTable& table, const Row& row)>;

    explicit RecordTable(std::vector<FieldDef> fields, QObject* parent = nullptr);

    const std::vector<FieldDef>& fields() const { return m_fields; }
    int fieldIndex(QStringView name) const; // -1 when there is none

    // Replaces every row; the current row becomes the first shown one.
    void load(std::vector<Row> rows);
    void clear() { load({}); }
    bool isEmpty() const { return m_view.empty(); }

    // Shown rows, after the filter and in the sort order.
    int recordCount() const { return static_cast<int>(m_view.size()); }
    int recNo() const { return m_current; } // -1 when no row is shown
    void setRecNo(int position);
    void first() { setRecNo(0); }
    void last() { setRecNo(recordCount() - 1); }

    QVariant value(int field) const { return valueAt(m_current, field); }
    QVariant value(QStringView name) const { return value(fieldIndex(name)); }
    QVariant valueAt(int position, int field) const;
    // Changes a field of the current row.
    void setValue(int field, const QVariant& value);
    // Moves to the first shown row whose field equals value; false leaves the cursor alone.
    bool locate(int field, const QVariant& value);
    // Appends a row and makes it current (when the filter shows it).
    void appendRow(Row row);
    // Removes the current row; beforeDelete may cancel. The cursor stays at the same
    // position, or moves to the new last row.
    bool deleteCurrent();

    void setFilter(Filter filter);
    void refilter();
    // Sorts the shown rows by one field; an empty name keeps the loading order.
    void sortBy(const QString& field, bool descending);
    const QString& sortField() const { return m_sortField; }
    bool sortDescending() const { return m_sortDescending; }

    // Suspends the signals; the last enableControls announces one reset.
    void disableControls() { ++m_disabled; }
    void enableControls();

    std::function<bool()> beforeDelete;
    std::function<void()> afterDelete;

Q_SIGNALS:
    void tableReset();
    void rowChanged(int position);
    void currentChanged(int position);

private:
    void rebuild(int keepRawRow);
    void announceReset();

    std::vector<FieldDef> m_fields;
    std::vector<Row> m_rows;
    std::vector<int> m_view; // positions into m_rows
    int m_current = -1;
    Filter m_filter;
    QString m_sortField;
    bool m_sortDescending = false;
    int m_disabled = 0;
    bool m_resetPending = false;
};

} // namespace quillory
