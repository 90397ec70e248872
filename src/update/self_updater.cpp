#include "update/self_updater.h"

namespace quillory {

bool handleSetupCommandLine(const QStringList& arguments, IUpdater& updater) {
    if (arguments.size() != 2 || arguments[0] != u"setup")
        return false;
    return updater.copyMe(arguments[1]) && updater.startMe(arguments[1]);
}

} // namespace quillory
