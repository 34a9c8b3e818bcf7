#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value)";

constexpr const char* kStatementSql[] = {
    "SELECT kind, value FROM prefs WHERE key = ?1",
    // One statement on two lines: the parentheses tell the compiler the
    // missing comma is meant.
    ("INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
     " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"),
    "SELECT 1 FROM prefs WHERE key = ?1",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

// Puts a statement back to its unbound, idle state when a call is done with
// it, so that no read transaction stays open between calls.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

int BindKey(sqlite3_stmt* stmt, std::string_view key) {
    return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

}  // namespace

PrefsStore::PrefsStore() {
    std::string error;
    if (!OpenDatabase(":memory:", error)) {
        // Only an out-of-memory condition gets here; nothing else can be done.
        Log::Error("Prefs: cannot open an in-memory store: " + error);
    }
}

PrefsStore::PrefsStore(std::filesystem::path file, PrefsSync sync)
    : file_(std::move(file)), sync_(sync) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

    std::string error;
    if (OpenDatabase(file_.string(), error)) return;
    CloseDatabase();

    std::filesystem::file_status status = std::filesystem::status(file_, ec);
    if (std::filesystem::is_regular_file(status)) {
        MoveAside(error);
        if (OpenDatabase(file_.string(), error)) return;
        CloseDatabase();
    }
    Log::Error("Prefs: cannot use " + file_.string() + " (" + error +
               "); keeping preferences in memory for this run");
    file_.clear();
    if (!OpenDatabase(":memory:", error)) {
        Log::Error("Prefs: cannot open an in-memory store: " + error);
    }
}

PrefsStore::~PrefsStore() {
    CloseDatabase();
}

bool PrefsStore::OpenDatabase(const std::string& uri, std::string& error) {
    // NOMUTEX: one connection, used from the main thread only.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(uri.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // A second copy of the game holding the file briefly should not make a
    // write fail outright.
    sqlite3_busy_timeout(db_, 2000);

    auto exec = [&](const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            return false;
        }
        return true;
    };
    // FULL makes each commit reach the disk before the write call returns;
    // OFF hands it to the operating system and goes on.
    if (!exec(sync_ == PrefsSync::Disk ? "PRAGMA synchronous = FULL"
                                       : "PRAGMA synchronous = OFF")) {
        return false;
    }

    // A file that is not a database fails here; a database with damaged pages
    // reports it through the check.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    const int rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        verdict = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(check);
    if (verdict != "ok") {
        error = "integrity check failed: " + verdict;
        return false;
    }

    // With the write-ahead log a commit under FULL costs one sync of the log
    // instead of the rollback journal's several, and is as durable: a log
    // left by a killed process is replayed on the next open. A switch refused
    // (another copy of the game holding the file past the busy timeout)
    // leaves the rollback journal, as durable, rather than a healthy file
    // taken for a damaged one.
    const auto useLog = [&] {
#ifndef __EMSCRIPTEN__
        // The page's file system has no shared memory for the log's index,
        // and its syncs cost nothing: the browser keeps the rollback journal.
        if (uri != ":memory:") {
            sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        }
#endif
    };
    // A new file takes the log before its first commit, the table; one that
    // holds something only once it has passed every check below, so that a
    // refused file is moved aside exactly as it was found.
    sqlite3_stmt* pages = nullptr;
    bool empty = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA page_count", -1, &pages, nullptr) == SQLITE_OK &&
        sqlite3_step(pages) == SQLITE_ROW) {
        empty = sqlite3_column_int64(pages, 0) == 0;
    }
    sqlite3_finalize(pages);
    if (empty) useLog();

    if (!exec(kSchema)) return false;
    // Preparing against the table also rejects a "prefs" table of another shape.
    for (int i = 0; i < kStatementCount; ++i) {
        if (sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT,
                               &statements_[i], nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
    }
    if (!empty) useLog();
    return true;
}

void PrefsStore::CloseDatabase() {
    for (sqlite3_stmt*& stmt : statements_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefsStore::MoveAside(const std::string& reason) {
    const std::string base = file_.string() + ".damaged-" + UtcStamp();
    std::filesystem::path target = base;
    for (int n = 1; Exists(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        // Renaming failed (read-only folder): the caller falls back to memory.
        Log::Error("Prefs: " + file_.string() + " is damaged (" + reason +
                   ") and could not be moved to " + target.string() + ": " + ec.message());
        return;
    }
    // A journal left beside the damaged file belongs to it, not to the fresh one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::filesystem::path side = file_.string() + suffix;
        if (Exists(side)) std::filesystem::rename(side, target.string() + suffix, ec);
    }
    movedAside_ = target;
    Log::Error("Prefs: " + file_.string() + " is damaged (" + reason + "); moved it to " +
               target.string() + " and started with empty preferences");
}

sqlite3_stmt* PrefsStore::Prepared(Statement which) const {
    sqlite3_stmt* stmt = statements_[which];
    if (stmt) sqlite3_reset(stmt);
    return stmt;
}

bool PrefsStore::Select(std::string_view key, PrefKind kind, sqlite3_stmt*& row) const {
    row = Prepared(kSelect);
    if (!row || BindKey(row, key) != SQLITE_OK) return false;
    if (sqlite3_step(row) != SQLITE_ROW) return false;
    return sqlite3_column_int(row, 0) == static_cast<int>(kind);
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    sqlite3_stmt* row = nullptr;
    const bool found = Select(key, PrefKind::Int, row);
    StatementUse use(row);
    if (!found || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return defaultValue;
    const int64_t v = sqlite3_column_int64(row, 1);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(v);
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    sqlite3_stmt* row = nullptr;
    const bool found = Select(key, PrefKind::Float, row);
    StatementUse use(row);
    if (!found) return defaultValue;
    switch (sqlite3_column_type(row, 1)) {
        case SQLITE_FLOAT:
            return static_cast<float>(sqlite3_column_double(row, 1));
        case SQLITE_NULL:
            // SQLite stores a NaN as NULL; the kind column says it was a float.
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return defaultValue;
    }
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    sqlite3_stmt* row = nullptr;
    const bool found = Select(key, PrefKind::String, row);
    StatementUse use(row);
    if (!found || sqlite3_column_type(row, 1) != SQLITE_TEXT) return std::string(defaultValue);
    const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 1));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 1)));
}

