/*
 * Implements the create, check, passwd and compact commands. create works on a path rather than an
 * open file: it makes the budget file, opens and closes it once through its own BudgetSession to
 * prove it opens, and then, unless --no-register is set, registers it in the Application's
 * registry. check, passwd and compact get a BudgetSession through runOnFile. check writes
 * tab-separated records ending in a status line on standard output. passwd either uses a password
 * already held in m_newPassword or asks for one twice on the terminal.
 */
#include "cli/cli_prompter.h"
#include "cli/commands.h"
#include "cli/tsv.h"
#include "db/file_operations.h"
#include "i18n/texts.h"
#include "session/application.h"

#include <QDir>
#include <QFileInfo>

namespace quillory::cli {

// --- create ---

namespace {
// When this option is set, create skips the registry step and only prints the path.
const QString kNoRegister = QStringLiteral("no-register");

// Registers fileName under an alias from its name, as the window registers a new file, and makes
// it the default when there is none. The alias given.
QString registerNewFile(Application& application, const QString& fileName) {
    // The default is set only while the registry has no default name, so an existing default is
    // never replaced by a newly created file.
    BudgetFileRegistry& registry = application.registry();
    const BudgetFileEntry* entry = application.registerBudgetFile(fileName);
    if (registry.defaultBudgetFileName().isEmpty())
        registry.setDefaultBudgetFileName(entry);
    return entry->alias;
}
} // namespace

void CreateCommand::addOptions(QCommandLineParser& parser) {
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("The new budget file."));
    parser.addOption(
        {kNoRegister, QStringLiteral("Leaves the new file out of the registry of budget files "
                                     "(it is registered, and made the default when there is "
                                     "none, otherwise).")});
}

int CreateCommand::execute(const QCommandLineParser& parser, CliContext& context) {
    const QStringList args = parser.positionalArguments();
    // Zero or several positional arguments are both usage errors; nothing is created.
    if (args.size() != 1)
        return usageError(context, QStringLiteral("create takes exactly one PATH."));
    // The path is made absolute first, so the file is made, opened and registered under the same
    // full path whatever the working directory is.
    const QString fileName = QFileInfo(args.first()).absoluteFilePath();
    const Result created = createBudgetFile(fileName);
    // On failure the file name and the reason go to standard error, and the process exits with
    // ecFailure before any session exists.
    if (!created.ok) {
        context.err << i18n::formatText(tdmText(30061, "The budget file \"%s\" could not be "
                                                       "created: %s"),
                                        {fileName, created.message})
                    << "\n";
        context.err.flush();
        return ecFailure;
    }
    CliPrompter prompter(context, false);
    BudgetSession dm(prompter);
    // The entry's name is the file name without its extensions: "/data/budget.db" gives "budget".
    dm.file().setCurrent(BudgetFileEntry{fileName, QFileInfo(fileName).completeBaseName()});
    // Opening can fail in two ways: by returning a result that is not ok, or by throwing
    // DatabaseError, whose message the prompter shows as an error.
    try {
        if (!dm.file().open().ok())
            return ecFailure;
    } catch (const DatabaseError& e) {
        prompter.showMessage(e.message(), MessageKind::Error);
        return ecFailure;
    }
    // Registration uses only fileName, so the file is closed before the Application is built.
    dm.file().close();
    if (!parser.isSet(kNoRegister)) {
        Application application(dm);
        // The settings file is opened before the registry is touched by registerNewFile.
        application.openSettingsFile();
        message(
            context,
            QStringLiteral("Registered as \"%1\".").arg(registerNewFile(application, fileName)));
    }
    // The absolute path is the only output on standard output. The registration note goes through
    // message.
    context.out << fileName << "\n";
    context.out.flush();
    return ecSuccess;
}

// --- check ---

