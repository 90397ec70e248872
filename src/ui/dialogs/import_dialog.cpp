/*
 * Builds the import window and runs it: a file name is read through the import session into a
 * ticked list of statement lines, shown by ImportLinesModel, with the raw file on a second page.
 * While a file is read, the session's progress callback goes to ImportProgress, which keeps the
 * event loop running, so the dialog turns its controls off and guards showFile, proceed and done
 * with m_reading. Category choices and line edits go back into the session, and the model and
 * summary are refreshed after each one. Proceed stores the ticked lines, records the outcome, and
 * may undo them at once.
 */
#include "ui/dialogs/import_dialog.h"

#include "app/settings_keys.h"
#include "db/sqlite_database.h"
#include "i18n/texts.h"
#include "import/text_decoding.h"
#include "session/budget_session.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/csv_mapping_dialog.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/models/import_lines_model.h"
#include "ui/ui_common.h"
#include "ui/widgets/category_combo.h"
#include "ui/widgets/category_menu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory {

using ui::named;

namespace {
// The Source page shows at most this much of a file: enough to see its form.
constexpr qint64 kSourceLimit = 4 * 1024 * 1024;

// Treats a file as binary when its first 4096 bytes hold a zero byte; a file that cannot be opened
// counts as not binary, so the caller falls back to its text message.
bool looksBinary(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(4096).contains('\0');
}
} // namespace

