#pragma once
// The commands of quillory-cli that change or delete what is stored.

#include "cli/budget_file_command.h"

namespace quillory::cli {

// edit --tid N: changes the fields given of one transaction.
class EditCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("edit"); }
    QString summary() const override {
        return QStringLiteral("Changes a transaction: only the fields given change. A new "
                              "category is found by name among the categories of the type.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// delete --tid N | --from D --to D: one transaction, or every one of a range of days.
class DeleteCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("delete"); }
    QString summary() const override {
        return QStringLiteral("Deletes one transaction (--tid), or every transaction from one "
                              "day to another (--from, --to) and prints how many went.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// replace-category NAME --with NAME: moves everything of a category to another, deletes it.
class ReplaceCategoryCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("replace-category"); }
    QString summary() const override {
        return QStringLiteral("Deletes a category, moving its transactions and recurring "
                              "transactions to another category of the same type first.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

} // namespace quillory::cli
