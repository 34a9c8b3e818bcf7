// The autopilot remembers what it saw of a level between looks and what it
// planned; whatever changes on the course, a look or a plan that follows
// earlier ones must come out as a first one does.

#include "app/sim/Autopilot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/course/MovingObstacle.h"
#include "game/runner/PlayerController.h"
#include "tests/support/BootedLevel.h"

namespace longbar::sim {
namespace {

using Kind = Autopilot::PieceKind;

bool SamePiece(const Autopilot::Piece& a, const Autopilot::Piece& b) {
    return a.kind == b.kind && a.min == b.min && a.max == b.max && a.centre == b.centre &&
           a.length == b.length && a.deadEnd == b.deadEnd && a.object == b.object;
}

bool SamePieces(const std::vector<Autopilot::Piece>& a, const std::vector<Autopilot::Piece>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!SamePiece(a[i], b[i])) return false;
    }
    return true;
}

eng::GameObject* FirstOf(const Autopilot& pilot, Kind kind) {
    for (const Autopilot::Piece& p : pilot.Pieces()) {
        if (p.kind == kind) return p.object;
    }
    return nullptr;
}

TEST(Autopilot, ALaterLookSeesEveryChangeAFirstLookSees) {
    test::BootedLevel level("scenes/Level_4_City.json");
    GameHost& host = *level.host;
    ASSERT_NE(PlayerController::Instance.Get(), nullptr);

    struct Change {
        const char* what;
        Kind kind;  // the first piece of this kind is changed
        std::function<void(eng::GameObject&)> apply;
    };
    const Change changes[] = {
        {"a saw moved sideways", Kind::Saw,
         [](eng::GameObject& o) {
             o.transform().Translate({1.5f, 0, 0});
         }},
        {"a rail's parent moved along", Kind::Rail,
         [](eng::GameObject& o) {
             eng::Transform* parent = o.transform().Parent();
             (parent ? *parent : o.transform()).Translate({0, 0, 4});
         }},
        {"a ground piece scaled", Kind::Ground,
         [](eng::GameObject& o) {
             o.transform().SetLocalScale(o.transform().LocalScale() * 1.5f);
         }},
        {"a saw's box made wider", Kind::Saw,
         [](eng::GameObject& o) {
             if (auto* box = o.GetComponent<eng::BoxCollider>()) {
                 box->SetSize(box->Size() * eng::Vec3(3, 1, 1));
             }
         }},
        {"a gem taken", Kind::Gem, [](eng::GameObject& o) { o.SetActive(false); }},
        {"a stick pickup's collider switched off", Kind::StickPickup,
         [](eng::GameObject& o) { o.GetComponent<eng::Collider>()->SetEnabled(false); }},
        {"a rail retagged as a saw", Kind::Rail, [](eng::GameObject& o) { o.tag = "Saw"; }},
        // Tags of the same length, differing in one letter inside.
        {"a saw retagged as no course", Kind::Saw, [](eng::GameObject& o) { o.tag = "Sbw"; }},
        {"a stick pickup retagged as no course", Kind::StickPickup,
         [](eng::GameObject& o) { o.tag = "Stuck"; }},
    };

    Autopilot pilot(host.Engine());
    pilot.LookAround();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        eng::GameObject* object = FirstOf(pilot, change.kind);
        if (!object) {
            ADD_FAILURE() << "the level has no piece of this kind";
            continue;
        }
        const std::vector<Autopilot::Piece> before = pilot.Pieces();
        change.apply(*object);
        pilot.LookAround();
        Autopilot first(host.Engine());
        first.LookAround();
        EXPECT_FALSE(SamePieces(before, first.Pieces())) << "the change changed nothing";
        EXPECT_TRUE(SamePieces(pilot.Pieces(), first.Pieces()));
    }
}