// m_session is taken from dm.importTarget() before the body runs, so the model created below can
// bind to it.
ImportDialog::ImportDialog(BudgetSession& dm, ICategoryHost& host, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_host(host), m_session(dm.importTarget()) {
    setObjectName(QStringLiteral("fmImportTransactions"));
    setSizeGripEnabled(true);

    m_edFileName = named(new QLineEdit(this), "edFileName");
    m_btBrowse = named(new QToolButton(this), "btBrowse");
    m_btBrowse->setText(QStringLiteral("..."));
    m_btReadFile = named(new QPushButton(this), "btReadFile");
    m_laTip = named(new QLabel(this), "laTip");
    m_laTip->setWordWrap(true);
    QPalette tipPalette = m_laTip->palette();
    tipPalette.setColor(QPalette::WindowText, QColor(192, 0, 0));
    m_laTip->setPalette(tipPalette);

    m_pages = named(new QTabWidget(this), "pcImport");
    m_lvImport = named(new QTableView(m_pages), "lvImport");
    m_model = new ImportLinesModel(m_session, this);
    m_lvImport->setModel(m_model);
    m_lvImport->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvImport->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvImport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvImport->setShowGrid(true);
    m_lvImport->setWordWrap(false);
    m_lvImport->setAlternatingRowColors(true);
    QPalette listPalette = m_lvImport->palette();
    listPalette.setColor(QPalette::AlternateBase,
                         ui::shownAlternateRowColor(ui::kDefaultAlternateRowColor, listPalette));
    m_lvImport->setPalette(listPalette);
    m_lvImport->verticalHeader()->hide();
    m_lvImport->verticalHeader()->setDefaultSectionSize(m_lvImport->fontMetrics().height() + 6);
    m_lvImport->horizontalHeader()->setStretchLastSection(true);
    m_lvImport->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both this array and the titles below hold six entries, one per column, so the loops rely on
    // kColumnCount being at most six.
    const int widths[] = {100, 100, 119, 119, 119, 119};
    for (int column = 0; column < ImportLinesModel::kColumnCount; ++column)
        m_lvImport->setColumnWidth(column, widths[column]);
    m_meFileSource = named(new QPlainTextEdit(m_pages), "meFileSource");
    m_meFileSource->setReadOnly(true);
    m_meFileSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pages->addTab(m_lvImport, QString());
    m_pages->addTab(m_meFileSource, QString());
    m_pmCategory = named(new QMenu(this), "pmCategory");

    m_laSummary = named(new QLabel(this), "laSummary");
    m_ckSelectAll = named(new QCheckBox(this), "ckSelectAll");
    m_ckSelectAll->setChecked(true);
    m_ckLearn = named(new QCheckBox(this), "ckLearn");
    m_ckLearn->setChecked(true);
    m_laQifDateFormat = named(new QLabel(this), "laQIFDateFormat");
    m_cbQifDateFormat = named(new QComboBox(this), "cbQIFDateFormat");
    // Two empty items whose texts come from keys 21007 and 21008; index 0 is month first and index
    // 1 is day first, the same index stored in settings and passed to the reader.
    m_cbQifDateFormat->addItems({QString(), QString()});
    m_laQifDateFormat->setBuddy(m_cbQifDateFormat);
    m_laQifDateFormat->hide();
    m_cbQifDateFormat->hide();
    m_btProceed = named(new QPushButton(this), "btProceed");
    m_btProceed->setDefault(true);
    m_btCancel = named(new QPushButton(this), "btCancel");

    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_edFileName, 1);
    fileRow->addWidget(m_btBrowse);
    fileRow->addWidget(m_btReadFile);
    layout->addLayout(fileRow);
    layout->addWidget(m_laTip);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_laSummary);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_ckSelectAll);
    bottom->addWidget(m_ckLearn);
    bottom->addSpacing(16);
    bottom->addWidget(m_laQifDateFormat);
    bottom->addWidget(m_cbQifDateFormat);
    bottom->addStretch(1);
    bottom->addWidget(m_btProceed);
    bottom->addWidget(m_btCancel);
    layout->addLayout(bottom);
    resize(860, 520);

    m_texts.add(21001, "Import Transactions", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(21002,
                "QIF/CSV Dates:", [this](const QString& t) { m_laQifDateFormat->setText(t); });
    m_texts.add(21003, "Proceed", [this](const QString& t) { m_btProceed->setText(t); });
    m_texts.add(21004, "Cancel", [this](const QString& t) { m_btCancel->setText(t); });
    m_texts.add(21005, "Select All", [this](const QString& t) { m_ckSelectAll->setText(t); });
    m_texts.add(21006, "Learn", [this](const QString& t) { m_ckLearn->setText(t); });
    m_texts.add(21007, "MM/DD/YYYY",
                [this](const QString& t) { m_cbQifDateFormat->setItemText(0, t); });
    m_texts.add(21008, "DD/MM/YYYY",
                [this](const QString& t) { m_cbQifDateFormat->setItemText(1, t); });
    m_texts.add(21009,
                "Tip: Select Category for unknown transaction by right click or double click. "
                "Uncheck unwanted transactions.",
                [this](const QString& t) { m_laTip->setText(t); });
    m_texts.add(21010, "Load", [this](const QString& t) { m_btReadFile->setText(t); });
    // Column titles take keys 21011 to 21016, for example column 2, Category, gets 21011 + 2 =
    // 21013; key 21017 is left for the file chooser's title.
    const char* const titles[] = {"Account", "Date", "Category", "In", "Out", "Notes"};
    for (int column = 0; column < ImportLinesModel::kColumnCount; ++column)
        m_texts.add(static_cast<quint16>(21011 + column), titles[column],
                    [this, column](const QString& t) { m_model->setTitle(column, t); });
    m_texts.add(21018, "This transaction is already imported",
                [this](const QString& t) { m_model->setImportedTip(t); });
    m_texts.add(21019, "Transactions", [this](const QString& t) { m_pages->setTabText(0, t); });
    m_texts.add(21020, "Source", [this](const QString& t) { m_pages->setTabText(1, t); });
    m_texts.add(21021, "Use right click to select category",
                [this](const QString& t) { m_lvImport->setToolTip(t); });
    m_texts.add(21022,
                "Possible duplicate: a transaction of %s, %s, \"%s\" (%s) is already stored. "
                "Tick the line to import it anyway.",
                [this](const QString& t) { m_model->setDuplicateTip(t); });
    m_texts.add(21023, "The date of this line could not be read: it is not imported.",
                [this](const QString& t) { m_model->setNoDateTip(t); });
    // The summary pattern is kept rather than set directly, because updateSummary fills it again
    // each time the counts change.
    m_texts.add(21035, "%d lines: %d to import, %d already imported, %d possible duplicates.",
                [this](const QString& t) {
                    m_summaryText = t;
                    updateSummary();
                });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();

    // Any nonzero stored setting becomes day first (1) and zero becomes month first (0); done
    // writes the setting back only when the user changed this index.
    m_savedDateOrder = readSettingInteger(m_dm.settings(), keys::kQifDateFormat) != 0 ? 1 : 0;
    m_cbQifDateFormat->setCurrentIndex(m_savedDateOrder);
    // Every progress report of a reading goes through m_progress, whose return value tells the
    // reader whether to go on.
    m_session.loadCallback = [this](int mode, int value) { return m_progress.report(mode, value); };
    m_session.options.mappingProc = [this](const QString& fileName, CsvMapping& mapping) {
        return ui::askCsvMapping(this, m_dm, fileName, mapping);
    };
    // A failure to load the learned patterns is only shown as a warning; the dialog still opens
    // and can import without them.
    try {
        m_session.loadCategoryImportPatterns();
    } catch (const DatabaseError& e) {
        ui::showMessage(this, e.message(), QMessageBox::Warning);
    }

    connect(m_btBrowse, &QToolButton::clicked, this, &ImportDialog::browse);
    connect(m_btReadFile, &QPushButton::clicked, this,
            [this] { showFile(m_edFileName->text().trimmed()); });
    connect(m_edFileName, &QLineEdit::returnPressed, this,
            [this] { showFile(m_edFileName->text().trimmed()); });
    connect(m_btProceed, &QPushButton::clicked, this, &ImportDialog::proceed);
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ckSelectAll, &QCheckBox::toggled, this, [this](bool checked) {
        m_session.selectAll(checked);
        m_model->linesChanged();
        updateSummary();
    });
    connect(m_ckLearn, &QCheckBox::toggled, this,
            [this](bool checked) { m_session.learnEnabled = checked; });
    connect(m_model, &ImportLinesModel::tickedChanged, this, &ImportDialog::updateSummary);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            showSource();
    });
    // The clicked row is made current before the menu opens, because chooseCategory works on
    // currentLine(); a click outside any row shows no menu.
    connect(m_lvImport, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = m_lvImport->indexAt(pos);
        if (!index.isValid())
            return;
        m_lvImport->selectRow(index.row());
        fillCategoryMenu();
        m_pmCategory->popup(m_lvImport->viewport()->mapToGlobal(pos));
    });
    connect(m_lvImport, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { editLine(index.row()); });
}

