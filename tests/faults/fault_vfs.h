#pragma once
// A file system layer under the database engine that kills the process after its Nth write.

namespace quillory::test {

// Counts every write, truncation, sync and delete the engine asks for; with killAt > 0 the
// process dies by SIGKILL right after the killAt-th one. Installed as the default below the
// cipher layer, so that every connection of the process goes through it.
void installFaultVfs(int killAt);
// The writes counted so far.
int faultPointsSeen();

} // namespace quillory::test
