/*
 * Two modal dialogs built in code: one asks for the password of a protected database, the other
 * takes a new password twice and refuses to close until both match. Each constructor creates all
 * widgets first and then registers its text keys, with English fallbacks, in FTexts. Only after
 * that does the translator registration call Translate, which sends each string through its lambda
 * into a widget, so the widgets must exist by then. The static GetPassword methods run the dialog
 * through ui::ExecDialog and write the typed text only when the dialog is accepted.
 */
#include "ui/db_password.h"

#include "i18n/texts.h"
#include "ui/dialog_hooks.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

namespace {
// The echo mode hides the typed characters.
QLineEdit* MaskedEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton* Button(QDialogButtonBox* box, const char* name, QDialogButtonBox::ButtonRole role) {
    // The button starts without text; its label comes from the translation step.
    auto* button = box->addButton(QString(), role);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}
} // namespace

TfmDBPassword::TfmDBPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmDBPassword"));
    auto* layout = new QVBoxLayout(this);
    laPassword = new QLabel(this);
    laPassword->setObjectName(QStringLiteral("laPassword"));
    edPassword = MaskedEdit(this, "edPassword");
    // The buddy lets the label's mnemonic move the focus to the edit.
    laPassword->setBuddy(edPassword);
    auto* buttons = new QDialogButtonBox(this);
    btOk = Button(buttons, "btOk", QDialogButtonBox::AcceptRole);
    btCancel = Button(buttons, "btCancel", QDialogButtonBox::RejectRole);
    // As the default button, Ok is pressed by Enter.
    btOk->setDefault(true);
    layout->addWidget(laPassword);
    layout->addWidget(edPassword);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    FTexts.Add(17001, "Database is protected", [this](const QString& t) { setWindowTitle(t); });
    FTexts.Add(17002, "Please enter the password for your database:", [this](const QString& t) {
        laPassword->setText(t);
    });
    FTexts.Add(17003, "Ok", [this](const QString& t) { btOk->setText(t); });
    FTexts.Add(17004, "Cancel", [this](const QString& t) { btCancel->setText(t); });
    // Created last, after every Add, so Translate reaches each registered widget.
    FTranslation = std::make_unique<i18n::TTranslatorRegistration>(i18n::GetTranslator(), *this);
    FTranslation->Translate();
    // Sized after the texts are set, so translated lengths count; at least 360 px wide, and fixed.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

TfmDBPassword::~TfmDBPassword() = default;

// On cancel the password argument is left untouched; an empty text is returned as typed.
bool TfmDBPassword::GetPassword(QString& password, QWidget* parent) {
    TfmDBPassword dialog(parent);
    if (ui::ExecDialog(dialog) != QDialog::Accepted)
        return false;
    password = dialog.edPassword->text();
    return true;
}

TfmSetDBPassword::TfmSetDBPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmSetDBPassword"));
    auto* layout = new QVBoxLayout(this);
    laNew = new QLabel(this);
    laNew->setObjectName(QStringLiteral("laNew"));
    laNew->setWordWrap(true);
    edPassword = MaskedEdit(this, "edPassword");
    laNew->setBuddy(edPassword);
    laConfirm = new QLabel(this);
    laConfirm->setObjectName(QStringLiteral("laConfirm"));
    edConfirm = MaskedEdit(this, "edConfirm");
    laConfirm->setBuddy(edConfirm);
    laWarning = new QLabel(this);
    laWarning->setObjectName(QStringLiteral("laWarning"));
    laWarning->setWordWrap(true);
    QFont bold = laWarning->font();
    bold.setBold(true);
    laWarning->setFont(bold);
    QPalette red = laWarning->palette();
    red.setColor(QPalette::WindowText, QColor(220, 0, 0));
    laWarning->setPalette(red);
    auto* buttons = new QDialogButtonBox(this);
    btSet = Button(buttons, "btSet", QDialogButtonBox::AcceptRole);
    btCancel = Button(buttons, "btCancel", QDialogButtonBox::RejectRole);
    btSet->setDefault(true);
    for (QWidget* w : {static_cast<QWidget*>(laNew), static_cast<QWidget*>(edPassword),
                       static_cast<QWidget*>(laConfirm), static_cast<QWidget*>(edConfirm),
                       static_cast<QWidget*>(laWarning), static_cast<QWidget*>(buttons)})
        layout->addWidget(w);
    // Accept goes through btSetClick, which checks the fields before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfmSetDBPassword::btSetClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    FTexts.Add(22001, "Set Password", [this](const QString& t) { setWindowTitle(t); });
    FTexts.Add(22002,
               "Please enter new password for your database (or leave empty to remove existing):",
               [this](const QString& t) { laNew->setText(t); });
    FTexts.Add(22003,
               "Please confirm new password:", [this](const QString& t) { laConfirm->setText(t); });
    FTexts.Add(22004, "Warning: Please have this password saved in a safe place!",
               [this](const QString& t) { laWarning->setText(t); });
    FTexts.Add(22005, "Set", [this](const QString& t) { btSet->setText(t); });
    FTexts.Add(22006, "Cancel", [this](const QString& t) { btCancel->setText(t); });
    FTranslation = std::make_unique<i18n::TTranslatorRegistration>(i18n::GetTranslator(), *this);
    FTranslation->Translate();
    // Unlike the prompt, this dialog can be resized, since its labels wrap; it starts at least 420
    // px wide.
    resize(sizeHint().expandedTo(QSize(420, 0)));
}

TfmSetDBPassword::~TfmSetDBPassword() = default;

void TfmSetDBPassword::btSetClick() {
    // On a mismatch the dialog stays open. Two empty fields count as equal and are accepted.
    if (edPassword->text() != edConfirm->text()) {
        ui::ShowMessage(this, i18n::Text(QStringLiteral("TfmSetDBPassword"), 22007,
                                         "Passwords in both text boxes should match."));
        return;
    }
    accept();
}

// Cancel leaves the password argument untouched.
bool TfmSetDBPassword::GetPassword(QString& password, QWidget* parent) {
    TfmSetDBPassword dialog(parent);
    if (ui::ExecDialog(dialog) != QDialog::Accepted)
        return false;
    password = dialog.edPassword->text();
    return true;
}

} // namespace quillory
