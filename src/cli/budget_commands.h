#pragma once
// The commands of quillory-cli for recurring transactions and the month's totals.

#include "cli/budget_file_command.h"

namespace quillory::cli {

// recurring: lists the recurring transactions; recurring --add stores a new one.
class RecurringCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("recurring"); }
    QString summary() const override {
        return QStringLiteral("Lists the recurring transactions (atid, schedule, next date, end "
                              "date, hold, type, category, in, out, notes), or adds one with "
                              "--add and prints its atid.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// due: the occurrences the approval list would offer now; stores nothing.
class DueCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("due"); }
    QString summary() const override {
        return QStringLiteral("Lists the occurrences of recurring transactions that are due for "
                              "approval (atid, schedule, date, category, in, out, notes). "
                              "Stores nothing.");
    }

protected:
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// approve: stores the due occurrences of all or of some recurring transactions.
class ApproveCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("approve"); }
    QString summary() const override {
        return QStringLiteral("Stores the due occurrences of every recurring transaction (--all) "
                              "or of the ones named (--id ATID...), as approving them all would. "
                              "Prints how many transactions were stored.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// totals --month YYYY-MM: the side bar's numbers of a month.
class TotalsCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("totals"); }
    QString summary() const override {
        return QStringLiteral("Prints the totals of a month: income, expenses, net, running, "
                              "expected_income, expected_expenses and projected_net.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

} // namespace quillory::cli
