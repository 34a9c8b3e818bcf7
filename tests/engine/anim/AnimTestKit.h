#pragma once
// Shared pieces of the animation tests: a quiet engine that keeps its trace
// and loads assets with the scene loader from tests/fixtures, a component
// with animatable fields, and a behaviour that records the animation events
// it receives with the game time and frame.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/TestEngine.h"

namespace eng::test {

inline constexpr double kFrame60 = 1.0 / 60.0;

// Fields of the kinds a clip can drive.
class Widget final : public Component {
    LB_COMPONENT(Widget)
  public:
    float fillAmount = 0;
    Color color{1, 1, 1, 1};
    bool visible = false;
    int count = 0;
    Vec3 offset{0, 0, 0};
    std::string label;

    void Visit(FieldVisitor& v) override {
        v.Field("fillAmount", fillAmount);
        v.Field("color", color);
        v.Field("visible", visible);
        v.Field("count", count);
        v.Field("offset", offset);
        v.Field("label", label);
    }
};

class EventLog final : public Behaviour {
    LB_COMPONENT(EventLog)
  public:
    struct Hit {
        std::string name;
        double time;
        uint64_t frame;
    };
    std::vector<Hit> hits;
    // Runs after each recorded event, so a test can react inside it.
    std::function<void(const std::string&)> onHit;

    EventLog() {
        Bind("Begin", &EventLog::Begin);
        Bind("Middle", &EventLog::Middle);
        Bind("End", &EventLog::End);
        Bind("Switch", &EventLog::Switch);
    }
    void Begin() { Record("Begin"); }
    void Middle() { Record("Middle"); }
    void End() { Record("End"); }
    void Switch() { Record("Switch"); }

    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (const Hit& h : hits) n += h.name == name;
        return n;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Hit& h : hits) out.push_back(h.name);
        return out;
    }

  private:
    void Record(const std::string& name) {
        hits.push_back({name, engine().Clock().time, engine().Clock().frameCount});
        if (onHit) onHit(name);
    }
};

struct AnimWorld {
    TypeRegistry registry;  // outlives the engine that points at it
    Engine engine{QuietConfig()};

    AnimWorld() {
        RegisterAnimTypes(registry);
        registry.RegisterComponent<Widget>();
        registry.RegisterComponent<EventLog>();
        SceneContext& context = SceneContext::Of(engine);
        context.SetRegistry(registry);
        context.SetAssetsRoot(std::string(LB_SOURCE_DIR) + "/tests/fixtures");
        engine.GetTrace().Capture(true);
    }
    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        return *engine.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
    void Frames(int count, double dt = kFrame60) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }
    double Now() const { return engine.Clock().time; }
    // Text of the captured log lines of one level ("warning", "error").
    std::vector<std::string> Logs(const std::string& level) {
        std::vector<std::string> out;
        for (const auto& e : engine.GetTrace().Captured()) {
            if (e["ev"] == "log" && e.value("level", "") == level)
                out.push_back(e.value("text", ""));
        }
        return out;
    }

    // An asset file, through the scene loader; paths are relative to
    // tests/fixtures unless absolute.
    template <class T>
    std::shared_ptr<T> Asset(const std::string& path) {
        LoadResult r = SceneLoader(engine).LoadAsset(path);
        EXPECT_TRUE(r) << r.error;
        auto asset = std::dynamic_pointer_cast<T>(r.asset);
        EXPECT_TRUE(asset || !r) << path << " is not of the expected type";
        return asset;
    }
    // An asset written in the test, saved as `name` in this test's folder.
    template <class T>
    std::shared_ptr<T> AssetFromJson(const nlohmann::json& doc, const std::string& name) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "anim" /
                                          info->test_suite_name() / info->name();
        std::filesystem::create_directories(dir);
        std::ofstream(dir / name) << doc.dump(2);
        return Asset<T>((dir / name).string());
    }
};

inline std::shared_ptr<AnimationClip> MakeClip(
    const std::string& name, float length, bool loop,
    const std::vector<std::pair<float, std::string>>& events = {}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    for (const auto& [time, function] : events) {
        clip->events.push_back({time, function, Name()});
    }
    clip->OnLoaded();
    return clip;
}

}  // namespace eng::test
