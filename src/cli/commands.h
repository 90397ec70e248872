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