int CheckCommand::runOnFile(BudgetSession& dm, const QCommandLineParser&, CliContext& context) {
    // Every statement of the last check is echoed as a "ddl" record, whether or not the file is
    // sound.
    for (const QString& statement : dm.file().lastCheckStatements())
        writeRecord(context.out, {"ddl", statement});
    // sound starts true and can only turn false: through a missing statement, an integrity finding
    // other than "ok", or a month-sum mismatch.
    bool sound = true;
    for (const QString& statement : dm.file().missingStatements()) {
        writeRecord(context.out, {"missing", statement});
        sound = false;
    }
    const QStringList findings = dm.file().integrityFindings();
    for (const QString& finding : findings) {
        writeRecord(context.out, {"integrity", finding});
        // Only the exact finding "ok" keeps the file sound. Any other text, even alongside an
        // "ok", marks it damaged.
        sound = sound && finding == u"ok";
    }
    // An older file keeps no sums yet: nothing to compare.
    if (dm.file().hasMonthSums()) {
        const QStringList mismatches = dm.file().monthSumsMismatches();
        for (const QString& mismatch : mismatches)
            writeRecord(context.out, {"sums", mismatch});
        // With no mismatches, a single "sums ok" record is written so the sums section is never
        // silent when sums exist.
        if (mismatches.isEmpty())
            writeRecord(context.out, {"sums", "ok"});
        sound = sound && mismatches.isEmpty();
    }
    // The status line always comes last, after every other record, and stdout is flushed before
    // the reason is written to stderr.
    context.out << "status\t" << (sound ? "sound" : "damaged") << "\n";
    context.out.flush();
    if (!sound) {
        // The verdict on standard output is for scripts; a person reads why on standard error.
        const QString why = findings.isEmpty() || findings.first() == u"ok"
                                ? QStringLiteral("tables are missing")
                                : findings.first();
        message(context, i18n::formatText(tdmText(30056, "The budget file \"%s\" is damaged: %s"),
                                          {QDir::toNativeSeparators(dm.file().fileName()), why}));
    }
    // The exit code matches the status line: ecSuccess for sound, ecFailure for damaged.
    return sound ? ecSuccess : ecFailure;
}

// --- passwd ---

int PasswdCommand::runOnFile(BudgetSession& dm, const QCommandLineParser&, CliContext& context) {
    // An empty m_newPassword means no password was supplied beforehand, so the command asks on the
    // terminal.
    if (!m_newPassword) {
        // Without a readSecret function, first is nullopt, which gives the usage error below
        // instead of a prompt.
        const auto first = context.readSecret
                               ? context.readSecret(QStringLiteral("New password (empty removes "
                                                                   "the password): "))
                               : std::nullopt;
        if (!first)
            return usageError(context, QStringLiteral("No terminal: use --password-stdin."));
        const auto second = context.readSecret(QStringLiteral("Repeat the new password: "));
        // An aborted second read counts the same as a mismatch: both fail before anything is
        // changed.
        if (!second || *second != *first) {
            context.err << tdmText(30062, "The passwords do not match.") << "\n";
            context.err.flush();
            return ecFailure;
        }
        m_newPassword = *first;
    }
    // An empty password is passed through as well. The confirmation below treats it as removing
    // the password.
    if (!dm.file().changePassword(*m_newPassword))
        return ecFailure;
    // The confirmation goes to standard error, so the command writes nothing to standard output.
    context.err << (m_newPassword->isEmpty()
                        ? tdmText(30063, "The password has been removed from the budget file.")
                        : mainText(29099, "New password has been set for current database."))
                << "\n";
    context.err.flush();
    return ecSuccess;
}

// --- compact ---

int CompactCommand::runOnFile(BudgetSession& dm, const QCommandLineParser&, CliContext& context) {
    // Compaction runs on the open file. Only success is reported here.
    if (!dm.file().compact())
        return ecFailure;
    context.err << mainText(29114, "The database is compacted.") << "\n";
    context.err.flush();
    return ecSuccess;
}

} // namespace quillory::cli
