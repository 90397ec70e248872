/*
 * Implements the category editor and its two colour widgets. ColorPalette paints 27 fixed cells
 * and reports clicks; ColorShape shows the current background and text colour and reports clicks.
 * CategoryDialog keeps them, the checkbox and the hex field in step through showColor and its
 * slots, with ColorShape holding the working colour. load() seeds everything, save() validates the
 * name and colour text and records the cleaned name, and store() copies the result into a
 * Category. getCategory wraps load, exec and store, and addCategory and editCategory add the
 * session lookup and storage around it.
 */
#include "ui/dialogs/category_dialog.h"

#include "i18n/texts.h"
#include "model/color_text.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/ui_common.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace quillory {

using ui::named;

namespace {
// Each cell is 12 pixels square; 27 cells in 9 columns make 3 rows.
constexpr int kCellSize = 12;
constexpr int kColumns = 9;

// Upper-case hex padded with zeros to at least six digits: 0xCCFF99 gives "CCFF99".
QString hexText(ColorCode color) {
    return QStringLiteral("%1").arg(color, 6, 16, QLatin1Char('0')).toUpper();
}
} // namespace

// Tries the stored colour-text form first, so forms such as "clRed" keep their stored value, and
// only then Qt's colour names, which cover "#RRGGBB", "#RGB" and names such as "teal". Surrounding
// spaces are ignored, and blank text gives nothing.
std::optional<ColorCode> parseColorText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (const auto stored = stringToColor(t))
        return stored;
    if (QColor::isValidColorName(t)) {
        const QColor color = QColor::fromString(t);
        if (color.isValid())
            return ui::fromQColor(color);
    }
    return std::nullopt;
}

// --- ColorShape ---

ColorShape::ColorShape(QWidget* parent) : QFrame(parent) {
    setFixedSize(44, 22);
    setCursor(Qt::PointingHandCursor);
}

void ColorShape::setColors(ColorCode back, ColorCode text) {
    m_back = back;
    m_text = text;
    update();
}

void ColorShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen widens to 2 while hovered; the rectangle is inset by the pen width so the thicker
    // outline is not clipped at the widget edge.
    const int pen = m_hover ? 2 : 1;
    painter.setPen(QPen(ui::toQColor(m_text, palette()), pen));
    painter.setBrush(ui::toQColor(m_back, palette()));
    painter.drawRoundedRect(QRectF(rect()).adjusted(pen, pen, -pen, -pen), 5, 5);
}