ImportDialog::~ImportDialog() = default;

QString ImportDialog::importText(int id, const char* english) const {
    return i18n::text(QString::fromLatin1(kLanguageSection), id, english);
}

// A given file name is read before the window is shown and turns off the file chooser that
// showEvent would otherwise open; the outcome stays zero unless proceed stored something that was
// not undone.
ImportOutcome ImportDialog::showForImport(BudgetSession& dm, ICategoryHost& host, QWidget* parent,
                                          const QString& fileName) {
    ImportDialog dialog(dm, host, parent);
    if (!fileName.isEmpty()) {
        dialog.m_askForFile = false;
        dialog.showFile(fileName);
    }
    ui::execDialog(dialog);
    return dialog.outcome();
}

// The chooser is queued with a zero timer so it opens from the event loop after the dialog is on
// screen, not inside the show event; m_askForFile is cleared first so later show events do not ask
// again.
void ImportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_askForFile) {
        m_askForFile = false;
        QTimer::singleShot(0, this, &ImportDialog::browse);
    }
}

void ImportDialog::done(int result) {
    if (m_reading)
        return; // the progress window's Cancel stops a reading
    // Whatever the result, accepted or rejected, a changed date order is saved before the dialog
    // closes.
    const int order = m_cbQifDateFormat->currentIndex();
    if (order != m_savedDateOrder)
        writeSettingInteger(m_dm.settings(), keys::kQifDateFormat, order);
    QDialog::done(result);
}

