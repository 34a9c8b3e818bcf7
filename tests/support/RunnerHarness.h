/*
 * Steps a hand-built scene one fixed frame at a time and reads the outcome back from the engine's
 * trace. The constructor registers the component types, points the static preference and platform
 * hooks at the harness's own members, and opens the scene; the destructor clears those hooks
 * again. Because the hooks are static, two harnesses alive at once would replace each other's. A
 * test places ground, blocks and a runner first, then calls Frame, Frames or RunUntil, with
 * pointer input handed over per frame.
 */
#pragma once
// A small level built in code around the real frame loop: physics, scripted
// pointer input, a memory preference store, a flat ground and a finish, and
// the runner with its stick. The game's tests of the runner, the course and
// the HUD build on it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/course/FinishStep.h"
#include "game/runner/PlayerController.h"
#include "platform/Platform.h"
#include "platform/ScriptedProgressionAnalytics.h"
#include "platform/ScriptedVibrator.h"
#include "services/pool/Pool.h"
#include "tests/support/ProjectPhysics.h"
#include "tests/support/TestEngine.h"

namespace longbar::testing {

// A layer index, not a mask: Runner() shifts it into one, so 8 becomes 1 << 8 = 256.
constexpr int kGroundLayer = 8;
constexpr int kBlockLayer = 10;

// Feeds what the next frame's input phase should see.
class ScriptedInput final : public eng::InputSource {
  public:
    std::function<void(eng::InputSystem&)> next;
    void Pump(eng::InputSystem& system, double) override {
        if (!next) return;
        // Taken out and cleared before the call, so each feed runs once and may itself set `next`
        // for the following frame. A moved-from function is not sure to be empty, hence the
        // explicit nullptr.
        auto feed = std::move(next);
        next = nullptr;
        feed(system);
    }
};

class RunnerHarness {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    RunnerHarness() {
        eng::RegisterPhysicsTypes(registry);
        eng::RegisterRenderTypes(registry);
        RegisterGameTypes(registry);
        eng::SceneContext::Of(engine).SetRegistry(registry);
        eng::Prefs::Bind(&prefs);
        Platform::SetVibrator(&vibrator);
        Platform::SetProgressionAnalytics(&analytics);
        Pool::InitPool();
        // Turned on before the scene is created, so Count, Events and States can see everything
        // from that point on.
        engine.GetTrace().Capture(true);
        scene = engine.CreateScene("Level_3_Test", 1);
        engine.SetActiveScene(scene);
    }
    ~RunnerHarness() {
        // The hooks are released here because the members they point to are destroyed right after
        // this body.
        Platform::SetVibrator(nullptr);
        Platform::SetProgressionAnalytics(nullptr);
        eng::Prefs::Bind(nullptr);
        Pool::InitPool();
    }

    // A box whose top face is at `top`, spanning z0..z1 and x -5..5.
    eng::GameObject* Ground(float z0, float z1, float top = 0, int layer = kGroundLayer) {
        eng::GameObject* g = engine.CreateGameObject("Ground");
        g->SetLayer(layer);
        // The box is 1 high, so its centre lies half a unit under `top`. Ground(-10, 90) is
        // centred at z 40 with a z scale of 100; z1 must be greater than z0.
        g->transform().SetPosition({0, top - 0.5f, (z0 + z1) / 2});
        g->transform().SetLocalScale({10, 1, z1 - z0});
        g->AddComponent<eng::BoxCollider>();
        return g;
    }
    eng::GameObject* Block(const eng::Vec3& position) {
        eng::GameObject* b = engine.CreateGameObject("Wall");
        b->SetLayer(kBlockLayer);
        // The position is the box's centre, not its foot.
        b->transform().SetPosition(position);
        b->AddComponent<eng::BoxCollider>();
        return b;
    }
    void Finish(float z, float y = 0) {
        eng::GameObject* f = engine.CreateGameObject("Finish");
        f->transform().SetPosition({0, y, z});
        f->AddComponent<FinishStep>();
    }
    // The runner's body and stick, without the controller: components the
    // controller finds at creation (an animator) go on it first.
    eng::GameObject& Body(const eng::Vec3& position = {0, 0, 0}) {
        eng::GameObject* p = engine.CreateGameObject("Player");
        p->tag = "Player";
        p->SetLayer(11);
        p->transform().SetPosition(position);
        auto* body = p->AddComponent<eng::Rigidbody>();
        // With every axis frozen, contacts and gravity do not push or tip the body, so its motion
        // has to come from the controller.
        body->constraints = eng::RigidbodyConstraints::FreezeAll;
        auto* capsule = p->AddComponent<eng::CapsuleCollider>();
        capsule->SetCenter({0, 1, 0});
        capsule->SetRadius(0.4f);
        eng::GameObject* stick = engine.CreateGameObject("Stick", &p->transform());
        stick->SetLayer(12);
        stick->transform().SetLocalPosition({0, 1.3333f, 0});
        // Scale applies before rotation, so the long local y axis is turned to lie along x, across
        // the track, and 0.12 stays the thickness.
        stick->transform().SetLocalEulerAngles({0, 0, 90});
        stick->transform().SetLocalScale({0.12f, 1, 0.12f});
        stick->AddComponent<eng::CapsuleCollider>();
        return *p;
    }
    PlayerController& Runner(eng::GameObject& body) {
        auto* runner = body.AddComponent<PlayerController>();
        // The stick is found by name, so `body` needs a child called "Stick", as Body() makes.
        // These fields are set after the controller has been added, but before the harness runs a
        // frame.
        runner->PlayerStick = &body.transform().Find("Stick")->gameObject();
        runner->ForwardSpd = 8;
        runner->SideMovementSpd = 10;
        runner->Sensivity = 2;
        runner->GroundCheckDepth = 1.5f;
        runner->GroundLayer = 1 << kGroundLayer;
        runner->BlockLayer = 1 << kBlockLayer;
        return *runner;
    }
    PlayerController& Runner(const eng::Vec3& position = {0, 0, 0}) {
        return Runner(Body(position));
    }

    void Frame(std::function<void(eng::InputSystem&)> feed = nullptr) {
        // Assigned even when `feed` is null, so no input is left over from an earlier call.
        input.next = std::move(feed);
        engine.Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Until `done` holds or `limit` frames have passed; true if it held.
    bool RunUntil(const std::function<bool()>& done, int limit) {
        // The condition is tested before each frame, so one that already holds runs none. With a
        // limit of 3 there are up to 3 frames and 4 tests, the last one below covering the final
        // frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    size_t Count(std::string_view kind) { return engine.GetTrace().Events(kind).size(); }
    std::vector<nlohmann::json> Events(std::string_view kind) {
        return engine.GetTrace().Events(kind);
    }
    // The runner's traced states, in order.
    std::vector<std::string> States() {
        std::vector<std::string> out;
        for (const auto& e : Events("runner_state")) out.push_back(e["state"]);
        return out;
    }

    // Declared before the physics and input systems, which take it by reference: members are built
    // in this order and destroyed in reverse, so the engine outlives both.
    eng::Engine engine{eng::test::QuietConfig(1)};
    eng::TypeRegistry registry;
    eng::PrefsStore prefs;
    eng::PhysicsWorld physics{engine, eng::test::ProjectPhysics()};
    ScriptedInput input;
    eng::InputSystem inputSystem{engine, &input};
    ScriptedVibrator vibrator;
    ScriptedProgressionAnalytics analytics;
    int scene = 0;
};

}  // namespace longbar::testing
