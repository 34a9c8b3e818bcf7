#include "app/web/DurableFiles.h"

#include <emscripten/emscripten.h>
#include <sqlite3.h>

#include <cstring>

// Files are kept under "longbar:file:<path>" as base64; a missing
// localStorage (a privacy mode) leaves the store in memory for the session.
// JavaScript, kept as written.

// clang-format off
EM_JS(void, lb_web_restore_files, (const char* folder), {
    try {
        const dir = UTF8ToString(folder);
        const prefix = "longbar:file:" + dir + "/";
        for (let i = 0; i < localStorage.length; ++i) {
            const key = localStorage.key(i);
            if (!key.startsWith("longbar:file:")) continue;
            const path = key.substring("longbar:file:".length);
            if (!key.startsWith(prefix)) continue;
            const bytes = Uint8Array.from(atob(localStorage.getItem(key)), c => c.charCodeAt(0));
            FS.writeFile(path, bytes);
        }
    } catch (e) {
        console.warn("longbar: saved files not restored: " + e);
    }
});
// clang-format on

// JavaScript, kept as written.

// clang-format off
EM_JS(int, lb_web_persist_file, (const char* file), {
    try {
        const path = UTF8ToString(file);
        const bytes = FS.readFile(path);
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000) {
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        localStorage.setItem("longbar:file:" + path, btoa(text));
        return 1;
    } catch (e) {
        console.warn("longbar: a saved file could not be kept: " + e);
        return 0;
    }
});
// clang-format on

namespace longbar::web {
namespace {

// Our file: the default layer's file right behind a small header.
struct DurableFile {
    sqlite3_file base;  // io methods: ours
    const sqlite3_io_methods* inner;
    char path[512];
    bool keep;
    // The default layer's sqlite3_file follows.
};

sqlite3_vfs gVfs;  // written once at start-up, before any store opens
sqlite3_vfs* gInner = nullptr;
sqlite3_io_methods gMethods;
std::string gFolder;

sqlite3_file* Inner(sqlite3_file* f) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(DurableFile));
}
DurableFile* Outer(sqlite3_file* f) {
    return reinterpret_cast<DurableFile*>(f);
}

int Sync(sqlite3_file* f, int flags) {
    DurableFile* d = Outer(f);
    const int rc = d->inner->xSync(Inner(f), flags);
    if (rc != SQLITE_OK || !d->keep) return rc;
    // A write that cannot be kept is reported as SQLite reports a full disk.
    return lb_web_persist_file(d->path) ? SQLITE_OK : SQLITE_IOERR_FSYNC;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    DurableFile* d = Outer(f);
    std::memset(d, 0, sizeof(DurableFile));
    const int rc = gInner->xOpen(gInner, name, Inner(f), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    d->inner = Inner(f)->pMethods;
    if (name && std::strlen(name) < sizeof(d->path)) {
        std::strcpy(d->path, name);
        d->keep = (flags & SQLITE_OPEN_MAIN_DB) &&
                  std::strncmp(name, gFolder.c_str(), gFolder.size()) == 0;
    }
    d->base.pMethods = &gMethods;
    return SQLITE_OK;
}

void FillMethods(const sqlite3_io_methods& inner) {
    gMethods = inner;
    gMethods.iVersion = 1;  // no shared memory or memory maps on this layer
    gMethods.xClose = [](sqlite3_file* f) {
        const int rc = Outer(f)->inner->xClose(Inner(f));
        Outer(f)->base.pMethods = nullptr;
        return rc;
    };
    gMethods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return Outer(f)->inner->xRead(Inner(f), p, n, at);
    };
    gMethods.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        return Outer(f)->inner->xWrite(Inner(f), p, n, at);
    };
    gMethods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return Outer(f)->inner->xTruncate(Inner(f), size);
    };
    gMethods.xSync = Sync;
    gMethods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return Outer(f)->inner->xFileSize(Inner(f), size);
    };
    gMethods.xLock = [](sqlite3_file* f, int level) {
        return Outer(f)->inner->xLock(Inner(f), level);
    };
    gMethods.xUnlock = [](sqlite3_file* f, int level) {
        return Outer(f)->inner->xUnlock(Inner(f), level);
    };
    gMethods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return Outer(f)->inner->xCheckReservedLock(Inner(f), out);
    };
    gMethods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return Outer(f)->inner->xFileControl(Inner(f), op, arg);
    };
    gMethods.xSectorSize = [](sqlite3_file* f) { return Outer(f)->inner->xSectorSize(Inner(f)); };
    gMethods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return Outer(f)->inner->xDeviceCharacteristics(Inner(f));
    };
}

}  // namespace

bool KeepFile(const std::string& path) {
    return lb_web_persist_file(path.c_str()) != 0;
}

void InstallDurableFiles(const std::string& folder) {
    gFolder = folder;
    lb_web_restore_files(folder.c_str());
    gInner = sqlite3_vfs_find(nullptr);
    if (!gInner) return;
    gVfs = *gInner;
    gVfs.zName = "longbar-durable";
    gVfs.szOsFile = static_cast<int>(sizeof(DurableFile)) + gInner->szOsFile;
    gVfs.xOpen = Open;
    // The io methods are the default layer's, known after a first open; all
    // its files share one table, so copying it once up front is enough.
    sqlite3_file* probe = static_cast<sqlite3_file*>(sqlite3_malloc(gInner->szOsFile));
    int outFlags = 0;
    const std::string probePath = folder + "/.probe";
    if (gInner->xOpen(gInner, probePath.c_str(), probe,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_DELETEONCLOSE |
                          SQLITE_OPEN_TEMP_DB,
                      &outFlags) == SQLITE_OK) {
        FillMethods(*probe->pMethods);
        probe->pMethods->xClose(probe);
        sqlite3_vfs_register(&gVfs, 1);
    }
    sqlite3_free(probe);
}

}  // namespace longbar::web
