#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillory::test {

TTempDir::TTempDir() {
    EXPECT_TRUE(FDir.isValid());
}

QString TTempDir::Path(const QString& name) const {
    return name.isEmpty() ? FDir.path() : FDir.filePath(name);
}

TTempHome::TTempHome() {
    const std::pair<const char*, QString> environment[] = {
        {"HOME", FDir.Path()},
        {"XDG_CONFIG_HOME", FDir.Path(".config")},
        {"XDG_DATA_HOME", FDir.Path(".local/share")},
        {"XDG_DOCUMENTS_DIR", FDir.Path("Documents")},
    };
    for (const auto& [name, value] : environment) {
        FSaved.emplace_back(name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QByteArray>(qgetenv(name))
                                      : std::nullopt);
        qputenv(name, value.toUtf8());
    }
}

TTempHome::~TTempHome() {
    for (const auto& [name, value] : FSaved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

int RunAsUnprivileged(const QStringList& folders, const std::function<int()>& body) {
    for (const QString& folder : folders)
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ExeOther);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

QByteArray ReadBytes(const QString& fileName) {
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    file.write(bytes);
}

bool TScriptedPrompter::AskYesNo(const QString& text, TMessageKind) {
    Questions.append(text);
    if (YesNoAnswers.empty())
        return false;
    const bool answer = YesNoAnswers.front();
    YesNoAnswers.pop_front();
    return answer;
}

bool TScriptedPrompter::AskPassword(const QString&, QString& password) {
    ++PasswordPrompts;
    if (PasswordAnswers.empty())
        return false;
    password = PasswordAnswers.front();
    PasswordAnswers.pop_front();
    return true;
}

} // namespace quillory::test