void ImportDialog::browse() {
    // Starts the chooser in the folder of the last loaded file, or passes an empty folder when
    // nothing was loaded yet.
    const QString folder = m_loadedFile.isEmpty() ? QString() : QFileInfo(m_loadedFile).path();
    const QString fileName = ui::getOpenFileName(
        this, importText(21017, "Select a file to import"), folder,
        QStringLiteral("Quicken, MSMoney, CSV (QFX,OFX,QIF,QBO,OFC,CSV) (*.QFX *.QBO *.OFX "
                       "*.QIF *.OFC *.CSV *.qfx *.qbo *.ofx *.qif *.ofc *.csv)"));
    if (!fileName.isEmpty())
        showFile(fileName);
}

// The checks go from general to specific: a user stop gives no message, then a missing, unreadable
// or empty file is reported whatever the reader's status, and only then is the status itself
// explained.
QString ImportDialog::readFailure(const StatementResult& read, const QString& fileName) const {
    const QString name = QDir::toNativeSeparators(fileName);
    const QFileInfo info(fileName);
    if (read.status == StatementStatus::Cancelled ||
        read.status == StatementStatus::MappingCancelled)
        return {};
    if (!info.isFile() || !info.isReadable())
        return i18n::formatText(importText(21027, "The file \"%s\" cannot be read."), {name});
    if (info.size() == 0)
        return i18n::formatText(importText(21025, "The file \"%s\" is empty."), {name});
    switch (read.status) {
    case StatementStatus::Unsupported:
        if (looksBinary(fileName))
            return i18n::formatText(importText(21026, "\"%s\" is a binary file, not a statement."),
                                    {name});
        return i18n::formatText(importText(21024, "\"%s\" is not a statement file: the import "
                                                  "reads OFX, QFX, QBO, OFC, ASO, QIF and CSV "
                                                  "files."),
                                {name});
    case StatementStatus::Unreadable:
        return i18n::formatText(importText(21027, "The file \"%s\" cannot be read."), {name});
    case StatementStatus::NotStatement:
        if (looksBinary(fileName))
            return i18n::formatText(importText(21026, "\"%s\" is a binary file, not a statement."),
                                    {name});
        return i18n::formatText(
            importText(21028, "\"%s\" is not a statement of the kind its name says."), {name});
    case StatementStatus::TooLarge:
        return i18n::formatText(
            importText(21029, "\"%s\" is larger than any statement the import reads."), {name});
    case StatementStatus::BadCSV:
        // A CSV reader's own error text, when it has one, is shown as it is, in place of the
        // general message.
        if (!read.error.isEmpty())
            return read.error;
        return i18n::formatText(importText(21030, "\"%s\" cannot be read as a CSV file."), {name});
    case StatementStatus::BadMapping:
        return i18n::formatText(
            importText(21031, "The column mapping names a column that \"%s\" does not have."),
            {name});
    // A successful read reaches this point only when it listed no lines, so it falls through to
    // the no-transactions message.
    case StatementStatus::Read:
    case StatementStatus::Cancelled:
    case StatementStatus::MappingCancelled:
        break;
    }
    return i18n::formatText(importText(21032, "The statement \"%s\" holds no transactions."),
                            {name});
}

// Cancel is turned off too: while reading, the dialog is closed only through the progress window's
// Cancel.
void ImportDialog::setReading(bool reading) {
    m_reading = reading;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_edFileName, m_btBrowse, m_btReadFile, m_pages, m_ckSelectAll, m_ckLearn,
             m_cbQifDateFormat, m_btProceed, m_btCancel})
        widget->setEnabled(!reading);
}

