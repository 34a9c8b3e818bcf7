// A relay built from scene data: its listeners are bound by name, and every
// entry into its volume reaches each of them in order, repeats included,
// whatever the collider is.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"
#include "game/course/CollidersMassager.h"
#include "tests/support/RunnerHarness.h"

namespace longbar {
namespace {

using testing::RunnerHarness;

// A listener as a course piece would write one.
class HitLog : public eng::Behaviour, public ColliderReceiver {
    LB_COMPONENT(HitLog)

  public:
    HitLog() {
        // The strings are the names the scene's "method" entries use; the relay can reach a
        // function only through a name bound here.
        BindCollider("OnHit", &HitLog::OnHit);
        BindCollider("OnOther", &HitLog::OnOther);
    }
    // The tests cut the collider's name out with substr(4), which fits the four characters of
    // "hit:". A longer prefix here needs the same change there.
    void OnHit(eng::Collider& c) { calls.push_back("hit:" + c.gameObject().name); }
    void OnOther(eng::Collider& c) { calls.push_back("other:" + c.gameObject().name); }
    std::vector<std::string> calls;
};

// Bonus is listed three times, with OnHit both first and last, so one entry logs hit, other, hit.
// The trigger is centred at (0, 1, 5) with size (2, 2, 1), so it spans x -1 to 1, y 0 to 2 and z
// 4.5 to 5.5.
const char* kScene = R"({
  "name": "Relay",
  "objects": [
    {"name": "Bonus", "components": [{"type": "HitLog"}]},
    {"name": "Button", "position": [0, 1, 5],
     "components": [
       {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 1]},
       {"type": "CollidersMassager", "CollisionEnter": {"listeners": [
         {"target": {"ref": "Bonus"}, "method": "OnHit"},
         {"target": {"ref": "Bonus"}, "method": "OnOther"},
         {"target": {"ref": "Bonus"}, "method": "OnHit"}
       ]}}
     ]}
  ]
})";

struct RelayCourse {
    RelayCourse() {
        // HitLog has to be registered before the scene is built, because the JSON refers to it
        // only by type name.
        h.registry.RegisterComponent<HitLog>();
        const eng::LoadResult built =
            eng::SceneLoader(h.engine).BuildSceneJson(nlohmann::json::parse(kScene), "relay");
        EXPECT_TRUE(built.Ok()) << built.error;
        h.engine.MakeLive(built.roots, h.scene);
        log = h.engine.Find("Bonus")->GetComponent<HitLog>();
    }
    // A small body that flies through the button's volume along Z.
    eng::GameObject* Thing(const char* name, const char* tag, float x) {
        eng::GameObject* thing = h.engine.CreateGameObject(name);
        thing->tag = tag;
        thing->transform().SetPosition({x, 1, 3});
        auto* body = thing->AddComponent<eng::Rigidbody>();
        // Without gravity the body stays at y 1, the middle of the volume. From z 3 at 6 units a
        // second, its front face at 3.1 reaches 4.5 after about 0.23 s, and its back face clears
        // 5.5 after about 0.43 s.
        body->useGravity = false;
        body->SetVelocity({0, 0, 6});
        thing->AddComponent<eng::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
        return thing;
    }
    RunnerHarness h;
    HitLog* log = nullptr;
};

TEST(CollidersMassager, ForwardsEveryEntryToEveryListenerInOrder) {
    RelayCourse c;
    ASSERT_NE(c.log, nullptr);
    c.Thing("Piece", "Stick", -0.5f);
    // At x -0.5 and 0.5 the 0.2 wide boxes miss each other and both fit the volume. One is tagged
    // and one is not, so a relay that filtered by tag would lose three calls.
    c.Thing("Ball", "", 0.5f);
    c.h.Frames(60);
    std::vector<std::string> calls = c.log->calls;
    ASSERT_EQ(calls.size(), 6u);
    // Both enter in one step; each entry goes to the three listeners in turn.
    for (size_t i = 0; i < 6; i += 3) {
        // Which body is reported first is left open: the name comes from the group's first call,
        // and the other two must match it.
        const std::string who = calls[i].substr(4);
        EXPECT_EQ(calls[i], "hit:" + who);
        EXPECT_EQ(calls[i + 1], "other:" + who);
        EXPECT_EQ(calls[i + 2], "hit:" + who);
    }
    // The groups must name different bodies, or one body relayed twice would pass.
    EXPECT_NE(calls[0].substr(4), calls[3].substr(4));
}

TEST(CollidersMassager, ForwardsTheSameColliderEachTimeItComesBack) {
    RelayCourse c;
    eng::GameObject* thing = c.Thing("Piece", "Stick", 0);
    c.h.Frames(60);
    for (int pass = 0; pass < 2; ++pass) {
        // Only the position is reset; the body flies through again on the velocity it still has.
        thing->transform().SetPosition({0, 1, 3});
        c.h.Frames(60);
    }
    // The first flight and two repeats make three entries, each with three calls. The "relay"
    // event is counted once per entry, not per listener.
    EXPECT_EQ(c.log->calls.size(), 9u);
    EXPECT_EQ(c.h.Count("relay"), 3u);
}

TEST(CollidersMassager, ListenerThatAnswersNothingIsLoggedAndTheRestStillRun) {
    RelayCourse c;
    auto* relay = c.h.engine.Find("Button")->GetComponent<CollidersMassager>();
    // The bad listener goes first, so a relay that gave up at the first failure would leave the
    // log empty instead of holding three calls.
    relay->CollisionEnter.listeners.insert(relay->CollisionEnter.listeners.begin(),
                                           {&c.log->gameObject(), "NoSuchMethod"});
    c.Thing("Piece", "Stick", 0);
    c.h.Frames(60);
    EXPECT_EQ(c.log->calls.size(), 3u);
    bool logged = false;
    for (const auto& line : c.h.Events("log")) {
        const std::string text = line["text"];
        if (line["level"] == "error" && text.find("NoSuchMethod") != std::string::npos) {
            logged = true;
        }
    }
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace longbar
