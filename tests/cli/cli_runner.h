#pragma once
// Runs quillory-cli in-process, in a home folder of its own for each test.

#include "support/temp_home.h"

#include <QString>
#include <QStringList>

namespace quillory::test {

struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs quillory-cli with the given standard input and no terminal.
CliRun cli(const QStringList& args, const QString& input = {});

// The rows of sql in a plain budget file, fields joined by "|", null as "<null>".
QStringList rows(const QString& file, const QString& sql);

// The home folder the commands run in.
const TempHome& cliHome();

} // namespace quillory::test
