#pragma once
// The "setup" run of a downloaded program: "quillory setup PATH" copies this program over PATH,
// keeping the old one as a "_previous" copy, and starts it there.

#include <QStringList>
#include <chrono>
#include <functional>

namespace quillory {

// Starts program detached with arguments; whether it started.
using ProgramLauncher = std::function<bool(const QString& program, const QStringList& arguments)>;
bool startDetached(const QString& program, const QStringList& arguments);

class IUpdater {
public:
    virtual ~IUpdater() = default;
    // Copies the running executable over path.
    virtual bool copyMe(const QString& path) = 0;
    // Starts the program at path.
    virtual bool startMe(const QString& path) = 0;
};

// Exactly two arguments, the first "setup" (compared exactly), run the self-update; true when
// it succeeded and the process should end at once. arguments excludes the program name.
bool handleSetupCommandLine(const QStringList& arguments, IUpdater& updater);

// "quillory" gives "quillory_previous", "quillory.bin" gives "quillory_previous.bin".
QString previousCopyName(const QString& program);

// The waits give the old program time to end and let go of its file.
struct InstallTiming {
    std::chrono::milliseconds beforeCopy{1000};
    int attempts = 4;
    std::chrono::milliseconds beforeStart{500};
};

// Replaces an installed program by source.
class ProgramInstaller final : public IUpdater {
public:
    explicit ProgramInstaller(QString source, InstallTiming timing = InstallTiming(),
                              ProgramLauncher launcher = startDetached);

    // False at once when dest's folder is not writable (a package install: never elevated).
    // Each attempt copies dest to its "_previous" copy (a failure there is ignored), then puts
    // source in dest's place in one rename, so dest is never half-written.
    bool copyMe(const QString& dest) override;
    // Starts dest without arguments when it exists.
    bool startMe(const QString& dest) override;

private:
    QString m_source;
    InstallTiming m_timing;
    ProgramLauncher m_launcher;
};

} // namespace quillory
