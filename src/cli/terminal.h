#pragma once
// The controlling terminal, for secrets typed without echo.

#include <QString>
#include <optional>

namespace quillory::cli {

// Prompts on the terminal and reads one line without echo; nothing without a terminal.
std::optional<QString> readSecretFromTerminal(const QString& prompt);

} // namespace quillory::cli
