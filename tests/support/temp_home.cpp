/*
 * Test support for files, environment and prompts. TempDir wraps a temporary folder that is
 * removed with the object; TempHome points HOME and the XDG folders into its own folder and
 * restores the previous values when destroyed. runAsUnprivileged runs a body in a forked child
 * that drops root rights, readBytes and writeBytes read and write whole files, and
 * ScriptedPrompter answers prompts from queues that tests fill beforehand.
 */
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillory::test {

TempDir::TempDir() {
    EXPECT_TRUE(m_dir.isValid());
}

QString TempDir::path(const QString& name) const {
    // An empty name gives the folder itself.
    return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
}

TempHome::TempHome() {
    const std::pair<const char*, QString> environment[] = {
        {"HOME", m_dir.path()},
        {"XDG_CONFIG_HOME", m_dir.path(".config")},
        {"XDG_DATA_HOME", m_dir.path(".local/share")},
        {"XDG_DOCUMENTS_DIR", m_dir.path("Documents")},
    };
    for (const auto& [name, value] : environment) {
        // A variable that was not set is saved as nullopt, so the destructor unsets it rather than
        // setting it empty.
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name)
                                       ? std::optional<QByteArray>(qgetenv(name))
                                       : std::nullopt);
        qputenv(name, value.toUtf8());
    }
}

TempHome::~TempHome() {
    for (const auto& [name, value] : m_saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

int runAsUnprivileged(const QStringList& folders, const std::function<int()>& body) {
    for (const QString& folder : folders)
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ExeOther);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Only a root process changes identity; the group goes first, as it could not be changed
        // after the user is dropped, and exit code 125 reports a failed drop.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    // -1 for a failed fork, a failed wait or an end by signal; otherwise the body's exit code.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

QByteArray readBytes(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

void writeBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    file.write(bytes);
}

bool ScriptedPrompter::askYesNo(const QString& text, MessageKind) {
    questions.append(text);
    // Each question is recorded; with no scripted answer left, the answer is no.
    if (yesNoAnswers.empty())
        return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

bool ScriptedPrompter::askPassword(const QString&, QString& password) {
    ++passwordPrompts;
    if (passwordAnswers.empty())
        return false;
    password = passwordAnswers.front();
    passwordAnswers.pop_front();
    return true;
}

} // namespace quillory::test
