/*
 * Puts a counting layer named "fault" between the database engine and its "unix" file system
 * layer. Each file it opens keeps the real layer's file object in the bytes right after its own
 * FaultFile header, and every I/O method forwards to that object. Writes, truncations, syncs and
 * deletes also pass their result through point(), which counts them and sends SIGKILL to the
 * process at the chosen count. installFaultVfs must run before any connection opens. It then asks
 * the cipher layer to stack its own layer on "fault". faultPointsSeen reports the count so far.
 */
#include "fault_vfs.h"

#include <csignal>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace quillory::test {

namespace {

// State shared by every file of the process: g_real receives every forwarded call; g_seen counts
// from 1 upward, so a g_killAt of 0 or below never matches and only counts.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
int g_killAt = 0;
int g_seen = 0;

// base must stay the first member, because the engine hands a FaultFile* around as a
// sqlite3_file*. szOsFile reserves room for the real file object behind it.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real; // stored right after this struct
};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<FaultFile*>(file)->real;
}

// Counts a write that has reached the file system; the Nth is the last.
int point(int rc) {
    if (++g_seen == g_killAt)
        ::kill(::getpid(), SIGKILL);
    return rc;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    return point(real(f)->pMethods->xWrite(real(f), buf, n, off));
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return point(real(f)->pMethods->xTruncate(real(f), size));
}
int xSync(sqlite3_file* f, int flags) {
    return point(real(f)->pMethods->xSync(real(f), flags));
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int lock) {
    return real(f)->pMethods->xLock(real(f), lock);
}
int xUnlock(sqlite3_file* f, int lock) {
    return real(f)->pMethods->xUnlock(real(f), lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), off, p);
}

// Version 3 makes the engine use the shared-memory and fetch entries. Reads, locks and queries are
// forwarded uncounted; only xWrite, xTruncate and xSync go through point().
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* f = reinterpret_cast<FaultFile*>(file);
    // f + 1 is the first byte after the header, inside the szOsFile bytes the engine allocated for
    // this file.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = g_real->xOpen(g_real, name, f->real, flags, outFlags);
    // A file the real layer did not open has no methods, and neither may ours.
    f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // Deleting the rollback journal is the moment a transaction commits.
    return point(g_real->xDelete(g_real, name, syncDir));
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}

} // namespace

void installFaultVfs(int killAt) {
    g_killAt = killAt;
    sqlite3_initialize();
    g_real = sqlite3_vfs_find("unix");
    // Copies every field of the real layer, including the ones not replaced below (randomness,
    // sleep, time), so those keep working unchanged.
    std::memcpy(&g_vfs, g_real, sizeof g_vfs);
    g_vfs.zName = "fault";
    // pNext is cleared because registering links the layer into the engine's list itself.
    g_vfs.pNext = nullptr;
    // Room for the header plus the real layer's own file object, which vfsOpen places behind it.
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    g_vfs.xAccess = vfsAccess;
    g_vfs.xFullPathname = vfsFullPathname;
    // The 0 keeps "fault" itself from becoming the default; the cipher layer stacked on it below
    // is created with 1.
    sqlite3_vfs_register(&g_vfs, 0);
    // The cipher layer goes on top, so that this one sees exactly what reaches the disk.
    sqlite3mc_vfs_create("fault", 1);
}

int faultPointsSeen() {
    return g_seen;
}

} // namespace quillory::test
