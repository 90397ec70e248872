#pragma once
// CsvMappingDialog: shows how a CSV statement's columns map to a line (what the reader detected
// or what was remembered for the file's layout), with a preview of its rows, and lets the user
// confirm or change it.

#include "i18n/translator.h"
#include "import/statement_reader.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace quillory {

class BudgetSession;
class CsvDataSet;
class CsvPreviewModel;

class CsvMappingDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // The section of language files whose texts it shows: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmCSVConfig";

    // start: the mapping to show; one without a date and an amount column is replaced by the
    // one remembered for the file's layout, else by the reader's guesses.
    CsvMappingDialog(BudgetSession& dm, const QString& fileName, const CsvMapping& start,
                     QWidget* parent = nullptr);
    ~CsvMappingDialog() override;

    // False when the file cannot be opened as CSV; openError() says why.
    bool isOpened() const;
    const QString& openError() const { return m_openError; }
    // The mapping the controls show.
    CsvMapping mapping() const;
    // Empty when the mapping can be confirmed, else why not.
    QString mappingProblem() const;

    QComboBox* separatorBox() const { return m_cbFieldSeparator; }
    QComboBox* dateBox() const { return m_cbDate; }
    QComboBox* amountInBox() const { return m_cbAmountIn; }
    QComboBox* amountOutBox() const { return m_cbAmountOut; }
    QComboBox* description1Box() const { return m_cbDescription1; }
    QCheckBox* twoAmountsBox() const { return m_ckTwoAmounts; }
    QLabel* amountInLabel() const { return m_laAmountIn; }
    QLabel* detectedLabel() const { return m_laDetected; }
    QTableView* preview() const { return m_grPreview; }
    QPushButton* proceedButton() const { return m_btProceed; }

    void translate(quint16 key, const QString& value) override;
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override;

private:
    // (Re)opens the file with the chosen separator and fills the column boxes; with guess the
    // mapping is guessed again, else start is shown.
    bool prepareView(const CsvMapping* start);
    void showMapping(const CsvMapping& mapping);
    void setAmountLabels(bool twoFields);
    void columnChosen(QComboBox* box);
    void updateRoles();
    void updateDetected();
    void proceedClicked();
    QChar chosenSeparator() const;
    void selectSeparator(QChar separator);
    QComboBox* addColumnBox(const char* name);
    QString text(quint16 id, const char* english) const;

    BudgetSession& m_dm;
    QString m_fileName;
    QString m_openError;
    std::shared_ptr<const CsvDataSet> m_dataSet;
    bool m_filling = false;

    QLabel* m_laFieldSeparator;
    QComboBox* m_cbFieldSeparator;
    QLabel* m_laDate;
    QComboBox* m_cbDate;
    QLabel* m_laCheckNumber;
    QComboBox* m_cbCheckNumber;
    QCheckBox* m_ckTwoAmounts;
    QLabel* m_laAmountIn;
    QComboBox* m_cbAmountIn;
    QLabel* m_laAmountOut;
    QComboBox* m_cbAmountOut;
    QLabel* m_laSigns;
    QComboBox* m_cbSigns;
    QLabel* m_laType;
    QComboBox* m_cbType;
    QLabel* m_laDescription;
    QComboBox* m_cbDescription1;
    QComboBox* m_cbDescription2;
    QLabel* m_laReference;
    QComboBox* m_cbReference;
    QLabel* m_laCategory;
    QComboBox* m_cbCategory;
    QLabel* m_laDetected;
    QTableView* m_grPreview;
    CsvPreviewModel* m_previewModel;
    QPushButton* m_btProceed;
    QPushButton* m_btCancel;
    QString m_doNotUse;
    QString m_amountText;
    QString m_creditText;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

namespace ui {
// Asks the user to confirm or build the column mapping of a CSV statement; false when cancelled.
bool askCsvMapping(QWidget* parent, BudgetSession& session, const QString& fileName,
                   CsvMapping& mapping);
} // namespace ui

} // namespace quillory
