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

class TfmDBPassword final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    explicit TfmDBPassword(QWidget* parent = nullptr);
    ~TfmDBPassword() override;
    // True and password set on "Ok"; the text is taken as typed, empty included.
    static bool GetPassword(QString& password, QWidget* parent = nullptr);

    void Translate(quint16 iKey, const QString& value) override { FTexts.Apply(iKey, value); }
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmDBPassword"); }
    void PostTranslate() override {}

private:
    QLabel* laPassword;
    QLineEdit* edPassword;
    QPushButton* btOk;
    QPushButton* btCancel;
    ui::TTextTable FTexts;
    std::unique_ptr<i18n::TTranslatorRegistration> FTranslation;
};

class TfmSetDBPassword final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    explicit TfmSetDBPassword(QWidget* parent = nullptr);
    ~TfmSetDBPassword() override;
    // True and password set on "Set" with both fields equal; empty removes the password.
    static bool GetPassword(QString& password, QWidget* parent = nullptr);

    void Translate(quint16 iKey, const QString& value) override { FTexts.Apply(iKey, value); }
    QString GetTranslateSectionName() const override { return QStringLiteral("TfmSetDBPassword"); }
    void PostTranslate() override {}

private:
    void btSetClick();

    QLabel* laNew;
    QLineEdit* edPassword;
    QLabel* laConfirm;
    QLineEdit* edConfirm;
    QLabel* laWarning;
    QPushButton* btSet;
    QPushButton* btCancel;
    ui::TTextTable FTexts;
    std::unique_ptr<i18n::TTranslatorRegistration> FTranslation;
};

} // namespace quillory
