#pragma once

#include <atomic>
#include <sqlite3.h>

namespace kvxtest {

// The system's SQLite file layer with a disk that can fill up: while full() is set, every write of a file
// opened through it fails as a write to a full disk does (SQLITE_FULL), reads and locks go on as before.
// While it lives it is the default file layer, so every connection opened meanwhile uses it.
class FullDiskVfs {
public:
    FullDiskVfs() {
        base() = sqlite3_vfs_find(nullptr);
        m_vfs = *base();
        m_vfs.zName = "kvx-full-disk";
        m_vfs.szOsFile = base()->szOsFile + int(sizeof(Extra));
        m_vfs.xOpen = &FullDiskVfs::open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(base(), 1);
        full() = false;
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void setFull(bool isFull) { full() = isFull; }

private:
    // Kept after the base layer's own file: its methods, and their copy with the write replaced.
    struct Extra {
        const sqlite3_io_methods* baseMethods;
        sqlite3_io_methods methods;
    };

    static sqlite3_vfs*& base() {
        static sqlite3_vfs* vfs = nullptr;
        return vfs;
    }
    static std::atomic<bool>& full() {
        static std::atomic<bool> value{false};
        return value;
    }
    static Extra* extra(sqlite3_file* file) {
        return reinterpret_cast<Extra*>(reinterpret_cast<char*>(file) + base()->szOsFile);
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        const int rc = base()->xOpen(base(), name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods)
            return rc;
        // The file stays the base layer's own; only its write is wrapped.
        Extra* e = extra(file);
        e->baseMethods = file->pMethods;
        e->methods = *file->pMethods;
        e->methods.xWrite = &FullDiskVfs::write;
        file->pMethods = &e->methods;
        return rc;
    }

    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        if (full())
            return SQLITE_FULL;
        return extra(file)->baseMethods->xWrite(file, data, amount, offset);
    }

    sqlite3_vfs m_vfs{};
};

} // namespace kvxtest
