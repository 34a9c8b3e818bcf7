// The whole game killed with SIGKILL at seeded moments while the autopilot
// plays on through the level sequence, on one data folder. After every kill
// the store must open intact and hold every write whose line reached the
// trace (or a later one), the level keys must be a set that one advance
// leaves, and the next boot must carry on from them.
//
// What "a set one advance leaves" means is read from an uninterrupted run:
// the level states it passes through, one per advance. An advance reads
// only the level keys, so a state's successor is the same on every loop but
// for the loop count, which then goes up by the same step.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "game/flow/PrefKeys.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using longbar::prefkeys::kCurrentLevel;
using longbar::prefkeys::kLoopNum;
using longbar::prefkeys::kLvlOffset;
using nlohmann::json;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A longbar-sim process; its stdout is dropped, its stderr kept in a file.
class SimChild {
  public:
    SimChild(const std::vector<std::string>& args, const fs::path& stderrFile) {
        std::vector<std::string> all{LB_SIM_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, LB_SIM_BINARY, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~SimChild() { Kill(); }
    SimChild(const SimChild&) = delete;
    SimChild& operator=(const SimChild&) = delete;

    bool Started() const { return pid_ > 0; }
    // False once the process has ended on its own.
    bool Running() {
        if (pid_ <= 0 || status_) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return !status_;
    }
    void Kill() {
        if (!Running()) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = status;
    }
    // The exit code of a process that ended on its own, -1 otherwise.
    int ExitCode() const { return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1; }
    // Waits for a process that ends on its own.
    int Wait() {
        while (Running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ExitCode();
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

using Clock = std::chrono::steady_clock;

// The complete lines of a trace file that is still being written, and when
// the wins and the advances were first read. A line cut short by the kill
// stays unread.
class TraceTail {
  public:
    explicit TraceTail(fs::path file) : file_(std::move(file)) {}

    void Read() {
        std::ifstream in(file_, std::ios::binary);
        if (!in) return;
        in.seekg(static_cast<std::streamoff>(offset_));
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const Clock::time_point now = Clock::now();
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            events_.push_back(json::parse(text.substr(start, end - start)));
            const json& e = events_.back();
            lastFrame_ = e["frame"].get<long>();
            if (e["ev"] == "win") wins_.push_back(now);
            if (e["ev"] == "pref_set" && e["key"] == kLvlOffset.name) advances_.push_back(now);
        }
        offset_ += start;
    }
    const std::vector<json>& Events() const { return events_; }
    long LastFrame() const { return lastFrame_; }
    const std::vector<Clock::time_point>& Wins() const { return wins_; }
    const std::vector<Clock::time_point>& Advances() const { return advances_; }

  private:
    fs::path file_;
    size_t offset_ = 0;
    std::vector<json> events_;
    long lastFrame_ = -1;
    std::vector<Clock::time_point> wins_;
    std::vector<Clock::time_point> advances_;
};

// The keys written in one frame, with their values, in the trace's order.
struct FrameWrites {
    long frame = 0;
    std::map<std::string, json> values;
};

std::vector<FrameWrites> WritesByFrame(const std::vector<json>& events) {
    std::vector<FrameWrites> frames;
    for (const json& e : events) {
        if (e["ev"] != "pref_set") continue;
        const long frame = e["frame"].get<long>();
        if (frames.empty() || frames.back().frame != frame) frames.push_back({frame, {}});
        frames.back().values[e["key"].get<std::string>()] = e["value"];
    }
    return frames;
}

std::vector<std::string> ErrorLines(const std::vector<json>& events) {
    std::vector<std::string> lines;
    for (const json& e : events) {
        if (e["ev"] == "log" && e["level"] != "info" && e["level"] != "warning") {
            lines.push_back(e["text"].get<std::string>());
        }
    }
    return lines;
}

struct LevelState {
    int level = -1;  // the saved scene index; -1 while absent
    int offset = 0;
    int loop = 0;
    bool operator==(const LevelState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LevelState& s) {
    return os << "{CurrentLevel " << s.level << ", LvlOffset " << s.offset << ", LoopNum " << s.loop
              << "}";
}

// The state after a frame's writes.
LevelState Apply(LevelState s, const FrameWrites& writes) {
    for (const auto& [key, value] : writes.values) {
        int* slot = key == kCurrentLevel.name ? &s.level
                    : key == kLvlOffset.name  ? &s.offset
                    : key == kLoopNum.name    ? &s.loop
                                              : nullptr;
        if (slot) *slot = value.get<int>();
    }
    return s;
}

// Which level state follows which, as an uninterrupted run shows it.
class LevelChain {
  public:
    // False when `to` contradicts what an earlier step from the same state showed.
    bool Learn(const LevelState& from, const LevelState& to) {
        const Step step{to.level, to.offset, to.loop - from.loop};
        const auto [at, added] = next_.try_emplace({from.level, from.offset}, step);
        return added || at->second == step;
    }
    std::optional<LevelState> Next(const LevelState& s) const {
        const auto at = next_.find({s.level, s.offset});
        if (at == next_.end()) return std::nullopt;
        return LevelState{at->second.level, at->second.offset, s.loop + at->second.loopStep};
    }
    // The number of advances from a fresh folder to `s`; -1 when none reaches it.
    int Position(const LevelState& s) const {
        std::optional<LevelState> at = LevelState{};
        for (int p = 0; at && at->loop <= s.loop && p < 10'000; ++p, at = Next(*at)) {
            if (*at == s) return p;
        }
        return -1;
    }

  private:
    struct Step {
        int level, offset, loopStep;
        bool operator==(const Step&) const = default;
    };
    std::map<std::pair<int, int>, Step> next_;
};

// Every key the store may hold: the game's table and whatever the traces wrote.
std::set<std::string> KeyNames(const std::map<std::string, json>& known) {
    std::set<std::string> names;
    std::apply([&](const auto&... key) { (names.emplace(key.name), ...); },
               longbar::prefkeys::kAll);
    for (const auto& entry : known) names.insert(entry.first);
    return names;
}

// The present keys of the store at `file`, as the trace writes their values.
std::map<std::string, json> ReadStore(const fs::path& file,
                                      const std::map<std::string, json>& known,
                                      std::string& problem) {
    const eng::PrefsStore store(file);
    if (!store.MovedAside().empty() || store.InMemory()) {
        problem = "the store was refused after the kill" +
                  (store.MovedAside().empty() ? std::string()
                                              : ": moved to " + store.MovedAside().string());
    }
    std::map<std::string, json> values;
    for (const std::string& name : KeyNames(known)) {
        eng::PrefKind kind;
        if (!store.KindOf(name, kind)) continue;
        switch (kind) {
            case eng::PrefKind::Int:
                values[name] = store.GetInt(name);
                break;
            case eng::PrefKind::Float:
                values[name] = store.GetFloat(name);
                break;
            case eng::PrefKind::String:
                values[name] = store.GetString(name);
                break;
        }
    }
    return values;
}

LevelState LevelsOf(const std::map<std::string, json>& values) {
    auto get = [&](std::string_view key, int absent) {
        const auto at = values.find(std::string(key));
        return at == values.end() ? absent : at->second.get<int>();
    };
    return {get(kCurrentLevel.name, -1), get(kLvlOffset.name, 0), get(kLoopNum.name, 0)};
}

// What an uninterrupted run shows: the level chain, the key sets that one
// frame writes together, and the displayed level number less the chain
// position (the same at every advance).
struct Reference {
    LevelChain chain;
    std::set<std::set<std::string>> frameKeySets;
    int shownLessPosition = 0;
};

void LearnReference(const std::vector<json>& events, Reference& ref) {
    LevelState state;
    int wraps = 0;
    // The chain position after each frame that moved it.
    std::vector<std::pair<long, int>> positions{{-1, 0}};
    for (const FrameWrites& writes : WritesByFrame(events)) {
        std::set<std::string> keys;
        for (const auto& entry : writes.values) keys.insert(entry.first);
        ref.frameKeySets.insert(keys);
        const LevelState after = Apply(state, writes);
        if (after == state) continue;
        EXPECT_TRUE(ref.chain.Learn(state, after)) << state << " -> " << after;
        // The loop count goes up exactly when the level index wraps back.
        if (state.level >= 0) {
            EXPECT_EQ(after.loop != state.loop, after.level < state.level)
                << state << " -> " << after;
            if (after.loop != state.loop) ++wraps;
        }
        state = after;
        positions.emplace_back(writes.frame, positions.back().second + 1);
    }
    // Past a wrap, so that the chain knows every step of the loop.
    ASSERT_GE(wraps, 1) << positions.back().second << " advances";

    std::optional<int> shownLess;
    for (const json& e : events) {
        if (e["ev"] != "level_shown") continue;
        const long frame = e["frame"].get<long>();
        int position = 0;
        for (const auto& [at, p] : positions) {
            if (at <= frame) position = p;
        }
        const int less = e["level"].get<int>() - position;
        if (!shownLess) shownLess = less;
        EXPECT_EQ(less, *shownLess) << "level " << e["level"] << " at advance " << position;
    }
    ASSERT_TRUE(shownLess);
    ref.shownLessPosition = *shownLess;
}

// A run on `data`: the autopilot going on from level to level, or a bare boot.
std::vector<std::string> SimArgs(const fs::path& data, const fs::path& trace, int seconds,
                                 bool play) {
    std::vector<std::string> args{"--seconds", std::to_string(seconds), "--data-dir", data.string(),
                                  "--trace",   trace.string(),          "--quiet"};
    if (play) args.insert(args.end(), {"--autopilot", "--advance"});
    return args;
}

// Where a child is killed: once its trace reaches a frame, or a while after
// it shows its nth win, about when the advance that follows is written. The
// while is a share of the time the uninterrupted run took from a win's line
// to its advance's lines, so it fits a slow build as well as a fast one.
struct KillAt {
    static constexpr int kBeforeWrap = -1;  // the win whose advance wraps the loop
    long frame = 0;
    int win = 0;  // not 0: the kill follows this win instead of a frame
    double shareOfAdvance = 0;
};

struct KillRun {
    fs::path folder;
    Reference ref;
    // What the saved state holds, as far as the traces and the last look at
    // the store tell.
    std::map<std::string, json> known;
    LevelState saved;
    Clock::duration winToAdvance{};
    int killsAheadOfTrace = 0;

    fs::path Data() const { return folder / "data"; }

    // The boot of a run continues from the saved state: it loads the saved
    // level, shows its number, and says nothing is wrong.
    void CheckBoot(const std::vector<json>& events, const std::string& run) const {
        EXPECT_EQ(ErrorLines(events), std::vector<std::string>{}) << run;
        LevelState expected = saved;
        if (expected.level < 0) expected = ref.chain.Next(saved).value_or(saved);
        for (const json& e : events) {
            if (e["ev"] == "level_shown") {
                EXPECT_EQ(e["level"].get<int>(),
                          ref.shownLessPosition + ref.chain.Position(expected))
                    << run << ": the first level shown, from " << saved;
            }
            if (e["ev"] == "scene_load" && e["index"].get<int>() > 0) {
                EXPECT_EQ(e["index"].get<int>(), expected.level) << run << ", from " << saved;
                return;
            }
        }
    }

    // A child played until `at`, killed, and the folder checked.
    void PlayAndKill(int run, const KillAt& at) {
        const std::string name = "run " + std::to_string(run);
        const fs::path trace = folder / ("trace-" + std::to_string(run) + ".jsonl");
        SimChild child(SimArgs(Data(), trace, 900, true),
                       folder / ("stderr-" + std::to_string(run) + ".txt"));
        ASSERT_TRUE(child.Started());
        int win = at.win;
        if (win == KillAt::kBeforeWrap) {
            // The wrap's advance writes the loop count with the level: the
            // moment a set torn in two would show.
            std::optional<LevelState> s = saved.level < 0 ? ref.chain.Next(saved) : saved;
            for (win = 1; s && ref.chain.Next(*s) && ref.chain.Next(*s)->loop == s->loop; ++win) {
                s = ref.chain.Next(*s);
            }
        }
        TraceTail tail(trace);
        const auto deadline = Clock::now() + std::chrono::minutes(3);
        for (;;) {
            tail.Read();
            const auto& wins = tail.Wins();
            if (win == 0 ? tail.LastFrame() >= at.frame
                         : wins.size() >= static_cast<size_t>(win) &&
                               Clock::now() >= wins[static_cast<size_t>(win) - 1] +
                                                   std::chrono::duration_cast<Clock::duration>(
                                                       winToAdvance * at.shareOfAdvance)) {
                break;
            }
            ASSERT_TRUE(child.Running()) << name << " ended on its own, exit code "
                                         << child.ExitCode() << ", at frame " << tail.LastFrame();
            ASSERT_LT(Clock::now(), deadline) << name << " never reached its kill point";
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        child.Kill();
        tail.Read();
        const std::vector<json>& events = tail.Events();
        CheckBoot(events, name);

        // Where the trace leaves the level keys; the last frame it shows may
        // be cut short, but its writes were made before the kill.
        LevelState traced = saved;
        bool mustBeAhead = false;
        const std::vector<FrameWrites> frames = WritesByFrame(events);
        for (size_t i = 0; i < frames.size(); ++i) {
            for (const auto& [key, value] : frames[i].values) known[key] = value;
            const LevelState after = Apply(traced, frames[i]);
            if (after == traced) continue;
            const std::optional<LevelState> next = ref.chain.Next(traced);
            if (next && after == *next) {
                traced = after;
                continue;
            }
            // Only the last frame may be cut short, and what it shows of
            // the level keys is the next advance's.
            const bool cutAdvance =
                next && i + 1 == frames.size() && Apply(*next, frames[i]) == *next;
            ASSERT_TRUE(cutAdvance) << name << " frame " << frames[i].frame << ": " << traced
                                    << " -> " << after << " is no advance";
            mustBeAhead = true;
        }

        std::string problem;
        const std::map<std::string, json> stored =
            ReadStore(Data() / eng::PrefsStore::kFileName, known, problem);
        ASSERT_EQ(problem, "") << name;
        const LevelState levels = LevelsOf(stored);
        const std::optional<LevelState> next = ref.chain.Next(traced);
        if (mustBeAhead) {
            EXPECT_EQ(levels, next.value_or(traced)) << name << ": the trace showed part of it";
        } else {
            EXPECT_TRUE(levels == traced || levels == next)
                << name << ": stored " << levels << ", the trace left " << traced;
        }

        // Keys that differ from what the traces showed were written in the
        // frame the kill cut off: a set of keys that one frame writes.
        std::set<std::string> unseen;
        for (const std::string& key : KeyNames(known)) {
            const auto s = stored.find(key);
            const auto k = known.find(key);
            const bool same = (s == stored.end()) == (k == known.end()) &&
                              (s == stored.end() || s->second == k->second);
            if (!same) unseen.insert(key);
        }
        if (!unseen.empty()) {
            ++killsAheadOfTrace;
            bool fromOneFrame = false;
            for (const auto& keys : ref.frameKeySets) {
                fromOneFrame = fromOneFrame || std::includes(keys.begin(), keys.end(),
                                                             unseen.begin(), unseen.end());
            }
            std::ostringstream list;
            for (const std::string& key : unseen) {
                list << key << " " << (stored.count(key) ? stored.at(key).dump() : "absent")
                     << " (traced " << (known.count(key) ? known.at(key).dump() : "never") << ") ";
            }
            EXPECT_TRUE(fromOneFrame) << name << ": " << list.str();
        }
        for (const auto& [key, value] : stored) known[key] = value;
        saved = levels;
    }
};

TEST(SimKill, SavedStateSurvivesKillsAtAnyMomentAndTheNextBootContinues) {
    const eng::test::TempFolder folder;
    KillRun run;
    run.folder = folder.Path();

    // The uninterrupted run: boot, the first loop and its wrap.
    {
        const fs::path trace = folder / "reference.jsonl";
        SimChild child(SimArgs(folder / "reference-data", trace, 800, true),
                       folder / "reference-stderr.txt");
        TraceTail tail(trace);
        while (child.Running()) {
            tail.Read();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_EQ(child.ExitCode(), 0);
        tail.Read();
        EXPECT_EQ(ErrorLines(tail.Events()), std::vector<std::string>{});
        LearnReference(tail.Events(), run.ref);
        if (::testing::Test::HasFatalFailure()) return;
        // Each win is followed by its advance; the middle gap stands for all.
        std::vector<Clock::duration> gaps;
        for (size_t i = 0; i < tail.Wins().size() && i < tail.Advances().size(); ++i) {
            gaps.push_back(tail.Advances()[i] - tail.Wins()[i]);
        }
        ASSERT_FALSE(gaps.empty());
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        run.winToAdvance = gaps[gaps.size() / 2];
    }

    // Seeded kill points: a third anywhere in a run, the others about when
    // an advance writes the level keys, half of those at a wrap.
    std::mt19937 random(20240611);
    const int kills = kSanitized ? 6 : 12;
    std::vector<KillAt> points;
    for (int i = 0; i < kills; ++i) {
        const double share = std::uniform_real_distribution<double>(0.3, 1.3)(random);
        switch (i % 3) {
            case 0:
                points.push_back({std::uniform_int_distribution<long>(20, 6000)(random), 0, 0});
                break;
            case 1:
                points.push_back({0, std::uniform_int_distribution<int>(1, 2)(random), share});
                break;
            default:
                points.push_back({0, KillAt::kBeforeWrap, share});
                break;
        }
    }
    for (int i = 0; i < kills; ++i) {
        run.PlayAndKill(i, points[static_cast<size_t>(i)]);
        if (::testing::Test::HasFatalFailure()) return;
    }
    // The kills did not hold the game back for good: it went round the loop.
    EXPECT_GE(run.saved.loop, 1) << run.saved;

    // A short boot on the folder the last kill left.
    const fs::path trace = folder / "last-boot.jsonl";
    SimChild child(SimArgs(run.Data(), trace, 3, false), folder / "last-boot-stderr.txt");
    EXPECT_EQ(child.Wait(), 0);
    TraceTail tail(trace);
    tail.Read();
    run.CheckBoot(tail.Events(), "the last boot");
    ::testing::Test::RecordProperty("kills_ahead_of_trace", run.killsAheadOfTrace);
}

}  // namespace
