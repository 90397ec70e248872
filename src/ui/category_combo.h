#pragma once
// The category pick list of the quick-add panel and the editors: the data module's list of one
// type, each real category with its colour swatch, "Add new..." last.

#include <QComboBox>
#include <QStyledItemDelegate>

namespace quillory {

class Tdm;

// What a category box needs from the main window.
class ICategoryHost {
public:
    virtual ~ICategoryHost() = default;
    // Adds a category of aType (1 expense, 2 income); its id, or -1 when none was added.
    virtual int AddCategory(int aType) = 0;
    // Reloads every category box of the main window except current, which selects newId.
    virtual void RefreshAllCombos(QWidget* currentControl, int newId) = 0;
    // True unless aValue is 0 and the user answers "No" to aLabel.
    virtual bool ConfirmAmount(double aValue, const QString& aLabel) = 0;
};

// Draws an entry's name and, for a category with its own colours, its swatch.
class TCategoryItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class TCategoryCombo final : public QComboBox {
    Q_OBJECT
public:
    enum TRole { IdRole = Qt::UserRole + 1, ColorRole, BackColorRole };

    TCategoryCombo(Tdm& dm, QWidget* parent = nullptr);

    // Reloads the list of aType (1 and 3 expense, 2 income) and selects newId, else the
    // category selected before, else defaultItem when it is 0 or more (0 when out of range).
    void ResetCategoryCombo(int aType, int newId, int defaultItem);
    // Replaces the items by the list of aType; nothing is selected afterwards.
    void LoadList(int aType);
    int ListType() const { return FListType; }
    // The selected category's id: 0 for "Unknown" or nothing, -1 for "Add new...".
    int SelectedId() const;
    void SelectId(int id);
    int LastFirstItemIndex() const { return FLastFirstItemIndex; }

    void showPopup() override;

Q_SIGNALS:
    // The user chose "Add new..." (the last entry).
    void AddNewChosen();

private:
    Tdm& FDm;
    int FListType = 0;
    int FLastFirstItemIndex = -1;
};

} // namespace quillory
