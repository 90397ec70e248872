/*
 * Shows reading progress in a modal window and lets the user stop the reading: the reader calls
 * ImportProgress::report for every step, and report creates the window only when a reading runs
 * longer than m_showAfterMs. Between reports the window's text is refreshed at most every
 * kUpdateEveryMs, and pending events are processed at most every kEventsEveryMs so the windows
 * keep answering. A Cancel in the window marks it cancelled, and report then returns false for the
 * rest of that reading.
 */
#include "ui/dialogs/import_progress_dialog.h"

#include "import/statement.h"
#include "ui/ui_common.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory {

using ui::named;

namespace {
// Window messages run this often while reading: often enough to feel alive, rarely enough
// to cost the reading nothing.
constexpr int kEventsEveryMs = 30;
constexpr int kUpdateEveryMs = 500;
} // namespace

ImportProgressDialog::ImportProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmImportLoading"));
    // Application modal, so while it is up the other windows take no input and only Cancel can
    // act.
    setWindowModality(Qt::ApplicationModal);
    m_laProgress = named(new QLabel(this), "laProgress");
    m_laProgress->setMinimumWidth(260);
    m_btCancel = named(new QPushButton(this), "btCancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_laProgress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btCancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_texts.add(20001, "Loading the file...", [this](const QString& t) { setWindowTitle(t); });
    // Setting the progress to 0 at once means the label already reads, for example, "Loaded so
    // far: 0" before the first report.
    m_texts.add(20002, "Loaded so far:", [this](const QString& t) {
        m_loaded = t;
        setProgress(0);
    });
    m_texts.add(20003, "Cancel", [this](const QString& t) { m_btCancel->setText(t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();
    connect(m_btCancel, &QPushButton::clicked, this, &ImportProgressDialog::reject);
}

ImportProgressDialog::~ImportProgressDialog() = default;

void ImportProgressDialog::setProgress(int progress) {
    m_laProgress->setText(m_loaded + u' ' + QString::number(progress));
}

void ImportProgressDialog::reject() {
    m_cancelled = true;
    QDialog::reject();
}

ImportProgress::~ImportProgress() = default;

bool ImportProgress::report(int loadMode, int progress) {
    switch (loadMode) {
    // A new reading destroys any window left from before, clears an earlier cancel, and restarts
    // the clocks.
    case lmStart:
        m_dialog.reset();
        m_cancelled = false;
        m_started.start();
        m_lastEvents.start();
        return true;
    case lmFinished:
        m_dialog.reset();
        return true;
    default:
        break;
    }
    // A report that arrives with no start first begins timing here, so the window can still appear
    // later.
    if (!m_started.isValid())
        m_started.start();
    // With the default 500 ms, a report at 100 ms only processes events; the first report at or
    // past 500 ms creates and shows the window and processes events once so it paints.
    if (!m_dialog && m_started.elapsed() >= m_showAfterMs) {
        m_dialog = std::make_unique<ImportProgressDialog>(m_parent);
        m_dialog->setProgress(progress);
        m_dialog->show();
        m_lastUpdate.start();
        QCoreApplication::processEvents();
        m_lastEvents.start();
    }
    if (m_dialog && m_lastUpdate.elapsed() >= kUpdateEveryMs) {
        m_dialog->setProgress(progress);
        m_lastUpdate.start();
    }
    if (!m_lastEvents.isValid() || m_lastEvents.elapsed() >= kEventsEveryMs) {
        QCoreApplication::processEvents();
        m_lastEvents.start();
    }
    // A cancel is latched here, so every later report of this reading returns false.
    if (m_dialog && m_dialog->cancelled())
        m_cancelled = true;
    return !m_cancelled;
}

} // namespace quillory
