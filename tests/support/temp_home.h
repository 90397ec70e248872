#pragma once
// Test helpers: a temporary folder, scripted prompter answers, files by bytes.

#include "app/prompter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << "[\"" << list.join(QStringLiteral("\", \"")).toStdString() << "\"]";
}

namespace quillory::test {

// A fresh folder that is removed with the object.
class TTempDir {
public:
    TTempDir();
    QString Path(const QString& name = {}) const;

private:
    QTemporaryDir FDir;
};

// A clean home folder for the duration of a test: HOME points into a temporary folder and the
// XDG folders follow it; the previous environment comes back afterwards.
class TTempHome {
public:
    TTempHome();
    ~TTempHome();
    QString Path(const QString& name = {}) const { return FDir.Path(name); }
    QString DocumentsFolder() const { return Path("Documents"); }
    QString ConfigFolder() const { return Path(".config"); }

private:
    TTempDir FDir;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> FSaved;
};

// Runs body in a child process as an unprivileged user (root reads every file, so permission
// checks need one); folders are opened for traversal first. The child's exit code, or -1.
int RunAsUnprivileged(const QStringList& folders, const std::function<int()>& body);

QByteArray ReadBytes(const QString& fileName);
void WriteBytes(const QString& fileName, const QByteArray& bytes);

// A prompter with scripted answers that records what it was shown and asked.
class TScriptedPrompter : public IPrompter {
public:
    void ShowMessage(const QString& text, TMessageKind) override { Messages.append(text); }
    bool AskYesNo(const QString& text, TMessageKind) override;
    bool AskPassword(const QString& fileName, QString& password) override;

    std::deque<bool> YesNoAnswers;       // empty: "No"
    std::deque<QString> PasswordAnswers; // empty: Cancel
    QStringList Messages;
    QStringList Questions;
    int PasswordPrompts = 0;
};

} // namespace quillory::test
