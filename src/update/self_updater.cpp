#include "update/self_updater.h"

namespace quillory {

bool HandleSetupCommandLine(const QStringList& arguments, IUpdater& updater) {
    if (arguments.size() != 2 || arguments[0] != u"setup")
        return false;
    return updater.CopyMe(arguments[1]) && updater.StartMe(arguments[1]);
}

} // namespace quillory
