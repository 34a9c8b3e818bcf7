/*
 * Checks the preference store on SQLite: typed values, batches, and what becomes of the data when
 * a process is killed or a file is damaged. Simple tests use a store without a path; the others
 * open a file in a TempFolder, close or kill the writer, then open it again to see what was kept.
 * Children made with fork open their own store and leave through SIGKILL or _exit, so they never
 * return into the test runner. The damage tests write bytes straight into the file and expect it
 * to be set aside unchanged, with a fresh store in its place.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "tests/support/TempFolder.h"

namespace eng {
namespace {

using test::TempFolder;

// Binary mode keeps the bytes as they are, so damaged files can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before a store opens it.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(PrefsStore, EachKindReadsOnlyAsItself) {
    PrefsStore store;
    store.SetInt("i", 7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "seven");

    EXPECT_EQ(store.GetInt("i", -1), 7);
    // No conversion between kinds: the stored 7 is not read as 7.0, and a wrong kind acts like a
    // missing key and returns the default.
    EXPECT_EQ(store.GetFloat("i", -1), -1);
    EXPECT_EQ(store.GetString("i", "none"), "none");

    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetFloat("f", -1), 2.5f);
    EXPECT_EQ(store.GetString("f", "none"), "none");

    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1), -1);
    EXPECT_EQ(store.GetString("s", "none"), "seven");

    EXPECT_EQ(store.GetInt("absent", 3), 3);
    EXPECT_EQ(store.GetString("absent"), "");
}

TEST(PrefsStore, RewritingAKeyTakesTheNewKind) {
    PrefsStore store;
    store.SetInt("k", 1);
    store.SetString("k", "text");
    // The second write replaced the first instead of adding a string beside the int, so the old 1
    // is gone.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "text");
    PrefKind kind{};
    ASSERT_TRUE(store.KindOf("k", kind));
    EXPECT_EQ(kind, PrefKind::String);
}

TEST(PrefsStore, ValuesRoundTripExactly) {
    PrefsStore store;
    const int ints[] = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (int v : ints) {
        store.SetInt("int", v);
        // 12345 is not among the values tried, so getting the default back cannot pass for a
        // stored value.
        EXPECT_EQ(store.GetInt("int", 12345), v);
    }
    const float floats[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity()};
    for (float v : floats) {
        store.SetFloat("float", v);
        const float back = store.GetFloat("float", 12345);
        EXPECT_EQ(back, v);
        // Needed for -0.0f, which compares equal to 0.0f; the sign bit alone tells them apart.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    // SQLite keeps a NaN as NULL; it must still read as a float, not the default.
    store.SetFloat("float", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(store.GetFloat("float", 1)));

    // The length of 10 is given because the string holds a NUL: 3 + 1 + 6 characters. Built from
    // the literal alone it would end after "nul".
    const std::string strings[] = {"", "it's \"quoted\"", std::string("nul\0inside", 10),
                                   "gr\xC3\xBC\xC3\x9F"};
    for (const std::string& v : strings) {
        store.SetString("string", v);
        EXPECT_EQ(store.GetString("string", "default"), v);
    }
}

TEST(PrefsStore, KeysAreDataNotSql) {
    PrefsStore store;
    store.SetInt("safe", 1);
    // Pasted into a statement, the first would end the quoted text and drop the table, and the
    // second would make a condition true for each row. % and _ are wildcards of LIKE.
    const std::string hostile[] = {"x'); DROP TABLE prefs; --", "' OR '1'='1", "%", "_", ""};
    for (const std::string& key : hostile) {
        // "safe" is in the table at this point, so a key of % used as a pattern would be found
        // here, and deleting it would take "safe" along. The check after the loop covers that
        // loss.
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(store.SetString(key, key));
        EXPECT_EQ(store.GetString(key), key);
        EXPECT_TRUE(store.DeleteKey(key));
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    EXPECT_EQ(store.GetInt("safe"), 1);
}

TEST(PrefsStore, DeleteKeyAndDeleteAll) {
    PrefsStore store;
    store.SetInt("a", 1);
    store.SetFloat("b", 2);
    store.SetString("c", "3");
    EXPECT_TRUE(store.DeleteKey("a"));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    // Deleting a key that is not there counts as success; the result tells whether the operation
    // worked, not whether a row was removed.
    EXPECT_TRUE(store.DeleteKey("never-written"));

    EXPECT_TRUE(store.DeleteAll());
    for (const char* key : {"a", "b", "c"}) EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetFloat("b", 9), 9);
    // The table must remain usable after being emptied, not merely read as empty.
    store.SetInt("a", 4);
    EXPECT_EQ(store.GetInt("a"), 4);
}

TEST(PrefsStore, FileKeepsValuesAcrossReopen) {
    TempFolder dir;
    // The folder "nested" does not exist, so the store has to create it; otherwise it could not
    // open the file.
    const auto file = dir / "nested" / "prefs.sqlite3";
    {
        PrefsStore store(file);
        EXPECT_FALSE(store.InMemory());
        store.SetInt("GemAmount", 250);
        store.SetFloat("CurrentPercent", 0.3f);
        store.SetString("remote_levels", "[1,2]");
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
    }
    PrefsStore store(file);
    EXPECT_EQ(store.GetInt("GemAmount"), 250);
    EXPECT_EQ(store.GetFloat("CurrentPercent"), 0.3f);
    EXPECT_EQ(store.GetString("remote_levels"), "[1,2]");
    EXPECT_FALSE(store.HasKey("gone"));
    // An empty path means that the reopened file was accepted and not taken for damaged.
    EXPECT_TRUE(store.MovedAside().empty());
}

// A child process writes and is killed with SIGKILL the moment the write call
// returns: nothing of the process gets to flush or close anything. A store
// that syncs only to the operating system keeps its writes across a kill too.
TEST(PrefsStore, WriteSurvivesSigkillRightAfterIt) {
    for (const PrefsSync sync : {PrefsSync::Disk, PrefsSync::System}) {
        SCOPED_TRACE(sync == PrefsSync::Disk ? "synced to the disk" : "synced to the system");
        TempFolder dir;
        const auto file = dir / "prefs.sqlite3";
        {
            // Closed before the fork, since an SQLite connection must not be carried into a child.
            // Its value of 1 lets the check below tell the child's 2 from an older state.
            PrefsStore before(file, sync);
            before.SetInt("CurrentLevel", 1);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrefsStore store(file, sync);
            store.SetInt("GemAmount", 99);
            store.SetInt("CurrentLevel", 2);
            store.SetString("PCubes", "AQAAAAA=");
            // Ends the process without running destructors, so the store is never closed. What is
            // read afterwards was kept by the write calls alone.
            raise(SIGKILL);
            _exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Makes sure the child really died from a signal; a normal exit would mean that the kill
        // never took place.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        PrefsStore store(file);
        EXPECT_TRUE(store.MovedAside().empty());
        EXPECT_EQ(store.GetInt("GemAmount"), 99);
        EXPECT_EQ(store.GetInt("CurrentLevel"), 2);
        EXPECT_EQ(store.GetString("PCubes"), "AQAAAAA=");
    }
}

// A batch is one commit: a child killed in the middle of one leaves every key
// as it was before the batch; killed right after it, every key of it is there.
TEST(PrefsStore, BatchIsAllOrNothingAcrossAKill) {
    for (const bool killInside : {true, false}) {
        TempFolder dir;
        const auto file = dir / "prefs.sqlite3";
        {
            PrefsStore before(file);
            before.SetInt("LoopNum", 0);
            before.SetInt("CurrentLevel", 7);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrefsStore store(file);
            // The two keys belong together. Killed inside the batch they must read 0 and 7, after
            // it 1 and 3; a mix such as 1 and 7 would mean that the writes were committed one by
            // one.
            store.BeginBatch();
            store.SetInt("LoopNum", 1);
            store.SetInt("CurrentLevel", 3);
            if (!killInside) store.EndBatch();
            raise(SIGKILL);
            _exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        PrefsStore store(file);
        EXPECT_TRUE(store.MovedAside().empty());
        EXPECT_EQ(store.GetInt("LoopNum"), killInside ? 0 : 1) << killInside;
        EXPECT_EQ(store.GetInt("CurrentLevel"), killInside ? 7 : 3) << killInside;
    }
}

// Nested batches join the outer one: nothing is visible to another
// connection until the outermost ends.
TEST(PrefsStore, NestedBatchesCommitOnceAtTheOutermostEnd) {
    TempFolder dir;
    const auto file = dir / "prefs.sqlite3";
    PrefsStore store(file);
    store.BeginBatch();
    store.BeginBatch();
    store.SetInt("a", 1);
    // Reports success although nothing is committed yet: the inner end merely steps back to the
    // outer batch, which "b" then joins.
    EXPECT_TRUE(store.EndBatch());
    store.SetInt("b", 2);
    {
        // A second connection sees committed data alone, so it shows whether "a" has reached the
        // file. It also has to open while the batch is still under way.
        PrefsStore other(file);
        EXPECT_FALSE(other.HasKey("a"));
    }
    EXPECT_TRUE(store.EndBatch());
    PrefsStore other(file);
    EXPECT_EQ(other.GetInt("a"), 1);
    EXPECT_EQ(other.GetInt("b"), 2);
}

// Returns the bytes of a healthy store with 400 keys. Values of 200 characters add up to 80,000
// bytes, enough to span many pages, so that cutting or overwriting part of the file hits real
// content. The file itself is left in place, closed.
std::string ValidDatabaseWithManyKeys(const std::filesystem::path& file) {
    { PrefsStore store(file); }
    // Filled in one transaction: a commit per key would only slow the test.
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < 400; ++i) {
        // The values go in by position, so this relies on the prefs table having three columns in
        // this order. The text repeats one letter: key0 holds 200 times 'a', key27 200 times 'b'.
        const std::string sql = "INSERT INTO prefs VALUES ('key" + std::to_string(i) + "', 2, '" +
                                std::string(200, static_cast<char>('a' + i % 26)) + "')";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Closing comes before reading: the last connection to close brings the write-ahead log into
    // the main file, and the bytes read before that could lack the new rows.
    sqlite3_close(db);
    return ReadFile(file);
}

TEST(PrefsStore, DamagedFileIsMovedAsideAndStoreStartsFresh) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Each
        // returns the bytes to damage the file with and may use the given path as a workplace.
        std::string (*Make)(const std::filesystem::path& file);
    };
    const Case cases[] = {
        {"garbage",
         [](const std::filesystem::path&) {
             static constexpr char kGarbage[] = "this is not a database, just garbage\x01\x02";
             // The length leaves out the literal's closing NUL, so the file holds just the text.
             return std::string(kGarbage, sizeof kGarbage - 1);
         }},
        {"truncated database",
         [](const std::filesystem::path& file) {
             std::string bytes = ValidDatabaseWithManyKeys(file);
             // The start of the file survives, so it still looks like a database; what is missing
             // are pages that the tables refer to.
             bytes.resize(bytes.size() / 2);
             return bytes;
         }},
        {"database with pages overwritten",
         [](const std::filesystem::path& file) {
             std::string bytes = ValidDatabaseWithManyKeys(file);
             // Starting at 4096 spares the first page with the file header. Each later 4096-byte
             // block loses its first 64 bytes, so the file can still be recognised as a database
             // and the damage shows only when its pages are read.
             for (size_t i = 4096; i < bytes.size(); i += 4096) {
                 for (size_t j = 0; j < 64 && i + j < bytes.size(); ++j) bytes[i + j] = '\xEE';
             }
             return bytes;
         }},
        {"a prefs table of another shape",
         [](const std::filesystem::path& file) {
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             // A sound SQLite file, but its prefs table lacks the columns the store works with. It
             // is treated like damage, since no key could be read or written.
             sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
             return ReadFile(file);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const auto file = dir / "prefs.sqlite3";
        const std::string damaged = c.Make(file);
        std::filesystem::remove(file);
        WriteFile(file, damaged);

        // Created after the file was prepared, so that the captured log holds nothing from the
        // store used to build it, and exactly one entry can be expected.
        Engine engine(EngineConfig{.logToStderr = false});
        engine.GetTrace().Capture(true);
        PrefsStore store(file);

        ASSERT_FALSE(store.MovedAside().empty());
        // The old file must be kept byte for byte: it is moved, not repaired or rewritten, so its
        // contents can still be looked into.
        EXPECT_EQ(ReadFile(store.MovedAside()), damaged);
        EXPECT_NE(store.MovedAside().filename().string().find("prefs.sqlite3.damaged-"),
                  std::string::npos);
        EXPECT_FALSE(store.InMemory());
        // The healthy part of the old file is not carried over; the new store starts without keys.
        EXPECT_FALSE(store.HasKey("key1"));
        // Writing has to work in the same session, on the fresh file and not in memory.
        EXPECT_TRUE(store.SetInt("GemAmount", 5));
        EXPECT_EQ(store.GetInt("GemAmount"), 5);

        const auto logs = engine.GetTrace().Events("log");
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0]["level"], "error");
        const std::string text = logs[0]["text"];
        EXPECT_NE(text.find(file.string()), std::string::npos) << text;
        EXPECT_NE(text.find(store.MovedAside().string()), std::string::npos) << text;
    }
}

// A process killed after a commit leaves it in the write-ahead log beside
// the file. When the file itself is then found damaged, nothing of that log
// may reach the fresh file: replayed onto it, it would bring back pages of
// the damaged one.
TEST(PrefsStore, LogOfADamagedFileGoesAsideWithIt) {
    TempFolder dir;
    const auto file = dir / "prefs.sqlite3";
    // Taken before the child writes, so "GemAmount" is not in these bytes and afterwards exists in
    // the log alone.
    std::string bytes = ValidDatabaseWithManyKeys(file);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefsStore store(file);
        store.SetInt("GemAmount", 99);
        // Killed without closing, so the log is not brought into the main file and stays beside
        // it, which the exists check below confirms.
        raise(SIGKILL);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string wal = file.string() + "-wal";
    ASSERT_TRUE(std::filesystem::exists(wal));
    for (size_t i = 4096; i < bytes.size(); i += 4096) {
        for (size_t j = 0; j < 64 && i + j < bytes.size(); ++j) bytes[i + j] = '\xEE';
    }
    // Replaces the main file alone; the child's log still lies next to it when the store opens.
    WriteFile(file, bytes);

    Engine engine(EngineConfig{.logToStderr = false});
    PrefsStore store(file);
    ASSERT_FALSE(store.MovedAside().empty());
    // The two keys tell the sources apart: "GemAmount" could come only from the log, "key1" from
    // the old pages.
    EXPECT_FALSE(store.HasKey("GemAmount"));
    EXPECT_FALSE(store.HasKey("key1"));
    EXPECT_TRUE(store.SetInt("CurrentLevel", 5));
    // Read through a second connection, which shows that the write reached the new file and that
    // this file opens cleanly.
    EXPECT_EQ(PrefsStore(file).GetInt("CurrentLevel"), 5);
}

// A second copy of the game in the middle of a commit neither makes this one
// take the file for damaged nor fails its write: the write waits its turn.
TEST(PrefsStore, SecondCopyHoldingTheFileMakesAWriteWaitNotFail) {
    TempFolder dir;
    const auto file = dir / "prefs.sqlite3";
    {
        PrefsStore before(file);
        before.SetInt("GemAmount", 1);
    }
    int ready[2];
    // Made before the fork so that both processes share it. The byte sent through it tells the
    // parent that the child is in the middle of its batch.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefsStore store(file);
        store.BeginBatch();
        store.SetInt("GemAmount", 2);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        // Keeps the batch open for 0.3 s, long enough for the parent to open the file and start
        // its write. The exit code then tells whether the child's own commit succeeded.
        usleep(300 * 1000);
        _exit(store.EndBatch() ? 0 : 1);
    }
    char byte = 0;
    // Blocks until the child has written inside its batch; without this the parent might finish
    // first and never meet a held file.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    Engine engine(EngineConfig{.logToStderr = false});
    engine.GetTrace().Capture(true);
    PrefsStore store(file);
    EXPECT_TRUE(store.MovedAside().empty());
    EXPECT_EQ(store.GetInt("GemAmount"), 1);  // the other's batch is not committed yet
    // The child holds the right to write until its batch ends, so this call has to wait for the
    // commit and then succeed.
    EXPECT_TRUE(store.SetInt("CurrentLevel", 4));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The wait is normal operation and must not leave a log entry.
    EXPECT_TRUE(engine.GetTrace().Events("log").empty());
    close(ready[0]);
    close(ready[1]);

    PrefsStore later(file);
    // Both writes are there: neither process overwrote or undid the other's.
    EXPECT_EQ(later.GetInt("GemAmount"), 2);
    EXPECT_EQ(later.GetInt("CurrentLevel"), 4);
}

// SQLite takes a file of zero length as a new database, so there is nothing to set aside.
TEST(PrefsStore, EmptyFileIsANewStoreNotDamage) {
    TempFolder dir;
    const auto file = dir / "prefs.sqlite3";
    WriteFile(file, "");
    PrefsStore store(file);
    EXPECT_TRUE(store.MovedAside().empty());
    EXPECT_TRUE(store.SetInt("a", 1));
}

TEST(PrefsStore, SecondDamagedFileGetsItsOwnAsideName) {
    TempFolder dir;
    const auto file = dir / "prefs.sqlite3";
    WriteFile(file, std::string(600, 'x'));
    // The path is copied out of a temporary store, which is closed again at the end of the
    // statement. Its fresh database then gets overwritten with new garbage below.
    const auto first = PrefsStore(file).MovedAside();
    WriteFile(file, std::string(600, 'y'));
    const auto second = PrefsStore(file).MovedAside();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The two files are set aside in quick succession under the same base name, so a name that
    // repeated would cost the first one its contents. The reads below check that both are still
    // whole.
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFile(first), std::string(600, 'x'));
    EXPECT_EQ(ReadFile(second), std::string(600, 'y'));
}

TEST(PrefsStore, UnusablePathFallsBackToMemory) {
    TempFolder dir;
    const auto path = dir / "a-folder";
    // A folder in place of the file cannot be opened as a database. It must be neither moved nor
    // removed; the store works in memory instead and reports that with a single log entry.
    std::filesystem::create_directories(path);
    Engine engine(EngineConfig{.logToStderr = false});
    engine.GetTrace().Capture(true);
    PrefsStore store(path);
    EXPECT_TRUE(store.InMemory());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(store.SetInt("a", 1));
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(engine.GetTrace().Events("log").size(), 1u);
}

}  // namespace
}  // namespace eng
