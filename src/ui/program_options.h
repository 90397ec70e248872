#pragma once
// The desktop program's informational options (--help, --version), answered before any window,
// setting or display is needed.

#include <QStringList>
#include <QTextStream>
#include <optional>

namespace quillory {

// The text of quillory --help.
QString programHelp();

// Writes the answer to an informational option and returns the exit code; nothing when the
// command line is not one (a file to open, the update's setup run, or none).
std::optional<int> answerProgramOptions(const QStringList& arguments, QTextStream& out);

} // namespace quillory
