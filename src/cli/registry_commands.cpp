#include "cli/cli_prompter.h"
#include "cli/commands.h"
#include "cli/tsv.h"

#include <QFileInfo>

namespace quillory::cli {

void TFilesCommand::AddOptions(QCommandLineParser& parser) {
    parser.addOption({"add", "Registers the budget file at PATH (with --alias).", "PATH"});
    parser.addOption({"alias", "The name the new entry is known by.", "ALIAS"});
    parser.addOption(
        {"remove", "Removes the entry ALIAS from the list (the file stays).", "ALIAS"});
    parser.addOption({"default", "Makes the entry ALIAS the default budget file.", "ALIAS"});
}

int TFilesCommand::Execute(const QCommandLineParser& parser, TCliContext& context) {
    TCliPrompter prompter(context, false);
    Tdm dm(prompter);
    dm.OpenSettingsFile();
    TBudgetFileRegistry& registry = dm.Registry();
    registry.LoadBudgetFiles();
    auto fail = [&](const QString& message) {
        prompter.ShowMessage(message, TMessageKind::Error);
        return ecFailure;
    };
    const int actions =
        int(parser.isSet("add")) + int(parser.isSet("remove")) + int(parser.isSet("default"));
    if (actions > 1)
        return UsageError(context, "Give one of --add, --remove and --default.");

    if (parser.isSet("add")) {
        const QString path = QFileInfo(parser.value("add")).absoluteFilePath();
        const QString alias = parser.value("alias").trimmed();
        if (alias.isEmpty())
            return UsageError(context, "--add needs --alias ALIAS.");
        if (!QFileInfo(path).isFile())
            return fail(QStringLiteral("The file \"%1\" does not exist.").arg(path));
        if (registry.IsBudgetFileAliasExists(alias, nullptr))
            return fail(QStringLiteral("The alias \"%1\" is already used.").arg(alias));
        if (registry.IsBudgetFileFileNameExists(path, nullptr))
            return fail(QStringLiteral("The file \"%1\" is already registered.").arg(path));
        registry.AddBudgetFile(path, alias);
        if (!registry.SaveBudgetFiles())
            return fail(QStringLiteral("The list of budget files could not be saved."));
        return ecSuccess;
    }
    for (const char* option : {"remove", "default"}) {
        if (!parser.isSet(option))
            continue;
        TBudgetFile* entry = registry.GetBudgetFileByAlias(parser.value(option));
        if (!entry)
            return fail(QStringLiteral("No budget file is registered as \"%1\".")
                            .arg(parser.value(option)));
        bool saved = false;
        if (QLatin1String(option) == QLatin1String("default")) {
            saved = registry.SetDefaultBudgetFileName(entry);
        } else {
            const bool wasDefault = registry.IsBudgetFileDefault(entry);
            registry.RemoveBudgetFile(entry);
            saved = registry.SaveBudgetFiles() &&
                    (!wasDefault || registry.SetDefaultBudgetFileName(nullptr));
        }
        return saved ? ecSuccess : fail(QStringLiteral("The settings could not be saved."));
    }
    for (int i = 0; i < registry.GetBudgetFileList().Count(); ++i) {
        const TBudgetFile* entry = registry.GetBudgetFileByIndex(i);
        WriteRecord(context.Out, {registry.IsBudgetFileDefault(entry) ? "*" : "", entry->Alias,
                                  entry->FileName});
    }
    context.Out.flush();
    return ecSuccess;
}

} // namespace quillory::cli
