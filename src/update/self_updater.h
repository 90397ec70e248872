#pragma once
// SelfUpdater: one update check. It fetches the information file, and when the user wants the
// newer release, downloads it into a private folder in the temporary folder, verifies it
// against the release key, takes the program out and starts it in "setup" mode. Nothing is
// extracted or started unless the archive's checksum and signature both match.

#include "update/setup_mode.h"
#include "update/update_config.h"
#include "update/update_information.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

class QNetworkReply;

namespace quillory {

class SelfUpdater final : public QObject {
    Q_OBJECT
public:
    enum class CheckStatus { UpToDate, NewerVersion, NotFetched };
    struct CheckOutcome {
        CheckStatus status = CheckStatus::NotFetched;
        UpdateInformation information;
        QString message; // why it was not fetched, translated
    };
    enum class ProceedStatus { Started, Cancelled, Failed };
    struct ProceedOutcome {
        ProceedStatus status = ProceedStatus::Failed;
        QString message; // why it failed, translated
    };

    explicit SelfUpdater(UpdateConfig config, QObject* parent = nullptr);
    ~SelfUpdater() override;

    const UpdateConfig& config() const { return m_config; }
    void setLauncher(ProgramLauncher launcher) { m_launcher = std::move(launcher); }

    // Fetches the information file; checked() follows once.
    void check();
    // False for a program in a folder this user cannot write: the package manager updates it.
    bool canReplaceInstallation() const;
    // Downloads the release that information describes; progress() while it runs, finished()
    // once at the end.
    void proceed(const UpdateInformation& information);
    // Ends a running download; finished() reports it cancelled.
    void cancel();
    // The command line of the downloaded program: setup and the installed program.
    QStringList setupArguments() const;

Q_SIGNALS:
    void checked(const quillory::SelfUpdater::CheckOutcome& outcome);
    void progress(int percent);
    void finished(const quillory::SelfUpdater::ProceedOutcome& outcome);

private:
    QNetworkReply* get(const QString& address, QString& refusal);
    void informationFinished();
    void downloadProgress(qint64 received, qint64 total);
    void downloadFinished();
    ProceedOutcome install();
    void finish(ProceedOutcome outcome);

    UpdateConfig m_config;
    ProgramLauncher m_launcher = startDetached;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    UpdateInformation m_release;
    std::unique_ptr<QTemporaryDir> m_folder;
    QFile m_archive;
    bool m_cancelled = false;
    bool m_writeFailed = false;
    int m_lastPercent = -1;
};

// The share of a download done: received of total, rounded, or 100 when the total is unknown
// or smaller than what arrived.
int downloadPercent(qint64 received, qint64 total);

} // namespace quillory
