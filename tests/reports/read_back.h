#pragma once
// Reads written exports back with independent standard tools.

#include <QString>
#include <QStringList>
#include <vector>

namespace quillory::test {

// The records of a CSV file as Python's csv module reads them (UTF-8, the given delimiter).
std::vector<QStringList> readCsvWithPython(const QString& fileName, QChar delimiter);

// Runs program with args; its standard output, or a null string when it failed to run.
QString runTool(const QString& program, const QStringList& args);

// The files in folder, by name.
QStringList filesIn(const QString& folder);

} // namespace quillory::test
