// The layer's file system for SQLite: the platform's own, with every failed file call recorded
// with its cause (the errno of that call, taken as it returns) for the watch of the thread.
#include "platform/dao/engine.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace dao::detail {

namespace {

// A file of ours: the platform's file follows it in the same allocation (szOsFile covers both).
struct WatchedFile
{
    // Must stay the first member: SQLite holds only a sqlite3_file pointer to this object, and
    // realOf casts that pointer back to WatchedFile.
    sqlite3_file base;
    // `this + 1` is the first byte after our header. With an 8-byte WatchedFile the platform's
    // file starts at offset 8 of the block SQLite allocated.
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<WatchedFile *>(file)->real();
}

// pAppData is set to the platform's file system in fileSystemName. The forwarding calls pass that
// pointer on instead of ours, since the platform's methods may read their own fields through it.
sqlite3_vfs *realVfs(sqlite3_vfs *vfs)
{
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

// Outcomes of file calls that SQLite takes as normal: reading past the end, deleting a file
// that is not there.
bool isFailure(int rc)
{
    // An extended code keeps its primary code in the low byte: SQLITE_IOERR_WRITE is 778, and 778
    // & 0xff is 10, SQLITE_IOERR. A busy lock has primary code 5, so ordinary contention is not
    // recorded.
    const int primary = rc & 0xff;
    return (primary == SQLITE_IOERR || primary == SQLITE_FULL) && rc != SQLITE_IOERR_SHORT_READ &&
           rc != SQLITE_IOERR_DELETE_NOENT;
}

// Runs one call of the platform's file system with errno cleared, so that the errno of a call
// that fails is that call's own, and records the failure for the watch of this thread.
template <typename Call> int watched(Call &&call)
{
    // Successful system calls leave errno as it was, so without this a failure that made no system
    // call would be recorded with a stale cause instead of 0.
    errno = 0;
    const int rc = call();
    if (rc != SQLITE_OK && isFailure(rc))
        FileCallWatch::record(rc, errno);
    // The code goes back unchanged, so SQLite reacts just as it would on the platform's file
    // system.
    return rc;
}

int fileClose(sqlite3_file *f)
{
    return watched([&] { return realOf(f)->pMethods->xClose(realOf(f)); });
}
int fileRead(sqlite3_file *f, void *out, int amount, sqlite3_int64 offset)
{
    return watched([&] { return realOf(f)->pMethods->xRead(realOf(f), out, amount, offset); });
}
int fileWrite(sqlite3_file *f, const void *in, int amount, sqlite3_int64 offset)
{
    // A write over a quota or file-size limit can come back as a plain I/O error; the errno
    // recorded here is what sets it apart from a faulty disk.
    return watched([&] { return realOf(f)->pMethods->xWrite(realOf(f), in, amount, offset); });
}
int fileTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    return watched([&] { return realOf(f)->pMethods->xTruncate(realOf(f), size); });
}
int fileSync(sqlite3_file *f, int flags)
{
    return watched([&] { return realOf(f)->pMethods->xSync(realOf(f), flags); });
}
int fileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return watched([&] { return realOf(f)->pMethods->xFileSize(realOf(f), size); });
}
int fileLock(sqlite3_file *f, int level)
{
    return watched([&] { return realOf(f)->pMethods->xLock(realOf(f), level); });
}
int fileUnlock(sqlite3_file *f, int level)
{
    return watched([&] { return realOf(f)->pMethods->xUnlock(realOf(f), level); });
}
int fileCheckReservedLock(sqlite3_file *f, int *out)
{
    return watched([&] { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); });
}
int fileControl(sqlite3_file *f, int op, void *arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int fileSectorSize(sqlite3_file *f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int fileDeviceCharacteristics(sqlite3_file *f)
{
    // The result is a bit mask, not a result code, so it stays out of watched(): the bits 2 and 8
    // together make 10, which isFailure would take for SQLITE_IOERR.
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int fileShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return watched(
        [&] { return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out); });
}
int fileShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return watched([&] { return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags); });
}
void fileShmBarrier(sqlite3_file *f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int fileShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return watched([&] { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); });
}
int fileFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    return watched([&] { return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out); });
}
int fileUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *page)
{
    return watched([&] { return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page); });
}

