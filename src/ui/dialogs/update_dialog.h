#pragma once
// The update dialog: what is new in a newer release, its download page, and "Update Now" with
// the download's progress; and UpdateCheck, the whole check as the main window runs it.

#include "i18n/translator.h"
#include "ui/text_table.h"
#include "update/self_updater.h"
#include "update/update_texts.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quillory {

class SettingsStore;

class UpdateDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // The dialog's results: the new program was started, the user chose "Later", the download
    // failed or was cancelled.
    enum Outcome { Started = 1, Later = 2, Aborted = 3 };

    UpdateDialog(SelfUpdater& updater, const UpdateInformation& information,
                 QWidget* parent = nullptr);
    ~UpdateDialog() override;

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    QString languageSection() const override { return QString::fromLatin1(kUpdateSection); }
    void postTranslate() override {}
    // Why the last download failed, already shown; empty after a cancel.
    const QString& failure() const { return m_failure; }

    // "Later" and Escape: during a download they cancel it.
    void reject() override;

private:
    void updateNow();
    void proceedFinished(const SelfUpdater::ProceedOutcome& outcome);
    bool eventFilter(QObject* watched, QEvent* event) override;

    SelfUpdater& m_updater;
    UpdateInformation m_information;
    bool m_downloading = false;
    QString m_failure;
    QLabel* m_laVersion;
    QLabel* m_laDescription;
    QPlainTextEdit* m_meDescription;
    QLabel* m_www;
    QProgressBar* m_progressBar;
    QPushButton* m_btUpdate;
    QPushButton* m_btLater;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

// One update check of the main window: fetches the information, shows the dialog for a newer
// release and the messages of the outcome. Quiet (the first start) it shows nothing but the
// dialog. It deletes itself when done.
class UpdateCheck final : public QObject {
    Q_OBJECT
public:
    // Starts a check for parent unless one is running; the running one.
    static UpdateCheck* start(QWidget* parent, const SettingsStore& settings, bool quiet);
    static UpdateCheck* start(QWidget* parent, const UpdateConfig& config, bool quiet);

    SelfUpdater& updater() { return m_updater; }

Q_SIGNALS:
    // 0 no newer version, 1 the new program was started (the window closes), 2 the download
    // failed or was cancelled, 3 no information or "Later".
    void finished(int result);

private:
    UpdateCheck(QWidget* parent, const UpdateConfig& config, bool quiet);
    void checked(const SelfUpdater::CheckOutcome& outcome);
    int showUpdate(const UpdateInformation& information);

    QWidget* m_parent;
    SelfUpdater m_updater;
    bool m_quiet;
    bool m_done = false;
};

} // namespace quillory