void ColorShape::mouseReleaseEvent(QMouseEvent* event) {
    // Emits only when the left button is released inside the shape, so pressing and dragging off
    // it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ColorShape::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}

void ColorShape::leaveEvent(QEvent*) {
    m_hover = false;
    update();
}

// --- ColorPalette ---

ColorPalette::ColorPalette(QWidget* parent) : QWidget(parent) {
    // Fixed at its size hint, so layouts never stretch the cells.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

QSize ColorPalette::sizeHint() const {
    // 109 by 37 pixels: 9 columns and 3 rows of 12 pixels, plus one pixel for the last grid line.
    return {kColumns * kCellSize + 1, (kCells / kColumns) * kCellSize + 1};
}

ColorCode ColorPalette::cellColor(int cell) {
    // Steps 0, 1 and 2 give 0x99, 0xCC and 0xFF. Cell 5 has red step 2, green step 1 and blue step
    // 0, so it is 0x04000000 | 0x99 << 16 | 0xCC << 8 | 0xFF = 0x0499CCFF.
    const auto component = [](int step) { return static_cast<ColorCode>(0x33 * (step + 3)); };
    const int r = cell % 3;
    const int g = (cell / 3) % 3;
    const int b = cell / 9;
    return 0x04000000u | component(b) << 16 | component(g) << 8 | component(r);
}

// Compares whole values, flag byte included, so the same RGB without the 0x04 byte gives -1.
int ColorPalette::cellOf(ColorCode color) {
    for (int c = 0; c < kCells; ++c)
        if (cellColor(c) == color)
            return c;
    return -1;
}

void ColorPalette::select(int cell) {
    // Any out-of-range index, -1 included, clears the selection.
    m_selected = cell >= 0 && cell < kCells ? cell : -1;
    update();
}

int ColorPalette::cellAt(const QPoint& pos) const {
    // Division truncates toward zero, so x = -5 would map to column 0; the explicit negative
    // checks keep points outside the grid out. For example, (30, 15) is column 2, row 1, cell 11.
    const int column = pos.x() / kCellSize;
    const int row = pos.y() / kCellSize;
    if (pos.x() < 0 || pos.y() < 0 || column >= kColumns || row >= kCells / kColumns)
        return -1;
    return row * kColumns + column;
}

void ColorPalette::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int c = 0; c < kCells; ++c) {
        const QRect cell((c % kColumns) * kCellSize, (c / kColumns) * kCellSize, kCellSize,
                         kCellSize);
        painter.fillRect(cell, ui::toQColor(cellColor(c), palette()));
        painter.setPen(palette().color(QPalette::Mid));
        // The outline sits one pixel inside the right and bottom edges, so neighbouring cells
        // share their grid lines.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
    // The selection is drawn after all cells, so no cell paints over its 2-pixel outline.
    if (m_selected >= 0) {
        const QRect cell((m_selected % kColumns) * kCellSize, (m_selected / kColumns) * kCellSize,
                         kCellSize, kCellSize);
        painter.setPen(QPen(palette().color(QPalette::Text), 2));
        painter.drawRect(cell.adjusted(1, 1, -1, -1));
    }
}

void ColorPalette::mouseReleaseEvent(QMouseEvent* event) {
    const int cell = cellAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && cell >= 0) {
        // The cell is selected before the signal goes out, so the dialog's slot finds the palette
        // already updated.
        select(cell);
        Q_EMIT cellClicked(cell);
    }
}

// --- CategoryDialog ---

