#include "cli/budget_file_command.h"

#include "cli/cli_prompter.h"
#include "db/sqlite_db.h"

#include <QFileInfo>

namespace quillory::cli {

namespace {
const QString kFile = QStringLiteral("file");
const QString kPasswordStdin = QStringLiteral("password-stdin");

QString ReadLine(QTextStream& in) {
    QString line = in.readLine();
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}
} // namespace

void TBudgetFileCommand::AddOptions(QCommandLineParser& parser) {
    parser.addOption({kFile,
                      QStringLiteral("The budget file; the default budget file when absent."),
                      QStringLiteral("PATH")});
    parser.addOption(
        {kPasswordStdin,
         QStringLiteral("Reads the password from standard input: the first line is "
                        "the file's current password (empty for none)%1.")
             .arg(NeedsNewPassword() ? QStringLiteral(", the second the new one (empty removes it)")
                                     : QString())});
    AddFileOptions(parser);
}

int TBudgetFileCommand::Execute(const QCommandLineParser& parser, TCliContext& context) {
    const bool fromStdin = parser.isSet(kPasswordStdin);
    TCliPrompter prompter(context, !fromStdin);
    Tdm dm(prompter);
    dm.OpenSettingsFile();
    TBudgetFileRegistry& registry = dm.Registry();
    registry.LoadBudgetFiles();

    QString fileName;
    if (parser.isSet(kFile)) {
        fileName = QFileInfo(parser.value(kFile)).absoluteFilePath();
    } else {
        fileName = registry.GetDefaultBudgetFileName();
        if (fileName.isEmpty())
            return UsageError(context,
                              QStringLiteral("There is no default budget file: give --file PATH."));
    }
    // A registered file keeps its alias, which names its backups and remembered settings.
    const TBudgetFile* registered = registry.GetBudgetFileByFileName(fileName);
    dm.SetCurrentBudgetFile(TBudgetFile{
        fileName, registered ? registered->Alias : QFileInfo(fileName).completeBaseName()});

    if (fromStdin) {
        // Read by position, before opening: a plain file never asks for its line.
        dm.password = ReadLine(context.In);
        if (NeedsNewPassword())
            NewPassword = ReadLine(context.In);
    }
    try {
        const TOpenResult opened = dm.LoadDatabase();
        if (!opened.Ok()) {
            if (opened.Status == TOpenStatus::Missing ||
                opened.Status == TOpenStatus::WrongPassword)
                prompter.ShowMessage(opened.Message, TMessageKind::Error);
            return opened.Status == TOpenStatus::WrongPassword ? ecWrongPassword : ecFailure;
        }
        dm.LoadCategories();
        return RunOnFile(dm, parser, context);
    } catch (const TDBError& e) {
        prompter.ShowMessage(e.Message(), TMessageKind::Error);
        return ecFailure;
    }
}

} // namespace quillory::cli
