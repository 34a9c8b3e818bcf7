/*
 * Gives the loader something to fill: each type hands its fields to a FieldVisitor under the names
 * that scene and asset files use. Probe spans the kinds of field, from plain numbers to lists,
 * nested entries and references, and Marker and Numbers are there for it to refer to. The call
 * counters and peerSetAtAwake are left out of Visit, so they record what the engine did and not
 * what a file said.
 */
#pragma once
// Small component and asset types for the scene tests, and an engine fixture
// whose assets root is tests/fixtures/scene and whose types come from a
// registry of its own, so no test leaves types behind for the next.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/TestEngine.h"

namespace eng::test {

enum class Mode { Walk = 0, Run = 1, Fly = 2 };

struct Entry {
    int LvlIndex = 0;
    int LvlDifficulty = 0;
    void Visit(FieldVisitor& v) {
        v.Field("LvlIndex", LvlIndex);
        v.Field("LvlDifficulty", LvlDifficulty);
    }
    // Lets a test compare whole entries, and vectors of them, in one expectation.
    bool operator==(const Entry&) const = default;
};

class Numbers final : public DataAsset {
  public:
    static constexpr std::string_view kTypeName = "Numbers";
    std::string_view TypeName() const override { return kTypeName; }
    int Value = 0;
    std::vector<int> List;
    int loadedCalls = 0;
    void Visit(FieldVisitor& v) override {
        v.Field("Value", Value);
        v.Field("List", List);
    }
    void OnLoaded() override { ++loadedCalls; }
};

class Words final : public DataAsset {
  public:
    static constexpr std::string_view kTypeName = "Words";
    std::string_view TypeName() const override { return kTypeName; }
    std::string Text;
    void Visit(FieldVisitor& v) override { v.Field("Text", Text); }
};

class Marker final : public Component {
    LB_COMPONENT(Marker)
  public:
    int Id = 0;
    void Visit(FieldVisitor& v) override { v.Field("Id", Id); }
};

class Probe final : public Behaviour {
    LB_COMPONENT(Probe)
  public:
    bool Flag = false;
    int Count = 0;
    // Speed and Label start away from zero and empty, so a field the file leaves out can be told
    // from one read as 0 or "".
    float Speed = 1.5f;
    double Precise = 0;
    std::string Label = "none";
    Vec2 Size{0, 0};
    Vec3 Offset{0, 0, 0};
    Vec4 Plane{0, 0, 0, 0};
    Color Tint;
    Mode Kind = Mode::Walk;
    std::vector<int> Counts;
    std::vector<Ref<GameObject>> Targets;
    Entry Level;
    std::vector<Entry> Levels;
    Ref<GameObject> Other;
    Ref<Probe> Peer;
    Ref<Marker> Mark;
    Ref<GameObject> Template;
    AssetRef<Numbers> Data;

    int awakeCalls = 0;
    // What the component saw of its references at Awake.
    bool peerSetAtAwake = false;

    void Visit(FieldVisitor& v) override {
        v.Field("Flag", Flag);
        v.Field("Count", Count);
        v.Field("Speed", Speed);
        v.Field("Precise", Precise);
        v.Field("Label", Label);
        v.Field("Size", Size);
        v.Field("Offset", Offset);
        v.Field("Plane", Plane);
        v.Field("Tint", Tint);
        v.Field("Kind", Kind);
        v.Field("Counts", Counts);
        v.Field("Targets", Targets);
        v.Field("Level", Level);
        v.Field("Levels", Levels);
        v.Field("Other", Other);
        v.Field("Peer", Peer);
        v.Field("Mark", Mark);
        v.Field("Template", Template);
        v.Field("Data", Data);
    }
    void Awake() override {
        ++awakeCalls;
        // Noted here because a reference filled in only after Awake would look the same to a test
        // that checks Peer later.
        peerSetAtAwake = static_cast<bool>(Peer);
    }
};

inline void RegisterSceneTestTypes(TypeRegistry& registry) {
    registry.RegisterComponent<Probe>();
    registry.RegisterComponent<Marker>();
    // The string is the "type" an asset file gives, as in {"type": "Numbers", "Value": 3}.
    registry.RegisterAsset<Numbers>("Numbers");
    registry.RegisterAsset<Words>("Words");
}

inline std::string FixtureRoot() {
    return std::string(LB_SOURCE_DIR) + "/tests/fixtures/scene";
}

struct SceneFixture {
    TypeRegistry registry;  // before the engine, which keeps a pointer to it
    Engine engine{QuietConfig()};
    SceneFixture() {
        // Types go in before any load can need them. A test may still register more types or move
        // the assets root after this, as long as it does so ahead of its first load.
        RegisterSceneTestTypes(registry);
        SceneContext& context = SceneContext::Of(engine);
        context.SetRegistry(registry);
        context.SetAssetsRoot(FixtureRoot());
    }
};

}  // namespace eng::test
