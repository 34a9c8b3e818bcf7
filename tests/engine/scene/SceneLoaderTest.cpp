#include "engine/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/scene/TestTypes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextPattern.h"

namespace eng::test {
namespace {

using nlohmann::json;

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
        EXPECT_TRUE(MatchesPattern(error, c.message)) << c.what << ": " << error;
    }
    EXPECT_EQ(f.engine.ObjectCount(), before);
}

std::string Repeat(std::string_view piece, int times) {
    std::string text;
    text.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Files made to hurt the loader: numbers past a double, devices, pipes, huge
// files and deep nesting. Each is refused in one line naming the file that
// holds the fault (a prefab or asset, not the scene that placed it), before it
// can take the process's memory or stack, and nothing is left behind.
TEST(SceneLoader, HostileFilesAreRefusedNamingTheFileAtFault) {
    SceneFixture f;
    TempFolder dir;
    SceneContext::Of(f.engine).SetAssetsRoot(dir.Path().string());
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name) << text;
    };
    const int limit = SceneLoader::kMaxJsonDepth;
    auto nested = [](int levels) { return Repeat("[", levels) + Repeat("]", levels); };
    write("Huge.json", R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})");
    write("PlacesHuge.json", R"({"objects": [{"prefab": "Huge.json", "name": "P"}]})");
    write("HugeAsset.json", R"({"type": "Numbers", "Value": -1e400})");
    // The field's value starts five levels down: {"objects": [{… "components": [{….
    const std::string head = R"({"objects": [{"name": "A",)";
    const std::string speed = R"( "components": [{"type": "Probe", "Speed": )";
    write("AtLimit.json", head + speed + nested(limit - 5) + "}]}]}");
    write("PastLimit.json", head + "\n" + speed + nested(limit - 4) + "}]}]}");
    write("DeepArray.json", head + speed + nested(100000) + "}]}]}");
    write("DeepChildren.json",
          R"({"objects": [)" + Repeat(R"({"children": [)", 10000) + Repeat("]}", 10000) + "]}");
    write("Brackets.json", R"({"objects": [{"name": ")" + Repeat("[{", limit) + R"("}]})");
    // Prefabs placing prefabs, one file inside another: Chain0 places Chain1, and so on.
    const int files = static_cast<int>(SceneLoader::kMaxOpenFiles);
    for (int i = 0; i <= files; ++i) {
        const std::string next =
            R"(, "children": [{"prefab": "Chain)" + std::to_string(i + 1) + R"(.json"}])";
        write(("Chain" + std::to_string(i) + ".json").c_str(),
              R"({"objects": [{"name": "C")" + (i < files ? next : "") + "}]}");
    }
    write("PlacesChain0.json", R"({"objects": [{"prefab": "Chain0.json"}]})");
    write("PlacesChain1.json", R"({"objects": [{"prefab": "Chain1.json"}]})");
    ASSERT_EQ(mkfifo((dir / "Pipe.json").c_str(), 0600), 0);
    std::ofstream(dir / "Big.json").close();
    std::filesystem::resize_file(dir / "Big.json", SceneLoader::kMaxFileBytes + 1);  // sparse

    SceneLoader loader(f.engine);
    auto scene = [&](const char* file) { return loader.BuildScene(file).error; };
    struct Case {
        const char* what;
        std::string error;
        std::string message;
    };
    const Case cases[] = {
        {"a number past a double", scene("Huge.json"), "Huge.json: bad JSON: *'1e400'"},
        {"one in a prefab names the prefab", scene("PlacesHuge.json"),
         "Huge.json: bad JSON: *'1e400' (from PlacesHuge.json: object \"P\")"},
        {"one in an asset", loader.LoadAsset("HugeAsset.json").error,
         "HugeAsset.json: bad JSON: *'-1e400'"},
        {"a device", scene("/dev/zero"), "/dev/zero: not a regular file"},
        {"a pipe", loader.LoadPrefab("Pipe.json").error, "Pipe.json: not a regular file"},
        {"a file past the size limit, not read", scene("Big.json"), "Big.json: larger than 64 MiB"},
        {"nested as deep as allowed: read, and refused for what it is", scene("AtLimit.json"),
         "AtLimit.json: object \"A\", component \"Probe\", field \"Speed\": expected a number, "
         "got " +
             Repeat("[", 45) + "..."},
        {"nested one deeper", scene("PastLimit.json"),
         "PastLimit.json: nested more than 512 deep at line 2, column " +
             std::to_string(speed.size() + static_cast<size_t>(limit) - 4)},
        {"a 100,000-deep array", scene("DeepArray.json"),
         "DeepArray.json: nested more than 512 deep at line 1, column *"},
        {"10,000 nested children", scene("DeepChildren.json"),
         "DeepChildren.json: nested more than 512 deep at line 1, column *"},
        {"brackets inside a string do not nest", scene("Brackets.json"), ""},
        {"prefabs opening one inside another past the limit", scene("PlacesChain0.json"),
         "Chain15.json: object \"C/Chain16\": prefab and asset files open one inside another "
         "more than 16 deep, at Chain16.json (from Chain14.json: object \"C/Chain15\") (from *"},
        {"prefabs open inside one another as deep as allowed (none was cached by the refusal)",
         scene("PlacesChain1.json"), ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(MatchesPattern(c.error, c.message)) << c.what << ": " << c.error;
        EXPECT_EQ(std::count(c.error.begin(), c.error.end(), '\n'), 0) << c.what;
    }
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

// The file a path names is the normal form of the path joined to the root,
// whatever form the root is given in; the quick join of plain paths included.
TEST(SceneLoader, ResolvedPathsAreNormalWhateverTheRootsForm) {
    namespace fs = std::filesystem;
    const char* const roots[] = {
        "/data/assets", "/data/assets/", "/data/./x/../assets", "rel/assets", ".", "/"};
    const char* const paths[] = {"prefabs/Saw.json", "./prefabs/Saw.json", "../up.json",
                                 "/abs/./y.json",    "/abs/y.json",        "a//b.json"};
    for (const char* root : roots) {
        SceneFixture f;
        SceneContext::Of(f.engine).SetAssetsRoot(root);
        const SceneLoader loader(f.engine);
        for (const char* path : paths) {
            const fs::path p(path);
            const std::string expected = p.is_absolute()
                                             ? p.lexically_normal().string()
                                             : (fs::path(root) / p).lexically_normal().string();
            EXPECT_EQ(loader.ResolvePath(path), expected) << root << " + " << path;
        }
    }
}

// Engines of one process share the documents they parse, and only while the
// file stays as it was: a file rewritten between two loads is read again,
// even at the same size with its modification time set back by hand, and a
// file written just now is not trusted to show its next change in its times
// (they tick coarsely), so rewriting it at once at the same size is seen too.
TEST(SceneLoader, ParsedFilesAreSharedUntilTheFileChanges) {
    namespace fs = std::filesystem;
    TempFolder dir;
    const fs::path file = dir / "Doc.json";
    auto write = [&](const std::string& text) { std::ofstream(file) << text; };
    auto read = [&] {
        SceneFixture f;  // a fresh engine each time, as the simulator makes them
        return SceneLoader(f.engine).ReadJson(file.string());
    };
    auto value = [&] {
        const SceneLoader::JsonFile got = read();
        return got.doc ? got.doc->at("v").get<std::string>() : got.Refusal();
    };
    write(R"({"v": "one"})");
    EXPECT_EQ(value(), "one");
    write(R"({"v": "two"})");
    EXPECT_EQ(value(), "two") << "a file rewritten at once, at the same size";

    std::this_thread::sleep_for(std::chrono::seconds(SceneLoader::kSettledSeconds) +
                                std::chrono::milliseconds(100));
    const SceneLoader::JsonFile settled = read();
    ASSERT_TRUE(settled.doc);
    EXPECT_EQ(read().doc, settled.doc) << "a second engine parsed the same file again";
    const fs::file_time_type stamped = fs::last_write_time(file);
    write(R"({"v": "six"})");
    fs::last_write_time(file, stamped);
    EXPECT_EQ(value(), "six") << "the same size, the modification time set back";

    write(R"({"v": "seven",)");
    const std::string refusal = value();
    EXPECT_TRUE(MatchesPattern(refusal, "bad JSON: *")) << refusal;
    EXPECT_EQ(value(), refusal) << "refused alike each time";
    write(R"({"v": "eight"})");
    EXPECT_EQ(value(), "eight") << "repaired";
}

// Engines on several threads read the same files at once and get the same
// documents (run under ThreadSanitizer too). The engines are made first: only
// the reading is shared between threads.
TEST(SceneLoader, EnginesOnSeveralThreadsShareParsedFiles) {
    constexpr int kThreads = 4;
    const char* const files[] = {"scenes/Basic.json", "prefabs/Saw.json", "data/Numbers.json",
                                 "scenes/Level_1.json"};
    std::vector<std::unique_ptr<SceneFixture>> engines;
    for (int i = 0; i < kThreads; ++i) engines.push_back(std::make_unique<SceneFixture>());
    std::vector<std::vector<std::shared_ptr<const json>>> docs(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            const SceneLoader loader(engines[i]->engine);
            for (int round = 0; round < 20; ++round) {
                for (const char* file : files) docs[i].push_back(loader.ReadJson(file).doc);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_EQ(docs[i].size(), docs[0].size());
        for (size_t k = 0; k < docs[i].size(); ++k) {
            ASSERT_TRUE(docs[i][k]) << "thread " << i << ", read " << k;
            EXPECT_EQ(*docs[i][k], *docs[0][k]) << "thread " << i << ", read " << k;
        }
    }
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
