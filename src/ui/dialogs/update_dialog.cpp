/*
 * Checks for a new version and offers it. UpdateCheck::start reuses an unfinished check that is a
 * child of the parent, or creates one and calls SelfUpdater::check. The outcome is handled from
 * the event loop; messages are shown unless quiet, and a newer version runs UpdateDialog modally.
 * That dialog shares the check's SelfUpdater: Update Now calls proceed, progress signals show the
 * bar, and the finished signal closes the dialog with Started or Aborted. The check then emits 0
 * when up to date, 1 when started, 2 when aborted and 3 otherwise, closes the parent's window on 1
 * and deletes itself.
 */
#include "ui/dialogs/update_dialog.h"

#include "i18n/texts.h"
#include "ui/dialog_hooks.h"
#include "update/update_texts.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory {

namespace {
// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename t> t* named(t* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
} // namespace

UpdateDialog::UpdateDialog(SelfUpdater& updater, const UpdateInformation& information,
                           QWidget* parent)
    : QDialog(parent), m_updater(updater), m_information(information) {
    setObjectName(QStringLiteral("fmSelfUpdate"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    m_laVersion = named(new QLabel(this), "laVersion");
    QFont large = m_laVersion->font();
    // The version line is 1.4 times the label's point size, and bold: 10 points become 14.
    large.setPointSizeF(large.pointSizeF() * 1.4);
    large.setBold(true);
    m_laVersion->setFont(large);
    m_laVersion->setWordWrap(true);
    m_laDescription = named(new QLabel(this), "laDescription");
    m_meDescription = named(new QPlainTextEdit(this), "meDescription");
    m_meDescription->setReadOnly(true);
    m_meDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_meDescription->setPlainText(information.description);
    m_laDescription->setBuddy(m_meDescription);
    const QString page = updater.config().downloadPageAddress();
    m_www = named(new QLabel(this), "www");
    m_www->setTextFormat(Qt::RichText);
    // The address is escaped for rich text and shown as a link; activating it opens the link
    // through QDesktopServices.
    m_www->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(page.toHtmlEscaped()));
    m_www->setToolTip(page);
    m_www->setCursor(Qt::PointingHandCursor);
    m_www->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The filter below bolds the link while the mouse is over it.
    m_www->installEventFilter(this);
    connect(m_www, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    m_progressBar = named(new QProgressBar(this), "ProgressBar1");
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    // The bar stays hidden until the first progress signal.
    m_progressBar->setVisible(false);
    auto* buttons = new QDialogButtonBox(this);
    m_btUpdate = named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), "btUpdate");
    m_btLater = named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), "btLater");
    m_btUpdate->setDefault(true);
    layout->addWidget(m_laVersion);
    layout->addWidget(m_laDescription);
    layout->addWidget(m_meDescription, 1);
    layout->addWidget(m_www);
    layout->addWidget(m_progressBar);
    layout->addWidget(buttons);
    connect(m_btUpdate, &QPushButton::clicked, this, &UpdateDialog::updateNow);
    connect(m_btLater, &QPushButton::clicked, this, &UpdateDialog::reject);
    connect(&m_updater, &SelfUpdater::progress, this, [this](int percent) {
        m_progressBar->setVisible(true);
        m_progressBar->setValue(percent);
    });
    connect(&m_updater, &SelfUpdater::finished, this, &UpdateDialog::proceedFinished);

    m_texts.add(31001, "Auto Update", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(31002, "New version %s is available!", [this](const QString& t) {
        // The translated text's %s receives the offered version.
        m_laVersion->setText(i18n::formatText(t, {m_information.version}));
    });
    m_texts.add(31003, "Details", [this](const QString& t) { m_laDescription->setText(t); });
    m_texts.add(31004, "Update Now", [this](const QString& t) { m_btUpdate->setText(t); });
    m_texts.add(31005, "Later", [this](const QString& t) { m_btLater->setText(t); });
    m_texts.add(31020, "No details were given for this version.",
                [this](const QString& t) { m_meDescription->setPlaceholderText(t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
    // At least 480 by 290, and larger when the layout needs it.
    setFixedSize(QSize(480, 290).expandedTo(sizeHint()));
}

UpdateDialog::~UpdateDialog() = default;

bool UpdateDialog::eventFilter(QObject* watched, QEvent* event) {
    // The link reads bold while the mouse is over it.
    if (watched == m_www && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont font = m_www->font();
        font.setBold(event->type() == QEvent::Enter);
        m_www->setFont(font);
    }
    // The base filter's result is returned, so the label still handles every event itself.
    return QDialog::eventFilter(watched, event);
}

void UpdateDialog::updateNow() {
    // A second click during a download does nothing.
    if (m_downloading)
        return;
    if (!m_updater.canReplaceInstallation()) {
        // A package install: no elevation, the package manager brings the new version.
        if (ui::askYesNo(this,
                         updateText(31019, "This installation is kept up to date by the "
                                           "system's package manager. Open the download page "
                                           "of the new version instead?"),
                         QMessageBox::Information, false))
            QDesktopServices::openUrl(QUrl(m_updater.config().downloadPageAddress()));
        // A package installation closes with Later, whether or not the download page was opened.
        done(Later);
        return;
    }
    m_downloading = true;
    // The previous failure is cleared, so failure() only reports this attempt. The dialog stays
    // open until the finished signal arrives.
    m_failure.clear();
    m_btUpdate->setEnabled(false);
    m_updater.proceed(m_information);
}

void UpdateDialog::reject() {
    // During a download, Later cancels the download instead of closing; the dialog then closes
    // through proceedFinished as Aborted.
    if (m_downloading) {
        m_updater.cancel();
        return;
    }
    done(Later);
}

void UpdateDialog::proceedFinished(const SelfUpdater::ProceedOutcome& outcome) {
    m_downloading = false;
    switch (outcome.status) {
    case SelfUpdater::ProceedStatus::Started:
        done(Started);
        return;
    case SelfUpdater::ProceedStatus::Cancelled:
        done(Aborted);
        return;
    case SelfUpdater::ProceedStatus::Failed:
        // The failure message is kept so the caller can tell a failure from a cancel by failure().
        m_failure = outcome.message;
        ui::showMessage(this, outcome.message, QMessageBox::Warning);
        done(Aborted);
        return;
    }
}

// Reads the update configuration from the settings and starts the check with it.
UpdateCheck* UpdateCheck::start(QWidget* parent, const SettingsStore& settings, bool quiet) {
    return start(parent, updateConfig(settings), quiet);
}

UpdateCheck* UpdateCheck::start(QWidget* parent, const UpdateConfig& config, bool quiet) {
    // Only direct children are searched. An unfinished check is returned as it is, so this call's
    // quiet flag does not apply to it.
    for (auto* running : parent->findChildren<UpdateCheck*>(QString(), Qt::FindDirectChildrenOnly))
        if (!running->m_done)
            return running;
    auto* check = new UpdateCheck(parent, config, quiet);
    check->m_updater.check();
    return check;
}

UpdateCheck::UpdateCheck(QWidget* parent, const UpdateConfig& config, bool quiet)
    : QObject(parent), m_parent(parent), m_updater(config), m_quiet(quiet) {
    // The dialog and the messages run from the event loop, not inside the network's signal.
    connect(&m_updater, &SelfUpdater::checked, this,
            [this](const SelfUpdater::CheckOutcome& outcome) {
                // outcome is captured by value, so it outlives the signal until the queued call
                // runs.
                QMetaObject::invokeMethod(
                    this, [this, outcome] { checked(outcome); }, Qt::QueuedConnection);
            });
}

void UpdateCheck::checked(const SelfUpdater::CheckOutcome& outcome) {
    // 3 stays the result when the check could not fetch.
    int result = 3;
    switch (outcome.status) {
    case SelfUpdater::CheckStatus::NotFetched:
        if (!m_quiet)
            ui::showMessage(m_parent, outcome.message, QMessageBox::Warning);
        break;
    case SelfUpdater::CheckStatus::UpToDate:
        result = 0;
        if (!m_quiet)
            ui::showMessage(m_parent, updateText(31006, "The application is up to date"));
        break;
    case SelfUpdater::CheckStatus::NewerVersion:
        result = showUpdate(outcome.information);
        break;
    }
    // m_done is set before the signal, so a start() made from a finished handler begins a new
    // check.
    m_done = true;
    Q_EMIT finished(result);
    if (result == 1)
        m_parent->window()->close();
    // deleteLater, because the object is still executing its own method here.
    deleteLater();
}

int UpdateCheck::showUpdate(const UpdateInformation& information) {
    UpdateDialog dialog(m_updater, information, m_parent);
    switch (ui::execDialog(dialog)) {
    case UpdateDialog::Started:
        return 1;
    case UpdateDialog::Aborted:
        // A failure was shown by the dialog; a cancelled download is told here.
        if (!m_quiet && dialog.failure().isEmpty())
            ui::showMessage(m_parent,
                            updateText(31007, "Updates are not available at this moment"));
        return 2;
    // Later, and any other result code, give 3.
    default:
        return 3;
    }
}

} // namespace quillory
