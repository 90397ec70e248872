#pragma once
// quillory-cli export and report: what the window exports and prints, written to a file.

#include "cli/budget_file_command.h"

namespace quillory::cli {

// export --what transactions|categories --month YYYY-MM -o FILE: the CSV export.
class ExportCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("export"); }
    QString summary() const override {
        return QStringLiteral("Writes the transactions or the category summary of a month as a "
                              "CSV file, in the user's locale, as Tools > Export to CSV does.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// report --template NAME --month YYYY-MM --format pdf|html|rtf -o FILE [--search TEXT]
class ReportCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("report"); }
    QString summary() const override {
        return QStringLiteral("Writes a printed report of a month as PDF, HTML or RTF: "
                              "transactions, summary, by-group, by-group-12m or by-color.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

} // namespace quillory::cli
