#pragma once
// The category pick list of the quick-add panel and the editors: the data module's list of one
// type, each real category with its colour swatch, "Add new..." last.

#include <QComboBox>
#include <QStyledItemDelegate>
#include <array>

namespace quillory {

class BudgetSession;

// What a category box needs from the main window.
class ICategoryHost {
public:
    virtual ~ICategoryHost() = default;
    // Adds a category of aType (1 expense, 2 income); its id, or -1 when none was added.
    virtual int addCategory(int type) = 0;
    // Reloads every category box of the main window except current, which selects newId.
    virtual void refreshAllCombos(QWidget* currentControl, int newId) = 0;
    // True unless value is 0 and the user answers "No" to label.
    virtual bool confirmAmount(double value, const QString& label) = 0;
};

// Draws an entry's name and, for a category with its own colours, its swatch.
class CategoryItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class CategoryCombo final : public QComboBox {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ColorRole, BackColorRole };

    CategoryCombo(BudgetSession& dm, QWidget* parent = nullptr);

    // Reloads the list of aType (1 and 3 expense, 2 income) and selects newId, else the
    // category selected before, else defaultItem when it is 0 or more (0 when out of range).
    void resetCategoryCombo(int type, int newId, int defaultItem);
    // Replaces the items by the list of aType; nothing is selected afterwards.
    void loadList(int type);
    // An editor's type switch to listType (1 expense, 2 income): the selection is remembered
    // under the new type and read back under the old one, so going from income to expense and
    // back returns to the income category chosen before.
    void switchListType(int listType);
    int listType() const { return m_listType; }
    // The selected category's id: 0 for "Unknown" or nothing, -1 for "Add new...".
    int selectedId() const;
    void selectId(int id);
    int lastFirstItemIndex() const { return m_lastFirstItemIndex; }
    // "Add new..." chosen in an editor: host adds a category of this list's type, which is then
    // selected; without one the entry chosen before comes back.
    void addNewCategory(ICategoryHost& host);

    void showPopup() override;

Q_SIGNALS:
    // The user chose "Add new..." (the last entry).
    void addNewChosen();

private:
    BudgetSession& m_dm;
    int m_listType = 0;
    int m_lastFirstItemIndex = -1;
    std::array<int, 4> m_lastItemIndex{};
    int m_lastItemType = 0;
};

} // namespace quillory