// A rail's dead-end mark is kept from look to look while what it is worked
// out from stands; a saw moving along with the ground going must not keep it.
TEST(Autopilot, ALaterLookMarksDeadEndsAsAFirstLookDoes) {
    test::BootedLevel level("scenes/Level_4_City.json");
    GameHost& host = *level.host;
    ASSERT_NE(PlayerController::Instance.Get(), nullptr);
    Autopilot pilot(host.Engine());
    pilot.LookAround();
    const auto deadEnds = [](const Autopilot& a) {
        int count = 0;
        for (const Autopilot::Piece& p : a.Pieces()) count += p.kind == Kind::Rail && p.deadEnd;
        return count;
    };
    const int deadBefore = deadEnds(pilot);
    eng::GameObject* saw = FirstOf(pilot, Kind::Saw);
    ASSERT_NE(saw, nullptr);
    std::vector<eng::Collider*> ground;
    for (const Autopilot::Piece& p : pilot.Pieces()) {
        if (p.kind == Kind::Ground) ground.push_back(p.object->GetComponent<eng::Collider>());
    }
    ASSERT_FALSE(ground.empty());

    struct Step {
        const char* what;
        std::function<void()> apply;
        bool marksChange;
    };
    const Step steps[] = {
        {"a saw moved sideways",
         [&] {
             saw->transform().Translate({1.5f, 0, 0});
         },
         false},
        {"a saw moved back and the ground switched off",
         [&] {
             saw->transform().Translate({-1.5f, 0, 0});
             for (eng::Collider* collider : ground) collider->SetEnabled(false);
         },
         true},
        {"the ground switched on again",
         [&] {
             for (eng::Collider* collider : ground) collider->SetEnabled(true);
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.apply();
        pilot.LookAround();
        Autopilot first(host.Engine());
        first.LookAround();
        EXPECT_EQ(deadEnds(first) != deadBefore, step.marksChange);
        EXPECT_TRUE(SamePieces(pilot.Pieces(), first.Pieces()));
    }
}

// A sliding block is seen where it will be as the runner passes, from its
// own state alone: a later look must follow every change of that state as a
// first look does, though the block's placement stays as it was.
TEST(Autopilot, ALaterLookFollowsASlidingBlockAsAFirstLookDoes) {
    test::BootedLevel level("scenes/Level_29_City.json");
    GameHost& host = *level.host;
    PlayerController* runner = PlayerController::Instance.Get();
    ASSERT_NE(runner, nullptr);
    MovingObstacle* block = nullptr;
    if (const auto* scene = host.Engine().GetScene(host.Engine().ActiveScene())) {
        for (eng::GameObject* root : scene->roots) {
            if (!block) block = root->GetComponentInChildren<MovingObstacle>();
        }
    }
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->IsMoving);
    // Near enough that the block's motion is followed ahead.
    runner->transform().SetPosition(block->transform().Position() - eng::Vec3(0, 0, 5));

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"it slowed down", [&] { block->Speed /= 8; }},
        {"its phase moved on", [&] { block->time = block->Duration / 2; }},
        {"it turned", [&] { block->Right = !block->Right; }},
        {"it stopped", [&] { block->IsMoving = false; }},
        {"it moves again", [&] { block->IsMoving = true; }},
    };
    Autopilot pilot(host.Engine());
    pilot.LookAround();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const std::vector<Autopilot::Piece> before = pilot.Pieces();
        change.apply();
        pilot.LookAround();
        Autopilot first(host.Engine());
        first.LookAround();
        EXPECT_FALSE(SamePieces(before, first.Pieces())) << "the change changed nothing";
        EXPECT_TRUE(SamePieces(pilot.Pieces(), first.Pieces()));
    }
}

// The lane choice keeps the rows it painted and the plan it worked out, and
// works out again only what changed since; whatever a run brings (pieces
// coming and going, the runner's stick, speed and place), a pilot that has
// played along must plan exactly as a new one, either way round.
TEST(Autopilot, APilotThatPlayedAlongPlansAsANewOne) {
    for (const char* scene : {"scenes/Level_39_City.json", "scenes/Level_38_City.json"}) {
        SCOPED_TRACE(scene);
        test::BootedLevel level(scene);
        GameHost& host = *level.host;
        Autopilot pilot(host.Engine());
        host.SetInputSource(&pilot);
        int compared = 0;
        for (int frame = 0; frame < 60 * 25; ++frame) {
            host.Frame(1.0 / 60);
            const PlayerController* runner = PlayerController::Instance.Get();
            if (!runner || !runner->InPlay()) {
                if (compared > 0) break;
                continue;
            }
            for (const bool otherWay : {false, true}) {
                pilot.PreferOtherWay(otherWay);
                const Autopilot::Plan played = pilot.PlanNow();
                Autopilot fresh(host.Engine());
                fresh.PreferOtherWay(otherWay);
                const Autopilot::Plan first = fresh.PlanNow();
                ASSERT_EQ(played.x, first.x)
                    << "frame " << frame << (otherWay ? ", other way" : "");
                ASSERT_EQ(played.cost, first.cost) << "frame " << frame;
                // Asked again with nothing changed, the kept plan stands.
                ASSERT_EQ(pilot.PlanNow().cost, first.cost) << "frame " << frame;
            }
            pilot.PreferOtherWay(false);
            ++compared;
        }
        EXPECT_GT(compared, 300);
    }
}

// A look that follows earlier ones skips the walk of the level while the
// engine says its trees kept their shape; whatever changes that shape (or an
// object's layer or components) must still reach it.
TEST(Autopilot, ALaterLookSeesObjectsThatBecomeCourse) {
    test::BootedLevel level("scenes/Level_4_City.json");
    eng::Engine& engine = level.host->Engine();
    ASSERT_NE(PlayerController::Instance.Get(), nullptr);
    Autopilot pilot(engine);
    pilot.LookAround();
    eng::GameObject* rail = FirstOf(pilot, Kind::Rail);
    ASSERT_NE(rail, nullptr);
    eng::GameObject* plank = engine.CreateGameObject("Plank");
    plank->transform().SetPosition(rail->transform().Position() + eng::Vec3(2, 0, 0));
    struct Step {
        const char* what;
        std::function<void()> apply;
        bool changes;  // whether a first look sees the course differently afterwards
    };
    const Step steps[] = {
        {"a collider given to a plain object", [&] { plank->AddComponent<eng::BoxCollider>(); },
         false},
        {"... which is put on the ground layer", [&] { plank->SetLayer(8); }, true},
        {"... and then under a rail", [&] { plank->transform().SetParent(&rail->transform()); },
         true},
        {"... and switched off", [&] { plank->SetActive(false); }, true},
        {"a rail's copy made live",
         [&] {
             eng::GameObject* copy = engine.CreateGameObject("RailCopy");
             copy->transform().SetPosition(rail->transform().Position() + eng::Vec3(-2, 0, 0));
             copy->SetLayer(9);
             copy->AddComponent<eng::BoxCollider>();
         },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::vector<Autopilot::Piece> before = pilot.Pieces();
        step.apply();
        pilot.LookAround();
        Autopilot first(engine);
        first.LookAround();
        EXPECT_EQ(!SamePieces(before, first.Pieces()), step.changes);
        EXPECT_TRUE(SamePieces(pilot.Pieces(), first.Pieces()));
    }
}

}  // namespace
}  // namespace longbar::sim
