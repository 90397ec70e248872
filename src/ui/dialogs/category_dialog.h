#pragma once
// CategoryDialog: the category editor: name, type, group and background colour, with
// the 27-colour palette, the system colour dialog and a colour typed as text. It changes only the
// record it is given; the callers store it.

#include "i18n/translator.h"
#include "model/category.h"
#include "ui/text_table.h"

#include <QDialog>
#include <QFrame>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillory {

class BudgetSession;

// The rounded rectangle that shows the chosen colour: filled with the background colour,
// outlined with the text colour, 2 pixels wide while the mouse is over it.
class ColorShape final : public QFrame {
    Q_OBJECT
public:
    explicit ColorShape(QWidget* parent = nullptr);
    void setColors(ColorCode back, ColorCode text);
    ColorCode back() const { return m_back; }
    ColorCode text() const { return m_text; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ColorCode m_back = clWindow;
    ColorCode m_text = clWindowText;
    bool m_hover = false;
};

// The palette: 27 cells in 9 columns; blue changes slowest, red fastest.
class ColorPalette final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCells = 27;
    explicit ColorPalette(QWidget* parent = nullptr);
    // The stored value of cell c: 0x04BBGGRR with components 0x99, 0xCC or 0xFF.
    static ColorCode cellColor(int cell);
    // The cell whose colour is color, or -1.
    static int cellOf(ColorCode color);
    int selected() const { return m_selected; }
    void select(int cell); // -1 for none; emits nothing
    QSize sizeHint() const override;

Q_SIGNALS:
    void cellClicked(int cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int cellAt(const QPoint& pos) const;
    int m_selected = -1;
};

class CategoryDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // The section of language files whose texts it shows: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmCategory";
    // Results besides Accepted (1) and Rejected (2 in the product's terms).
    static constexpr int kSaveAndAddMore = 6;

    explicit CategoryDialog(QWidget* parent = nullptr);
    ~CategoryDialog() override;

    // GetCategory: edits category; existing are all categories of the budget file, groups the
    // known group names. 1 after "Save", 6 after "Save && Add more" (category then holds the new
    // values), 2 after "Close" (category unchanged).
    static int getCategory(Category& category, const std::vector<const Category*>& existing,
                           const QStringList& groups, bool isNew, QWidget* parent);
    // The main window's AddCategory: the editor for a new category of type (1 expense, 2 income)
    // until it is closed, each saved one added; the id of the last one added, or -1.
    static int addCategory(BudgetSession& dm, int type, QWidget* parent);
    // Edits stored category id and stores the change; false when it does not exist (a message
    // says so), the user closed the editor, or storing failed (a message says why).
    static bool editCategory(BudgetSession& dm, int id, QWidget* parent);

    void load(const Category& category, const std::vector<const Category*>& existing,
              const QStringList& groups, bool isNew);
    // The record as the dialog holds it (after a save).
    void store(Category& category) const;
    // The custom colours offered in the colour dialog: "ColorA=CCFF99", ...
    const QStringList& customColors() const { return m_customColors; }

    // "Save": checks the name and colour, then closes with 1.
    void accept() override;

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

private:
    void save(int result);
    void paletteClicked(int cell);
    void colorChecked(bool checked);
    void shapeClicked();
    void colorTextEdited(const QString& text);
    void showColor(ColorCode back);
    QString text(int id, const char* english) const;

    QRadioButton* m_rbOutFlow;
    QRadioButton* m_rbInFlow;
    QLabel* m_laName;
    QLineEdit* m_edName;
    QLabel* m_laGroup;
    QComboBox* m_edGroupName;
    QLabel* m_laColor;
    QCheckBox* m_ckColor;
    ColorShape* m_shColor;
    ColorPalette* m_palette;
    QLineEdit* m_edColor;
    QPushButton* m_btSaveAndAddAnother;
    QPushButton* m_btOk;
    QPushButton* m_btCancel;
    std::vector<const Category*> m_categories;
    QString m_existingName;
    QString m_name;
    QStringList m_customColors;
    bool m_isNew = true;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

// Parses a colour typed as text: "#RRGGBB", a colour name ("teal"), or a stored colour text
// ("$00CCFFFF", "clRed"); nothing for anything else.
std::optional<ColorCode> parseColorText(const QString& text);

} // namespace quillory
