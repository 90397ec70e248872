#pragma once
// The password prompt of a protected budget file and the dialog that sets a new password.

#include "i18n/translator.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillory {

class PasswordDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* parent = nullptr);
    ~PasswordDialog() override;
    // True and password set on "Ok"; the text is taken as typed, empty included.
    static bool password(QString& password, QWidget* parent = nullptr);

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmDBPassword";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

private:
    QLabel* m_laPassword;
    QLineEdit* m_edPassword;
    QPushButton* m_btOk;
    QPushButton* m_btCancel;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

class ChangePasswordDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(QWidget* parent = nullptr);
    ~ChangePasswordDialog() override;
    // True and password set on "Set" with both fields equal; empty removes the password.
    static bool password(QString& password, QWidget* parent = nullptr);

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    // The section of language files that translates it: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmSetDBPassword";
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

private:
    void btSetClick();

    QLabel* m_laNew;
    QLineEdit* m_edPassword;
    QLabel* m_laConfirm;
    QLineEdit* m_edConfirm;
    QLabel* m_laWarning;
    QPushButton* m_btSet;
    QPushButton* m_btCancel;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory
