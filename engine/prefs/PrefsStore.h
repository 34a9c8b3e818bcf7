#pragma once
// The persistent key-value store behind Prefs: string keys mapping to a
// 32-bit int, a 32-bit float or a string, kept in one SQLite file.
//
// Every write is its own committed transaction before the call returns (or,
// inside a batch, the batch's one commit), so a process that is killed right
// after a write finds the value on the next launch (on the desktop through
// SQLite's write-ahead log, one sync per commit). A key remembers the kind it was last written
// with; reading it as another kind gives the caller's default, never a converted value.
//
// A file that SQLite cannot open or that fails its integrity check is renamed
// to "<name>.damaged-<UTC timestamp>" (with a logged error naming both paths)
// and the store starts empty; if even a fresh file cannot be made it falls
// back to memory so that the game still runs.
//
// Not thread-safe: the game reads and writes on the main thread only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

enum class PrefKind : int { Int = 0, Float = 1, String = 2 };

// How far a commit goes before the write call returns. Disk: to the disk
// itself, so that not even a power cut loses it (the player's saved state).
// System: to the operating system, which outlives a killed process but not a
// power cut; for a data folder thrown away after the run (the simulator's
// level runs), where a sync per commit buys nothing.
enum class PrefsSync { Disk, System };

class PrefsStore {
  public:
    // The file name the apps use inside the data folder.
    static constexpr std::string_view kFileName = "prefs.sqlite3";

    // An in-memory store (tests, and the fallback when no file can be used).
    PrefsStore();
    // The store kept in `file`; the file is created if missing.
    explicit PrefsStore(std::filesystem::path file, PrefsSync sync = PrefsSync::Disk);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Writes report false when SQLite refuses them (disk full, file gone);
    // the error is logged and the old value stays.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Several writes as one commit, so that a set of keys that belong together
    // is never found half written after a kill: between Begin and End the
    // writes are held, End commits them all or, when one of them failed,
    // none (logged). Batches nest; only the outermost one commits.
    void BeginBatch();
    bool EndBatch();

    // The kind a present key holds; false when the key is absent.
    bool KindOf(std::string_view key, PrefKind& kind) const;

    // Empty for an in-memory store.
    const std::filesystem::path& File() const { return file_; }
    bool InMemory() const { return file_.empty(); }
    // Where a damaged file was moved on opening; empty when nothing was moved.
    const std::filesystem::path& MovedAside() const { return movedAside_; }

  private:
    enum Statement { kSelect, kUpsert, kHas, kDelete, kDeleteAll, kStatementCount };

    bool OpenDatabase(const std::string& uri, std::string& error);
    void CloseDatabase();
    void MoveAside(const std::string& reason);
    // A statement ready for binding, reset from its previous use.
    sqlite3_stmt* Prepared(Statement which) const;
    bool Select(std::string_view key, PrefKind kind, sqlite3_stmt*& row) const;
    bool Write(std::string_view key, PrefKind kind, int64_t i, double d, std::string_view s);
    bool Run(Statement which, std::string_view key);
    void ReportFailure(const char* what, std::string_view key) const;

    bool Exec(const char* sql, const char* what);

    std::filesystem::path file_;
    PrefsSync sync_ = PrefsSync::Disk;
    std::filesystem::path movedAside_;
    int batchDepth_ = 0;
    bool batchOpen_ = false;    // a transaction is open for the batch
    bool batchFailed_ = false;  // a write inside it failed
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statements_[kStatementCount] = {};
};

}  // namespace eng
