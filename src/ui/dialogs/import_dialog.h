#pragma once
// ImportDialog: "Import Transactions". Reads a bank statement into a list of its lines with
// their ticks and states, lets the user choose categories (which teaches the patterns) and
// stores the ticked lines on "Proceed", with "Undo import" offered right after.

#include "i18n/translator.h"
#include "import/import_session.h"
#include "model/day_number.h"
#include "ui/dialogs/import_progress_dialog.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class QToolButton;

namespace quillory {

class BudgetSession;
class ICategoryHost;
class ImportLinesModel;

// What an import stored, for the main window to show.
struct ImportOutcome {
    int stored = 0; // 0 also when the import was undone
    int lastId = 0; // the last transaction stored
};

class ImportDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // The section of language files whose texts it shows: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmImportTransactions";

    ImportDialog(BudgetSession& dm, ICategoryHost& host, QWidget* parent = nullptr);
    ~ImportDialog() override;

    // Runs the dialog on fileName, or asks for a file when it is empty.
    static ImportOutcome showForImport(BudgetSession& dm, ICategoryHost& host, QWidget* parent,
                                       const QString& fileName = {});

    // Reads fileName into the list; false, with a message, when it lists nothing.
    bool showFile(const QString& fileName);
    // The file chooser; loads the chosen file.
    void browse();
    // "Proceed": stores the ticked lines and offers "Undo import"; closes unless the store
    // failed or the import was undone.
    void proceed();
    // The category pop-up's choice for the current line.
    void chooseCategory(int catid);
    // Rebuilds the category pop-up for the current line.
    void fillCategoryMenu();

    ImportSession& session() { return m_session; }
    ImportLinesModel& model() { return *m_model; }
    QTableView* lines() const { return m_lvImport; }
    QMenu* categoryMenu() const { return m_pmCategory; }
    ImportProgress& progress() { return m_progress; }
    const ImportOutcome& outcome() const { return m_outcome; }

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString importText(int id, const char* english) const;
    // Why fileName listed nothing, or an empty text when the user stopped it.
    QString readFailure(const StatementResult& read, const QString& fileName) const;
    void showSource();
    void updateSummary();
    void editLine(int row);
    int currentLine() const;
    // While a file is read the windows keep answering: nothing else may start meanwhile.
    void setReading(bool reading);

    BudgetSession& m_dm;
    ICategoryHost& m_host;
    ImportSession m_session;
    ImportProgress m_progress{this};
    ImportOutcome m_outcome;
    int m_savedDateOrder = 0;
    bool m_askForFile = true;
    QString m_loadedFile;
    bool m_sourceShown = false;
    bool m_reading = false;

    QLineEdit* m_edFileName;
    QToolButton* m_btBrowse;
    QPushButton* m_btReadFile;
    QLabel* m_laTip;
    QTabWidget* m_pages;
    QTableView* m_lvImport;
    ImportLinesModel* m_model;
    QPlainTextEdit* m_meFileSource;
    QLabel* m_laSummary;
    QCheckBox* m_ckSelectAll;
    QCheckBox* m_ckLearn;
    QLabel* m_laQifDateFormat;
    QComboBox* m_cbQifDateFormat;
    QPushButton* m_btProceed;
    QPushButton* m_btCancel;
    QMenu* m_pmCategory;
    QString m_summaryText;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