CategoryDialog::CategoryDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmCategory"));
    // The name field first: it is the dialog's first line edit.
    m_edName = named(new QLineEdit(this), "edName");
    // Matches the 31-character limit save() enforces.
    m_edName->setMaxLength(31);
    m_laName = named(new QLabel(this), "laName");
    m_laName->setBuddy(m_edName);
    m_rbOutFlow = named(new QRadioButton(this), "rbOutFlow");
    m_rbInFlow = named(new QRadioButton(this), "rbInFlow");
    m_laGroup = named(new QLabel(this), "laGroup");
    m_edGroupName = named(new QComboBox(this), "edGroupName");
    m_edGroupName->setEditable(true);
    // NoInsert keeps typed group names out of the list; store() reads the typed text through
    // currentText().
    m_edGroupName->setInsertPolicy(QComboBox::NoInsert);
    m_edGroupName->lineEdit()->setMaxLength(31);
    m_edGroupName->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_edGroupName->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_laGroup->setBuddy(m_edGroupName);
    m_laColor = named(new QLabel(this), "laColor");
    m_ckColor = named(new QCheckBox(this), "ckColor");
    m_laColor->setBuddy(m_ckColor);
    m_shColor = named(new ColorShape(this), "shColor");
    m_palette = named(new ColorPalette(this), "ColorGroup");
    m_edColor = named(new QLineEdit(this), "edColor");
    m_edColor->setMaximumWidth(110);
    m_btSaveAndAddAnother = named(new QPushButton(this), "btSaveAndAddAnother");
    m_btOk = named(new QPushButton(this), "btOk");
    m_btCancel = named(new QPushButton(this), "btCancel");
    m_btOk->setDefault(true);

    auto* grid = new QGridLayout(this);
    auto* types = new QHBoxLayout;
    types->addWidget(m_rbOutFlow);
    types->addWidget(m_rbInFlow);
    types->addStretch(1);
    grid->addLayout(types, 0, 1);
    grid->addWidget(m_laName, 1, 0);
    grid->addWidget(m_edName, 1, 1);
    grid->addWidget(m_laGroup, 2, 0);
    grid->addWidget(m_edGroupName, 2, 1);
    grid->addWidget(m_laColor, 3, 0, Qt::AlignTop);
    auto* colors = new QGridLayout;
    colors->addWidget(m_ckColor, 0, 0);
    colors->addWidget(m_shColor, 0, 1);
    colors->addWidget(m_edColor, 0, 2);
    colors->addWidget(m_palette, 1, 0, 1, 3, Qt::AlignLeft);
    colors->setColumnStretch(3, 1);
    grid->addLayout(colors, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btSaveAndAddAnother);
    buttons->addWidget(m_btOk);
    buttons->addWidget(m_btCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 260);

    connect(m_palette, &ColorPalette::cellClicked, this, &CategoryDialog::paletteClicked);
    connect(m_ckColor, &QCheckBox::clicked, this, &CategoryDialog::colorChecked);
    connect(m_shColor, &ColorShape::clicked, this, &CategoryDialog::shapeClicked);
    connect(m_edColor, &QLineEdit::textEdited, this, &CategoryDialog::colorTextEdited);
    // Both save buttons go through save(), which closes with the given result only when every
    // check passes.
    connect(m_btOk, &QPushButton::clicked, this, [this] { save(QDialog::Accepted); });
    connect(m_btSaveAndAddAnother, &QPushButton::clicked, this, [this] { save(kSaveAndAddMore); });
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_texts.add(15001, "Category", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(15002, "&Name:", [this](const QString& t) { m_laName->setText(t); });
    m_texts.add(15003, "&Color:", [this](const QString& t) { m_laColor->setText(t); });
    m_texts.add(15004, "Click here to select custom color",
                [this](const QString& t) { m_shColor->setToolTip(t); });
    m_texts.add(15005, "&Group:", [this](const QString& t) { m_laGroup->setText(t); });
    m_texts.add(15006, "Save", [this](const QString& t) { m_btOk->setText(t); });
    m_texts.add(15007, "Close", [this](const QString& t) { m_btCancel->setText(t); });
    m_texts.add(15008, "&Expense", [this](const QString& t) { m_rbOutFlow->setText(t); });
    m_texts.add(15009, "&Income", [this](const QString& t) { m_rbInFlow->setText(t); });
    m_texts.add(15010, "Save && Add more",
                [this](const QString& t) { m_btSaveAndAddAnother->setText(t); });
    m_texts.add(15018, "A colour as #RRGGBB or by name",
                [this](const QString& t) { m_edColor->setToolTip(t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
    m_rbOutFlow->setChecked(true);
    // Defaults before load(): expense, with no colour.
    showColor(clWindow);
    m_edName->setFocus(Qt::OtherFocusReason);
}

CategoryDialog::~CategoryDialog() = default;

QString CategoryDialog::text(int id, const char* english) const {
    return i18n::text(QString::fromLatin1(kLanguageSection), id, english);
}

void CategoryDialog::load(const Category& category, const std::vector<const Category*>& existing,
                          const QStringList& groups, bool isNew) {
    m_isNew = isNew;
    setWindowTitle(isNew ? text(15014, "Add a new category") : text(15015, "Edit category"));
    // Save && Add more is offered only for a new category.
    m_btSaveAndAddAnother->setVisible(isNew);
    (category.categoryType == ctExpense ? m_rbOutFlow : m_rbInFlow)->setChecked(true);
    QString name = category.name;
    // Only trailing whitespace is dropped. m_existingName lets save() skip the duplicate check
    // while the name is unchanged.
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    m_existingName = name;
    // The pointers are kept for save()'s duplicate check, so the categories must stay alive while
    // the dialog runs.
    m_categories = existing;

    m_customColors.clear();
    // Collects up to 16 distinct non-default background colours, lettered A to P, for the colour
    // dialog's custom slots; backgrounds clWindow, X, X, Y give ColorA=X and ColorB=Y.
    QList<ColorCode> seen;
    for (const Category* c : existing) {
        if (m_customColors.size() >= 16)
            break;
        if (c->backColor == clWindow || seen.contains(c->backColor))
            continue;
        seen.append(c->backColor);
        const auto letter = static_cast<char>('A' + m_customColors.size());
        m_customColors.append(
            QStringLiteral("Color%1=%2").arg(QLatin1Char(letter)).arg(hexText(c->backColor)));
    }

    m_edName->setText(category.name);
    m_edGroupName->clear();
    // With no known groups, a hint is the only item; setEditText then shows the category's own
    // group.
    m_edGroupName->addItems(groups.isEmpty() ? QStringList{text(15011, "Just type new group name")}
                                             : groups);
    m_edGroupName->setEditText(category.groupName);

    m_shColor->setColors(category.backColor, category.color);
    m_ckColor->setChecked(category.backColor != clWindow);
    // cellOf gives -1 for a colour outside the palette, which clears the selection.
    m_palette->select(ColorPalette::cellOf(category.backColor));
    showColor(category.backColor);
}

void CategoryDialog::store(Category& category) const {
    // The name is the one save() cleaned, not the raw field text; the colours come from the shape,
    // which holds the working colour.
    category.name = m_name;
    category.groupName = m_edGroupName->currentText().trimmed();
    category.categoryType = m_rbOutFlow->isChecked() ? ctExpense : ctIncome;
    category.backColor = m_shColor->back();
    category.color = m_shColor->text();
}

void CategoryDialog::showColor(ColorCode back) {
    m_shColor->setColors(back, m_shColor->text());
    // The field is empty for clWindow and otherwise shows upper-case #RRGGBB. setText does not
    // emit textEdited, so this never re-enters colorTextEdited.
    m_edColor->setText(back == clWindow ? QString()
                                        : ui::toQColor(back, palette()).name().toUpper());
}

void CategoryDialog::paletteClicked(int cell) {
    showColor(ColorPalette::cellColor(cell));
    m_ckColor->setChecked(true);
}

void CategoryDialog::colorChecked(bool checked) {
    // Unticking resets the colour to clWindow but keeps the palette selection, so ticking again
    // restores that cell; with no selection, cell 26 (0x04FFFFFF) is used.
    if (!checked) {
        showColor(clWindow);
        return;
    }
    if (m_palette->selected() < 0)
        m_palette->select(ColorPalette::kCells - 1);
    showColor(ColorPalette::cellColor(m_palette->selected()));
}

void CategoryDialog::shapeClicked() {
    // The colour is ticked first, so cancelling the dialog still leaves a palette colour in place.
    if (!m_ckColor->isChecked()) {
        m_ckColor->setChecked(true);
        colorChecked(true);
    }
    QColorDialog dialog(ui::toQColor(m_shColor->back(), palette()), this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setOption(QColorDialog::DontUseNativeDialog, false);
    int index = 0;
    // setCustomColor is QColorDialog's static, application-wide setting; each entry's hex after
    // '=' fills the next slot, from 0 upward.
    for (const QString& entry : std::as_const(m_customColors)) {
        const ColorCode value = entry.section(QLatin1Char('='), 1).toUInt(nullptr, 16);
        QColorDialog::setCustomColor(index++, ui::toQColor(value, palette()));
    }
    if (ui::execDialog(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid())
        return;
    // A custom colour is not a palette cell, so the selection is cleared.
    m_palette->select(-1);
    showColor(ui::fromQColor(dialog.selectedColor()));
    m_ckColor->setChecked(true);
}

void CategoryDialog::colorTextEdited(const QString& text) {
    // A colour the text names shows at once; anything else waits for Save to be refused.
    if (const auto color = parseColorText(text)) {
        m_shColor->setColors(*color, m_shColor->text());
        // The hex field is left as typed; a colour outside the palette clears the selection.
        m_palette->select(ColorPalette::cellOf(*color));
        m_ckColor->setChecked(true);
    }
}

void CategoryDialog::accept() {
    // Enter and the default button arrive here too, so they get the same checks as Save.
    save(QDialog::Accepted);
}

void CategoryDialog::save(int result) {
    QString name = m_edName->text();
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    // A name of only spaces is refused; leading spaces stay in the name and count toward the
    // 31-character limit below.
    if (name.trimmed().isEmpty()) {
        ui::showMessage(this, text(15012, "Category name should not be empty."),
                        QMessageBox::Warning);
        m_edName->setFocus();
        return;
    }
    if (name.size() > 31) {
        ui::showMessage(this,
                        i18n::formatText(text(15016, "A category name has at most %d characters."),
                                         {QStringLiteral("31")}),
                        QMessageBox::Warning);
        m_edName->setFocus();
        return;
    }
    // Skipped while the name equals the loaded one, so a category never clashes with itself.
    // Otherwise trimmed names are compared case-insensitively, so "Food" clashes with " food".
    if (name != m_existingName) {
        for (const Category* c : m_categories) {
            if (c->name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                ui::showMessage(
                    this, i18n::formatText(text(15013, "Category \"%s\" already exists."), {name}),
                    QMessageBox::Warning);
                m_edName->setFocus();
                return;
            }
        }
    }
    // An empty colour field keeps whatever colour the shape holds.
    if (!m_edColor->text().trimmed().isEmpty()) {
        const auto color = parseColorText(m_edColor->text());
        if (!color) {
            ui::showMessage(this,
                            i18n::formatText(text(15017, "\"%s\" is not a colour. Type it as "
                                                         "#RRGGBB or pick one in the palette."),
                                             {m_edColor->text().trimmed()}),
                            QMessageBox::Warning);
            m_edColor->setFocus();
            return;
        }
        // The same colour as shown keeps its stored form (a palette cell's 04 flag).
        if ((*color & 0xFFFFFF) != (m_shColor->back() & 0xFFFFFF) || !m_ckColor->isChecked()) {
            showColor(*color);
            m_ckColor->setChecked(true);
        }
    }
    // The name is recorded only after every check has passed; done() ends exec with 1 or 6.
    m_name = name;
    done(result);
}

int CategoryDialog::getCategory(Category& category, const std::vector<const Category*>& existing,
                                const QStringList& groups, bool isNew, QWidget* parent) {
    CategoryDialog dialog(parent);
    dialog.load(category, existing, groups, isNew);
    const int result = ui::execDialog(dialog);
    // Any other result, such as Rejected, is reported as 2 and leaves category untouched.
    if (result != QDialog::Accepted && result != kSaveAndAddMore)
        return 2;
    dialog.store(category);
    return result;
}

int CategoryDialog::addCategory(BudgetSession& dm, int type, QWidget* parent) {
    int lastId = -1;
    for (;;) {
        Category category;
        // Any type other than ctIncome gives an expense; each round starts from the default
        // colours.
        category.categoryType = type == ctIncome ? ctIncome : ctExpense;
        category.color = clWindowText;
        category.backColor = clWindow;
        category.backColorDefault = clWindow;
        const int result = getCategory(category, *dm.categories().list(clsAll),
                                       dm.categories().cache().categoryGroups(), true, parent);
        if (result != QDialog::Accepted && result != kSaveAndAddMore)
            return lastId;
        // Each category is added at once, so earlier ones stay added when a later round is closed
        // or fails.
        const Result added = dm.categories().add(category, true);
        if (!added.ok) {
            ui::showMessage(parent, added.message, QMessageBox::Warning);
            return lastId;
        }
        // The id is read from category after add() has returned.
        lastId = category.id;
        if (result != kSaveAndAddMore)
            return lastId;
    }
}

bool CategoryDialog::editCategory(BudgetSession& dm, int id, QWidget* parent) {
    const Category* stored = dm.categories().byId(clsAll, id);
    if (!stored) {
        ui::showMessage(parent,
                        mainText(29119, "This category does not exist. Try to set existing "
                                        "category for transactions below"),
                        QMessageBox::Warning);
        return false;
    }
    // The editor works on a copy, so the stored category changes only through update().
    Category category = *stored;
    if (getCategory(category, *dm.categories().list(clsAll),
                    dm.categories().cache().categoryGroups(), false, parent) != QDialog::Accepted)
        return false;
    const Result updated = dm.categories().update(category);
    if (!updated.ok)
        ui::showMessage(parent, updated.message, QMessageBox::Warning);
    return updated.ok;
}

} // namespace quillory
