#pragma once
// TranslationEditor: lets users translate the interface themselves. It shows a language file
// beside a base language, saves it where the translator reads first, and offers to send it to the
// maker.

#include "i18n/translator.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace quillory {

class TranslationGridModel;

class TranslationEditor final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // Where a finished translation may be sent.
    struct Site {
        QString appName; // the program's internal name
        QString version;
        QString address; // the web site's base address
        QString supportEmail;
    };

    TranslationEditor(const QString& language, Site site, QWidget* parent = nullptr);
    ~TranslationEditor() override;
    // Shows the editor; the language that was saved, else language.
    static QString showEditor(const QString& language, const Site& site, QWidget* parent);
    // Uploads one file and tells the user how it went; true when the server answered.
    static bool sendLanguageFile(QWidget* parent, const QString& language, const QString& fileName,
                                 const Site& site);

    // Loads the grid from the chosen languages (the "Load" button).
    void loadGrid();
    // The "Save" button: true when the file was written and the editor closed.
    bool save();
    // The language the grid is saved as, and the one its "Original" column shows.
    QString targetLanguage() const;
    QString baseLanguage() const;
    QString savedLanguage() const { return m_saved; }
    TranslationGridModel& model() { return *m_model; }
    bool isDirty() const { return m_dirty; }

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmSelfTranslate";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

private:
    void fillLanguageLists(const QString& language);
    void applyMode();
    void selectionChanged();
    bool writeFile(const QString& fileName) const;

    Site m_site;
    bool m_dirty = false;
    QString m_saved;
    QRadioButton* m_rbCreateNew;
    QComboBox* m_cbLanguageLocale;
    QRadioButton* m_rbEditExisting;
    QLabel* m_laBasedOn;
    QComboBox* m_cbExistingLanguageLocale;
    QPushButton* m_btLoad;
    QLabel* m_laStep3;
    QTableView* m_listTranslation;
    QPushButton* m_btSave;
    TranslationGridModel* m_model;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
