#pragma once
// quillory-cli import: reads a bank statement as the import dialog does and stores its new lines.

#include "cli/budget_file_command.h"

namespace quillory::cli {

class ImportCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("import"); }
    QString summary() const override {
        return QStringLiteral(
            "Imports a bank statement (OFX, QFX, QBO, OFC, ASO, QIF or CSV). Prints each line "
            "(state, account, date, category, in, out, notes; state new, imported, possible "
            "duplicate (no reference, but a stored transaction of that day, amount and notes; not "
            "stored), unticked or no date, the last with an empty date and never stored), "
            "stores the new ones unless --dry-run, and prints how many it stored (stored, N).");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;

private:
    // --forget-mapping: the remembered CSV mapping of the file's layout is dropped.
    static int forgetMapping(BudgetSession& dm, const QString& fileName, QChar separator,
                             CliContext& context);
};

} // namespace quillory::cli
