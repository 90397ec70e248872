#pragma once
// The self-update run: "quillory setup PATH" copies this program over PATH and starts it there.

#include <QStringList>

namespace quillory {

class IUpdater {
public:
    virtual ~IUpdater() = default;
    // Copies the running executable over path.
    virtual bool copyMe(const QString& path) = 0;
    // Starts the program at path.
    virtual bool startMe(const QString& path) = 0;
};

// Until updates arrive: nothing is copied, so start-up goes on normally.
class NoUpdater final : public IUpdater {
public:
    bool copyMe(const QString&) override { return false; }
    bool startMe(const QString&) override { return false; }
};

// Exactly two arguments, the first "setup" (compared exactly), run the self-update; true when
// it succeeded and the process should end at once. arguments excludes the program name.
bool handleSetupCommandLine(const QStringList& arguments, IUpdater& updater);

} // namespace quillory
