/*
 * Lists, adds, removes or sets the default among registered budget files. It opens the settings
 * file and loads the registry before reading any option, so every branch works on the stored list.
 * At most one action option is accepted: --add is handled first, then --remove or --default, and
 * with none of them the registry is printed as tab-separated records. Errors go through the
 * prompter and return ecFailure.
 */
#include "cli/cli_prompter.h"
#include "cli/commands.h"
#include "cli/tsv.h"
#include "session/application.h"
#include "session/budget_session.h"

#include <QFileInfo>

namespace quillory::cli {

void FilesCommand::addOptions(QCommandLineParser& parser) {
    parser.addOption({"add", "Registers the budget file at PATH (with --alias).", "PATH"});
    parser.addOption({"alias", "The name the new entry is known by.", "ALIAS"});
    parser.addOption(
        {"remove", "Removes the entry ALIAS from the list (the file stays).", "ALIAS"});
    parser.addOption({"default", "Makes the entry ALIAS the default budget file.", "ALIAS"});
}

int FilesCommand::execute(const QCommandLineParser& parser, CliContext& context) {
    CliPrompter prompter(context, false);
    BudgetSession dm(prompter);
    Application application(dm);
    application.openSettingsFile();
    BudgetFileRegistry& registry = application.registry();
    registry.loadBudgetFiles();
    // Shows the message as an error and yields ecFailure, so each failing branch can return it
    // directly.
    auto fail = [&](const QString& message) {
        prompter.showMessage(message, MessageKind::Error);
        return ecFailure;
    };
    // With two or more action options the request is ambiguous, so it is rejected as a usage error
    // before the registry is changed.
    const int actions =
        int(parser.isSet("add")) + int(parser.isSet("remove")) + int(parser.isSet("default"));
    if (actions > 1)
        return usageError(context, "Give one of --add, --remove and --default.");

    if (parser.isSet("add")) {
        // The path is made absolute so the stored entry and the duplicate check do not depend on
        // the current folder.
        const QString path = QFileInfo(parser.value("add")).absoluteFilePath();
        const QString alias = parser.value("alias").trimmed();
        if (alias.isEmpty())
            return usageError(context, "--add needs --alias ALIAS.");
        if (!QFileInfo(path).isFile())
            return fail(QStringLiteral("The file \"%1\" does not exist.").arg(path));
        // Both the alias and the path must be new; the list is changed only after both checks
        // pass, and the add succeeds only if the list is saved.
        if (registry.isBudgetFileAliasExists(alias, nullptr))
            return fail(QStringLiteral("The alias \"%1\" is already used.").arg(alias));
        if (registry.isBudgetFileFileNameExists(path, nullptr))
            return fail(QStringLiteral("The file \"%1\" is already registered.").arg(path));
        registry.addBudgetFile(path, alias);
        if (!registry.saveBudgetFiles())
            return fail(QStringLiteral("The list of budget files could not be saved."));
        return ecSuccess;
    }
    // The check above leaves at most one of these set, so the loop returns on the first one it
    // finds.
    for (const char* option : {"remove", "default"}) {
        if (!parser.isSet(option))
            continue;
        BudgetFileEntry* entry = registry.budgetFileByAlias(parser.value(option));
        if (!entry)
            return fail(QStringLiteral("No budget file is registered as \"%1\".")
                            .arg(parser.value(option)));
        bool saved = false;
        if (QLatin1String(option) == QLatin1String("default")) {
            saved = registry.setDefaultBudgetFileName(entry);
        } else {
            // Whether the entry was the default is read before it is removed; if so, the saved
            // list must also get its default cleared with nullptr.
            const bool wasDefault = registry.isBudgetFileDefault(entry);
            registry.removeBudgetFile(entry);
            saved = registry.saveBudgetFiles() &&
                    (!wasDefault || registry.setDefaultBudgetFileName(nullptr));
        }
        return saved ? ecSuccess : fail(QStringLiteral("The settings could not be saved."));
    }
    // With no action option, each entry is written as "*" or an empty field for the default mark,
    // then its alias and file name.
    for (int i = 0; i < registry.budgetFileList().count(); ++i) {
        const BudgetFileEntry* entry = registry.budgetFileByIndex(i);
        writeRecord(context.out, {registry.isBudgetFileDefault(entry) ? "*" : "", entry->alias,
                                  entry->fileName});
    }
    context.out.flush();
    return ecSuccess;
}

} // namespace quillory::cli
