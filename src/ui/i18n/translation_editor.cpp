/*
 * Builds the self-translation dialog. Two combos pick the target and base languages, the grid
 * model holds the target file's lines with the base texts beside them, and Save writes those lines
 * and may upload the file. The constructor fills the combos with their signals blocked, loads the
 * grid and applies its own captions before it connects any signal, so none of these steps triggers
 * a reload. After the first cell edit, changing a combo no longer reloads the grid; only Load
 * replaces it then. showEditor runs the dialog modally and returns the saved language, or the one
 * it was given.
 */
#include "ui/i18n/translation_editor.h"

#include "i18n/texts.h"
#include "ui/dialog_hooks.h"
#include "ui/i18n/translation_grid_model.h"
#include "ui/i18n/translation_upload.h"
#include "ui/ui_common.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace quillory {

using ui::named;

namespace {

// Fetches texts by id from this editor's own language section, passing the English wording along;
// the section string is built once.
QString editorText(int id, const char* english) {
    static const QString section = QString::fromLatin1(TranslationEditor::kLanguageSection);
    return i18n::text(section, id, english);
}

struct LanguageEntry {
    QString caption;
    QString code;
};

// The system's languages as "de - Deutsch" and "de - Deutsch ( Deutschland )" entries, once per
// caption, sorted; only those with a translation when availableOnly.
std::vector<LanguageEntry> languageEntries(const i18n::Translator& translator, bool availableOnly) {
    // The same code can come up for several locales, so each code's availability is asked of the
    // translator only once.
    QHash<QString, bool> availability;
    const auto available = [&](const QString& code) {
        auto it = availability.find(code);
        if (it == availability.end())
            it = availability.insert(code, translator.isTranslationAvailable(code));
        return it.value();
    };
    std::vector<LanguageEntry> entries;
    QSet<QString> captions;
    for (const QLocale& locale : translator.supportedLocales()) {
        // Locales that the translator maps to no language are skipped entirely.
        if (i18n::Translator::languageForLocale(locale, false).isEmpty())
            continue;
        for (bool withCountry : {false, true}) {
            const i18n::LocaleInfo info = i18n::Translator::myLocaleInfo(locale, withCountry);
            if (availableOnly && !available(info.countryLanguage))
                continue;
            // Captions are compared case-folded, so when two locales give the same caption, only
            // the first one met becomes an entry.
            const QString key = info.caption.toCaseFolded();
            if (captions.contains(key))
                continue;
            captions.insert(key);
            entries.push_back({info.caption, info.countryLanguage});
        }
    }
    // A stable sort keeps the order of discovery among captions that compare equal ignoring case.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.caption, b.caption, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

void fillCombo(QComboBox* combo, const std::vector<LanguageEntry>& entries,
               const QString& selected) {
    combo->clear();
    // The first entry whose code matches selected, ignoring case, becomes current; with no match
    // the index stays -1, and selectedLanguage then reads an empty language.
    int selectedIndex = -1;
    for (const LanguageEntry& entry : entries) {
        if (selectedIndex < 0 && QString::compare(entry.code, selected, Qt::CaseInsensitive) == 0)
            selectedIndex = combo->count();
        combo->addItem(entry.caption, entry.code);
    }
    combo->setCurrentIndex(selectedIndex);
}

// The translation cell's editor does not take "[": the file would read it as a new section.
class TranslationDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Accepts only text without "[", CR or LF; the model's setData refuses the same
            // characters, so edits that do not pass through this editor are stopped as well.
            static const QRegularExpression allowed(QStringLiteral("[^\\[\\r\\n]*"));
            line->setValidator(new QRegularExpressionValidator(allowed, line));
        }
        return editor;
    }
};

QString selectedLanguage(const QComboBox* combo) {
    // Empty when nothing is selected, else the language code stored as the item's data.
    return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

} // namespace

