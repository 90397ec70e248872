/*
 * Runs every budget-file command through one fixed sequence. execute builds a CliPrompter, a
 * BudgetSession and an Application, loads the registered files and picks the file from --file or
 * from the registry's default. It then reads piped passwords, opens the file, loads its categories
 * and only then hands the file to the subclass's runOnFile. addOptions puts the shared --file,
 * --password-stdin and --no-backup options before the subclass's own. backUpChanges runs after
 * runOnFile, whether that returned or threw DatabaseError.
 */
#include "cli/budget_file_command.h"

#include "cli/cli_prompter.h"
#include "db/sqlite_database.h"
#include "session/application.h"
#include "session/budget_session.h"
#include "session/session_state.h"

#include <QFileInfo>

namespace quillory::cli {

namespace {
const QString kFile = QStringLiteral("file");
const QString kPasswordStdin = QStringLiteral("password-stdin");
const QString kNoBackup = QStringLiteral("no-backup");

// Drops a trailing carriage return so that a password piped from a file with CRLF line ends is
// read without it.
QString readLine(QTextStream& in) {
    QString line = in.readLine();
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}
} // namespace

void BudgetFileCommand::addOptions(QCommandLineParser& parser) {
    parser.addOption({kFile,
                      QStringLiteral("The budget file; the default budget file when absent."),
                      QStringLiteral("PATH")});
    // The help for --password-stdin mentions a second line only for commands whose
    // needsNewPassword returns true, such as passwd.
    parser.addOption(
        {kPasswordStdin,
         QStringLiteral("Reads the password from standard input: the first line is "
                        "the file's current password (empty for none)%1.")
             .arg(needsNewPassword() ? QStringLiteral(", the second the new one (empty removes it)")
                                     : QString())});
    parser.addOption({kNoBackup, QStringLiteral("Makes no backup copy of a changed budget file "
                                                "when the command ends.")});
    // The subclass's options are added after the shared ones, so --help lists them after --file,
    // --password-stdin and --no-backup.
    addFileOptions(parser);
}

int BudgetFileCommand::execute(const QCommandLineParser& parser, CliContext& context) {
    const bool fromStdin = parser.isSet(kPasswordStdin);
    // With --password-stdin the prompter is not interactive, so a rejected piped password is not
    // followed by a terminal prompt.
    CliPrompter prompter(context, !fromStdin);
    BudgetSession dm(prompter);
    Application application(dm);
    application.openSettingsFile();
    BudgetFileRegistry& registry = application.registry();
    registry.loadBudgetFiles();

    QString fileName;
    if (parser.isSet(kFile)) {
        // A relative --file is made absolute against the working directory before it is looked up
        // in the registry and set as current.
        fileName = QFileInfo(parser.value(kFile)).absoluteFilePath();
    } else {
        fileName = registry.defaultBudgetFileName();
        if (fileName.isEmpty())
            return usageError(context,
                              QStringLiteral("There is no default budget file: give --file PATH."));
    }
    // A registered file keeps its alias, which names its backups and remembered settings.
    const BudgetFileEntry* registered = registry.budgetFileByFileName(fileName);
    // An unregistered file takes its name without the last suffix as its alias, e.g.
    // /tmp/home.budget.db gives home.budget.
    dm.file().setCurrent(BudgetFileEntry{
        fileName, registered ? registered->alias : QFileInfo(fileName).completeBaseName()});

    if (fromStdin) {
        // Read by position, before opening: a plain file never asks for its line.
        dm.file().setPassword(readLine(context.in));
        // Only a command that needs a new password reads a second line; otherwise m_newPassword
        // stays empty.
        if (needsNewPassword())
            m_newPassword = readLine(context.in);
    }
    // A command that only reads leaves an older file as it was; writes bring the month sums.
    dm.file().setBuildSumsOnOpen(false);
    try {
        const OpenResult opened = dm.file().open();
        // Only the Missing and WrongPassword statuses are shown here; the other failed statuses
        // return ecFailure with no message from this method.
        if (!opened.ok()) {
            if (opened.status == OpenStatus::Missing || opened.status == OpenStatus::WrongPassword)
                prompter.showMessage(opened.message, MessageKind::Error);
            // Exit code 3 lets a script tell a wrong password apart from every other failure.
            return opened.status == OpenStatus::WrongPassword ? ecWrongPassword : ecFailure;
        }
        // Categories are loaded before runOnFile because commands such as edit look categories up
        // by name.
        dm.categories().load();
        const int code = runOnFile(dm, parser, context);
        backUpChanges(dm, parser, context);
        return code;
    } catch (const DatabaseError& e) {
        prompter.showMessage(SessionState::changeFailure(e, dm.file().fileName()),
                             MessageKind::Error);
        backUpChanges(dm, parser, context);
        return ecFailure;
    }
}

void BudgetFileCommand::backUpChanges(BudgetSession& dm, const QCommandLineParser& parser,
                                      CliContext& context) {
    // The window makes this copy when it closes; a change made here deserves the same.
    if (parser.isSet(kNoBackup) || !dm.file().isDirty())
        return;
    // A failed copy is reported only when it left an error text, and it never changes the
    // command's exit code.
    if (!dm.backup().make(false) && !dm.backup().lastError().isEmpty())
        message(context, dm.backup().lastError());
}

} // namespace quillory::cli