// Refuses while another reading runs, because the progress callback processes events and a second
// Load or Enter could start a reading inside the first.
bool ImportDialog::showFile(const QString& fileName) {
    if (m_reading)
        return false;
    m_edFileName->setText(QDir::toNativeSeparators(fileName));
    // m_sourceShown is reset so the Source page reads the new file the next time it is shown.
    m_loadedFile = fileName;
    m_sourceShown = false;
    m_meFileSource->clear();
    // The list shows no line while reading: the progress window lets the view paint meanwhile.
    m_session.clearListView();
    m_model->reload();
    // The reader gets the combo's current date order, which may still be the saved one or a choice
    // made before this file.
    m_session.options.dateOrderIndex = m_cbQifDateFormat->currentIndex();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    setReading(true);
    const StatementResult read = m_session.showFile(fileName);
    setReading(false);
    QApplication::restoreOverrideCursor();

    // A file lists only when the reading succeeded, was not stopped and found at least one line;
    // otherwise any lines already added are dropped.
    const bool listed = read.ok() && read.status != StatementStatus::Cancelled && read.count > 0;
    if (!listed)
        m_session.clearListView(); // a stopped reading leaves no half list
    m_model->reload();
    const bool dated = read.kind == StatementKind::QIF || read.kind == StatementKind::CSV;
    m_laQifDateFormat->setVisible(dated);
    m_cbQifDateFormat->setVisible(dated);
    // Only a detected order of 0 or 1 replaces the user's choice; any other value leaves the combo
    // as it is.
    if (dated && read.dateOrder >= 0 && read.dateOrder <= 1)
        m_cbQifDateFormat->setCurrentIndex(read.dateOrder);
    if (m_pages->currentIndex() == 1)
        showSource();
    // Fits every column except Category and the last one, Notes, which stretches to fill the rest
    // of the view.
    for (int column = 0; column < ImportLinesModel::kColumnCount - 1; ++column) {
        if (column != ImportLinesModel::colCategory)
            m_lvImport->resizeColumnToContents(column);
    }
    updateSummary();
    if (!listed) {
        const QString failure = readFailure(read, fileName);
        if (!failure.isEmpty())
            ui::showMessage(this, failure, QMessageBox::Warning);
    }
    return listed;
}

