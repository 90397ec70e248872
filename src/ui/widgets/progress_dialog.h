#pragma once
// The one progress dialog of long work (backup, restore, compaction, reports): it appears only
// when the work lasts about half a second, and its Cancel asks the work to stop where stopping
// loses nothing.

#include "model/progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

namespace quillory {

class ProgressDialog {
public:
    ProgressDialog(QWidget* parent, const QString& label);
    ~ProgressDialog();
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // What the work reports to; it stays valid while this dialog lives.
    ProgressCallback callback();
    bool wasCancelled() const;

private:
    bool report(qint64 done, qint64 total);

    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_started;
    QElapsedTimer m_lastPaint;
    std::function<void(QProgressDialog&)> m_script;
};

} // namespace quillory
