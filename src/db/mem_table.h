#pragma once
// An in-memory table the grids show: typed fields, rows, a current row, a record filter and
// sorting. Views follow it through its signals.

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace quillory {

enum class TFieldKind { Integer, DateTime, Text, Money, Word };

struct TFieldDef {
    TFieldDef(QString name, TFieldKind kind, bool visible = false, int labelId = 0,
              const char* label = "", int displayWidth = 0, int size = 0,
              QString displayFormat = {})
        : Name(std::move(name)), Kind(kind), Visible(visible), LabelId(labelId), Label(label),
          DisplayWidth(displayWidth), Size(size), DisplayFormat(std::move(displayFormat)) {}

    QString Name;
    TFieldKind Kind;
    bool Visible;          // hidden fields carry keys and codes
    int LabelId;           // text id of the column title (section TDM)
    const char* Label;     // its English text
    int DisplayWidth;      // characters
    int Size;              // characters of a text field
    QString DisplayFormat; // for money fields
};

class TMemTable : public QObject {
    Q_OBJECT
public:
    using TRow = std::vector<QVariant>;
    // Decides whether a row is shown.
    using TFilter = std::function<bool(const TMemTable& table, const TRow& row)>;

    explicit TMemTable(std::vector<TFieldDef> fields, QObject* parent = nullptr);

    const std::vector<TFieldDef>& Fields() const { return FFields; }
    int FieldIndex(QStringView name) const; // -1 when there is none

    // Replaces every row; the current row becomes the first shown one.
    void Load(std::vector<TRow> rows);
    void Clear() { Load({}); }
    bool IsEmpty() const { return FView.empty(); }

    // Shown rows, after the filter and in the sort order.
    int RecordCount() const { return static_cast<int>(FView.size()); }
    int RecNo() const { return FCurrent; } // -1 when no row is shown
    void SetRecNo(int position);
    void First() { SetRecNo(0); }
    void Last() { SetRecNo(RecordCount() - 1); }

    QVariant Value(int field) const { return ValueAt(FCurrent, field); }
    QVariant Value(QStringView name) const { return Value(FieldIndex(name)); }
    QVariant ValueAt(int position, int field) const;
    // Changes a field of the current row.
    void SetValue(int field, const QVariant& value);
    // Moves to the first shown row whose field equals value; false leaves the cursor alone.
    bool Locate(int field, const QVariant& value);
    // Appends a row and makes it current (when the filter shows it).
    void AppendRow(TRow row);
    // Removes the current row; BeforeDelete may cancel. The cursor stays at the same
    // position, or moves to the new last row.
    bool DeleteCurrent();

    void SetFilter(TFilter filter);
    void Refilter();
    // Sorts the shown rows by one field; an empty name keeps the loading order.
    void SortBy(const QString& field, bool descending);
    const QString& SortField() const { return FSortField; }
    bool SortDescending() const { return FSortDescending; }

    // Suspends the signals; the last EnableControls announces one reset.
    void DisableControls() { ++FDisabled; }
    void EnableControls();

    std::function<bool()> BeforeDelete;
    std::function<void()> AfterDelete;

Q_SIGNALS:
    void TableReset();
    void RowChanged(int position);
    void CurrentChanged(int position);

private:
    void Rebuild(int keepRawRow);
    void AnnounceReset();

    std::vector<TFieldDef> FFields;
    std::vector<TRow> FRows;
    std::vector<int> FView; // positions into FRows
    int FCurrent = -1;
    TFilter FFilter;
    QString FSortField;
    bool FSortDescending = false;
    int FDisabled = 0;
    bool FResetPending = false;
};

} // namespace quillory
