#pragma once
// What the fault tests share: a budget file with real content, quillory-cli run as a child
// process, and the content of a file in a form two files can be compared by.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillory::test {

// The password the tests protect files with.
inline const QString kFaultPassword = QStringLiteral("fault campaign");

// A budget file with categories (Groceries, Rent, Misc; Salary), 3,000 transactions of 2026
// and a monthly rent due since January 2026.
void makeRichBudgetFile(const QString& fileName);

// A QIF statement of `lines` payments in November 2026.
void writeStatement(const QString& fileName, int lines);

struct ChildRun {
    int code = -1;
    bool killed = false; // ended by a signal
    QString out;
    QString err;
};

// Runs program with args and standard input; extra is added to the environment.
ChildRun runChild(const QString& program, const QStringList& args, const QString& input = {},
                  const QProcessEnvironment& extra = {});
QString cliProgram();
QString faultyCliProgram();

// Every row of every table of fileName (the change stamps left out), once the file is opened
// as the program opens it (a left-over journal rolled back) with no password or
// kFaultPassword; nothing when it does not open or fails the engine's integrity check.
std::optional<QString> contentOf(const QString& fileName);

} // namespace quillory::test
