#pragma once
// Course pieces for the stick's tests, built in code around the finish
// harness (the runner plus sounds): rails, saws, pickups and hazard volumes, a
// HUD keeper, the piece template from its prefab, exact physics steps (one
// frame of 0.02 s each), and contacts handed to the runner's callbacks as the
// physics reports them.

#include <initializer_list>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collision.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UiTypes.h"
#include "game/runner/Magnet.h"
#include "game/runner/Rail.h"
#include "game/runner/Saw.h"
#include "game/runner/Stick.h"
#include "game/runner/StickPart.h"
#include "game/ui/Gem_UI.h"
#include "game/ui/UIManager.h"
#include "tests/support/FinishHarness.h"

namespace longbar::testing {

constexpr int kRailLayer = 9;
constexpr int kPickupLayer = 13;
constexpr float kStep = 0.02f;
// Rail centre height: its top sits a little under a held stick.
constexpr float kRailY = 1.0f;

class StickFixture {
  public:
    StickFixture() {
        eng::GameObject* canvas = h.engine.CreateGameObject("Canvas");
        ui = canvas->AddComponent<UIManager>();
        // The flying gem icon is a UI object.
        eng::RegisterUiTypes(h.registry);
        auto icon = eng::SceneLoader(h.engine).LoadPrefab("prefabs/ui/Gem_UI.json");
        if (icon.Ok()) ui->GemIcon = icon.roots[0]->GetComponent<Gem_UI>();
        h.Finish(200);
        auto loaded = eng::SceneLoader(h.engine).LoadPrefab("prefabs/StickPart.json");
        if (loaded.Ok()) part = loaded.roots[0]->GetComponent<StickPart>();
    }

    // A runner with its piece template; `speed` 0 keeps it where it is.
    PlayerController& Runner(const eng::Vec3& position, float speed) {
        PlayerController& runner = h.Runner(position);
        runner.ForwardSpd = speed;
        runner.Part = part;
        runner.StickFixDelay = 0.2f;
        runner.StickFixDuration = 0.3f;
        runner.LavaDropAmount = 0.5f;
        runner.DropRate = 0.1f;
        return runner;
    }
    // Started and one step on, so Start has run and the ground ray has spoken.
    PlayerController& Started(const eng::Vec3& position, float speed) {
        PlayerController& runner = Runner(position, speed);
        Step();
        runner.StartMoving();
        Step();
        return runner;
    }
    // A started runner in the air over nothing, holding its stick: the next
    // steps weigh whatever rails its callbacks are handed.
    PlayerController& Hanging() { return Started({0, 5, 0}, 0); }

    // One callback's contacts between the runner's stick and `other`.
    static eng::Collision Touch(PlayerController& runner, eng::Collider& other,
                                std::initializer_list<eng::Vec3> points,
                                const eng::Vec3& normal = eng::kVec3Up) {
        eng::Collision c;
        c.gameObject = &other.gameObject();
        c.collider = &other;
        eng::Collider* mine =
            runner.PlayerStick ? runner.PlayerStick->GetComponent<eng::Collider>() : nullptr;
        for (const eng::Vec3& p : points) c.contacts.push_back({p, normal, mine, &other, 0});
        return c;
    }
    static eng::Collider& ColliderOf(eng::GameObject& object) {
        return *object.GetComponent<eng::Collider>();
    }

    // A rail along Z whose forward axis points up, as the balanced direction expects.
    eng::GameObject* AddRail(const std::string& name, float x, float z0, float z1,
                             bool deadEnd = false) {
        eng::GameObject* r = h.engine.CreateGameObject(name);
        r->SetLayer(kRailLayer);
        r->transform().SetPosition({x, kRailY, (z0 + z1) / 2});
        r->transform().SetLocalEulerAngles({-90, 0, 0});
        r->transform().SetLocalScale({0.2f, (z1 - z0) / 2, 0.2f});
        r->AddComponent<eng::BoxCollider>()->SetSize({1, 2, 1});
        r->AddComponent<Rail>()->IsDeadEnd = deadEnd;
        return r;
    }
    // A saw standing on the ground: solid box (cutting edge `length` along X)
    // and a trigger for the body, both tagged "Saw".
    Saw* AddSaw(const eng::Vec3& position, float length, float yaw = 0) {
        eng::GameObject* s = h.engine.CreateGameObject("Saw");
        s->tag = "Saw";
        s->SetLayer(kBlockLayer);
        s->transform().SetPosition(position);
        s->transform().SetLocalEulerAngles({0, yaw, 0});
        auto* box = s->AddComponent<eng::BoxCollider>();
        box->SetCenter({0, 1.1f, 0});
        box->SetSize({length, 2.2f, 0.5f});
        eng::GameObject* hazard = h.engine.CreateGameObject("Hazard", &s->transform());
        hazard->tag = "Saw";
        hazard->SetLayer(kBlockLayer);
        auto* trigger = hazard->AddComponent<eng::BoxCollider>();
        trigger->SetIsTrigger(true);
        trigger->SetCenter({0, 1.1f, 0});
        trigger->SetSize({length, 2.2f, 0.7f});
        return s->AddComponent<Saw>();
    }
    // A stick pickup lying across the path at stick height.
    Stick* AddPickup(float half, const eng::Vec3& position, const std::string& name = "Pickup") {
        eng::GameObject* p = h.engine.CreateGameObject(name);
        p->tag = "Stick";
        p->SetLayer(kPickupLayer);
        p->transform().SetPosition(position);
        p->transform().SetLocalEulerAngles({0, 0, 90});
        p->transform().SetLocalScale({0.12f, half, 0.12f});
        auto* capsule = p->AddComponent<eng::CapsuleCollider>();
        capsule->SetIsTrigger(true);
        capsule->SetRadius(2);
        return p->AddComponent<Stick>();
    }
    eng::GameObject* AddVolume(const std::string& tag, const eng::Vec3& position,
                               const eng::Vec3& size) {
        eng::GameObject* v = h.engine.CreateGameObject(tag);
        v->tag = tag;
        v->SetLayer(kPickupLayer);
        v->transform().SetPosition(position);
        auto* box = v->AddComponent<eng::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize(size);
        return v;
    }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) h.engine.Frame(kStep);
    }
    std::vector<nlohmann::json> Events(std::string_view kind) {
        return h.engine.GetTrace().Events(kind);
    }
    size_t Logged(std::string_view text) {
        size_t n = 0;
        for (const auto& e : Events("log")) n += e["text"] == text;
        return n;
    }

    FinishHarness h;
    UIManager* ui = nullptr;
    StickPart* part = nullptr;
};

}  // namespace longbar::testing
