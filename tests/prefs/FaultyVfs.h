#pragma once
// An SQLite file layer for tests that passes everything to the system's own, except the faults a test
// switches on: writes that fail as on a full disk, reads that fail, a shared-memory file that cannot be
// made (a read-only folder, a full disk), a store that opens read-only. Installed as the default layer,
// so the code under test is unchanged.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace faulty {

/// The faults switched on (SQLite result codes, 0 = none).
struct Faults {
    std::atomic<int> write{0};          ///< every write, truncate and sync of any file fails with this
    std::atomic<int> read{0};           ///< every read of the main store fails with this
    std::atomic<int> shm{0};            ///< the shared-memory map fails with this
    std::atomic<bool> readOnly{false};  ///< the main store opens read-only
    std::atomic<int> writes{0};         ///< write calls seen (failed or not)
    void Clear() { write = 0, read = 0, shm = 0, readOnly = false; }
};

inline Faults& Now() {
    static Faults f;
    return f;
}

struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool mainDb;
};

inline sqlite3_vfs*& Real() {
    static sqlite3_vfs* r = nullptr;
    return r;
}

inline sqlite3_file* R(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

inline int Close(sqlite3_file* f) {
    int rc = R(f)->pMethods ? R(f)->pMethods->xClose(R(f)) : SQLITE_OK;
    return rc;
}
inline int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    if (reinterpret_cast<File*>(f)->mainDb && Now().read) return Now().read;
    return R(f)->pMethods->xRead(R(f), b, n, o);
}
inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    ++Now().writes;
    if (Now().write) return Now().write;
    return R(f)->pMethods->xWrite(R(f), b, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 s) {
    if (Now().write) return Now().write;
    return R(f)->pMethods->xTruncate(R(f), s);
}
inline int Sync(sqlite3_file* f, int flags) {
    if (Now().write) return Now().write;
    return R(f)->pMethods->xSync(R(f), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* s) {
    return R(f)->pMethods->xFileSize(R(f), s);
}
inline int Lock(sqlite3_file* f, int l) {
    return R(f)->pMethods->xLock(R(f), l);
}
inline int Unlock(sqlite3_file* f, int l) {
    return R(f)->pMethods->xUnlock(R(f), l);
}
inline int CheckReservedLock(sqlite3_file* f, int* out) {
    return R(f)->pMethods->xCheckReservedLock(R(f), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg) {
    return R(f)->pMethods->xFileControl(R(f), op, arg);
}
inline int SectorSize(sqlite3_file* f) {
    return R(f)->pMethods->xSectorSize(R(f));
}
inline int DeviceCharacteristics(sqlite3_file* f) {
    return R(f)->pMethods->xDeviceCharacteristics(R(f));
}
inline int ShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    if (Now().shm) return Now().shm;
    return R(f)->pMethods->xShmMap(R(f), pg, sz, extend, p);
}
inline int ShmLock(sqlite3_file* f, int o, int n, int flags) {
    return R(f)->pMethods->xShmLock(R(f), o, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) {
    R(f)->pMethods->xShmBarrier(R(f));
}
inline int ShmUnmap(sqlite3_file* f, int del) {
    return R(f)->pMethods->xShmUnmap(R(f), del);
}
inline int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return R(f)->pMethods->xFetch(R(f), o, n, p);
}
inline int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return R(f)->pMethods->xUnfetch(R(f), o, p);
}

inline const sqlite3_io_methods* Methods(const sqlite3_io_methods* real) {
    static sqlite3_io_methods v1, v3;
    static bool made = false;
    if (!made) {
        v3 = {3,
              Close,
              Read,
              Write,
              Truncate,
              Sync,
              FileSize,
              Lock,
              Unlock,
              CheckReservedLock,
              FileControl,
              SectorSize,
              DeviceCharacteristics,
              ShmMap,
              ShmLock,
              ShmBarrier,
              ShmUnmap,
              Fetch,
              Unfetch};
        v1 = v3;
        v1.iVersion = 1;
        made = true;
    }
    return real->iVersion >= 3 ? &v3 : &v1;
}

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (file->mainDb && Now().readOnly && (flags & SQLITE_OPEN_READWRITE)) {
        flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        flags |= SQLITE_OPEN_READONLY;
    }
    int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
    file->base.pMethods = rc == SQLITE_OK && file->real->pMethods ? Methods(file->real->pMethods) : nullptr;
    return rc;
}

/// Makes this layer the default one (once per process).
inline void Install() {
    static sqlite3_vfs vfs;
    if (Real()) return;
    sqlite3_initialize();
    Real() = sqlite3_vfs_find(nullptr);
    vfs = *Real();
    vfs.zName = "zv-faulty";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
    vfs.xOpen = Open;
    sqlite3_vfs_register(&vfs, 1);
}

}  // namespace faulty
