/*
 * Runs external programs to read written files back and lists what a folder holds. runTool starts
 * a program, waits up to 60 seconds and returns its standard output; a timeout, crash or non-zero
 * exit instead records a test failure and returns a null string. readCsvWithPython passes a short
 * script to python3 that parses the file with the csv module and prints the rows as JSON, which is
 * then turned into one QStringList per record. filesIn lists a folder's files by name.
 */
#include "read_back.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace quillory::test {

// After a failure the caller still gets a value: readCsvWithPython parses the null string into no
// rows, so its size check fails as well.
QString runTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<QStringList> readCsvWithPython(const QString& fileName, QChar delimiter) {
    // newline='' keeps a CRLF inside a quoted field for csv.reader. The delimiter arrives as the
    // script's second argument.
    const QString script =
        QStringLiteral("import csv, json, sys\n"
                       "with open(sys.argv[1], encoding='utf-8', newline='') as f:\n"
                       "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))\n");
    const QString output =
        runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, fileName, delimiter});
    std::vector<QStringList> rows;
    // Each JSON array of strings becomes one QStringList; an empty or unparsable output gives no
    // rows.
    for (const QJsonValue& row : QJsonDocument::fromJson(output.toUtf8()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields.append(field.toString());
        rows.push_back(fields);
    }
    return rows;
}

QStringList filesIn(const QString& folder) {
    // Hidden and System widen the list beyond plain visible files, so any stray entry shows up in
    // an exact comparison.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace quillory::test
