/*
 * Fetches the release information, then downloads, checks and starts a newer version. check
 * fetches the information file and emits checked with NotFetched, NewerVersion or UpToDate.
 * proceed streams the archive into a fresh temporary folder; downloadFinished judges how the
 * transfer ended; install verifies the signature, extracts the setup program and launches it;
 * finish emits finished. m_reply holds the transfer in flight, and each finished handler clears it
 * first, so cancel and the destructor only touch a live transfer.
 */
#include "update/self_updater.h"

#include "i18n/texts.h"
#include "update/release_signature.h"
#include "update/setup_extraction.h"
#include "update/update_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace quillory {

namespace {

// The information file is a few lines; a server sending more is not one.
constexpr qint64 kMaxInformationSize = 64 * 1024;

SelfUpdater::ProceedOutcome failed(QString message) {
    return {SelfUpdater::ProceedStatus::Failed, std::move(message)};
}

} // namespace

// Rounds to the nearest percent: 1 of 3 bytes gives (100 + 1) / 3 = 33, and 2 of 3 gives 67. An
// unknown total (Qt reports -1) or more received than announced shows as 100.
int downloadPercent(qint64 received, qint64 total) {
    if (total <= 0 || total < received)
        return 100;
    return static_cast<int>((received * 100 + total / 2) / total);
}

SelfUpdater::SelfUpdater(UpdateConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)) {
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

SelfUpdater::~SelfUpdater() {
    // Nobody hears of a transfer that ends with its updater.
    if (m_reply) {
        // Disconnecting first keeps the abort's finished signal from reaching slots of this object
        // while it is destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QStringList SelfUpdater::setupArguments() const {
    return {QStringLiteral("setup"), QFileInfo(m_config.installedProgram).absoluteFilePath()};
}

QNetworkReply* SelfUpdater::get(const QString& address, QString& refusal) {
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    // Only https passes, or http when the configuration allows plain transfers; anything else
    // fills refusal and returns null, which each caller reports.
    if (!url.isValid() || !(scheme == u"https" || (scheme == u"http" && m_config.allowPlainHttp))) {
        refusal = i18n::formatText(
            updateText(31016, "The update address \"%s\" is not a secure (https) address."),
            {address});
        return nullptr;
    }
    QNetworkRequest request(url);
    // Qt aborts a transfer that moves no data for this many milliseconds.
    request.setTransferTimeout(static_cast<int>(m_config.readTimeout.count()));
    return m_network.get(request);
}

void SelfUpdater::check() {
    QString refusal;
    m_reply = get(m_config.informationAddress(), refusal);
    if (!m_reply) {
        Q_EMIT checked({CheckStatus::NotFetched, {}, refusal});
        return;
    }
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // Aborting past 64 KiB ends the reply with an error, so informationFinished reports
        // NotFetched rather than parsing an oversized body.
        if (received > kMaxInformationSize && m_reply)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &SelfUpdater::informationFinished);
}

void SelfUpdater::informationFinished() {
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // deleteLater defers the deletion to the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        Q_EMIT checked({CheckStatus::NotFetched,
                        {},
                        i18n::formatText(updateText(31008, "The update server could not be "
                                                           "reached: %s"),
                                         {reply->errorString()})});
        return;
    }
    const UpdateInformation information = parseUpdateInformation(reply->readAll());
    const bool newer = isNewerVersion(information.version, m_config.versionText);
    Q_EMIT checked({newer ? CheckStatus::NewerVersion : CheckStatus::UpToDate, information, {}});
}

bool SelfUpdater::canReplaceInstallation() const {
    return QFileInfo(QFileInfo(m_config.installedProgram).absolutePath()).isWritable();
}

