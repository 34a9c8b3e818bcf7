#pragma once
// The scene list and scene loading.
//
// The list is a JSON file, {"scenes": ["Boot.json", "Yard.json", …]},
// whose paths are relative to the list's own folder; index 0 is the boot
// scene and a scene's name is its file name without ".json".
//
// The app or the simulator owns one SceneManager per engine (destroy it
// before the engine); game code reaches it through the static helpers, which
// act on the current engine's manager. LoadScene(index) takes effect after
// the current frame (through Engine::RequestSceneChange), so the code after
// the call runs first. The load then
//   1. builds the new scene detached; a refusal is logged as an error with
//      its message and the current scene keeps running;
//   2. unloads the active scene (the persistent scene, where objects marked
//      with Engine::KeepAcrossLoads live on with their routines and pending
//      calls, is left alone);
//   3. makes the new scene active and live (Awake, OnEnable);
//   4. emits the trace event "scene_load" {"index", "name"} and calls the
//      scene-loaded callbacks.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/LoadResult.h"

namespace eng {

class SceneManager {
  public:
    using LoadedCallback = std::function<void(int buildIndex, const std::string& name)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Reads the list; a relative path is taken from the assets root.
    LoadResult LoadSceneList(std::string_view listPath = "scenes/list.json");
    // The list itself (paths as the loader takes them).
    void SetSceneList(std::vector<std::string> paths) { paths_ = std::move(paths); }

    // Load at once, outside a frame: the first scene of a run, tests.
    LoadResult LoadSceneNow(int buildIndex);
    // A file that need not be on the list (its index is -1 unless it is).
    LoadResult LoadSceneFileNow(std::string_view path);

    int Count() const { return static_cast<int>(paths_.size()); }
    const std::string& PathAt(int buildIndex) const { return paths_.at(buildIndex); }
    static std::string NameOf(std::string_view path);
    // -1 when no scene of the list has that name.
    int IndexOfName(std::string_view name) const;

    int Subscribe(LoadedCallback callback);
    void Unsubscribe(int id);

    // ---- for game code: the current engine's manager ------------------------------
    static SceneManager* Current();
    // Logs an error (and changes nothing) for an index or name not on the list.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    static std::string ActiveSceneName();
    static int ActiveSceneIndex();
    static int SceneCount();
    // Returns an id for UnsubscribeSceneLoaded; 0 when there is no manager.
    static int SubscribeSceneLoaded(LoadedCallback callback);
    static void UnsubscribeSceneLoaded(int id);

  private:
    LoadResult Load(const std::string& path, int buildIndex);
    void Request(int buildIndex);

    Engine& engine_;
    std::vector<std::string> paths_;
    struct Subscriber {
        int id;
        LoadedCallback callback;
    };
    std::vector<Subscriber> subscribers_;
    int nextSubscriberId_ = 1;
};

}  // namespace eng
