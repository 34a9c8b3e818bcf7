/*
 * Plays levels, one GameHost per run, and turns the outcomes into text. PlayLevels takes the scene
 * paths from ListScenes and calls PlayLevel for each level and seed. PlayLevel attaches the chosen
 * bot and steps frames, while a trace sink tells it of the start, the win or the death; sink and
 * frame loop share locals such as `won`, `dead`, `startedAt` and `checks`. The Format functions
 * read only the LevelResult records, so they work after the hosts are gone.
 */
#include "app/sim/LevelRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/sim/Autopilot.h"
#include "app/sim/BlindBot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"

namespace longbar::sim {

namespace {

// A fresh saved-state folder per level, so no level sees another's progress.
struct FreshFolder {
    // Stays empty if the folder could not be made; the destructor then removes nothing.
    std::filesystem::path path;
    FreshFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "longbar-level-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs a writable,
        // null-terminated copy of the pattern.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path = buf.data();
    }
    ~FreshFolder() {
        // The error_code overload reports failure without a filesystem exception, which must not
        // leave a destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The runner's own words for its deaths, as the summary names them.
std::string CauseName(const std::string& cause) {
    if (cause == "hit") return "saw";
    // The comparison is case-sensitive, so each spelling is listed. A cause not named here passes
    // through unchanged.
    if (cause == "deadzone" || cause == "dead_zone" || cause == "DeadZone") return "dead zone";
    return cause;
}

// The multiplier a player reads on the tile the runner stands on ("X5").
int TileMultiplier(const Autopilot::Piece* tile) {
    // 0 means there is no tile to read, as against 1 for a tile without a usable label.
    if (!tile || !tile->object) return 0;
    if (const auto* renderer = tile->object->GetComponent<eng::MeshRenderer>()) {
        const std::string& label = renderer->label;
        // The size test keeps a bare "X" from being read as a number; it falls through to 1. "X5"
        // is read from its second character and gives 5.
        if (label.size() > 1 && (label[0] == 'X' || label[0] == 'x')) {
            return std::atoi(label.c_str() + 1);
        }
    }
    return 1;
}

// Walks the whole subtree, inactive objects included. The gems are kept as Refs because PlayLevel
// looks at them again after the run, when some may be gone.
void CollectGems(eng::GameObject& object, std::vector<eng::Ref<eng::GameObject>>& gems) {
    if (object.CompareTag("Gem")) gems.emplace_back(&object);
    for (eng::Transform* child : object.transform().Children()) {
        CollectGems(child->gameObject(), gems);
    }
}

// The kinds of course piece a level puts in the runner's way, by the
// component or the tag that makes them, in a fixed order so summaries line
// up.
struct PieceKind {
    // Compared with the object's tag when `byTag` is set, otherwise with the type name of each
    // component.
    std::string_view match;
    std::string_view name;
    bool byTag;
};
// An entry's position is its bit number in the masks that CollectPieces fills and PieceList reads.
// The table may be reordered freely, which only changes the order in summaries, but it must not
// outgrow the bits of an unsigned.
constexpr PieceKind kPieceKinds[] = {
    {"Stick", "pickup", false},
    {"DeadZone", "hole", true},
    {"Saw", "saw", false},
    {"Lava", "lava", true},
    {"Rail", "rails", false},
    {"Magnet", "magnet", false},
    {"MovingObstacle", "block", false},
    {"Treadmill", "belt", false},
    {"Teleport", "portal", false},
    {"SideBonus", "bonus", false},
    {"Chest", "chest", false},
};

// Adds to `seen` and never clears it, so one mask can gather several root objects. A kind is
// marked as present, not counted: five saws set the same bit as one.
void CollectPieces(const eng::GameObject& object, unsigned& seen) {
    for (size_t i = 0; i < std::size(kPieceKinds); ++i) {
        const PieceKind& kind = kPieceKinds[i];
        if (kind.byTag) {
            if (object.CompareTag(kind.match)) seen |= 1u << i;
            continue;
        }
        for (const auto& component : object.Components()) {
            if (component->TypeName() == kind.match) seen |= 1u << i;
        }
    }
    for (eng::Transform* child : object.transform().Children()) {
        CollectPieces(child->gameObject(), seen);
    }
}

// Turns the mask back into names in table order: bits 0 and 2 (mask 5) give "pickup,saw", and an
// empty mask gives "-".
std::string PieceList(unsigned seen) {
    std::string list;
    for (size_t i = 0; i < std::size(kPieceKinds); ++i) {
        if (!(seen & (1u << i))) continue;
        if (!list.empty()) list += ',';
        list += kPieceKinds[i].name;
    }
    return list.empty() ? "-" : list;
}

}  // namespace

std::string_view BotName(Bot bot) {
    switch (bot) {
        case Bot::Human:
            return "human";
        case Bot::Idle:
            return "idle";
        case Bot::RandomDrag:
            return "random drag";
        case Bot::Autopilot:
            break;
    }
    return "autopilot";
}

// Plays one level once with one seed. A run that could not be set up or never started comes back
// with `error` set; a lost or timed-out run is an ordinary result with `finished` false and a
// `cause`.
LevelResult PlayLevel(int sceneIndex, const LevelRunOptions& options) {
    LevelResult result;
    result.sceneIndex = sceneIndex;
    result.seed = options.seed;
    // Declared before `host`, so it is destroyed after it: the folder is removed only once the
    // host using it is gone.
    FreshFolder folder;
    if (folder.path.empty()) {
        result.error = "cannot make a temporary data folder";
        return result;
    }
    GameHostOptions hostOptions;
    hostOptions.dataDir = folder.path;
    hostOptions.throwawayData = true;
    hostOptions.sceneList = options.sceneList;
    hostOptions.seed = options.seed;
    hostOptions.logToStderr = options.logToStderr;
    GameHost host(std::move(hostOptions));
    // Start at this level, as a player whose saved progress reached it.
    host.Prefs().SetInt(GameManager::LEVELKEY.name, sceneIndex);

    // At most one of these is filled. They are declared after `host` because each bot is built on
    // its engine and has to be destroyed first.
    std::unique_ptr<Autopilot> autopilot;
    std::unique_ptr<HumanBot> human;
    std::unique_ptr<BlindBot> blind;
    if (options.bot == Bot::Idle || options.bot == Bot::RandomDrag) {
        blind = std::make_unique<BlindBot>(
            host.Engine(),
            options.bot == Bot::Idle ? BlindBot::Style::Idle : BlindBot::Style::RandomDrag,
            options.seed);
        host.SetInputSource(blind.get());
    } else if (options.bot == Bot::Human) {
        human = std::make_unique<HumanBot>(host.Engine(), options.seed, 1.0 / options.fps,
                                           options.human);
        host.SetInputSource(human.get());
    } else {
        autopilot = std::make_unique<Autopilot>(host.Engine());
        host.SetInputSource(autopilot.get());
    }
    // The win's tile is read with the invariants' eyes when no pilot plays.
    std::unique_ptr<Autopilot> looker;
    // BlindBot keeps its autopilot private, so an idle or random-drag run needs a separate one to
    // find the finish tile. It is never set as the input source and so does not steer.
    if (!human && !autopilot) looker = std::make_unique<Autopilot>(host.Engine());
    Autopilot& pilot = human ? human->Pilot() : autopilot ? *autopilot : *looker;
    // The invariants' own look at the course, apart from the player's.
    Autopilot eyes(host.Engine());

    bool won = false;
    bool dead = false;
    double startedAt = -1;
    double endedAt = -1;
    // Stays 0 when the landing event carries no number; the tile's label is read instead.
    int tileFromEvent = 0;
    std::string lastError;
    // Empty until the runner has started, and also if no runner existed at that event, hence the
    // tests before each use.
    std::optional<RunInvariants> checks;
    const auto view = [] {
        const PlayerController* runner = PlayerController::Instance.Get();
        return runner ? ViewOf(*runner) : RunnerView{};
    };
    // Runs whenever the engine traces an event, Boot included, as it is set before that call. The
    // first win or death decides the run: the `!won && !dead` guards keep a later one from
    // changing the outcome or its time.
    host.Engine().GetTrace().SetSink([&](const nlohmann::json& event) {
        const std::string& kind = event["ev"].get_ref<const std::string&>();
        const double t = event.value("t", 0.0);
        // A negative `startedAt` means not started yet, so a second runner_start neither resets
        // the clock nor reads the course again.
        if (kind == "runner_start" && startedAt < 0) {
            startedAt = t;
            // The course as it stands once the level has set itself up.
            if (const PlayerController* runner = PlayerController::Instance.Get()) {
                checks.emplace(ReadCourse(eyes, *runner));
            }
        } else if (kind == "finish_landing" && !won && !dead) {
            won = true;
            endedAt = t;
            tileFromEvent = event.value("multiplier", event.value("index", 0));
        } else if (kind == "log" && event.value("level", "") == "error") {
            // Kept for the message about a run that never started, where the last logged error is
            // the likeliest reason.
            lastError = event.value("text", "");
        } else if (kind == "death" && !won && !dead) {
            dead = true;
            endedAt = t;
            result.cause = CauseName(event.value("cause", "death"));
        }
        // Comes after the branches above, so the runner_start event that creates the checks is
        // also the first one they receive.
        if (checks) checks->OnEvent(event, view());
        if (options.trace) {
            // The event is const, so the extra fields go on a copy. The seed is added only when a
            // level is played several times and its lines would otherwise look alike.
            nlohmann::json line = event;
            line["level"] = sceneIndex;
            if (options.runs > 1) line["seed"] = options.seed;
            *options.trace << line.dump() << '\n';
        }
    });

    std::string error;
    if (!host.Boot("", error)) {
        result.error = error;
        return result;
    }
    // Index 0 is refused as well, since it is the boot scene; PlayLevels starts at 1 for the same
    // reason.
    if (sceneIndex <= 0 || sceneIndex >= host.Scenes().Count()) {
        result.error = "scene index " + std::to_string(sceneIndex) + " is not a level of the list";
        return result;
    }
    result.scene = eng::SceneManager::NameOf(host.Scenes().PathAt(sceneIndex));

    const double dt = 1.0 / options.fps;
    // The boot scene hands over after a couple of seconds; a level that has
    // not started well after that never will.
    const double startDeadline = 10;
    std::vector<eng::Ref<eng::GameObject>> gems;
    bool gemsCounted = false;
    // Nothing in the loop body sets `won` or `dead`; the sink does, as events are traced. The
    // other ways out are the start deadline and the time limits.
    while (!won && !dead) {
        host.Frame(dt);
        // A killed level run's trace still ends where the run ended.
        if (options.trace) options.trace->flush();
        const double now = host.Engine().Clock().time;
        if (startedAt < 0) {
            if (now > startDeadline) {
                // Most often the level scene was refused; say why.
                result.error = result.scene + ": the run never started" +
                               (lastError.empty() ? std::string() : ": " + lastError);
                break;
            }
            // Time spent before the start counts neither towards the time limit nor towards the
            // invariants.
            continue;
        }
        if (checks) checks->OnFrame(now, view());
        // Done once, on the first frame after the start, to have the full set of gems to compare
        // with at the end.
        if (!gemsCounted) {
            if (const auto* scene = host.Engine().GetScene(host.Engine().ActiveScene())) {
                unsigned pieces = 0;
                for (eng::GameObject* root : scene->roots) {
                    CollectGems(*root, gems);
                    CollectPieces(*root, pieces);
                }
                result.pieces = PieceList(pieces);
            }
            gemsCounted = true;
        }
        const double played = now - startedAt;
        // Two limits apply, the caller's and the one from the checks, and the earlier ends the
        // run. With a limit of 120 and a deadline of 90, the run stops at 90 s of play. The cause
        // is "hang" if the checks find the runner stalled, otherwise "time".
        if (played > options.timeLimit || (checks && played >= checks->Deadline())) {
            result.cause = checks && checks->Stalled(now) ? "hang" : "time";
            endedAt = now;
            break;
        }
    }
    result.finished = won;
    // The whole clock, with the boot scene included, while `seconds` below covers only start to
    // end. FormatRealtime needs the former.
    result.gameSeconds = host.Engine().Clock().time;
    if (startedAt >= 0)
        result.seconds = (endedAt >= 0 ? endedAt : host.Engine().Clock().time) - startedAt;
    if (checks) {
        // Also called for a run cut short by a limit; the second argument tells the checks whether
        // it ended by itself.
        checks->Close(host.Engine().Clock().time, won || dead, view());
        result.broken = checks->Broken();
    }
    if (const UIManager* ui = UIManager::Instance.Get()) result.sticks = ui->StickCount;
    // A gem counts as collected when its object is gone or no longer active.
    for (const auto& gem : gems) {
        if (!gem || !gem->ActiveInHierarchy()) ++result.gems;
    }
    if (won) {
        pilot.LookAround();
        if (const PlayerController* runner = PlayerController::Instance.Get()) {
            const eng::Vec3 at = runner->transform().Position();
            // The event's number comes first and the label under the runner second. An event value
            // of 0 over a tile marked "X5" gives 5.
            result.tile =
                tileFromEvent > 0
                    ? tileFromEvent
                    : TileMultiplier(pilot.PieceUnder(Autopilot::PieceKind::Finish, at.x, at.z));
        }
        // A win is worth at least x1, even with no tile found or a label that reads as 0.
        // FormatLevelResult relies on this to show "-" only for runs without a win.
        if (result.tile <= 0) result.tile = 1;
    }
    // The sink refers to locals that are destroyed before `host`, so it is detached here first.
    host.Engine().GetTrace().SetSink(nullptr);
    return result;
}

// Makes a host only to load the list; no scene is booted and no frame is run. `files` is cleared
// only after a successful load, and a path's position in it is the scene index PlayLevel takes.
bool ListScenes(const LevelRunOptions& options, std::vector<std::string>& files,
                std::string& error) {
    FreshFolder folder;
    GameHostOptions hostOptions;
    hostOptions.dataDir = folder.path;
    hostOptions.throwawayData = true;
    hostOptions.sceneList = options.sceneList;
    hostOptions.logToStderr = options.logToStderr;
    GameHost host(std::move(hostOptions));
    const eng::LoadResult list = host.Scenes().LoadSceneList(
        options.sceneList.empty() ? std::string("scenes/list.json") : options.sceneList);
    if (!list.Ok()) {
        error = list.error;
        return false;
    }
    files.clear();
    for (int i = 0; i < host.Scenes().Count(); ++i) files.push_back(host.Scenes().PathAt(i));
    return true;
}

// Appends to `results` without clearing them. The first run with an error stops everything, and
// that failed result stays as the last entry.
bool PlayLevels(const LevelRunOptions& options, std::vector<LevelResult>& results,
                std::string& error) {
    std::vector<std::string> files;
    if (!ListScenes(options, files, error)) return false;
    LevelRunOptions run = options;
    for (int index = 1; index < static_cast<int>(files.size()); ++index) {
        // Zero or negative `runs` still plays each level once.
        for (int r = 0; r < std::max(1, options.runs); ++r) {
            // Each level gets the same seeds: with seed 7 and 3 runs, they are 7, 8 and 9.
            run.seed = options.seed + static_cast<uint64_t>(r);
            results.push_back(PlayLevel(index, run));
            if (!results.back().error.empty()) {
                error = results.back().error;
                return false;
            }
        }
    }
    return true;
}

std::string FormatLevelResult(const LevelResult& r) {
    char tile[16];
    if (r.tile > 0) {
        std::snprintf(tile, sizeof tile, "x%d", r.tile);
    } else {
        std::snprintf(tile, sizeof tile, "-");
    }
    const std::string outcome = r.finished ? "finished" : "not finished (" + r.cause + ")";
    char line[256];
    // The widths are minimums, so a long scene name shifts the columns. snprintf cuts the line at
    // the buffer's size, but the pieces are appended afterwards and stay whole.
    std::snprintf(line, sizeof line, "%2d %-20s %-28s tile %-4s sticks %3d  gems %3d  %6.1f s",
                  r.sceneIndex, r.scene.c_str(), outcome.c_str(), tile, r.sticks, r.gems,
                  r.seconds);
    return std::string(line) + "  " + r.pieces;
}

std::string FormatLevelTotals(const std::vector<LevelResult>& results) {
    int finished = 0;
    for (const LevelResult& r : results) finished += r.finished ? 1 : 0;
    std::ostringstream out;
    out << finished << " of " << results.size() << " levels finished";
    return out.str();
}

// Game time over wall time: 120 s played in 2.5 s prints "realtime 48x". A wall time of zero
// prints 0x instead of dividing by it.
std::string FormatRealtime(const std::vector<LevelResult>& results, double wallSeconds) {
    double game = 0;
    for (const LevelResult& r : results) game += r.gameSeconds;
    char line[128];
    std::snprintf(line, sizeof line, "realtime %.0fx (%.1f s of game in %.2f s)",
                  wallSeconds > 0 ? game / wallSeconds : 0.0, game, wallSeconds);
    return line;
}

namespace {

std::string BreakLine(const LevelResult& r, const InvariantBreak& b, bool withSeed) {
    std::string line = r.scene;
    if (withSeed) line += " (seed " + std::to_string(r.seed) + ")";
    line += ": " + std::string(InvariantName(b.invariant)) + ": " + b.what;
    if (b.count > 1) line += " (" + std::to_string(b.count) + " times in the run)";
    return line;
}

// "fall 3, saw 1", most frequent first; "-" when empty.
std::string Tally(const std::map<std::string, int>& counts) {
    // The map yields names in alphabetical order and the stable sort keeps that order among equal
    // counts, so the text is repeatable: saw 1, time 3 and dead zone 1 become "time 3, dead zone
    // 1, saw 1".
    std::vector<std::pair<std::string, int>> sorted(counts.begin(), counts.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [name, count] : sorted) {
        text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    return text.empty() ? "-" : text;
}

// Each run is either in `won` or under one of the `causes`, so together they add up to `runs`.
// `broken` is separate: a won run can add to it too.
struct Stats {
    int runs = 0;
    int won = 0;
    std::map<std::string, int> causes;
    std::map<std::string, int> broken;  // runs that broke each invariant
};

// The column widths must match the heading in FormatLevelStats; the percentage takes five
// characters plus its sign, hence the six there. 3 wins in 4 runs show as 75%.
std::string StatsRow(const std::string& label, const Stats& stats) {
    char line[512];
    std::snprintf(line, sizeof line, "%-23s %5d %5d %5.0f%%  %-34s %s", label.c_str(), stats.runs,
                  stats.won, stats.runs ? 100.0 * stats.won / stats.runs : 0.0,
                  Tally(stats.causes).c_str(), Tally(stats.broken).c_str());
    return line;
}

void Count(Stats& stats, const LevelResult& r) {
    ++stats.runs;
    if (r.finished) {
        ++stats.won;
    } else {
        ++stats.causes[r.cause.empty() ? "?" : r.cause];
    }
    // Adds one per entry whatever its `count`, so a break repeated 40 times in a run weighs the
    // same as a single one.
    for (const InvariantBreak& b : r.broken)
        ++stats.broken[std::string(InvariantName(b.invariant))];
}

}  // namespace

// Lists every break; `reportedOnly` changes just the wording at the start of the line. The text is
// empty when nothing broke.
std::string FormatBrokenInvariants(const std::vector<LevelResult>& results,
                                   const std::vector<Invariant>& reportedOnly) {
    std::string text;
    for (const LevelResult& r : results) {
        for (const InvariantBreak& b : r.broken) {
            const bool reported = std::find(reportedOnly.begin(), reportedOnly.end(),
                                            b.invariant) != reportedOnly.end();
            text += (reported ? "invariant broken (reported only): " : "invariant broken: ") +
                    BreakLine(r, b, false) + '\n';
        }
    }
    return text;
}

std::string FormatLevelStats(const std::vector<LevelResult>& results) {
    // Keeps the levels in the order they first appear in the results, which the maps, sorted by
    // index, would lose.
    std::vector<int> order;
    std::map<int, Stats> levels;
    std::map<int, std::string> names;
    Stats all;
    for (const LevelResult& r : results) {
        if (!levels.count(r.sceneIndex)) order.push_back(r.sceneIndex);
        names[r.sceneIndex] = r.scene;
        Count(levels[r.sceneIndex], r);
        Count(all, r);
    }
    char head[256];
    std::snprintf(head, sizeof head, "%-23s %5s %5s %6s  %-34s %s\n", "level", "runs", "won", "win",
                  "deaths", "invariants broken (runs)");
    std::string text = head;
    for (int index : order) {
        char label[64];
        std::snprintf(label, sizeof label, "%2d %s", index, names[index].c_str());
        text += StatsRow(label, levels[index]) + '\n';
    }
    text += StatsRow("   all levels", all) + '\n';
    // The first run of each level to break each invariant, as an example.
    bool first = true;
    std::map<std::pair<int, Invariant>, bool> shown;
    for (const LevelResult& r : results) {
        for (const InvariantBreak& b : r.broken) {
            // Looking up a missing pair inserts false, so the first run to break an invariant on a
            // level passes and later ones are skipped. If seeds 8 and 9 both break the same one,
            // only seed 8 is shown, ready to be replayed.
            if (shown[{r.sceneIndex, b.invariant}]) continue;
            shown[{r.sceneIndex, b.invariant}] = true;
            // The heading waits for the first break, so a run set without breaks ends at the
            // totals row.
            if (first) text += "first breaks:\n";
            first = false;
            text += "  " + BreakLine(r, b, true) + '\n';
        }
    }
    return text;
}

}  // namespace longbar::sim
