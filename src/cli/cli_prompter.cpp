/*
 * Adapts the session's prompts to a terminal. Every message goes to standard error, and yes/no
 * questions are shown and answered no. Passwords are read through the context's readSecret, at
 * most three times for each prompter.
 */
#include "cli/cli_prompter.h"

#include "i18n/texts.h"

#include <QDir>

namespace quillory::cli {

namespace {
// A person at the terminal gets a few tries; a script gets exit code 3 at once.
constexpr int kMaxAttempts = 3;
} // namespace

CliPrompter::CliPrompter(CliContext& context, bool interactive)
    : m_context(context), m_interactive(interactive) {}

void CliPrompter::showMessage(const QString& text, MessageKind) {
    m_context.err << text << "\n";
    m_context.err.flush();
}

bool CliPrompter::askYesNo(const QString& text, MessageKind kind) {
    showMessage(text, kind);
    // A question cannot be answered here, so every one takes the negative answer.
    return false;
}

bool CliPrompter::askPassword(const QString& fileName, QString& password) {
    // Returning false ends the asking: when not interactive, when there is no reader for secrets,
    // or after the third try.
    if (!m_interactive || !m_context.readSecret || m_attempts >= kMaxAttempts)
        return false;
    // A second or third call means that the previous password was rejected.
    if (m_attempts > 0)
        showMessage(i18n::text(QStringLiteral("TDM"), 30055, "The password is not correct."),
                    MessageKind::Warning);
    ++m_attempts;
    const std::optional<QString> entered = m_context.readSecret(
        QStringLiteral("Password for %1: ").arg(QDir::toNativeSeparators(fileName)));
    // When readSecret has no terminal, the result counts as a refusal.
    if (!entered)
        return false;
    password = *entered;
    return true;
}

} // namespace quillory::cli
