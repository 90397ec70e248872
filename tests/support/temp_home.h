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
class TempDir {
public:
    TempDir();
    QString path(const QString& name = {}) const;

private:
    QTemporaryDir m_dir;
};

// A clean home folder for the duration of a test: HOME points into a temporary folder and the
// XDG folders follow it; the previous environment comes back afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path(const QString& name = {}) const { return m_dir.path(name); }
    QString documentsFolder() const { return path("Documents"); }
    QString configFolder() const { return path(".config"); }

private:
    TempDir m_dir;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

// Runs body in a child process as an unprivileged user (root reads every file, so permission
// checks need one); folders are opened for traversal first. The child's exit code, or -1.
int runAsUnprivileged(const QStringList& folders, const std::function<int()>& body);

QByteArray readBytes(const QString& fileName);
void writeBytes(const QString& fileName, const QByteArray& bytes);

// A prompter with scripted answers that records what it was shown and asked.
class ScriptedPrompter : public IPrompter {
public:
    void showMessage(const QString& text, MessageKind) override { messages.append(text); }
    bool askYesNo(const QString& text, MessageKind) override;
    bool askPassword(const QString& fileName, QString& password) override;

    std::deque<bool> yesNoAnswers;       // empty: "No"
    std::deque<QString> passwordAnswers; // empty: Cancel
    QStringList messages;
    QStringList questions;
    int passwordPrompts = 0;
};

} // namespace quillory::test
