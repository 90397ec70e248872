#pragma once
// The commands of quillory-cli.

#include "cli/budget_file_command.h"

namespace quillory::cli {

// create PATH: a new, empty budget file with its tables.
class TCreateCommand final : public TCommand {
public:
    QString Name() const override { return QStringLiteral("create"); }
    QString Summary() const override { return QStringLiteral("Creates a new budget file."); }

protected:
    void AddOptions(QCommandLineParser& parser) override;
    int Execute(const QCommandLineParser& parser, TCliContext& context) override;
};

// check: opens the file, upgrades its schema, checks its integrity; 0 only when sound.
class TCheckCommand final : public TBudgetFileCommand {
public:
    QString Name() const override { return QStringLiteral("check"); }
    QString Summary() const override {
        return QStringLiteral("Opens a budget file, brings its tables up to date and checks its "
                              "integrity. Prints each statement executed (ddl), each integrity "
                              "finding (integrity) and the verdict (status).");
    }

protected:
    int RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) override;
};

// passwd: sets, changes or removes the password.
class TPasswdCommand final : public TBudgetFileCommand {
public:
    QString Name() const override { return QStringLiteral("passwd"); }
    QString Summary() const override {
        return QStringLiteral("Sets, changes or (with an empty new password) removes the "
                              "password of a budget file.");
    }

protected:
    bool NeedsNewPassword() const override { return true; }
    int RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) override;
};

// compact: rewrites the file without free space; it keeps its password.
class TCompactCommand final : public TBudgetFileCommand {
public:
    QString Name() const override { return QStringLiteral("compact"); }
    QString Summary() const override { return QStringLiteral("Compacts a budget file."); }

protected:
    int RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) override;
};

} // namespace quillory::cli

namespace quillory::cli {

// add: one transaction; prints its tid.
class TAddCommand final : public TBudgetFileCommand {
public:
    QString Name() const override { return QStringLiteral("add"); }
    QString Summary() const override {
        return QStringLiteral("Adds a transaction and prints its id. The category is found by "
                              "name among the categories of the type.");
    }

protected:
    void AddFileOptions(QCommandLineParser& parser) override;
    int RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) override;
};

// list --month: the month's transactions in date order.
class TListCommand final : public TBudgetFileCommand {
public:
    QString Name() const override { return QStringLiteral("list"); }
    QString Summary() const override {
        return QStringLiteral("Lists the transactions of a month in date order: tid, date, "
                              "type, category, in, out, notes.");
    }

protected:
    void AddFileOptions(QCommandLineParser& parser) override;
    int RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) override;
};

// categories [--add NAME --type T [--group G]]
class TCategoriesCommand final : public TBudgetFileCommand {
public:
    QString Name() const override { return QStringLiteral("categories"); }
    QString Summary() const override {
        return QStringLiteral("Lists the categories (catid, type, group, name), or adds one.");
    }

protected:
    void AddFileOptions(QCommandLineParser& parser) override;
    int RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) override;
};

// files [--add PATH --alias A | --remove ALIAS | --default ALIAS]
class TFilesCommand final : public TCommand {
public:
    QString Name() const override { return QStringLiteral("files"); }
    QString Summary() const override {
        return QStringLiteral("Lists the registered budget files (* marks the default), or "
                              "registers, removes or makes one the default.");
    }

protected:
    void AddOptions(QCommandLineParser& parser) override;
    int Execute(const QCommandLineParser& parser, TCliContext& context) override;
};

// backup: a copy now, into the backup folder; prints its path.
class TBackupCommand final : public TBudgetFileCommand {
public:
    QString Name() const override { return QStringLiteral("backup"); }
    QString Summary() const override {
        return QStringLiteral("Makes a backup copy of the budget file now and prints its path.");
    }

protected:
    int RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) override;
};

// restore --from BACKUP: the budget file replaced by a copy; the previous one goes to the trash.
class TRestoreCommand final : public TBudgetFileCommand {
public:
    QString Name() const override { return QStringLiteral("restore"); }
    QString Summary() const override {
        return QStringLiteral("Replaces the budget file by a backup copy; the previous file goes "
                              "to the trash.");
    }

protected:
    void AddFileOptions(QCommandLineParser& parser) override;
    int RunOnFile(Tdm& dm, const QCommandLineParser& parser, TCliContext& context) override;
};

} // namespace quillory::cli
