/*
 * Carries out the "setup" run. handleSetupCommandLine checks the arguments, then calls copyMe and,
 * only on success, startMe on the given IUpdater. ProgramInstaller retries the copy up to attempts
 * times, waiting before each try. Each try saves the current dest as its "_previous" copy, then
 * replaceFile stages source in a ".part" file beside dest and renames it over dest.
 */
#include "update/setup_mode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <system_error>

namespace quillory {

namespace {

void wait(std::chrono::milliseconds duration) {
    // Zero or negative durations skip the sleep, so a zero InstallTiming runs without delay.
    if (duration.count() > 0)
        QThread::msleep(static_cast<unsigned long>(duration.count()));
}

// Copies source to target through a file beside target and one rename.
bool replaceFile(const QString& source, const QString& target) {
    // The staging file sits beside target so the final rename stays in one folder. A leftover from
    // an earlier try is removed first because QFile::copy does not overwrite.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return false;
    // Keeps source's permissions and adds owner read, write and execute so the copy can run.
    QFile::setPermissions(part, QFile::permissions(source) | QFileDevice::ReadOwner |
                                    QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::error_code error;
    // std::filesystem::rename replaces an existing target, where QFile::rename would refuse.
    std::filesystem::rename(QFile::encodeName(part).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
    if (error) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

bool startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

bool handleSetupCommandLine(const QStringList& arguments, IUpdater& updater) {
    if (arguments.size() != 2 || arguments[0] != u"setup")
        return false;
    // The && means startMe runs only after copyMe has succeeded.
    return updater.copyMe(arguments[1]) && updater.startMe(arguments[1]);
}

QString previousCopyName(const QString& program) {
    const QFileInfo info(program);
    const QString suffix = info.suffix();
    // "/opt/a.tar.gz" gives "/opt/a.tar_previous.gz": only the last suffix moves behind
    // "_previous".
    QString name = info.completeBaseName() + QStringLiteral("_previous");
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return QDir(info.absolutePath()).filePath(name);
}

ProgramInstaller::ProgramInstaller(QString source, InstallTiming timing, ProgramLauncher launcher)
    : m_source(std::move(source)), m_timing(timing), m_launcher(std::move(launcher)) {}

bool ProgramInstaller::copyMe(const QString& dest) {
    // The folder must be writable, not just the file, because the ".part" file and the rename both
    // happen there.
    if (!QFileInfo(QFileInfo(dest).absolutePath()).isWritable())
        return false;
    for (int attempt = 0; attempt < m_timing.attempts; ++attempt) {
        wait(m_timing.beforeCopy);
        if (QFileInfo::exists(dest)) {
            const QString previous = previousCopyName(dest);
            QFile::remove(previous);
            // The old copy is removed first because QFile::copy will not overwrite; the result of
            // the copy is not checked.
            QFile::copy(dest, previous);
        }
        if (replaceFile(m_source, dest))
            return true;
    }
    return false;
}

bool ProgramInstaller::startMe(const QString& dest) {
    wait(m_timing.beforeStart);
    if (!QFileInfo::exists(dest))
        return false;
    // No arguments, so the new program starts normally rather than in setup mode again.
    return m_launcher(dest, {});
}

} // namespace quillory