void SelfUpdater::proceed(const UpdateInformation& information) {
    m_release = information;
    // Per-download state is reset so a second proceed does not inherit the last one's cancel or
    // write failure; -1 makes the first progress report, even 0, be emitted.
    m_cancelled = false;
    m_writeFailed = false;
    m_lastPercent = -1;
    // A folder of our own, not a name anyone could prepare in the shared temporary folder.
    m_folder = std::make_unique<QTemporaryDir>(
        QDir(m_config.tempFolder).filePath(QStringLiteral("quillory-update-XXXXXX")));
    // QTemporaryDir replaces the XXXXXX with random characters and creates the folder; every
    // failure from here goes through finish, which removes it.
    if (!m_folder->isValid()) {
        finish(failed(i18n::formatText(updateText(31009, "The download failed: %s"),
                                       {m_folder->errorString()})));
        return;
    }
    m_archive.setFileName(m_folder->filePath(QString::fromLatin1(kSetupFileName)));
    if (!m_archive.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        finish(failed(i18n::formatText(updateText(31009, "The download failed: %s"),
                                       {m_archive.errorString()})));
        return;
    }
    QString refusal;
    m_reply = get(m_config.downloadAddress(), refusal);
    if (!m_reply) {
        finish(failed(refusal));
        return;
    }
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        const QByteArray bytes = m_reply->readAll();
        // After a short write the flag stops any further writes and the abort ends the transfer;
        // downloadFinished then reports the disk error.
        if (!m_writeFailed && m_archive.write(bytes) != bytes.size()) {
            m_writeFailed = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, &SelfUpdater::downloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &SelfUpdater::downloadFinished);
}

void SelfUpdater::downloadProgress(qint64 received, qint64 total) {
    const int percent = downloadPercent(received, total);
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        Q_EMIT progress(percent);
    }
}

void SelfUpdater::cancel() {
    // The flag is set before aborting so downloadFinished reports Cancelled rather than the
    // abort's network error.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void SelfUpdater::downloadFinished() {
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    // Bytes that arrived after the last readyRead are still in the reply and are written here.
    if (reply->bytesAvailable() > 0 && !m_writeFailed) {
        const QByteArray rest = reply->readAll();
        m_writeFailed = m_archive.write(rest) != rest.size();
    }
    const qint64 written = m_archive.size();
    m_archive.close();
    // Cancel and write failure are checked before the network error because both abort the reply,
    // whose error would otherwise hide the real cause.
    if (m_cancelled) {
        finish({ProceedStatus::Cancelled, {}});
        return;
    }
    if (m_writeFailed) {
        finish(failed(i18n::formatText(updateText(31009, "The download failed: %s"),
                                       {m_archive.errorString()})));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finish(failed(i18n::formatText(updateText(31009, "The download failed: %s"),
                                       {reply->errorString()})));
        return;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A server-announced length that differs from what was written, say 1000 against 900 bytes,
    // means the transfer stopped short; without the header the check is skipped.
    if (length.isValid() && length.toLongLong() != written) {
        finish(failed(i18n::formatText(updateText(31009, "The download failed: %s"),
                                       {updateText(31017, "it ended early")})));
        return;
    }
    finish(install());
}

SelfUpdater::ProceedOutcome SelfUpdater::install() {
    const QString archive = m_archive.fileName();
    const Result verified = verifyRelease(archive, m_release.version, m_release.sha256,
                                          m_release.signature, m_config.publicKey);
    if (!verified)
        return failed(verified.message);
    const ExtractedProgram program = extractSetup(archive);
    // The archive is removed whether extraction worked or not; only the extracted program is kept.
    QFile::remove(archive);
    if (!program.ok())
        return failed(program.message);
    if (!m_launcher(program.path, setupArguments()))
        return failed(updateText(31018, "The new version could not be started."));
    // The new program runs from this folder now.
    m_folder->setAutoRemove(false);
    return {ProceedStatus::Started, {}};
}

void SelfUpdater::finish(ProceedOutcome outcome) {
    // Whatever did not start goes: a refused download stays out of reach.
    if (outcome.status != ProceedStatus::Started)
        m_folder.reset();
    Q_EMIT finished(outcome);
}

} // namespace quillory
