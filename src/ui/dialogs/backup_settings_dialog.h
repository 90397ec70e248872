#pragma once
// The backup settings: the folder that receives the copies, the suffix of their names and how
// many older copies are kept.

#include "db/backup.h"
#include "i18n/translator.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace quillory {

class BackupSettingsDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    explicit BackupSettingsDialog(const BackupSettings& settings, QWidget* parent = nullptr);
    ~BackupSettingsDialog() override;
    // True and settings changed on "Save".
    static bool edit(BackupSettings& settings, QWidget* parent = nullptr);
    BackupSettings settings() const;

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmBackupSetup";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

private:
    void browseLocation();

    QLabel* m_laLocation;
    QLineEdit* m_edLocation;
    QToolButton* m_btLocation;
    QLabel* m_laSuffix;
    QLineEdit* m_edSuffix;
    QLabel* m_laHistories;
    QSpinBox* m_edHistories;
    QPushButton* m_btSave;
    QPushButton* m_btCancel;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
