#include "engine/scene/FileRecipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/JsonFieldWriter.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/scene/TestTypes.h"
#include "tests/support/TempFolder.h"

namespace eng::test {
namespace {

using nlohmann::json;

// Engines sharing one registry, as the simulator's levels share the game's.
struct Engines {
    TypeRegistry registry;
    std::vector<std::unique_ptr<Engine>> engines;
    explicit Engines(const std::string& root) : root_(root) { RegisterSceneTestTypes(registry); }
    Engine& Next() {
        engines.push_back(std::make_unique<Engine>(QuietConfig()));
        SceneContext& context = SceneContext::Of(*engines.back());
        context.SetRegistry(registry);
        context.SetAssetsRoot(root_);
        return *engines.back();
    }

  private:
    std::string root_;
};

GameObject& At(const std::vector<GameObject*>& roots, std::string_view path) {
    Transform* t = roots.at(0)->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
}

json Dump(const std::vector<GameObject*>& roots) {
    json out = json::array();
    for (GameObject* root : roots) out.push_back(JsonFieldWriter::WriteObject(*root));
    return out;
}

// The first engine builds from the files, the second writes the recipes of
// the prefab and the asset down, and the third builds from them: the same
// objects and fields every time, and every reference of the third engine's
// tree lands in that engine (its own copies, its own template, its own asset,
// loaded once), nothing in the engine the recipe was taken from.
TEST(FileRecipe, LaterEnginesBuildTheSameTreeEachInItself) {
    Engines process(FixtureRoot());
    std::vector<json> dumps;
    std::vector<std::vector<GameObject*>> scenes;
    for (int i = 0; i < 3; ++i) {
        Engine& engine = process.Next();
        LoadResult r = SceneLoader(engine).LoadScene("scenes/Level_1.json");
        ASSERT_TRUE(r) << r.error;
        dumps.push_back(Dump(r.roots));
        scenes.push_back(r.roots);
    }
    const std::string key = FixtureRoot() + "\nprefab:prefabs/Saw.json";
    ASSERT_NE(FileRecipe::Find(key, process.registry), nullptr);
    EXPECT_EQ(dumps[1], dumps[0]);
    EXPECT_EQ(dumps[2], dumps[0]);

    // The plain copy of the prefab (the other is renamed and overridden).
    Engine& third = *process.engines[2];
    GameObject& saw = At(scenes[2], "Saw");
    auto* probe = saw.GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Other.Get(), &At(scenes[2], "Saw/Blade"));
    EXPECT_EQ(At(scenes[2], "Saw/Blade").GetComponent<Probe>()->Peer.Get(), probe);
    GameObject& first = At(scenes[0], "Saw");
    EXPECT_NE(probe->Data.Get(), first.GetComponent<Probe>()->Data.Get());
    EXPECT_EQ(probe->Data.Get(), SceneContext::Of(third).Assets().Find("data/Numbers.json").get());
    EXPECT_EQ(probe->Data->loadedCalls, 1);
    ASSERT_NE(FileRecipe::Find(FixtureRoot() + "\nasset:data/Numbers.json", process.registry),
              nullptr);
    EXPECT_EQ(JsonFieldWriter::Write(*probe->Data.Get()),
              JsonFieldWriter::Write(*first.GetComponent<Probe>()->Data.Get()));
    EXPECT_EQ(probe->Data->Path(), "data/Numbers.json");
    GameObject* templ = scenes[2][1]->GetComponent<Probe>()->Template.Get();
    ASSERT_NE(templ, nullptr);
    EXPECT_TRUE(templ->IsTemplate());
    EXPECT_EQ(&templ->engine(), &third);
    EXPECT_EQ(templ, SceneContext::Of(third).Prefabs().Find("prefabs/Saw.json"));
}

// Engines on several threads build the same prefabs at once, some from the
// files and some from recipes another thread wrote down, and all get the
// same trees (run under ThreadSanitizer too). The engines are made first:
// only the loading is shared between threads.
TEST(FileRecipe, EnginesOnSeveralThreadsShareRecipes) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 3;
    Engines process(FixtureRoot());
    std::vector<Engine*> engines;
    for (int i = 0; i < kThreads * kRounds; ++i) engines.push_back(&process.Next());
    std::vector<json> dumps(engines.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                const size_t i = static_cast<size_t>(t * kRounds + r);
                LoadResult loaded = SceneLoader(*engines[i]).LoadScene("scenes/Level_1.json");
                dumps[i] = loaded ? Dump(loaded.roots) : json(loaded.error);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (size_t i = 1; i < dumps.size(); ++i) EXPECT_EQ(dumps[i], dumps[0]) << "engine " << i;
}

// A recipe stands for its prefab only while every file behind it reads as it
// did: the prefab's own file, and a prefab it places, rewritten at the same
// size after two engines built it, are read again by the next.
TEST(FileRecipe, AChangedFileBehindARecipeIsReadAgain) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        const char* file;  // rewritten
        const char* text;
    };
    const Case cases[] = {
        {"the prefab placed inside", "prefabs/Inner.json",
         R"({"objects": [{"name": "Inner", "components": [{"type": "Marker", "Id": 2}]}]})"},
        {"the prefab itself", "prefabs/Outer.json",
         R"({"objects": [{"name": "Outer", "tag": "Tw", "children": [{"prefab": "prefabs/Inner.json"}]}]})"},
    };
    std::vector<std::unique_ptr<TempFolder>> folders;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto dir = std::make_unique<TempFolder>();
        fs::create_directories(*dir / "prefabs");
        std::ofstream(*dir / "prefabs/Inner.json")
            << R"({"objects": [{"name": "Inner", "components": [{"type": "Marker", "Id": 1}]}]})";
        std::ofstream(*dir / "prefabs/Outer.json")
            << R"({"objects": [{"name": "Outer", "tag": "No", "children": [{"prefab": "prefabs/Inner.json"}]}]})";
        std::ofstream(*dir / "Scene.json") << R"({"objects": [{"prefab": "prefabs/Outer.json"}]})";
        folders.push_back(std::move(dir));
    }
    // Only a settled file's document is shared, and with it a recipe.
    std::this_thread::sleep_for(std::chrono::seconds(SceneLoader::kSettledSeconds) +
                                std::chrono::milliseconds(100));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const fs::path& root = folders[i]->Path();
        Engines process(root.string());
        auto load = [&] {
            LoadResult r = SceneLoader(process.Next()).LoadScene((root / "Scene.json").string());
            EXPECT_TRUE(r) << r.error;
            GameObject& outer = *r.roots.at(0);
            return std::make_pair(
                outer.tag,
                outer.transform().Find("Inner")->gameObject().GetComponent<Marker>()->Id);
        };
        EXPECT_EQ(load(), std::make_pair(std::string("No"), 1)) << c.what;
        EXPECT_EQ(load(), std::make_pair(std::string("No"), 1)) << c.what;
        ASSERT_NE(FileRecipe::Find(root.string() + "\nprefab:prefabs/Outer.json", process.registry),
                  nullptr)
            << c.what;
        std::ofstream(root / c.file) << c.text;
        const auto [tag, id] = load();
        EXPECT_EQ(tag, i == 1 ? "Tw" : "No") << c.what;
        EXPECT_EQ(id, i == 0 ? 2 : 1) << c.what;
    }
}

}  // namespace
}  // namespace eng::test
