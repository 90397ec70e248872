#include "cli/cli_prompter.h"

#include "i18n/texts.h"

#include <QDir>

namespace quillory::cli {

namespace {
// A person at the terminal gets a few tries; a script gets exit code 3 at once.
constexpr int kMaxAttempts = 3;
} // namespace

TCliPrompter::TCliPrompter(TCliContext& context, bool interactive)
    : FContext(context), FInteractive(interactive) {}

void TCliPrompter::ShowMessage(const QString& text, TMessageKind) {
    FContext.Err << text << "\n";
    FContext.Err.flush();
}

bool TCliPrompter::AskYesNo(const QString& text, TMessageKind kind) {
    ShowMessage(text, kind);
    return false;
}

bool TCliPrompter::AskPassword(const QString& fileName, QString& password) {
    if (!FInteractive || !FContext.ReadSecret || FAttempts >= kMaxAttempts)
        return false;
    if (FAttempts > 0)
        ShowMessage(i18n::Text(QStringLiteral("TDM"), 30055, "The password is not correct."),
                    TMessageKind::Warning);
    ++FAttempts;
    const std::optional<QString> entered = FContext.ReadSecret(
        QStringLiteral("Password for %1: ").arg(QDir::toNativeSeparators(fileName)));
    if (!entered)
        return false;
    password = *entered;
    return true;
}

} // namespace quillory::cli
