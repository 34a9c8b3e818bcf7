#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/scene/TestTypes.h"
#include "tests/support/TempFolder.h"

namespace eng::test {
namespace {

using nlohmann::json;

// Whether `text` reads as `pattern`, where each '*' stands for some of the
// parser's own account of bad JSON.
bool Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> pieces{""};
    for (char ch : pattern) {
        if (ch == '*') {
            pieces.emplace_back();
        } else {
            pieces.back() += ch;
        }
    }
    if (pieces.size() == 1) return text == pattern;
    if (!text.starts_with(pieces.front())) return false;
    size_t at = pieces.front().size();
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        at = text.find(pieces[i], at);
        if (at == std::string::npos) return false;
        at += pieces[i].size();
    }
    return text.size() - at > pieces.back().size() && text.ends_with(pieces.back());
}

// Scene, prefab and asset files are read the same way: a missing file, a
// folder and bad JSON are refused alike, and a file named by a field says
// which field named it.
TEST(SceneLoader, UnreadableFilesAndBadJsonAreRefusedAlike) {
    SceneFixture f;
    TempFolder dir;
    SceneContext::Of(f.engine).SetAssetsRoot(dir.Path().string());
    std::ofstream(dir / "Bad.json") << "{\"objects\": [\n  {\"name\": \"A\",}\n]}";
    std::filesystem::create_directory(dir / "Folder.json");
    const size_t before = f.engine.ObjectCount();
    SceneLoader loader(f.engine);
    auto scene = [&](json objects) {
        return loader.BuildSceneJson({{"objects", std::move(objects)}}, "T.json").error;
    };
    struct Case {
        const char* what;
        std::function<std::string()> load;
        std::string message;
    };
    const Case cases[] = {
        {"missing scene", [&] { return loader.BuildScene("None.json").error; },
         "None.json: cannot read the file"},
        {"scene that is a folder", [&] { return loader.BuildScene("Folder.json").error; },
         "Folder.json: cannot read the file"},
        {"scene of bad JSON", [&] { return loader.BuildScene("Bad.json").error; },
         "Bad.json: bad JSON: *line 2*"},
        {"prefab that is a folder", [&] { return loader.LoadPrefab("Folder.json").error; },
         "Folder.json: cannot read the file"},
        {"prefab of bad JSON, from a scene",
         [&] {
             return scene({{{"prefab", "Bad.json"}, {"name", "P"}}});
         },
         "Bad.json: bad JSON: * (from T.json: object \"P\")"},
        {"asset of bad JSON", [&] { return loader.LoadAsset("Bad.json").error; },
         "Bad.json: bad JSON: *"},
        {"asset that is a folder, from a field",
         [&] {
             return scene(
                 {{{"name", "A"},
                   {"components", {{{"type", "Probe"}, {"Data", {{"asset", "./Folder.json"}}}}}}}});
         },
         "Folder.json: cannot read the file (from T.json: object \"A\", component \"Probe\", "
         "field \"Data\")"},
    };
    for (const Case& c : cases) {
        const std::string error = c.load();
        EXPECT_TRUE(Matches(error, c.message)) << c.what << ": " << error;
    }
    EXPECT_EQ(f.engine.ObjectCount(), before);
}

// How messages and the caches name a file: one name however it is written.
TEST(SceneLoader, LabelsNameEachFileOneWay) {
    SceneFixture f;
    const std::string root = FixtureRoot();
    SceneLoader loader(f.engine);
    const std::pair<std::string, std::string> cases[] = {
        {"prefabs/Saw.json", "prefabs/Saw.json"},
        {"./prefabs/Saw.json", "prefabs/Saw.json"},
        {"scenes/../prefabs/Saw.json", "prefabs/Saw.json"},
        {root + "/prefabs/Saw.json", "prefabs/Saw.json"},
        {root + "/./prefabs/../prefabs/Saw.json", "prefabs/Saw.json"},
        {"/elsewhere/a.json", "/elsewhere/a.json"},
        {"/elsewhere/./b/../a.json", "/elsewhere/a.json"},
        {root + "-other/a.json", root + "-other/a.json"},  // a sibling, not under the root
    };
    for (const auto& [path, label] : cases) EXPECT_EQ(loader.Label(path), label) << path;
    // Written two ways, a prefab is still one template.
    EXPECT_EQ(loader.LoadPrefab(root + "/prefabs/Saw.json").roots.at(0),
              loader.LoadPrefab("./prefabs/Saw.json").roots.at(0));
}

std::vector<std::string> gAwakeOrder;
struct Early final : public Component {
    LB_COMPONENT(Early)
    int ExecutionOrder() const override { return -10; }
    void Awake() override { gAwakeOrder.push_back(gameObject().name); }
};
struct Late final : public Component {
    LB_COMPONENT(Late)
    void Awake() override { gAwakeOrder.push_back(gameObject().name); }
};

// Awake runs across the whole file in execution order, not root by root.
TEST(SceneLoader, AwakeFollowsExecutionOrderAcrossRoots) {
    SceneFixture f;
    f.registry.RegisterComponent<Early>();
    f.registry.RegisterComponent<Late>();
    gAwakeOrder.clear();
    LoadResult r = SceneLoader(f.engine).LoadScene("scenes/Order.json");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(gAwakeOrder, (std::vector<std::string>{"B", "A"}));
}

}  // namespace
}  // namespace eng::test
