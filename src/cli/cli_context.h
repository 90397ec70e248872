#pragma once
// What a command of quillory-cli works with: its streams and the terminal.

#include <QString>
#include <QTextStream>
#include <functional>
#include <optional>

namespace quillory::cli {

enum ExitCode { ecSuccess = 0, ecFailure = 1, ecUsage = 2, ecWrongPassword = 3 };

struct CliContext {
    QTextStream& out; // records for scripts: tab-separated, one a line
    QTextStream& err; // messages
    QTextStream& in;  // --password-stdin reads its lines here
    // Reads a secret from the terminal without echo; nothing when there is no terminal.
    std::function<std::optional<QString>(const QString& prompt)> readSecret;
};

// Runs quillory-cli with its arguments (the program name not included).
int runCli(const QStringList& args, CliContext& context);

} // namespace quillory::cli
