#pragma once
// Progress of long work (copies, compaction, reports): how far it is, and whether to go on.

#include <QtGlobal>
#include <functional>

namespace quillory {

// done of total steps; total 0 when the amount of work is not known. Returning false asks the
// work to stop; work that cannot stop without loss goes on and asks no more.
using ProgressCallback = std::function<bool(qint64 done, qint64 total)>;

// Whether the work may go on: true without a callback.
inline bool reportProgress(const ProgressCallback& progress, qint64 done, qint64 total) {
    return !progress || progress(done, total);
}

} // namespace quillory
