#pragma once
// The commands of quillory-cli.

#include "cli/budget_file_command.h"

namespace quillory::cli {

// create PATH: a new, empty budget file with its tables.
class CreateCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("create"); }
    QString summary() const override { return QStringLiteral("Creates a new budget file."); }

protected:
    void addOptions(QCommandLineParser& parser) override;
    int execute(const QCommandLineParser& parser, CliContext& context) override;
};

// check: opens the file, upgrades its schema, checks its integrity and its month sums; 0 only
// when sound.
class CheckCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("check"); }
    QString summary() const override {
        return QStringLiteral("Opens a budget file, brings its tables up to date and checks its "
                              "integrity. Prints each statement executed (ddl), each integrity "
                              "finding (integrity), any month sum that differs from the "
                              "transactions' own (sums) and the verdict (status).");
    }

protected:
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// passwd: sets, changes or removes the password.
class PasswdCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("passwd"); }
    QString summary() const override {
        return QStringLiteral("Sets, changes or (with an empty new password) removes the "
                              "password of a budget file.");
    }

protected:
    bool needsNewPassword() const override { return true; }
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// compact: rewrites the file without free space; it keeps its password.
class CompactCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("compact"); }
    QString summary() const override { return QStringLiteral("Compacts a budget file."); }

protected:
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

} // namespace quillory::cli

namespace quillory::cli {

// The category of that name among those a transaction of type may take.
const Category* findCategory(const BudgetSession& dm, int type, const QString& name);

// add: one transaction; prints its tid.
class AddCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("add"); }
    QString summary() const override {
        return QStringLiteral("Adds a transaction and prints its id. The category is found by "
                              "name among the categories of the type.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// list --month: the month's transactions in date order.
class ListCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("list"); }
    QString summary() const override {
        return QStringLiteral("Lists the transactions of a month in date order: tid, date, "
                              "type, category, in, out, notes.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// categories [--add NAME --type T [--group G]]
class CategoriesCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("categories"); }
    QString summary() const override {
        return QStringLiteral("Lists the categories (catid, type, group, name), or adds one.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// files [--add PATH --alias A | --remove ALIAS | --default ALIAS]
class FilesCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("files"); }
    QString summary() const override {
        return QStringLiteral("Lists the registered budget files (* marks the default), or "
                              "registers, removes or makes one the default.");
    }

protected:
    void addOptions(QCommandLineParser& parser) override;
    int execute(const QCommandLineParser& parser, CliContext& context) override;
};

// backup: a copy now, into the backup folder; prints its path.
class BackupCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("backup"); }
    QString summary() const override {
        return QStringLiteral("Makes a backup copy of the budget file now and prints its path.");
    }

protected:
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

// restore --from BACKUP: the budget file replaced by a copy; the previous one goes to the trash.
class RestoreCommand final : public BudgetFileCommand {
public:
    QString name() const override { return QStringLiteral("restore"); }
    QString summary() const override {
        return QStringLiteral("Replaces the budget file by a backup copy; the previous file goes "
                              "to the trash.");
    }

protected:
    void addFileOptions(QCommandLineParser& parser) override;
    int runOnFile(BudgetSession& dm, const QCommandLineParser& parser,
                  CliContext& context) override;
};

} // namespace quillory::cli
