// The autopilot remembers what it saw of a level between looks; whatever
// changes on the course, a look that follows earlier ones must see what a
// first look sees.

#include "app/sim/Autopilot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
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

}  // namespace
}  // namespace longbar::sim
