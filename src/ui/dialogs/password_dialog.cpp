/*
 * Two password dialogs with masked edits: one asks for the database password, the other sets a new
 * one, which must be typed twice alike. Each has a static password() that runs it and returns the
 * text only on acceptance. All labels and buttons get their texts from the translation table after
 * the widgets exist.
 */
#include "ui/dialogs/password_dialog.h"

#include "i18n/texts.h"
#include "ui/dialog_hooks.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

namespace {
QLineEdit* maskedEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The button starts with no text; its caption comes from the translation table.
QPushButton* button(QDialogButtonBox* box, const char* name, QDialogButtonBox::ButtonRole role) {
    auto* button = box->addButton(QString(), role);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}
} // namespace

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmDBPassword"));
    auto* layout = new QVBoxLayout(this);
    m_laPassword = new QLabel(this);
    m_laPassword->setObjectName(QStringLiteral("laPassword"));
    m_edPassword = maskedEdit(this, "edPassword");
    m_laPassword->setBuddy(m_edPassword);
    auto* buttons = new QDialogButtonBox(this);
    m_btOk = button(buttons, "btOk", QDialogButtonBox::AcceptRole);
    m_btCancel = button(buttons, "btCancel", QDialogButtonBox::RejectRole);
    m_btOk->setDefault(true);
    layout->addWidget(m_laPassword);
    layout->addWidget(m_edPassword);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_texts.add(17001, "Database is protected", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(17002, "Please enter the password for your database:", [this](const QString& t) {
        m_laPassword->setText(t);
    });
    m_texts.add(17003, "Ok", [this](const QString& t) { m_btOk->setText(t); });
    m_texts.add(17004, "Cancel", [this](const QString& t) { m_btCancel->setText(t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
    // Sized after translation so the translated texts fit, at least 360 pixels wide, and then
    // fixed.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

PasswordDialog::~PasswordDialog() = default;

// The out parameter is written only on acceptance, so a cancel leaves the caller's string as it
// was.
bool PasswordDialog::password(QString& password, QWidget* parent) {
    PasswordDialog dialog(parent);
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    password = dialog.m_edPassword->text();
    return true;
}

ChangePasswordDialog::ChangePasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSetDBPassword"));
    auto* layout = new QVBoxLayout(this);
    m_laNew = new QLabel(this);
    m_laNew->setObjectName(QStringLiteral("laNew"));
    m_laNew->setWordWrap(true);
    m_edPassword = maskedEdit(this, "edPassword");
    m_laNew->setBuddy(m_edPassword);
    m_laConfirm = new QLabel(this);
    m_laConfirm->setObjectName(QStringLiteral("laConfirm"));
    m_edConfirm = maskedEdit(this, "edConfirm");
    m_laConfirm->setBuddy(m_edConfirm);
    m_laWarning = new QLabel(this);
    m_laWarning->setObjectName(QStringLiteral("laWarning"));
    m_laWarning->setWordWrap(true);
    QFont bold = m_laWarning->font();
    bold.setBold(true);
    m_laWarning->setFont(bold);
    QPalette red = m_laWarning->palette();
    red.setColor(QPalette::WindowText, QColor(220, 0, 0));
    m_laWarning->setPalette(red);
    auto* buttons = new QDialogButtonBox(this);
    m_btSet = button(buttons, "btSet", QDialogButtonBox::AcceptRole);
    m_btCancel = button(buttons, "btCancel", QDialogButtonBox::RejectRole);
    m_btSet->setDefault(true);
    for (QWidget* w : {static_cast<QWidget*>(m_laNew), static_cast<QWidget*>(m_edPassword),
                       static_cast<QWidget*>(m_laConfirm), static_cast<QWidget*>(m_edConfirm),
                       static_cast<QWidget*>(m_laWarning), static_cast<QWidget*>(buttons)})
        layout->addWidget(w);
    // Set goes through btSetClick instead of accept, so a mismatch keeps the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &ChangePasswordDialog::btSetClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_texts.add(22001, "Set Password", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(22002,
                "Please enter new password for your database (or leave empty to remove existing):",
                [this](const QString& t) { m_laNew->setText(t); });
    m_texts.add(22003, "Please confirm new password:", [this](const QString& t) {
        m_laConfirm->setText(t);
    });
    m_texts.add(22004, "Warning: Please have this password saved in a safe place!",
                [this](const QString& t) { m_laWarning->setText(t); });
    m_texts.add(22005, "Set", [this](const QString& t) { m_btSet->setText(t); });
    m_texts.add(22006, "Cancel", [this](const QString& t) { m_btCancel->setText(t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
    // Unlike the password prompt this window stays resizable, starting at least 420 pixels wide.
    resize(sizeHint().expandedTo(QSize(420, 0)));
}

ChangePasswordDialog::~ChangePasswordDialog() = default;

// Two empty fields match and are accepted, which gives an empty password, the case the label
// describes as removing the existing one.
void ChangePasswordDialog::btSetClick() {
    if (m_edPassword->text() != m_edConfirm->text()) {
        // The message is read from the TfmSetDBPassword section directly, by key 22007.
        ui::showMessage(this, i18n::text(QStringLiteral("TfmSetDBPassword"), 22007,
                                         "Passwords in both text boxes should match."));
        return;
    }
    accept();
}

// As with the prompt, the out parameter changes only when Set was accepted.
bool ChangePasswordDialog::password(QString& password, QWidget* parent) {
    ChangePasswordDialog dialog(parent);
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    password = dialog.m_edPassword->text();
    return true;
}

} // namespace quillory
