/*
 * Keeps an ordered list of scene files, in which a position is the build index, and swaps the
 * engine's active scene for another. A request only checks its index and queues the change; when
 * that runs, it finds the manager again through the engine's context and loads by index. Every
 * load ends in one routine that builds, replaces the old scene and then tells the subscribers. The
 * static helpers reach the manager through the current engine and fall back to a logged error, a
 * default value or nothing when there is none.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/JsonFieldReader.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneLoader.h"

namespace eng {

namespace fs = std::filesystem;
using nlohmann::json;

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    // Registered so that static helpers and queued changes can find it; a manager made later for
    // the same engine takes the place over.
    SceneContext::Of(engine_).SetManager(this);
}

SceneManager::~SceneManager() {
    SceneContext& context = SceneContext::Of(engine_);
    // Clears only its own registration, so a manager that has since taken the place stays
    // registered.
    if (context.Manager() == this) context.SetManager(nullptr);
}

// Drops the folder and the last extension: "levels/Yard.json" gives "Yard".
std::string SceneManager::NameOf(std::string_view path) {
    return fs::path(std::string(path)).stem().string();
}

// Exact match on the file's stem; when two folders hold files of the same name, the one listed
// first is found.
int SceneManager::IndexOfName(std::string_view name) const {
    for (size_t i = 0; i < paths_.size(); ++i) {
        if (NameOf(paths_[i]) == name) return static_cast<int>(i);
    }
    return -1;
}

// Collects the paths in a local list first, so a refusal at any entry leaves the current list as
// it was.
LoadResult SceneManager::LoadSceneList(std::string_view listPath) {
    SceneLoader loader(engine_);
    const std::string file = loader.ResolvePath(listPath);
    const std::string label = loader.Label(listPath);
    const SceneLoader::JsonFile read = loader.ReadJson(listPath);
    switch (read.problem) {
        case SceneLoader::JsonFile::Problem::None:
            break;
        case SceneLoader::JsonFile::Problem::Unreadable:
            return LoadResult::Failure(label + ": cannot read the scene list");
        default:
            return LoadResult::Failure(label + ": " + read.Refusal());
    }
    const json& list = *read.doc;
    const auto scenes = list.is_object() ? list.find("scenes") : list.end();
    // The object test comes first because `scenes` may be dereferenced only when it was found in
    // an object.
    if (!list.is_object() || scenes == list.end() || !scenes->is_array() || scenes->empty()) {
        return LoadResult::Failure(label +
                                   ": expected {\"scenes\": [\"Boot.json\", …]} with at least "
                                   "the boot scene");
    }
    std::vector<std::string> paths;
    const fs::path folder = fs::path(file).parent_path();
    for (size_t i = 0; i < scenes->size(); ++i) {
        const json& entry = (*scenes)[i];
        if (!entry.is_string()) {
            return LoadResult::Failure(label + ": scene " + std::to_string(i) +
                                       ": expected a file name, got " +
                                       JsonFieldReader::Describe(entry));
        }
        // Entries are relative to the list's own folder: "Boot.json" in /game/scenes/List.json
        // gives /game/scenes/Boot.json. An absolute entry replaces the folder.
        paths.push_back((folder / entry.get<std::string>()).lexically_normal().string());
    }
    paths_ = std::move(paths);
    return {};
}

LoadResult SceneManager::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= Count()) {
        return LoadResult::Failure("no scene with index " + std::to_string(buildIndex) +
                                   " (the list has " + std::to_string(Count()) + ")");
    }
    return Load(paths_[buildIndex], buildIndex);
}

LoadResult SceneManager::LoadSceneFileNow(std::string_view path) {
    SceneLoader loader(engine_);
    const std::string resolved = loader.ResolvePath(path);
    // Stays -1 for a file outside the list, which is loaded all the same; of duplicate entries the
    // last gives the index.
    int index = -1;
    for (size_t i = 0; i < paths_.size(); ++i) {
        if (loader.ResolvePath(paths_[i]) == resolved) index = static_cast<int>(i);
    }
    return Load(std::string(path), index);
}

LoadResult SceneManager::Load(const std::string& path, int buildIndex) {
    SceneLoader loader(engine_);
    LoadResult built = loader.BuildScene(path);
    // Nothing has been unloaded yet, so a scene that fails to build leaves the running one in
    // place.
    if (!built) return built;
    const int old = engine_.ActiveScene();
    // The persistent scene is kept even when it is the active one.
    if (old != engine_.PersistentScene() && engine_.GetScene(old)) engine_.UnloadScene(old);
    const std::string name = NameOf(path);
    const int scene = engine_.CreateScene(name, buildIndex);
    // Made active before its objects go live, so anything asking for the active scene meanwhile
    // gets the new one.
    engine_.SetActiveScene(scene);
    engine_.MakeLive(std::span<GameObject* const>(built.roots), scene);
    engine_.GetTrace().Emit("scene_load", "index", buildIndex, "name", name);
    // A copy: a callback may subscribe or unsubscribe.
    const std::vector<Subscriber> subscribers = subscribers_;
    for (const Subscriber& s : subscribers) {
        // An earlier callback may have removed this subscriber, which the copy still holds. One
        // added during the round is not in the copy and first hears of the next load.
        const bool still = std::any_of(subscribers_.begin(), subscribers_.end(),
                                       [&](const Subscriber& x) { return x.id == s.id; });
        if (still) s.callback(buildIndex, name);
    }
    return built;
}

void SceneManager::Request(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= Count()) {
        Log::Error("LoadScene: no scene with index " + std::to_string(buildIndex) +
                   " (the list has " + std::to_string(Count()) + ")");
        return;
    }
    // The manager is looked up when the change runs, not captured.
    Engine* engine = &engine_;
    engine_.RequestSceneChange([engine, buildIndex] {
        SceneManager* manager = SceneContext::Of(*engine).Manager();
        if (!manager) return;
        // The index is checked again here, as the list may have been replaced since the request; a
        // refusal can only be logged, with no caller left to take it.
        LoadResult r = manager->LoadSceneNow(buildIndex);
        if (!r) Log::Error("LoadScene: " + r.error);
    });
}

int SceneManager::Subscribe(LoadedCallback callback) {
    const int id = nextSubscriberId_++;
    subscribers_.push_back({id, std::move(callback)});
    return id;
}

void SceneManager::Unsubscribe(int id) {
    std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; });
}

// ---- static helpers -------------------------------------------------------------------

SceneManager* SceneManager::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? SceneContext::Of(*engine).Manager() : nullptr;
}

void SceneManager::LoadScene(int buildIndex) {
    SceneManager* m = Current();
    if (!m) {
        Log::Error("LoadScene: no scene manager");
        return;
    }
    m->Request(buildIndex);
}

void SceneManager::LoadScene(std::string_view name) {
    SceneManager* m = Current();
    if (!m) {
        Log::Error("LoadScene: no scene manager");
        return;
    }
    // The name becomes an index now, and the queued change carries only that index.
    const int index = m->IndexOfName(name);
    if (index < 0) {
        Log::Error("LoadScene: no scene named \"" + std::string(name) + "\" in the list");
        return;
    }
    m->Request(index);
}

std::string SceneManager::ActiveSceneName() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return {};
    const Engine::SceneInfo* info = engine->GetScene(engine->ActiveScene());
    return info ? info->name : std::string();
}

// -1 stands for no engine, no active scene, or a scene loaded from a file outside the list.
int SceneManager::ActiveSceneIndex() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return -1;
    const Engine::SceneInfo* info = engine->GetScene(engine->ActiveScene());
    return info ? info->buildIndex : -1;
}

int SceneManager::SceneCount() {
    SceneManager* m = Current();
    return m ? m->Count() : 0;
}

// Without a manager the callback is dropped and 0 returned; it is not held for a manager created
// later.
int SceneManager::SubscribeSceneLoaded(LoadedCallback callback) {
    SceneManager* m = Current();
    return m ? m->Subscribe(std::move(callback)) : 0;
}

void SceneManager::UnsubscribeSceneLoaded(int id) {
    if (SceneManager* m = Current()) m->Unsubscribe(id);
}

}  // namespace eng