bool PrefsStore::KindOf(std::string_view key, PrefKind& kind) const {
    sqlite3_stmt* row = Prepared(kSelect);
    StatementUse use(row);
    if (!row || BindKey(row, key) != SQLITE_OK || sqlite3_step(row) != SQLITE_ROW) return false;
    kind = static_cast<PrefKind>(sqlite3_column_int(row, 0));
    return true;
}

bool PrefsStore::HasKey(std::string_view key) const {
    sqlite3_stmt* row = Prepared(kHas);
    StatementUse use(row);
    return row && BindKey(row, key) == SQLITE_OK && sqlite3_step(row) == SQLITE_ROW;
}

bool PrefsStore::SetInt(std::string_view key, int value) {
    return Write(key, PrefKind::Int, value, 0, {});
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    return Write(key, PrefKind::Float, 0, value, {});
}

bool PrefsStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, PrefKind::String, 0, 0, value);
}

bool PrefsStore::Write(std::string_view key, PrefKind kind, int64_t i, double d,
                       std::string_view s) {
    sqlite3_stmt* stmt = Prepared(kUpsert);
    StatementUse use(stmt);
    if (!stmt) {
        ReportFailure("write", key);
        return false;
    }
    int rc = BindKey(stmt, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, static_cast<int>(kind));
    if (rc == SQLITE_OK) {
        switch (kind) {
            case PrefKind::Int:
                rc = sqlite3_bind_int64(stmt, 3, i);
                break;
            case PrefKind::Float:
                rc = sqlite3_bind_double(stmt, 3, d);
                break;
            case PrefKind::String:
                // Bound as text with an explicit length: a value is data,
                // whatever characters it holds.
                rc = sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()),
                                       SQLITE_TRANSIENT);
                break;
        }
    }
    // Outside an explicit transaction the statement commits on its own
    // before step returns.
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        ReportFailure("write", key);
        if (batchDepth_ > 0) batchFailed_ = true;
        return false;
    }
    return true;
}

bool PrefsStore::Exec(const char* sql, const char* what) {
    if (!db_) return false;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    ReportFailure(what, {});
    return false;
}

void PrefsStore::BeginBatch() {
    if (batchDepth_++ > 0) return;
    batchFailed_ = false;
    // IMMEDIATE takes the write lock now, so the commit cannot meet a reader
    // that got in between.
    batchOpen_ = Exec("BEGIN IMMEDIATE", "begin a batch of writes");
}

bool PrefsStore::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return true;
    if (!batchOpen_) return !batchFailed_;
    batchOpen_ = false;
    if (batchFailed_) {
        Exec("ROLLBACK", "roll back a batch of writes");
        Log::Error("Prefs: a write of a batch failed; none of the batch was kept");
        return false;
    }
    if (Exec("COMMIT", "commit a batch of writes")) return true;
    Exec("ROLLBACK", "roll back a batch of writes");
    return false;
}

bool PrefsStore::Run(Statement which, std::string_view key) {
    sqlite3_stmt* stmt = Prepared(which);
    StatementUse use(stmt);
    int rc = stmt ? SQLITE_OK : SQLITE_MISUSE;
    if (rc == SQLITE_OK && which == kDelete) rc = BindKey(stmt, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        ReportFailure("delete", key);
        if (batchDepth_ > 0) batchFailed_ = true;
        return false;
    }
    return true;
}

bool PrefsStore::DeleteKey(std::string_view key) {
    return Run(kDelete, key);
}

bool PrefsStore::DeleteAll() {
    return Run(kDeleteAll, {});
}

void PrefsStore::ReportFailure(const char* what, std::string_view key) const {
    std::string message = "Prefs: could not ";
    message += what;
    if (!key.empty()) {
        message += " \"";
        message += key;
        message += '"';
    }
    message += ": ";
    message += db_ ? sqlite3_errmsg(db_) : "no database";
    Log::Error(message);
}

}  // namespace eng
