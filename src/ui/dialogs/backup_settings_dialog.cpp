/*
 * Shows the backup settings in a modal dialog and returns what the user saved. edit builds the
 * dialog from a BackupSettings, runs it through ui::execDialog, and copies the fields back through
 * settings() only on Save, so Cancel leaves the caller's settings as they were. The location is
 * shown with native separators and returned with forward slashes. The constructor applies the
 * captions through the translator registration before it fills the fields.
 */
#include "ui/dialogs/backup_settings_dialog.h"

#include "ui/dialog_hooks.h"
#include "ui/ui_common.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace quillory {

using ui::named;

namespace {
// The number of older copies a user may keep.
constexpr int kMaxHistories = 20;

} // namespace

BackupSettingsDialog::BackupSettingsDialog(const BackupSettings& settings, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("fmBackupSetup"));
    m_laLocation = named(new QLabel(this), "laLocation");
    m_edLocation = named(new QLineEdit(this), "edLocation");
    m_btLocation = named(new QToolButton(this), "btLocation");
    m_btLocation->setText(QStringLiteral("..."));
    m_laSuffix = named(new QLabel(this), "laSuffix");
    m_edSuffix = named(new QLineEdit(this), "edSuffix");
    m_laHistories = named(new QLabel(this), "laHistories");
    m_edHistories = named(new QSpinBox(this), "edHistories");
    // A stored count outside this range is clamped by the spin box when the fields are filled, and
    // settings() then returns the clamped value. For example, 25 comes back as 20.
    m_edHistories->setRange(0, kMaxHistories);
    m_laLocation->setBuddy(m_edLocation);
    m_laSuffix->setBuddy(m_edSuffix);
    m_laHistories->setBuddy(m_edHistories);
    auto* buttons = new QDialogButtonBox(this);
    // Both buttons start with no text; the translation below gives them their captions.
    m_btSave = named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), "btSave");
    m_btCancel = named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), "btCancel");
    m_btSave->setDefault(true);

    auto* grid = new QGridLayout(this);
    auto* location = new QHBoxLayout;
    location->addWidget(m_edLocation, 1);
    location->addWidget(m_btLocation);
    grid->addWidget(m_laLocation, 0, 0);
    grid->addLayout(location, 0, 1);
    grid->addWidget(m_laSuffix, 1, 0);
    grid->addWidget(m_edSuffix, 1, 1);
    grid->addWidget(m_laHistories, 2, 0);
    grid->addWidget(m_edHistories, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    // The empty row 3 takes any extra height, so the fields stay at the top and the buttons at the
    // bottom.
    grid->setRowStretch(3, 1);
    grid->addWidget(buttons, 4, 0, 1, 2);

    connect(m_btLocation, &QToolButton::clicked, this, &BackupSettingsDialog::browseLocation);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_texts.add(12001, "Backup Settings", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(12002, "Backup location:", [this](const QString& t) { m_laLocation->setText(t); });
    m_texts.add(12003, "Backup Name Suffix:", [this](const QString& t) { m_laSuffix->setText(t); });
    m_texts.add(12004, "History Copies:", [this](const QString& t) { m_laHistories->setText(t); });
    m_texts.add(12005, "Save", [this](const QString& t) { m_btSave->setText(t); });
    m_texts.add(12006, "Cancel", [this](const QString& t) { m_btCancel->setText(t); });
    // The registration is made only after every widget exists, because the text lambdas write into
    // them; translate() applies the texts at once.
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();

    m_edLocation->setText(QDir::toNativeSeparators(settings.location));
    m_edSuffix->setText(settings.suffix);
    m_edHistories->setValue(settings.histories);
    // The dialog is at least 560 pixels wide, or wider if its contents need more.
    resize(sizeHint().expandedTo(QSize(560, 0)));
}

BackupSettingsDialog::~BackupSettingsDialog() = default;

BackupSettings BackupSettingsDialog::settings() const {
    BackupSettings settings;
    // This undoes the native separators used for display, so the stored path uses forward slashes
    // on every platform.
    settings.location = QDir::fromNativeSeparators(m_edLocation->text());
    settings.suffix = m_edSuffix->text();
    settings.histories = m_edHistories->value();
    return settings;
}

bool BackupSettingsDialog::edit(BackupSettings& settings, QWidget* parent) {
    BackupSettingsDialog dialog(settings, parent);
    if (ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    settings = dialog.settings();
    return true;
}

void BackupSettingsDialog::browseLocation() {
    // The label's caption titles the folder chooser, and the current field text is where it
    // starts.
    const QString folder =
        ui::getExistingDirectory(this, m_laLocation->text(), m_edLocation->text());
    // The chooser returns an empty string when cancelled, and the field then keeps its text.
    if (!folder.isEmpty())
        m_edLocation->setText(QDir::toNativeSeparators(folder));
}

} // namespace quillory
