#include "app/sim/LevelRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/sim/Autopilot.h"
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
    std::filesystem::path path;
    FreshFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "longbar-level-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path = buf.data();
    }
    ~FreshFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The runner's own words for its deaths, as the summary names them.
std::string CauseName(const std::string& cause) {
    if (cause == "hit") return "saw";
    if (cause == "deadzone" || cause == "dead_zone" || cause == "DeadZone") return "dead zone";
    return cause;
}

// The multiplier a player reads on the tile the runner stands on ("X5").
int TileMultiplier(const Autopilot::Piece* tile) {
    if (!tile || !tile->object) return 0;
    if (const auto* renderer = tile->object->GetComponent<eng::MeshRenderer>()) {
        const std::string& label = renderer->label;
        if (label.size() > 1 && (label[0] == 'X' || label[0] == 'x')) {
            return std::atoi(label.c_str() + 1);
        }
    }
    return 1;
}

void CollectGems(eng::GameObject& object, std::vector<eng::Ref<eng::GameObject>>& gems) {
    if (object.CompareTag("Gem")) gems.emplace_back(&object);
    for (eng::Transform* child : object.transform().Children()) {
        CollectGems(child->gameObject(), gems);
    }
}

}  // namespace

LevelResult PlayLevel(int sceneIndex, const LevelRunOptions& options) {
    LevelResult result;
    result.sceneIndex = sceneIndex;
    FreshFolder folder;
    if (folder.path.empty()) {
        result.error = "cannot make a temporary data folder";
        return result;
    }
    GameHostOptions hostOptions;
    hostOptions.dataDir = folder.path;
    hostOptions.sceneList = options.sceneList;
    hostOptions.seed = options.seed;
    hostOptions.logToStderr = options.logToStderr;
    GameHost host(std::move(hostOptions));
    // Start at this level, as a player whose saved progress reached it.
    host.Prefs().SetInt(GameManager::LEVELKEY.name, sceneIndex);

    Autopilot pilot(host.Engine());
    host.SetInputSource(&pilot);

    bool won = false;
    bool dead = false;
    double startedAt = -1;
    double endedAt = -1;
    int tileFromEvent = 0;
    std::string lastError;
    host.Engine().GetTrace().SetSink([&](const nlohmann::json& event) {
        const std::string& kind = event["ev"].get_ref<const std::string&>();
        const double t = event.value("t", 0.0);
        if (kind == "runner_start" && startedAt < 0) {
            startedAt = t;
        } else if (kind == "finish_landing" && !won && !dead) {
            won = true;
            endedAt = t;
            tileFromEvent = event.value("multiplier", event.value("index", 0));
        } else if (kind == "log" && event.value("level", "") == "error") {
            lastError = event.value("text", "");
        } else if (kind == "death" && !won && !dead) {
            dead = true;
            endedAt = t;
            result.cause = CauseName(event.value("cause", "death"));
        }
        if (options.trace) {
            nlohmann::json line = event;
            line["level"] = sceneIndex;
            *options.trace << line.dump() << '\n';
        }
    });

    std::string error;
    if (!host.Boot("", error)) {
        result.error = error;
        return result;
    }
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
    while (!won && !dead) {
        host.Frame(dt);
        const double now = host.Engine().Clock().time;
        if (startedAt < 0) {
            if (now > startDeadline) {
                // Most often the level scene was refused; say why.
                result.error = result.scene + ": the run never started" +
                               (lastError.empty() ? std::string() : ": " + lastError);
                break;
            }
            continue;
        }
        if (!gemsCounted) {
            if (const auto* scene = host.Engine().GetScene(host.Engine().ActiveScene())) {
                for (eng::GameObject* root : scene->roots) CollectGems(*root, gems);
            }
            gemsCounted = true;
        }
        if (now - startedAt > options.timeLimit) {
            result.cause = "time";
            endedAt = now;
            break;
        }
    }
    result.finished = won;
    if (startedAt >= 0)
        result.seconds = (endedAt >= 0 ? endedAt : host.Engine().Clock().time) - startedAt;
    if (const UIManager* ui = UIManager::Instance.Get()) result.sticks = ui->StickCount;
    for (const auto& gem : gems) {
        if (!gem || !gem->ActiveInHierarchy()) ++result.gems;
    }
    if (won) {
        pilot.LookAround();
        if (const PlayerController* runner = PlayerController::Instance.Get()) {
            const eng::Vec3 at = runner->transform().Position();
            result.tile =
                tileFromEvent > 0
                    ? tileFromEvent
                    : TileMultiplier(pilot.PieceUnder(Autopilot::PieceKind::Finish, at.x, at.z));
        }
        if (result.tile <= 0) result.tile = 1;
    }
    host.Engine().GetTrace().SetSink(nullptr);
    return result;
}

bool ListScenes(const LevelRunOptions& options, std::vector<std::string>& files,
                std::string& error) {
    FreshFolder folder;
    GameHostOptions hostOptions;
    hostOptions.dataDir = folder.path;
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

bool PlayLevels(const LevelRunOptions& options, std::vector<LevelResult>& results,
                std::string& error) {
    std::vector<std::string> files;
    if (!ListScenes(options, files, error)) return false;
    for (int index = 1; index < static_cast<int>(files.size()); ++index) {
        results.push_back(PlayLevel(index, options));
        if (!results.back().error.empty()) {
            error = results.back().error;
            return false;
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
    std::snprintf(line, sizeof line, "%2d %-20s %-28s tile %-4s sticks %3d  gems %3d  %6.1f s",
                  r.sceneIndex, r.scene.c_str(), outcome.c_str(), tile, r.sticks, r.gems,
                  r.seconds);
    return line;
}

std::string FormatLevelTotals(const std::vector<LevelResult>& results) {
    int finished = 0;
    for (const LevelResult& r : results) finished += r.finished ? 1 : 0;
    std::ostringstream out;
    out << finished << " of " << results.size() << " levels finished";
    return out.str();
}

}  // namespace longbar::sim