TranslationEditor::TranslationEditor(const QString& language, Site site, QWidget* parent)
    : QDialog(parent), m_site(std::move(site)) {
    setObjectName(QStringLiteral("fmSelfTranslate"));
    setSizeGripEnabled(true);
    m_rbCreateNew = named(new QRadioButton(this), "rbCreateNewTranslation");
    m_cbLanguageLocale = named(new QComboBox(this), "cbLanguageLocale");
    m_rbEditExisting = named(new QRadioButton(this), "rbEditExistingTranslation");
    m_laBasedOn = named(new QLabel(QStringLiteral("Based on:"), this), "laBasedOn");
    m_cbExistingLanguageLocale = named(new QComboBox(this), "cbExistingLanguageLocale");
    m_btLoad = named(new QPushButton(this), "btLoad");
    m_laStep3 = named(new QLabel(this), "laStep3");
    m_listTranslation = named(new QTableView(this), "listTranslation");
    m_btSave = named(new QPushButton(this), "btSave");
    m_model = new TranslationGridModel(this);
    m_rbCreateNew->setChecked(true);
    for (QComboBox* combo : {m_cbLanguageLocale, m_cbExistingLanguageLocale}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setMaxVisibleItems(20);
    }
    m_laBasedOn->setBuddy(m_cbExistingLanguageLocale);
    m_laStep3->setBuddy(m_listTranslation);

    m_listTranslation->setModel(m_model);
    // The delegate is needed only on the translation column, the only one the model makes
    // editable.
    m_listTranslation->setItemDelegateForColumn(TranslationGridModel::ColumnTranslation,
                                                new TranslationDelegate(m_listTranslation));
    m_listTranslation->setWordWrap(false);
    m_listTranslation->setAlternatingRowColors(true);
    m_listTranslation->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listTranslation->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listTranslation->setEditTriggers(QAbstractItemView::DoubleClicked |
                                       QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed);
    m_listTranslation->verticalHeader()->hide();
    m_listTranslation->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_listTranslation->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // The 20-pixel column 0 indents the combos and the "Based on" row under the radio buttons.
    auto* modes = new QGridLayout;
    modes->setColumnMinimumWidth(0, 20);
    modes->addWidget(m_rbCreateNew, 0, 0, 1, 3);
    modes->addWidget(m_cbLanguageLocale, 1, 1, 1, 2, Qt::AlignLeft);
    modes->addWidget(m_rbEditExisting, 2, 0, 1, 3);
    auto* based = new QHBoxLayout;
    based->addWidget(m_laBasedOn);
    based->addWidget(m_cbExistingLanguageLocale);
    based->addWidget(m_btLoad);
    based->addStretch(1);
    modes->addLayout(based, 3, 1, 1, 2);
    modes->setColumnStretch(2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_btSave);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(modes);
    layout->addWidget(m_laStep3);
    layout->addWidget(m_listTranslation, 1);
    layout->addLayout(bottom);

    m_texts.add(32001, "Translate yourself! (Thank you in advance!)",
                [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(32002, "Create New Translation",
                [this](const QString& t) { m_rbCreateNew->setText(t); });
    m_texts.add(32003, "Edit Existing Translation",
                [this](const QString& t) { m_rbEditExisting->setText(t); });
    m_texts.add(32005, "Translation", [this](const QString& t) { m_laStep3->setText(t); });
    m_texts.add(32007, "Load", [this](const QString& t) { m_btLoad->setText(t); });
    // Each title is set together with the other column's current title read back from the model,
    // so translating one keeps the other.
    m_texts.add(32008, "Original", [this](const QString& t) {
        m_model->setColumnTitles(t, m_model->headerData(1, Qt::Horizontal).toString());
    });
    m_texts.add(32009, "Translation", [this](const QString& t) {
        m_model->setColumnTitles(m_model->headerData(0, Qt::Horizontal).toString(), t);
    });
    m_texts.add(32010, "Save", [this](const QString& t) { m_btSave->setText(t); });

    // The combos must be filled before loadGrid, which reads the target and base from their
    // selections.
    fillLanguageLists(language);
    loadGrid();
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
    // Whoever runs the program in their own language most likely wants to improve it.
    if (QString::compare(language, i18n::getTranslator().defaultLanguage(), Qt::CaseInsensitive) ==
        0)
        m_rbEditExisting->setChecked(true);
    // Called directly because the toggled connection is made below; in edit mode the new-language
    // combo and the "Based on:" label are hidden.
    applyMode();

    connect(m_rbCreateNew, &QRadioButton::toggled, this, &TranslationEditor::applyMode);
    for (QComboBox* combo : {m_cbLanguageLocale, m_cbExistingLanguageLocale})
        connect(combo, &QComboBox::currentIndexChanged, this, &TranslationEditor::selectionChanged);
    connect(m_btLoad, &QPushButton::clicked, this, &TranslationEditor::loadGrid);
    connect(m_btSave, &QPushButton::clicked, this, [this] { save(); });
    connect(m_model, &TranslationGridModel::edited, this, [this] { m_dirty = true; });
    const QFontMetrics metrics = fontMetrics();
    // At least 150 average characters wide and 38 lines high: with a 7-pixel character and a
    // 16-pixel line that is 1050 by 608 pixels, unless the size hint is wider.
    resize(std::max(sizeHint().width(), metrics.averageCharWidth() * 150), metrics.height() * 38);
    if (parent)
        move(parent->geometry().center() - rect().center());
}

TranslationEditor::~TranslationEditor() = default;

void TranslationEditor::fillLanguageLists(const QString& language) {
    const i18n::Translator& translator = i18n::getTranslator();
    // Blocking keeps the clearing and refilling below from calling selectionChanged and reloading
    // the grid from a half-filled combo.
    const QSignalBlocker blockNew(m_cbLanguageLocale);
    const QSignalBlocker blockExisting(m_cbExistingLanguageLocale);
    // The existing list holds only languages with a translation and selects the language given;
    // the new list holds every language and selects the translator's default.
    fillCombo(m_cbExistingLanguageLocale, languageEntries(translator, true), language);
    fillCombo(m_cbLanguageLocale, languageEntries(translator, false), translator.defaultLanguage());
}

void TranslationEditor::applyMode() {
    const bool createNew = m_rbCreateNew->isChecked();
    m_laBasedOn->setVisible(createNew);
    m_cbLanguageLocale->setVisible(createNew);
}

void TranslationEditor::selectionChanged() {
    // Once the user has edited, only "Load" may throw the edits away.
    if (!m_dirty)
        loadGrid();
}

QString TranslationEditor::targetLanguage() const {
    return selectedLanguage(m_rbCreateNew->isChecked() ? m_cbLanguageLocale
                                                       : m_cbExistingLanguageLocale);
}

// The base always comes from the existing-language combo, so in edit mode the base and the target
// are the same language.
QString TranslationEditor::baseLanguage() const {
    return selectedLanguage(m_cbExistingLanguageLocale);
}

void TranslationEditor::loadGrid() {
    const i18n::Translator& translator = i18n::getTranslator();
    const QString base = baseLanguage();
    const QString target = targetLanguage();
    const bool baseAvailable = translator.isTranslationAvailable(base);
    QStringList baseLines;
    if (baseAvailable)
        translator.languageFile(base, baseLines);
    QStringList lines;
    if (translator.isTranslationAvailable(target))
        translator.languageFile(target, lines);
    if (lines.isEmpty()) {
        if (!baseAvailable)
            return; // nothing to start from: the grid keeps what it shows
        lines = baseLines;
    }
    // When target and base are the same, each Original cell shows the same text as its
    // translation.
    m_model->load(lines, baseLines);
    m_listTranslation->resizeRowsToContents();
}

bool TranslationEditor::writeFile(const QString& fileName) const {
    // QSaveFile replaces the target only on commit, so a failed open or a short write leaves any
    // existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = i18n::formatLanguageFile(m_model->lines());
    return file.write(bytes) == bytes.size() && file.commit();
}

bool TranslationEditor::save() {
    const QString target = targetLanguage();
    const QString folder = i18n::getTranslator().pathToWrite();
    QString fileName;
    // A default path exists only for a valid code and a known write folder; the folder is joined
    // as given, followed by the lower-cased code and the suffix.
    if (i18n::isValidLanguageCode(target) && !folder.isEmpty())
        fileName = folder + target.toLower() + QLatin1StringView(i18n::kLanguageFileSuffix);
    const QString title = QStringLiteral("Save the language file");
    const QString filter = QStringLiteral("*") + QLatin1StringView(i18n::kLanguageFileSuffix);
    // An empty grid is never written, whatever the user picks, and save returns false.
    if (m_model->isEmpty()) {
        // Nothing to write: the save dialog is offered until the user gives up.
        while (!ui::getSaveFileName(this, title, fileName, filter).isEmpty()) {
        }
        return false;
    }
    // The default path is tried first without asking; only after a failed write is the user told
    // and asked for another place, and cancelling that dialog ends save with false.
    while (fileName.isEmpty() || !writeFile(fileName)) {
        if (!fileName.isEmpty())
            ui::showMessage(this,
                            editorText(32011, "Could not save the language file. Please select "
                                              "another location"),
                            QMessageBox::Critical);
        const QString chosen = ui::getSaveFileName(this, title, fileName, filter);
        if (chosen.isEmpty())
            return false;
        fileName = chosen;
    }
    // Set before the upload question, so showEditor returns this language however the sending
    // turns out.
    m_saved = target;
    if (ui::askYesNo(this, editorText(32014, "Would you like to send the language file to us to "
                                             "be included on the official release?")))
        sendLanguageFile(this, target, fileName, m_site);
    // Only a successful save accepts the dialog.
    accept();
    return true;
}

bool TranslationEditor::sendLanguageFile(QWidget* parent, const QString& language,
                                         const QString& fileName, const Site& site) {
    // answered means a reply arrived, whatever it says; that reply is shown to the user as
    // received.
    const UploadAnswer answer =
        uploadLanguageFile({site.address, site.appName, site.version, language, fileName});
    if (answer.answered) {
        ui::showMessage(parent, editorText(32012, "Received response:") + u'\n' + answer.response,
                        QMessageBox::Information);
        return true;
    }
    // The support email replaces %s, the upload's error follows after a blank line, and false
    // tells the caller that nothing was delivered.
    ui::showMessage(parent,
                    i18n::formatText(editorText(32013, "Unable to send the file. Please send us "
                                                       "the file by email %s."),
                                     {site.supportEmail}) +
                        QStringLiteral("\n\n") + answer.error,
                    QMessageBox::Information);
    return false;
}

QString TranslationEditor::showEditor(const QString& language, const Site& site, QWidget* parent) {
    TranslationEditor editor(language, site, parent);
    // A dialog that is closed or cancelled returns the language it was opened with.
    if (ui::execDialog(editor) == QDialog::Accepted && !editor.savedLanguage().isEmpty())
        return editor.savedLanguage();
    return language;
}

} // namespace quillory
