#include "cli/cli_prompter.h"
#include "cli/commands.h"
#include "cli/tsv.h"
#include "db/db_schema.h"
#include "db/file_operations.h"
#include "i18n/texts.h"

#include <QFileInfo>

namespace quillory::cli {

// --- create ---

void TCreateCommand::AddOptions(QCommandLineParser& parser) {
    parser.addPositionalArgument(QStringLiteral("PATH"), QStringLiteral("The new budget file."));
}

int TCreateCommand::Execute(const QCommandLineParser& parser, TCliContext& context) {
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        return UsageError(context, QStringLiteral("create takes exactly one PATH."));
    const QString fileName = QFileInfo(args.first()).absoluteFilePath();
    const TFileResult created = CreateBudgetFile(fileName);
    if (!created.Ok) {
        context.Err << i18n::FormatText(TdmText(30061, "The budget file \"%s\" could not be "
                                                       "created: %s"),
                                        {fileName, created.Message})
                    << "\n";
        context.Err.flush();
        return ecFailure;
    }
    TCliPrompter prompter(context, false);
    Tdm dm(prompter);
    dm.SetCurrentBudgetFile(TBudgetFile{fileName, QFileInfo(fileName).completeBaseName()});
    try {
        if (!dm.LoadDatabase().Ok())
            return ecFailure;
    } catch (const TDBError& e) {
        prompter.ShowMessage(e.Message(), TMessageKind::Error);
        return ecFailure;
    }
    context.Out << fileName << "\n";
    context.Out.flush();
    return ecSuccess;
}

// --- check ---

int TCheckCommand::RunOnFile(Tdm& dm, const QCommandLineParser&, TCliContext& context) {
    for (const QString& statement : dm.LastCheckStatements())
        WriteRecord(context.Out, {"ddl", statement});
    bool sound = true;
    // A dry run of the check finds what the upgrade could not do.
    TSqliteDBSchema verify(dm.Database(), true);
    verify.PerformCheck(dm.Schema());
    for (const QString& statement : verify.ExecutedStatements()) {
        WriteRecord(context.Out, {"missing", statement});
        sound = false;
    }
    TSqliteStatement integrity = dm.Database().Prepare(QStringLiteral("PRAGMA integrity_check"));
    while (integrity.Step()) {
        const QString finding = integrity.Text(0);
        WriteRecord(context.Out, {"integrity", finding});
        sound = sound && finding == u"ok";
    }
    context.Out << "status\t" << (sound ? "sound" : "damaged") << "\n";
    context.Out.flush();
    return sound ? ecSuccess : ecFailure;
}

// --- passwd ---

int TPasswdCommand::RunOnFile(Tdm& dm, const QCommandLineParser&, TCliContext& context) {
    if (!NewPassword) {
        const auto first = context.ReadSecret
                               ? context.ReadSecret(QStringLiteral("New password (empty removes "
                                                                   "the password): "))
                               : std::nullopt;
        if (!first)
            return UsageError(context, QStringLiteral("No terminal: use --password-stdin."));
        const auto second = context.ReadSecret(QStringLiteral("Repeat the new password: "));
        if (!second || *second != *first) {
            context.Err << TdmText(30062, "The passwords do not match.") << "\n";
            context.Err.flush();
            return ecFailure;
        }
        NewPassword = *first;
    }
    if (!dm.SetDBPassword(*NewPassword))
        return ecFailure;
    context.Err << (NewPassword->isEmpty()
                        ? TdmText(30063, "The password has been removed from the budget file.")
                        : MainText(29099, "New password has been set for current database."))
                << "\n";
    context.Err.flush();
    return ecSuccess;
}

// --- compact ---

int TCompactCommand::RunOnFile(Tdm& dm, const QCommandLineParser&, TCliContext& context) {
    if (!dm.CompactDatabase())
        return ecFailure;
    context.Err << MainText(29114, "The database is compacted.") << "\n";
    context.Err.flush();
    return ecSuccess;
}

} // namespace quillory::cli