// One table of methods per version of the platform's: a file offers the calls its own offers.
sqlite3_io_methods methodsOfVersion(int version)
{
    sqlite3_io_methods m = {};
    // SQLite decides by this number which members it may call, so it has to agree with the
    // pointers filled in below; those of a later version stay null.
    m.iVersion = version;
    m.xClose = fileClose;
    m.xRead = fileRead;
    m.xWrite = fileWrite;
    m.xTruncate = fileTruncate;
    m.xSync = fileSync;
    m.xFileSize = fileSize;
    m.xLock = fileLock;
    m.xUnlock = fileUnlock;
    m.xCheckReservedLock = fileCheckReservedLock;
    m.xFileControl = fileControl;
    m.xSectorSize = fileSectorSize;
    m.xDeviceCharacteristics = fileDeviceCharacteristics;
    if (version >= 2) {
        m.xShmMap = fileShmMap;
        m.xShmLock = fileShmLock;
        m.xShmBarrier = fileShmBarrier;
        m.xShmUnmap = fileShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = fileFetch;
        m.xUnfetch = fileUnfetch;
    }
    return m;
}

const sqlite3_io_methods *methodsFor(const sqlite3_io_methods *real)
{
    // Built once and kept for the life of the process, because every open file points into this
    // array.
    static const sqlite3_io_methods tables[] = {methodsOfVersion(1), methodsOfVersion(2),
                                                methodsOfVersion(3)};
    if (!real)
        return nullptr;
    // Version 2 gives index 1. A version above 3 is held to 3, the last one these wrappers cover,
    // and one below 1 is raised to 1.
    return &tables[std::clamp(real->iVersion, 1, 3) - 1];
}

// Opens the platform's file in the space behind our header, then gives SQLite our methods for it.
// `name` is passed as the same pointer, since SQLite may keep URI parameters behind the string.
int vfsOpen(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *watchedFile = reinterpret_cast<WatchedFile *>(file);
    sqlite3_file *real = watchedFile->real();
    // Cleared first so that an open that fails before setting methods reads as null below, and not
    // as whatever the memory held.
    real->pMethods = nullptr;
    const int rc =
        watched([&] { return realVfs(vfs)->xOpen(realVfs(vfs), name, real, flags, outFlags); });
    // SQLite closes a file whose methods are set, whether or not it opened.
    file->pMethods = methodsFor(real->pMethods);
    return rc;
}
int vfsDelete(sqlite3_vfs *vfs, const char *name, int syncDir)
{
    return watched([&] { return realVfs(vfs)->xDelete(realVfs(vfs), name, syncDir); });
}
int vfsAccess(sqlite3_vfs *vfs, const char *name, int flags, int *out)
{
    return watched([&] { return realVfs(vfs)->xAccess(realVfs(vfs), name, flags, out); });
}
int vfsFullPathname(sqlite3_vfs *vfs, const char *name, int size, char *out)
{
    return realVfs(vfs)->xFullPathname(realVfs(vfs), name, size, out);
}
void *vfsDlOpen(sqlite3_vfs *vfs, const char *name)
{
    return realVfs(vfs)->xDlOpen(realVfs(vfs), name);
}
void vfsDlError(sqlite3_vfs *vfs, int size, char *out)
{
    realVfs(vfs)->xDlError(realVfs(vfs), size, out);
}
// Returns a pointer to a function taking no arguments: the symbol looked up in the loaded library.
void (*vfsDlSym(sqlite3_vfs *vfs, void *handle, const char *symbol))(void)
{
    return realVfs(vfs)->xDlSym(realVfs(vfs), handle, symbol);
}
void vfsDlClose(sqlite3_vfs *vfs, void *handle)
{
    realVfs(vfs)->xDlClose(realVfs(vfs), handle);
}
int vfsRandomness(sqlite3_vfs *vfs, int size, char *out)
{
    return realVfs(vfs)->xRandomness(realVfs(vfs), size, out);
}
int vfsSleep(sqlite3_vfs *vfs, int microseconds)
{
    return realVfs(vfs)->xSleep(realVfs(vfs), microseconds);
}
int vfsCurrentTime(sqlite3_vfs *vfs, double *out)
{
    return realVfs(vfs)->xCurrentTime(realVfs(vfs), out);
}
int vfsGetLastError(sqlite3_vfs *vfs, int size, char *out)
{
    return realVfs(vfs)->xGetLastError(realVfs(vfs), size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *out)
{
    return realVfs(vfs)->xCurrentTimeInt64(realVfs(vfs), out);
}
int vfsSetSystemCall(sqlite3_vfs *vfs, const char *name, sqlite3_syscall_ptr call)
{
    // The replacement takes effect in the platform's file system itself, so it also reaches
    // connections that use that one directly.
    return realVfs(vfs)->xSetSystemCall(realVfs(vfs), name, call);
}
sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs *vfs, const char *name)
{
    return realVfs(vfs)->xGetSystemCall(realVfs(vfs), name);
}
const char *vfsNextSystemCall(sqlite3_vfs *vfs, const char *name)
{
    return realVfs(vfs)->xNextSystemCall(realVfs(vfs), name);
}

