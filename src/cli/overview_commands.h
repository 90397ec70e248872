/*
 * Declares the overview and spending commands. Each gives its command name and help summary, adds
 * its options in addFileOptions, and does its work in runOnFile, the two hooks it overrides from
 * BudgetFileCommand.
 */
#pragma once
// The commands of quillory-cli that print the Overview tab's chart series.

#include "cli/budget_file_command.h"

namespace quillory::cli {

// overview --month YYYY-MM: the totals overview's 12 months.
class OverviewCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("overview"); }
    QString summary() const override {
        // The 12 rows run from eleven months before --month up to --month itself.
        return QStringLiteral("Prints the 12 months ending with the month as the totals overview "
                              "draws them, actual plus expected: month, income, expenses, net, "
                              "running.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    // Prints one record per month: month, income, expenses, net and running total.
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// spending --month YYYY-MM [--period month|ytd|12m] [--by category|group] [--all]
class SpendingCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("spending"); }
    QString summary() const override {
        return QStringLiteral("Prints the slices of the expenses pie: kind (spending, other, "
                              "net_income, income, overspent), name, amount. The last two form "
                              "the second pie when spending exceeds income.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    // Prints one record per slice: kind, name and amount.
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

} // namespace quillory::cli