// Reads the file once per loaded file and only when the Source page is opened; a file that fails
// to open is not tried again until another file is loaded.
void ImportDialog::showSource() {
    if (m_sourceShown || m_loadedFile.isEmpty())
        return;
    m_sourceShown = true;
    QFile file(m_loadedFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // At most kSourceLimit bytes are decoded, so a larger file shows only its beginning.
    const QByteArray bytes = file.read(kSourceLimit);
    m_meFileSource->setPlainText(text::decodeText(bytes, text::kStatementFallback));
}

// For example, 10 lines with 6 new, 2 imported, 1 possible duplicate and 1 unticked show as "10
// lines: 6 to import, 2 already imported, 1 possible duplicates."; unticked and undated lines
// count only in the total.
void ImportDialog::updateSummary() {
    if (!m_laSummary)
        return;
    int toImport = 0;
    int imported = 0;
    int duplicates = 0;
    for (const ImportLine& line : m_session.lines()) {
        switch (ImportSession::state(line)) {
        case ImportLineState::New:
            ++toImport;
            break;
        case ImportLineState::Imported:
            ++imported;
            break;
        case ImportLineState::PossibleDuplicate:
            ++duplicates;
            break;
        case ImportLineState::Unticked:
        case ImportLineState::NoDate:
            break;
        }
    }
    // The summary is hidden while the list is empty.
    m_laSummary->setVisible(m_session.count() > 0);
    m_laSummary->setText(i18n::formatText(
        m_summaryText, {QString::number(m_session.count()), QString::number(toImport),
                        QString::number(imported), QString::number(duplicates)}));
}

int ImportDialog::currentLine() const {
    const QModelIndex index = m_lvImport->currentIndex();
    // Returns -1 when there is no current row or the row lies past the session's lines, so callers
    // can skip with one check.
    return index.isValid() && index.row() < m_session.count() ? index.row() : -1;
}

// Rebuilt on every right click: expense categories, then income categories, then an entry that
// adds a new expense category and gives it to the current line when its id is positive.
void ImportDialog::fillCategoryMenu() {
    m_pmCategory->clear();
    const auto chosen = [this](int id) { chooseCategory(id); };
    appendCategoryItems(*m_pmCategory, *this, m_dm, ctExpense, -1, chosen);
    m_pmCategory->addSeparator();
    appendCategoryItems(*m_pmCategory, *this, m_dm, ctIncome, -1, chosen);
    m_pmCategory->addSeparator();
    QAction* add = m_pmCategory->addAction(mainText(29083, "Add New Category"));
    add->setObjectName(QStringLiteral("mnAddNewCategory"));
    connect(add, &QAction::triggered, this, [this] {
        const int id = m_host.addCategory(ctExpense);
        if (id > 0)
            chooseCategory(id);
    });
}

// Does nothing without a current line; the line's category changes even when storing its pattern
// fails, so the model and summary are refreshed in both cases.
void ImportDialog::chooseCategory(int catid) {
    const int row = currentLine();
    if (row < 0)
        return;
    try {
        m_session.setCategoryItem(row, catid);
    } catch (const DatabaseError& e) {
        // The pattern was not stored; the line keeps the category all the same.
        ui::showMessage(this, e.message(), QMessageBox::Warning);
    }
    m_model->linesChanged();
    updateSummary();
}

void ImportDialog::editLine(int row) {
    if (row < 0 || row >= m_session.count())
        return;
    // The transaction is edited as a copy and written back only when the edit dialog is accepted,
    // so a cancelled edit leaves the line untouched.
    Transaction t = m_session.lines()[static_cast<std::size_t>(row)].transaction;
    if (!TransactionDialog::editTransaction(m_dm, m_host, t, this))
        return;
    m_session.lines()[static_cast<std::size_t>(row)].transaction = t;
    try {
        // Runs after the line holds the edited transaction, so the session's update sees the new
        // values.
        m_session.transactionEdited(row);
    } catch (const DatabaseError& e) {
        ui::showMessage(this, e.message(), QMessageBox::Warning);
    }
    m_model->linesChanged();
    updateSummary();
}

void ImportDialog::proceed() {
    if (m_reading)
        return;
    // NotConnected is checked before the general failure so it gets its own message; in both
    // failure cases the dialog stays open with the list as it was.
    const ImportStoreResult stored = m_session.addImportedTransactions();
    if (stored.status == ImportStoreResult::Status::NotConnected) {
        ui::showMessage(this, tdmText(30065, "No budget file is open."), QMessageBox::Warning);
        return;
    }
    if (!stored.ok()) {
        ui::showMessage(
            this, i18n::formatText(importText(21033, "Nothing was stored: %s"), {stored.error}),
            QMessageBox::Critical);
        return;
    }
    // Nothing ticked to store closes the dialog with a zero outcome.
    if (stored.stored == 0) {
        accept();
        return;
    }
    // The outcome is recorded before the undo offer, so closing at any point after this reports
    // what was stored.
    m_outcome = {stored.stored, stored.lastId};
    const QString done = i18n::formatText(importText(21034, "%d transactions were imported."),
                                          {QString::number(stored.stored)});
    if (!ui::offerAction(this, done, mainText(29150, "Undo import"))) {
        accept();
        return;
    }
    int removed = 0;
    const Result undone = m_dm.imports().undoLastImport(removed);
    // A failed undo still closes the dialog and keeps the recorded outcome, since the import may
    // still be stored.
    if (!undone.ok) {
        ui::showMessage(this, undone.message, QMessageBox::Critical);
        accept();
        return;
    }
    // Undone: the list is as it was before Proceed, for another try.
    m_outcome = {};
    ui::showMessage(this, i18n::formatText(mainText(29151, "The import was undone: %d "
                                                           "transactions were removed."),
                                           {QString::number(removed)}));
}

} // namespace quillory