constexpr const char *WatchedVfsName = "vnwatch";

} // namespace

// Registers the file system at its first call, so the name has to be obtained here before a
// connection is opened with it.
const char *fileSystemName()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Static because SQLite keeps the pointer it is given at registration and does not copy
        // the structure.
        static sqlite3_vfs vfs = {};
        sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
        // Capped at 3, the newest version whose members are filled in below.
        vfs.iVersion = std::min(real->iVersion, 3);
        // SQLite allocates this many bytes per file: with an 8-byte header and a platform file of
        // 120 bytes, 128.
        vfs.szOsFile = int(sizeof(WatchedFile)) + real->szOsFile;
        vfs.mxPathname = real->mxPathname;
        vfs.zName = WatchedVfsName;
        vfs.pAppData = real;
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        // A platform built without extension loading may leave these four null; a wrapper in their
        // place would call through a null pointer.
        vfs.xDlOpen = real->xDlOpen ? vfsDlOpen : nullptr;
        vfs.xDlError = real->xDlError ? vfsDlError : nullptr;
        vfs.xDlSym = real->xDlSym ? vfsDlSym : nullptr;
        vfs.xDlClose = real->xDlClose ? vfsDlClose : nullptr;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        if (vfs.iVersion >= 2)
            vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        if (vfs.iVersion >= 3) {
            vfs.xSetSystemCall = vfsSetSystemCall;
            vfs.xGetSystemCall = vfsGetSystemCall;
            vfs.xNextSystemCall = vfsNextSystemCall;
        }
        // The 0 keeps the platform's file system as the default, so only connections that name
        // this one are watched.
        sqlite3_vfs_register(&vfs, 0);
    });
    return WatchedVfsName;
}

void FileCallWatch::record(int rc, int error)
{
    // `current` belongs to the thread, so no lock is needed here.
    FileCallWatch *watch = current;
    if (!watch)
        return;
    // Slots fill from the front and rc 0 marks a free one. Code 778 twice, then 1034, leaves the
    // first 778 and the 1034 in two slots; a fifth distinct code finds no slot and is dropped.
    for (FailedFileCall &f : watch->m_failures) {
        if (f.rc == rc)
            return; // the first failure of each kind is the one SQLite reports
        if (f.rc == 0) {
            f = {rc, error};
            return;
        }
    }
}

const FailedFileCall *FileCallWatch::failureOf(int rc)
{
    const FileCallWatch *watch = current;
    if (!watch)
        return nullptr;
    // Codes are compared whole, so the primary code 10 does not find a recorded 778. Pass a
    // nonzero code, since 0 would match a free slot. The pointer returned is good only while the
    // watch lives.
    for (const FailedFileCall &f : watch->m_failures) {
        if (f.rc == rc)
            return &f;
    }
    return nullptr;
}

} // namespace dao::detail
