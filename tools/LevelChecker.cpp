/*
 * Judges a scene list in two ways: by reading the data that chains its scenes together, and by
 * playing the scenes with several bots. Run passes one report through the sequence check, the
 * autopilot's runs, the noisy player's and the blind players', and these stages add their results
 * or problem texts to it. A sequence problem does not stop the playing, but a failure of the
 * autopilot's stage does. The verdict is not stored: it is worked out from the report on request.
 * A scene index is a position in the list, with the boot scene at 0, and is distinct from the
 * level number parsed from a scene's name.
 */
#include "tools/LevelChecker.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameManager.h"
#include "services/remote/Difficulty_Remote.h"

namespace longbar::tools {

namespace {

using nlohmann::json;

// The first component of `type` on a top-level object of a scene file.
const json* FindComponent(const json& scene, const std::string& type) {
    // The const operator[] of the JSON library must not be used on a missing key, so contains has
    // to come first.
    if (!scene.contains("objects") || !scene["objects"].is_array()) return nullptr;
    for (const json& object : scene["objects"]) {
        if (!object.contains("components")) continue;
        for (const json& component : object["components"]) {
            // The result points into `scene`, so the caller must keep that document alive while
            // using it.
            if (component.value("type", "") == type) return &component;
        }
    }
    return nullptr;
}

// What one level scene says about the order of play. loopStartIndex is the list position play
// returns to after the last scene, and loopLevelCount is what each such wrap adds to the displayed
// level number.
struct SequenceData {
    int loopStartIndex = 1;
    int loopLevelCount = 0;
    std::vector<DifficultyData> difficulty;
    bool operator==(const SequenceData& o) const {
        // The sizes are compared first, so the loop below can index both lists with the same i.
        // Order counts: the same entries in another order are not equal.
        if (loopStartIndex != o.loopStartIndex || loopLevelCount != o.loopLevelCount ||
            difficulty.size() != o.difficulty.size()) {
            return false;
        }
        for (size_t i = 0; i < difficulty.size(); ++i) {
            if (difficulty[i].LvlIndex != o.difficulty[i].LvlIndex ||
                difficulty[i].LvlDifficulty != o.difficulty[i].LvlDifficulty) {
                return false;
            }
        }
        return true;
    }
};

bool ReadJson(const std::string& file, json& out) {
    std::ifstream in(file);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value instead of a throw, so a
    // missing file and bad JSON both come back as false.
    out = json::parse(text.str(), nullptr, false);
    return !out.is_discarded();
}

// The difficulty list is the default of the remote value asset the level
// sequence names.
SequenceData ReadSequence(const json& manager) {
    SequenceData data;
    data.loopStartIndex = manager.value("LoopStartIndex", 1);
    data.loopLevelCount = manager.value("LoopLevelCount", 0);
    const auto ref = manager.find("DifficultyData");
    json asset;
    // A missing reference, an unreadable asset or one without defaultValue leaves the difficulty
    // list empty.
    if (ref != manager.end() && ref->is_object() && ref->contains("asset") &&
        ReadJson(eng::SceneContext::DefaultAssetsRoot() + "/" + ref->value("asset", std::string()),
                 asset) &&
        asset.is_object() && asset.contains("defaultValue")) {
        for (const json& entry : asset["defaultValue"]) {
            data.difficulty.push_back(
                {entry.value("LvlIndex", 0), entry.value("LvlDifficulty", 0)});
        }
    }
    return data;
}

}  // namespace

bool LevelCheckOptions::Enforced(sim::Invariant invariant) const {
    // With reportedOnly empty, as it is by default, every invariant is enforced.
    return std::find(reportedOnly.begin(), reportedOnly.end(), invariant) == reportedOnly.end();
}

bool LevelCheckReport::Passed() const {
    // An empty run list must fail here, since the loops below would find nothing wrong with it.
    if (!problems.empty() || levels.empty()) return false;
    for (const sim::LevelResult& level : levels) {
        if (!level.finished) return false;
    }
    // The noisy player may lose a level, but no run of either bot may break
    // an invariant.
    for (const auto* runs : {&levels, &human}) {
        for (const sim::LevelResult& run : *runs) {
            for (const sim::InvariantBreak& b : run.broken) {
                // The options come from the report's own copy, so a report can be judged without
                // the checker that made it.
                if (check.Enforced(b.invariant)) return false;
            }
        }
    }
    return true;
}

void LevelChecker::CheckSequence(LevelCheckReport& report) const {
    std::vector<std::string> files;
    std::string error;
    if (!sim::ListScenes(options_, files, error)) {
        report.problems.push_back(error);
        return;
    }
    const int count = static_cast<int>(files.size());
    if (count < 2) {
        report.problems.push_back("the scene list holds no level scene");
        return;
    }
    // Stays 1 when the boot scene cannot be read, has no Loading component or does not set the
    // value.
    int startLevel = 1;
    json boot;
    if (ReadJson(files[0], boot)) {
        if (const json* loading = FindComponent(boot, "Loading")) {
            startLevel = loading->value("StartLevel", 1);
        }
    }
    // Position 0 is the boot scene, so with 4 files the valid starts are 1 to 3. The walk below
    // indexes `numbers` with this value.
    if (startLevel < 1 || startLevel >= count) {
        report.problems.push_back("the boot scene's StartLevel " + std::to_string(startLevel) +
                                  " is not a level of the list");
        return;
    }

    // Each level scene's own level sequence decides the next scene, so they
    // must all agree on the wrap and the difficulty list.
    std::vector<int> numbers(count, 0);
    SequenceData sequence;
    bool haveSequence = false;
    for (int i = 1; i < count; ++i) {
        const std::string name = eng::SceneManager::NameOf(files[i]);
        // No early exit here: the scene's sequence data is still compared, so one run of the check
        // can list several problems.
        if (!GameManager::ParseLevelNumber(name, numbers[i])) {
            report.problems.push_back(name + ": the second part of the name is not a level number");
        }
        json scene;
        const json* manager = nullptr;
        // The search runs only after a successful read; otherwise manager stays null.
        if (!ReadJson(files[i], scene) || !(manager = FindComponent(scene, "GameManager"))) {
            report.problems.push_back(name + ": no level sequence (GameManager) in the scene");
            continue;
        }
        const SequenceData data = ReadSequence(*manager);
        // The first scene whose data can be read becomes the reference for the later ones.
        if (!haveSequence) {
            sequence = data;
            haveSequence = true;
        } else if (!(data == sequence)) {
            report.problems.push_back(name +
                                      ": LoopStartIndex, LoopLevelCount or DifficultyData differ "
                                      "from the first level scene's");
        }
    }
    // The steps below need one agreed sequence and parsed level numbers. This relies on Run
    // calling the check before anything else adds a problem.
    if (!haveSequence || !report.problems.empty()) return;
    if (sequence.loopStartIndex < 1 || sequence.loopStartIndex >= count) {
        report.problems.push_back("LoopStartIndex " + std::to_string(sequence.loopStartIndex) +
                                  " is not a level of the list");
        return;
    }
    for (const DifficultyData& entry : sequence.difficulty) {
        const std::string where = "difficulty entry (" + std::to_string(entry.LvlIndex) + ", " +
                                  std::to_string(entry.LvlDifficulty) + ")";
        // An entry covers the scenes at LvlIndex and LvlIndex + 1, and both must exist before
        // `numbers` is read for them. With 5 files, LvlIndex 3 is the last one accepted, as it
        // pairs scenes 3 and 4.
        if (entry.LvlIndex < 1 || entry.LvlIndex + 1 >= count) {
            report.problems.push_back(where + ": its pair of scenes is not in the list");
        } else if (entry.LvlDifficulty != 0 && entry.LvlDifficulty != 1) {
            report.problems.push_back(where + ": the difficulty is neither 0 nor 1");
        } else if (numbers[entry.LvlIndex] != numbers[entry.LvlIndex + 1]) {
            report.problems.push_back(where +
                                      ": the two alternatives have different level numbers");
        }
    }
    if (!report.problems.empty()) return;

    // Walk the advance step as the game does through two wraps: the
    // displayed level number must grow by one at every advance.
    Difficulty_Remote difficulty;
    difficulty.defaultValue = sequence.difficulty;
    int index = startLevel;
    int offset = 0;
    int loops = 0;
    int previous = numbers[index];
    // The step limit ends the walk even if the index never passes the end of the list.
    for (int step = 0; step < 4 * count && loops < 2; ++step) {
        const int candidate = index + 1 + offset;
        const int d = difficulty.LevelOffset(candidate, offset);
        index = candidate + d;
        // The wrap is tested after the difficulty offset is added, since the offset can itself
        // move the index past the end.
        if (index >= count) {
            ++loops;
            index = sequence.loopStartIndex;
        }
        // Example without offsets: scenes 1 to 3 numbered 1 to 3, loopStartIndex 2, loopLevelCount
        // 2. After scene 3 the walk returns to scene 2 and shows 2 + 1 * 2 = 4, one more than 3.
        // With a loopLevelCount of 3 it would show 5 and be reported.
        const int shown = numbers[index] + loops * sequence.loopLevelCount;
        if (shown != previous + 1) {
            report.problems.push_back(
                "the displayed level number goes from " + std::to_string(previous) + " to " +
                std::to_string(shown) + " at scene " + std::to_string(index) + " (LoopStartIndex " +
                std::to_string(sequence.loopStartIndex) + ", LoopLevelCount " +
                std::to_string(sequence.loopLevelCount) + ")");
            // One wrong step is enough; later numbers would be compared with a value already off.
            return;
        }
        previous = shown;
    }
}

void LevelChecker::PlayBlind(LevelCheckReport& report) const {
    std::vector<std::string> files;
    std::string error;
    if (!sim::ListScenes(options_, files, error)) {
        report.problems.push_back(error);
        return;
    }
    for (const sim::Bot bot : {sim::Bot::Idle, sim::Bot::RandomDrag}) {
        sim::LevelRunOptions run = options_;
        run.bot = bot;
        // Overrides whatever run count the caller's options hold, so each bot plays a level once.
        run.runs = 1;
        std::vector<sim::LevelResult>& results = bot == sim::Bot::Idle ? report.idle : report.drags;
        for (int index = 1; index < static_cast<int>(files.size()); ++index) {
            int number = 0;
            // The limit is compared with the level number, not the list position: Level_4_Straight
            // is played with blindFrom 3 and skipped with blindFrom 4, even as the first level of
            // its list.
            if (!GameManager::ParseLevelNumber(eng::SceneManager::NameOf(files[index]), number) ||
                number <= check_.blindFrom) {
                continue;
            }
            results.push_back(sim::PlayLevel(index, run));
            const sim::LevelResult& result = results.back();
            if (!result.error.empty()) {
                report.problems.push_back(result.error);
            } else if (result.finished) {
                // This text is what makes a blind win fail the check, because Passed does not look
                // at the idle and drags results.
                report.problems.push_back(result.scene + ": won by a player with " +
                                          (bot == sim::Bot::Idle
                                               ? std::string("no input after the start tap")
                                               : std::string("random drags")) +
                                          " (seed " + std::to_string(run.seed) + ")");
            }
        }
    }
}

LevelCheckReport LevelChecker::Run() const {
    LevelCheckReport report;
    // Must be set for Passed and Format, which read the options from the report.
    report.check = check_;
    CheckSequence(report);
    sim::LevelRunOptions autopilot = options_;
    autopilot.bot = sim::Bot::Autopilot;
    // Zero or a negative count still gives one run per level.
    autopilot.runs = std::max(1, check_.autopilotSeeds);
    std::string error;
    if (!sim::PlayLevels(autopilot, report.levels, error)) {
        report.problems.push_back(error);
        return report;
    }
    if (check_.humanRuns > 0) {
        sim::LevelRunOptions human = options_;
        human.bot = sim::Bot::Human;
        human.runs = check_.humanRuns;
        // A failure here is recorded without returning, so the blind players still get their turn.
        if (!sim::PlayLevels(human, report.human, error)) report.problems.push_back(error);
    }
    // Zero is a real limit, under which every level numbered 1 or more is played; only a negative
    // value turns the blind runs off.
    if (check_.blindFrom >= 0) PlayBlind(report);
    return report;
}

std::string LevelChecker::Format(const LevelCheckReport& report) {
    std::ostringstream out;
    for (const sim::LevelResult& level : report.levels) {
        if (level.error.empty()) out << sim::FormatLevelResult(level) << '\n';
    }
    out << sim::FormatBrokenInvariants(report.levels, report.check.reportedOnly);
    if (!report.human.empty()) {
        out << "the noisy player, " << report.check.humanRuns << " runs a level:\n"
            << sim::FormatLevelStats(report.human);
    }
    if (!report.idle.empty() || !report.drags.empty()) {
        // Counts the runs that did not finish, which for a blind player is the wanted outcome.
        const auto lost = [](const std::vector<sim::LevelResult>& runs) {
            return std::count_if(runs.begin(), runs.end(),
                                 [](const sim::LevelResult& r) { return !r.finished; });
        };
        out << "blind players: no input lost " << lost(report.idle) << " of " << report.idle.size()
            << " levels, random drags lost " << lost(report.drags) << " of " << report.drags.size()
            << '\n';
    }
    for (const std::string& problem : report.problems) out << "problem: " << problem << '\n';
    // Uses the same Passed as the program's exit code, so the printed verdict and the code agree.
    out << (report.Passed() ? "level check passed: " : "level check FAILED: ")
        << sim::FormatLevelTotals(report.levels) << " (won = landed on a finish tile)\n";
    return out.str();
}

}  // namespace longbar::tools
