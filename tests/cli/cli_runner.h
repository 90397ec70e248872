#pragma once
// Runs quillory-cli in-process, in a home folder of its own for the whole test executable.

#include "support/temp_home.h"

#include <QString>
#include <QStringList>

namespace quillory::test {

struct TRun {
    int Code = -1;
    QString Out;
    QString Err;
};

// Runs quillory-cli with the given standard input and no terminal.
TRun Cli(const QStringList& args, const QString& input = {});

// The rows of sql in a plain budget file, fields joined by "|", null as "<null>".
QStringList Rows(const QString& file, const QString& sql);

// The home folder the commands run in.
const TTempHome& CliHome();

} // namespace quillory::test
