#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quillory::test {

TTempDir::TTempDir() {
    EXPECT_TRUE(FDir.isValid());
}

QString TTempDir::Path(const QString& name) const {
    return name.isEmpty() ? FDir.path() : FDir.filePath(name);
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
