#include "ui/dialogs/csv_mapping_dialog.h"

#include "app/settings_keys.h"
#include "import/csv_mapping_memory.h"
#include "import/csv_reader.h"
#include "import/file_date_order.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/models/csv_preview_model.h"
#include "ui/ui_common.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace quillory {

using ui::named;

namespace {

// The separator box shows a tab as this text.
const QString kTabText = QStringLiteral("[Tab]");

QString separatorText(QChar separator) {
    return separator == u'\t' ? kTabText : QString(separator);
}

// Items of the signs box, in this order.
constexpr CsvSignRule kSignRules[] = {CsvSignRule::AsWritten, CsvSignRule::Inverted,
                                      CsvSignRule::TypeColumn};

bool hasDateAndAmount(const CsvMapping& m) {
    return m.dateField >= 0 && m.amountInField >= 0;
}

} // namespace

CsvMappingDialog::CsvMappingDialog(BudgetSession& dm, const QString& fileName,
                                   const CsvMapping& start, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_fileName(fileName) {
    setObjectName(QStringLiteral("fmCSVConfig"));
    setSizeGripEnabled(true);

    m_laFieldSeparator = named(new QLabel(this), "laFieldSeparator");
    m_cbFieldSeparator = named(new QComboBox(this), "cbFieldSeparator");
    m_laDate = named(new QLabel(this), "laDate");
    m_cbDate = addColumnBox("cbDate");
    m_laCheckNumber = named(new QLabel(this), "laCheckNumber");
    m_cbCheckNumber = addColumnBox("cbCheckNumber");
    m_ckTwoAmounts = named(new QCheckBox(this), "ckTwoAmounts");
    m_laAmountIn = named(new QLabel(this), "laAmountIn");
    m_cbAmountIn = addColumnBox("cbAmountIn");
    m_laAmountOut = named(new QLabel(this), "laAmountOut");
    m_cbAmountOut = addColumnBox("cbAmountOut");
    m_laSigns = named(new QLabel(this), "laSigns");
    m_cbSigns = named(new QComboBox(this), "cbSigns");
    for (int i = 0; i < static_cast<int>(std::size(kSignRules)); ++i)
        m_cbSigns->addItem(QString());
    m_laType = named(new QLabel(this), "laType");
    m_cbType = addColumnBox("cbType");
    m_laDescription = named(new QLabel(this), "laDescription");
    m_cbDescription1 = addColumnBox("cbDescription1");
    m_cbDescription2 = addColumnBox("cbDescription2");
    m_laReference = named(new QLabel(this), "laReference");
    m_cbReference = addColumnBox("cbReference");
    m_laCategory = named(new QLabel(this), "laCategory");
    m_cbCategory = addColumnBox("cbCategory");
    m_laDetected = named(new QLabel(this), "laDetected");
    m_laDetected->setWordWrap(true);
    m_laDetected->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_grPreview = named(new QTableView(this), "grPreview");
    m_previewModel = new CsvPreviewModel(m_grPreview);
    m_grPreview->setModel(m_previewModel);
    m_grPreview->setAlternatingRowColors(true);
    m_grPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grPreview->setWordWrap(false);
    // Every column 20 characters wide; the user may widen one.
    m_grPreview->horizontalHeader()->setDefaultSectionSize(
        20 * m_grPreview->fontMetrics().averageCharWidth());
    m_grPreview->verticalHeader()->setDefaultSectionSize(m_grPreview->fontMetrics().height() + 6);

    m_btProceed = named(new QPushButton(this), "btProceed");
    m_btProceed->setDefault(true);
    m_btCancel = named(new QPushButton(this), "btCancel");

    auto* left = new QWidget(this);
    auto* form = new QFormLayout(left);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(m_laFieldSeparator, m_cbFieldSeparator);
    form->addRow(m_laDate, m_cbDate);
    form->addRow(m_laCheckNumber, m_cbCheckNumber);
    form->addRow(QString(), m_ckTwoAmounts);
    form->addRow(m_laAmountIn, m_cbAmountIn);
    form->addRow(m_laAmountOut, m_cbAmountOut);
    form->addRow(m_laSigns, m_cbSigns);
    form->addRow(m_laType, m_cbType);
    form->addRow(m_laDescription, m_cbDescription1);
    form->addRow(QString(), m_cbDescription2);
    form->addRow(m_laReference, m_cbReference);
    form->addRow(m_laCategory, m_cbCategory);
    form->addRow(m_laDetected);
    for (QLabel* label :
         {m_laFieldSeparator, m_laDate, m_laCheckNumber, m_laAmountIn, m_laAmountOut, m_laSigns,
          m_laType, m_laDescription, m_laReference, m_laCategory})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* splitter = named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    splitter->addWidget(left);
    splitter->addWidget(m_grPreview);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btProceed);
    buttons->addWidget(m_btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    m_texts.add(16001, "Define CSV Structure", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(16002, "Proceed", [this](const QString& t) { m_btProceed->setText(t); });
    m_texts.add(16003, "Cancel", [this](const QString& t) { m_btCancel->setText(t); });
    m_texts.add(16004, "Date:", [this](const QString& t) { m_laDate->setText(t); });
    m_texts.add(16006, "Amount:", [this](const QString& t) { m_amountText = t; });
    m_texts.add(16007, "Description:", [this](const QString& t) { m_laDescription->setText(t); });
    m_texts.add(16008, "Check #:", [this](const QString& t) { m_laCheckNumber->setText(t); });
    m_texts.add(16009, "Reference:", [this](const QString& t) { m_laReference->setText(t); });
    m_texts.add(16010, "Do not use", [this](const QString& t) { m_doNotUse = t; });
    m_texts.add(16011, "Category", [this](const QString& t) { m_laCategory->setText(t); });
    // The debit label has no text of its own in the English file: the form's one stays.
    m_texts.add(16012, "Debit (Out):", [this](const QString& t) { m_laAmountOut->setText(t); });
    m_texts.add(16016,
                "Field Separator:", [this](const QString& t) { m_laFieldSeparator->setText(t); });
    m_texts.add(16017, "Credit/Debit", [this](const QString& t) { m_ckTwoAmounts->setText(t); });
    m_texts.add(16018, "Credit (In)", [this](const QString& t) { m_creditText = t; });
    m_texts.add(16019, "Signs:", [this](const QString& t) { m_laSigns->setText(t); });
    m_texts.add(16020, "Negative amounts are money out",
                [this](const QString& t) { m_cbSigns->setItemText(0, t); });
    m_texts.add(16021, "Positive amounts are money out (card)",
                [this](const QString& t) { m_cbSigns->setItemText(1, t); });
    m_texts.add(16022, "A column says debit or credit",
                [this](const QString& t) { m_cbSigns->setItemText(2, t); });
    m_texts.add(16023, "Debit/credit column:", [this](const QString& t) { m_laType->setText(t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();

    const QStringList separators = fieldSeparatorChoices();
    m_cbFieldSeparator->addItems(separators);

    // What the caller brought, else what was confirmed for this layout, else the guesses.
    CsvMapping shown = start;
    // No choice yet: the file's own separator is found.
    m_cbFieldSeparator->setCurrentIndex(-1);
    m_filling = true;
    if (!start.separator.isNull())
        selectSeparator(start.separator);
    m_filling = false;
    const bool opened = prepareView(nullptr);
    if (opened && !hasDateAndAmount(shown)) {
        if (CsvMappingMemory* memory = dm.importTarget().csvMappings()) {
            if (auto remembered = memory->find(*m_dataSet)) {
                shown = *remembered;
                if (!shown.separator.isNull() && shown.separator != m_dataSet->separator()) {
                    m_filling = true;
                    selectSeparator(shown.separator);
                    m_filling = false;
                    prepareView(nullptr);
                }
            }
        }
    }
    if (opened && hasDateAndAmount(shown) && m_dataSet &&
        std::max({shown.dateField, shown.amountInField, shown.amountOutField,
                  shown.description1Field, shown.description2Field, shown.referenceField,
                  shown.categoryField, shown.checkNumField, shown.typeField}) <
            m_dataSet->columnCount())
        showMapping(shown);

    connect(m_cbFieldSeparator, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            prepareView(nullptr);
    });
    connect(m_ckTwoAmounts, &QCheckBox::toggled, this, [this](bool on) {
        setAmountLabels(on);
        updateRoles();
    });
    connect(m_cbSigns, &QComboBox::currentIndexChanged, this, [this] {
        const bool typeColumn = m_cbSigns->currentIndex() == 2;
        m_laType->setVisible(typeColumn);
        m_cbType->setVisible(typeColumn);
        updateRoles();
    });
    connect(m_cbDate, &QComboBox::currentIndexChanged, this, &CsvMappingDialog::updateDetected);
    connect(m_btProceed, &QPushButton::clicked, this, &CsvMappingDialog::proceedClicked);
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);

    const int previewWidth = 6 * m_grPreview->horizontalHeader()->defaultSectionSize();
    resize(left->sizeHint().width() + previewWidth, 480);
    splitter->setSizes({left->sizeHint().width(), previewWidth});
}

CsvMappingDialog::~CsvMappingDialog() = default;

QComboBox* CsvMappingDialog::addColumnBox(const char* name) {
    auto* box = named(new QComboBox(this), name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { columnChosen(box); });
    return box;
}

QString CsvMappingDialog::text(quint16 id, const char* english) const {
    return i18n::text(QString::fromLatin1(kLanguageSection), id, english);
}

void CsvMappingDialog::translate(quint16 key, const QString& value) {
    m_texts.apply(key, value);
}

void CsvMappingDialog::postTranslate() {
    setAmountLabels(m_ckTwoAmounts->isChecked());
    for (QComboBox* box : findChildren<QComboBox*>()) {
        if (box != m_cbFieldSeparator && box != m_cbSigns && box->count() > 0)
            box->setItemText(0, m_doNotUse);
    }
    updateRoles();
    updateDetected();
}

bool CsvMappingDialog::isOpened() const {
    return m_dataSet != nullptr;
}

void CsvMappingDialog::selectSeparator(QChar separator) {
    const QString text = separatorText(separator);
    if (m_cbFieldSeparator->findText(text) < 0)
        m_cbFieldSeparator->addItem(text); // a separator the list does not offer, like "|"
    m_cbFieldSeparator->setCurrentText(text);
}

QChar CsvMappingDialog::chosenSeparator() const {
    // Nothing chosen yet: the file's own separator is found.
    if (m_cbFieldSeparator->currentIndex() < 0)
        return {};
    return getFieldSeparator(m_cbFieldSeparator->currentText());
}

bool CsvMappingDialog::prepareView(const CsvMapping* start) {
    const CsvOpenResult opened = openCsvDataSet(m_fileName, chosenSeparator());
    if (!opened.dataSet) {
        m_openError = opened.error;
        return false;
    }
    m_openError.clear();
    m_dataSet = opened.dataSet;
    m_filling = true;
    selectSeparator(m_dataSet->separator());
    QStringList entries{m_doNotUse};
    entries += m_dataSet->columnNames();
    for (QComboBox* box : findChildren<QComboBox*>()) {
        if (box == m_cbFieldSeparator || box == m_cbSigns)
            continue;
        box->clear();
        box->addItems(entries);
        box->setItemData(0, QColor(Qt::red), Qt::ForegroundRole);
    }
    m_filling = false;
    m_previewModel->setDataSet(m_dataSet);

    if (start) {
        showMapping(*start);
        return true;
    }
    const CsvConfig guess = guessCsvConfig(*m_dataSet);
    CsvMapping guessed;
    guessed.separator = m_dataSet->separator();
    guessed.dateField = guess.dateField;
    guessed.checkNumField = guess.checkNumField;
    guessed.amountInField = guess.amountInField;
    guessed.amountOutField = guess.twoAmountFields ? guess.amountOutField : -1;
    guessed.description1Field = guess.description1Field;
    guessed.description2Field = guess.description2Field;
    guessed.referenceField = guess.referenceField;
    guessed.categoryField = guess.categoryField;
    guessed.signRule = guess.signRule;
    guessed.typeField = guess.typeField;
    showMapping(guessed);
    return true;
}

void CsvMappingDialog::showMapping(const CsvMapping& m) {
    m_filling = true;
    const auto select = [](QComboBox* box, int field) { box->setCurrentIndex(field + 1); };
    select(m_cbDate, m.dateField);
    select(m_cbCheckNumber, m.checkNumField);
    select(m_cbAmountIn, m.amountInField);
    select(m_cbAmountOut, m.amountOutField);
    select(m_cbDescription1, m.description1Field);
    select(m_cbDescription2, m.description2Field);
    select(m_cbReference, m.referenceField);
    select(m_cbCategory, m.categoryField);
    select(m_cbType, m.typeField);
    const auto rule = std::find(std::begin(kSignRules), std::end(kSignRules), m.signRule);
    m_cbSigns->setCurrentIndex(static_cast<int>(rule - std::begin(kSignRules)));
    m_ckTwoAmounts->setChecked(m.amountOutField >= 0);
    m_filling = false;
    for (QComboBox* box : findChildren<QComboBox*>())
        columnChosen(box);
    setAmountLabels(m.amountOutField >= 0);
    const bool typeColumn = m.signRule == CsvSignRule::TypeColumn;
    m_laType->setVisible(typeColumn);
    m_cbType->setVisible(typeColumn);
    updateRoles();
    updateDetected();
}

void CsvMappingDialog::setAmountLabels(bool twoFields) {
    m_laAmountIn->setText(twoFields ? m_creditText : m_amountText);
    m_laAmountOut->setVisible(twoFields);
    m_cbAmountOut->setVisible(twoFields);
    // Two columns carry their own signs.
    m_laSigns->setVisible(!twoFields);
    m_cbSigns->setVisible(!twoFields);
    const bool typeColumn = !twoFields && m_cbSigns->currentIndex() == 2;
    m_laType->setVisible(typeColumn);
    m_cbType->setVisible(typeColumn);
}

void CsvMappingDialog::columnChosen(QComboBox* box) {
    if (m_filling || box == m_cbFieldSeparator || box == m_cbSigns)
        return;
    QPalette palette = this->palette();
    if (box->currentIndex() == 0) {
        palette.setColor(QPalette::Text, Qt::red);
        palette.setColor(QPalette::ButtonText, Qt::red);
    }
    box->setPalette(palette);
    updateRoles();
}

void CsvMappingDialog::updateRoles() {
    if (!m_dataSet || m_filling)
        return;
    QStringList roles(m_dataSet->columnCount());
    const auto label = [](const QString& text) {
        QString t = text;
        t.remove(u'&');
        while (t.endsWith(u':'))
            t.chop(1);
        return t.trimmed();
    };
    const CsvMapping m = mapping();
    const auto put = [&](int field, const QString& role) {
        if (field >= 0 && field < roles.size())
            roles[field] =
                roles[field].isEmpty() ? role : roles[field] + QStringLiteral(", ") + role;
    };
    put(m.dateField, label(m_laDate->text()));
    put(m.amountInField, label(m_laAmountIn->text()));
    put(m.amountOutField, label(m_laAmountOut->text()));
    put(m.typeField, label(m_laType->text()));
    put(m.description1Field, label(m_laDescription->text()));
    put(m.description2Field, label(m_laDescription->text()) + QStringLiteral(" 2"));
    put(m.referenceField, label(m_laReference->text()));
    put(m.categoryField, label(m_laCategory->text()));
    put(m.checkNumField, label(m_laCheckNumber->text()));
    m_previewModel->setRoles(roles);

    // A column grows to show its whole heading; the user's own widths are kept.
    QHeaderView* header = m_grPreview->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int i = 0; i < m_previewModel->columnCount(); ++i) {
        int width = 0;
        const QString heading =
            m_previewModel->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        for (const QString& line : heading.split(u'\n'))
            width = std::max(width, metrics.horizontalAdvance(line));
        width += 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
        if (header->sectionSize(i) < width)
            header->resizeSection(i, width);
    }
}

void CsvMappingDialog::updateDetected() {
    if (!m_dataSet || m_filling)
        return;
    QStringList parts;
    parts.append(i18n::formatText(m_dataSet->hasHeader()
                                      ? text(16024, "The file has a header row and %d columns.")
                                      : text(16025, "The file has no header row; %d columns."),
                                  {QString::number(m_dataSet->columnCount())}));
    const int dateField = m_cbDate->currentIndex() - 1;
    if (dateField >= 0) {
        const int preferred = readSettingInteger(m_dm.settings(), keys::kQifDateFormat) != 0;
        FileDateOrder order(preferred);
        // ISO dates read alike in every order: the year is what leads.
        bool yearFirst = true;
        const auto startsWithYear = [](QStringView t) {
            return t.size() >= 4 &&
                   std::all_of(t.begin(), t.begin() + 4, [](QChar c) { return c.isDigit(); });
        };
        for (qsizetype r = 0; r < m_dataSet->rowCount(); ++r) {
            const QStringList cells = m_dataSet->cells(r);
            if (dateField >= cells.size())
                continue;
            const QStringView cell = QStringView(cells[dateField]).trimmed();
            order.add(cell);
            yearFirst = yearFirst && (cell.isEmpty() || startsWithYear(cell));
        }
        order.decide();
        parts.append(order.mixed()        ? text(16028, "Dates follow no one day/month order.")
                     : yearFirst          ? text(16036, "Dates are year first.")
                     : order.order() == 1 ? text(16027, "Dates are day first.")
                                          : text(16026, "Dates are month first."));
    }
    parts.append(m_dataSet->usedFallback() ? text(16030, "Read as Windows-1252 text.")
                                           : text(16029, "Read as UTF-8 text."));
    m_laDetected->setText(parts.join(u' '));
}

CsvMapping CsvMappingDialog::mapping() const {
    CsvMapping m;
    m.separator = m_dataSet ? m_dataSet->separator() : chosenSeparator();
    const auto field = [](const QComboBox* box) { return box->currentIndex() - 1; };
    const bool two = m_ckTwoAmounts->isChecked();
    m.dateField = field(m_cbDate);
    m.checkNumField = field(m_cbCheckNumber);
    m.amountInField = field(m_cbAmountIn);
    m.amountOutField = two ? field(m_cbAmountOut) : -1;
    m.description1Field = field(m_cbDescription1);
    m.description2Field = field(m_cbDescription2);
    m.referenceField = field(m_cbReference);
    m.categoryField = field(m_cbCategory);
    const int rule = std::clamp(m_cbSigns->currentIndex(), 0, 2);
    m.signRule = two ? CsvSignRule::AsWritten : kSignRules[rule];
    m.typeField = m.signRule == CsvSignRule::TypeColumn ? field(m_cbType) : -1;
    return m;
}

QString CsvMappingDialog::mappingProblem() const {
    const CsvMapping m = mapping();
    if (m.dateField < 0)
        return text(16031, "No column is chosen for the date: choose the column that holds the "
                           "dates of the lines.");
    if (m.amountInField < 0)
        return m_ckTwoAmounts->isChecked()
                   ? text(16032, "No column is chosen for the credit (in) amounts.")
                   : text(16033, "No column is chosen for the amount: choose the column that "
                                 "holds the amounts of the lines.");
    if (m_ckTwoAmounts->isChecked() && m.amountOutField < 0)
        return text(16034, "No column is chosen for the debit (out) amounts: choose it, or "
                           "clear Credit/Debit.");
    if (m.signRule == CsvSignRule::TypeColumn && m.typeField < 0)
        return text(16035, "No column is chosen that says debit or credit.");
    return {};
}

void CsvMappingDialog::proceedClicked() {
    const QString problem = mappingProblem();
    if (!problem.isEmpty()) {
        ui::showMessage(this, problem, QMessageBox::Warning);
        return;
    }
    accept();
}

namespace ui {

bool askCsvMapping(QWidget* parent, BudgetSession& session, const QString& fileName,
                   CsvMapping& mapping) {
    CsvMappingDialog dialog(session, fileName, mapping, parent);
    if (!dialog.isOpened()) {
        showMessage(parent, dialog.openError(), QMessageBox::Warning);
        return false;
    }
    if (execDialog(dialog) != QDialog::Accepted)
        return false;
    // A scripted test may accept without pressing Proceed: the same rule holds.
    if (!dialog.mappingProblem().isEmpty()) {
        showMessage(parent, dialog.mappingProblem(), QMessageBox::Warning);
        return false;
    }
    mapping = dialog.mapping();
    return true;
}

} // namespace ui

} // namespace quillory
