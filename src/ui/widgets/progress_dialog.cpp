#include "ui/widgets/progress_dialog.h"

#include "i18n/texts.h"
#include "ui/dialog_hooks.h"

#include <QApplication>
#include <algorithm>
#include <limits>

namespace quillory {

namespace {
// Work shorter than this shows no dialog at all.
constexpr qint64 kShowAfterMs = 500;
// Events are handled this often: the bar moves and Cancel answers, at little cost to the work.
constexpr qint64 kPaintEveryMs = 40;
constexpr int kSteps = 1000;
} // namespace

ProgressDialog::ProgressDialog(QWidget* parent, const QString& label)
    : m_dialog(new QProgressDialog(parent)), m_script(ui::hooks::takeProgressScript()) {
    m_dialog->setObjectName(QStringLiteral("ProgressDialog"));
    m_dialog->setWindowTitle(QStringLiteral("Quillory"));
    m_dialog->setLabelText(label);
    m_dialog->setCancelButtonText(mainText(29179, "Cancel"));
    // While it shows, the rest of the program waits: the work must not be entered twice.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // The dialog's own timer would show it on a guess; it shows when this class says.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog->setMinimumWidth(m_dialog->fontMetrics().averageCharWidth() * 50);
    m_dialog->setRange(0, kSteps);
    m_dialog->setValue(0);
    m_dialog->hide();
    m_started.start();
    m_lastPaint.start();
}

ProgressDialog::~ProgressDialog() {
    delete m_dialog.data();
}

ProgressCallback ProgressDialog::callback() {
    return [this](qint64 done, qint64 total) { return report(done, total); };
}

bool ProgressDialog::wasCancelled() const {
    return m_dialog && m_dialog->wasCanceled();
}

bool ProgressDialog::report(qint64 done, qint64 total) {
    if (!m_dialog)
        return true;
    if (total > 0) {
        if (m_dialog->maximum() != kSteps)
            m_dialog->setRange(0, kSteps);
        m_dialog->setValue(static_cast<int>(std::min(done, total) * kSteps / total));
    } else if (m_dialog->maximum() != 0) {
        m_dialog->setRange(0, 0); // busy: the amount of work is not known
    }
    const bool due = m_script || m_lastPaint.elapsed() >= kPaintEveryMs;
    if (!due)
        return !m_dialog->wasCanceled();
    m_lastPaint.restart();
    if (!m_dialog->isVisible() && (m_script || m_started.elapsed() >= kShowAfterMs))
        m_dialog->show();
    // Events run only under the modal dialog: no click reaches the window behind it, and short
    // work lets nothing else run in its middle.
    if (m_dialog->isVisible())
        QApplication::processEvents();
    if (m_script && m_dialog)
        m_script(*m_dialog);
    return m_dialog && !m_dialog->wasCanceled();
}

} // namespace quillory
