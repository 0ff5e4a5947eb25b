#include "platform/db/KeptLocks.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace db {

namespace {

using OpenCall = int (*)(const char*, int, int);
using CloseCall = int (*)(int);
using FcntlCall = int (*)(int, int, ...);

OpenCall systemOpen = nullptr;
CloseCall systemClose = nullptr;
FcntlCall systemFcntl = nullptr;

struct FileKey {
    dev_t device;
    ino_t inode;
    bool operator==(const FileKey&) const = default;
};

struct FileKeyHash {
    std::size_t operator()(const FileKey& k) const noexcept {
        return std::hash<unsigned long long>()((static_cast<unsigned long long>(k.device) << 40) ^ k.inode);
    }
};

// The description the locks of one file are taken on, and how many of SQLite's descriptors of it are open.
struct LockHolder {
    int fd;
    int users;
};

// Never destroyed: connections may still close their files while the process exits.
struct Tracked {
    std::mutex mutex;
    std::unordered_map<int, FileKey> fileOfDescriptor;
    std::unordered_map<FileKey, LockHolder, FileKeyHash> holders;
};

Tracked*& trackedSlot() {
    static Tracked* t = new Tracked;
    return t;
}

Tracked& tracked() {
    return *trackedSlot();
}

// A forked child shares the parent's descriptions: locks taken on them would be the parent's. It starts with
// none (the parent's are left to the parent; the mutex may have been held by a thread that is gone).
void forgetInChild() {
    trackedSlot() = new Tracked;
}

// A description of its own for the file open at fd: read-write where the file may be written (a write lock
// needs it), else read-only; a duplicate of fd where /proc is missing.
int openHolder(int fd) {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    for (const int mode : {O_RDWR, O_RDONLY}) {
        const int holder = ::open(path, mode | O_CLOEXEC | O_NOCTTY);
        if (holder >= 0)
            return holder;
    }
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

// False when the file open at fd is one whose locks need a holder and none could be made (no descriptor
// left): its locks would then be taken on SQLite's own descriptor beside the holder's of the process's other
// connections, and dropped by any other descriptor's close.
bool trackDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    const FileKey key{st.st_dev, st.st_ino};
    Tracked& t = tracked();
    const std::lock_guard guard(t.mutex);
    auto found = t.holders.find(key);
    if (found == t.holders.end()) {
        const int holder = openHolder(fd);
        if (holder < 0)
            return false;
        found = t.holders.emplace(key, LockHolder{holder, 0}).first;
    }
    ++found->second.users;
    t.fileOfDescriptor[fd] = key;
    return true;
}

void untrackDescriptor(int fd) {
    Tracked& t = tracked();
    const std::lock_guard guard(t.mutex);
    const auto file = t.fileOfDescriptor.find(fd);
    if (file == t.fileOfDescriptor.end())
        return;
    const auto holder = t.holders.find(file->second);
    t.fileOfDescriptor.erase(file);
    // SQLite closes the last descriptor of a file only once it holds no lock on it.
    if (holder != t.holders.end() && --holder->second.users == 0) {
        ::close(holder->second.fd);
        t.holders.erase(holder);
    }
}

// The holder of the file open at fd, or -1 for a descriptor that is not tracked. A tracked descriptor keeps
// its holder open while the caller uses it.
int holderOf(int fd) {
    Tracked& t = tracked();
    const std::lock_guard guard(t.mutex);
    const auto file = t.fileOfDescriptor.find(fd);
    if (file == t.fileOfDescriptor.end())
        return -1;
    const auto holder = t.holders.find(file->second);
    return holder == t.holders.end() ? -1 : holder->second.fd;
}

// A file whose holder cannot be made is not opened: SQLite reports it as it reports any open the system
// refuses, with the system's reason (too many open files).
int keptOpen(const char* path, int flags, int mode) {
    const int fd = systemOpen(path, flags, mode);
    if (fd < 0 || trackDescriptor(fd))
        return fd;
    const int error = errno;
    systemClose(fd);
    errno = error;
    return -1;
}

int keptClose(int fd) {
    untrackDescriptor(fd);
    return systemClose(fd);
}

int descriptionCommand(int cmd) {
    switch (cmd) {
    case F_SETLK:
        return F_OFD_SETLK;
    case F_SETLKW:
        return F_OFD_SETLKW;
    default:
        return F_OFD_GETLK;
    }
}

// SQLite's locks are process-wide in its own accounting: taken on the holder, they keep that meaning.
int keptFcntl(int fd, int cmd, ...) {
    va_list args;
    va_start(args, cmd);
    if (cmd != F_SETLK && cmd != F_SETLKW && cmd != F_GETLK) {
        const int value = va_arg(args, int); // F_GETFD, F_SETFD: the only others SQLite passes
        va_end(args);
        return systemFcntl(fd, cmd, value);
    }
    auto* lock = va_arg(args, struct flock*);
    va_end(args);
    const int holder = holderOf(fd);
    if (holder < 0)
        return systemFcntl(fd, cmd, lock);
    struct flock own = *lock;
    own.l_pid = 0;
    const int rc = systemFcntl(holder, descriptionCommand(cmd), &own);
    if (rc != 0 && errno == EINVAL)
        return systemFcntl(fd, cmd, lock); // a system without open-file-description locks
    if (rc == 0 && cmd == F_GETLK)
        *lock = own;
    return rc;
}

bool installLockCalls() {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (!vfs || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
        return false;
    systemOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
    systemClose = reinterpret_cast<CloseCall>(vfs->xGetSystemCall(vfs, "close"));
    systemFcntl = reinterpret_cast<FcntlCall>(vfs->xGetSystemCall(vfs, "fcntl"));
    if (!systemOpen || !systemClose || !systemFcntl || pthread_atfork(nullptr, nullptr, &forgetInChild) != 0)
        return false;
    // The lock calls first: a descriptor opened before the open call is replaced is simply not tracked.
    return vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&keptFcntl)) ==
               SQLITE_OK &&
           vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&keptClose)) ==
               SQLITE_OK &&
           vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&keptOpen)) == SQLITE_OK;
}

} // namespace

bool keepSqliteLocks() {
    static const bool installed = installLockCalls();
    return installed;
}

namespace {
// Before main: no file of SQLite's is open yet, and every one opened later is tracked.
[[maybe_unused]] const bool keptFromTheStart = keepSqliteLocks();
} // namespace

} // namespace db
