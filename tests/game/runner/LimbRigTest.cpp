// The limb rig: a body's limb objects follow its pose while kinematic and are
// left alone once physics or another parent has them.

#include "game/runner/LimbRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

using Limb = RunnerPose::Limb;

// A body under its root, with one kinematic limb object per figure limb.
struct RiggedBody {
    eng::Engine engine{eng::test::QuietConfig()};
    eng::GameObject* root = engine.CreateGameObject("Player");
    eng::GameObject* body = engine.CreateGameObject("Body", &root->transform());
    eng::SkinnedMeshRenderer* skin = body->AddComponent<eng::SkinnedMeshRenderer>();
    LimbRig* rig = nullptr;

    explicit RiggedBody(std::string poseState, bool disabledAnimator = false) {
        if (disabledAnimator) root->AddComponent<eng::Animator>()->SetEnabled(false);
        root->transform().SetPosition({2, 1, 30});
        skin->poseState = std::move(poseState);
        for (const auto& shape : RunnerPose::Shapes()) {
            eng::GameObject* limb =
                engine.CreateGameObject(std::string(shape.name), &body->transform());
            limb->AddComponent<eng::Rigidbody>()->isKinematic = true;
        }
        rig = body->AddComponent<LimbRig>();
    }
    eng::Transform& At(Limb limb) const { return *rig->LimbAt(limb); }
    void Frame() { engine.Frame(1.0 / 60); }
};

// Limp is the one pose that does not move, so the placement can be checked
// exactly: the limbs stand at the pose's frames in the body's space whether
// the body is dead by its pose state or by its Animator being off.
TEST(LimbRig, KinematicLimbsStandWhereTheBodysPosePutsThem) {
    struct Case {
        const char* why;
        const char* poseState;
        bool disabledAnimator;
    };
    for (const Case& c :
         {Case{"a dead pose state", "Dead", false}, Case{"an Animator turned off", "Run", true}}) {
        SCOPED_TRACE(c.why);
        RiggedBody b(c.poseState, c.disabledAnimator);
        b.Frame();
        RunnerPose::Frames limp;
        RunnerPose::Place(RunnerPose::Pose::Limp, 0, limp);
        for (size_t i = 0; i < RunnerPose::kLimbCount; ++i) {
            const eng::Transform& limb = b.At(static_cast<Limb>(i));
            SCOPED_TRACE(limb.gameObject().name);
            EXPECT_LT(glm::length(limb.LocalPosition() - eng::Vec3(limp[i][3])), 1e-5f);
            EXPECT_LT(eng::QuatAngle(limb.LocalRotation(), glm::quat_cast(glm::mat3(limp[i]))),
                      0.01f);
        }
    }
}

// Running swings the legs from frame to frame; a limb whose body is
// simulated, or that hangs elsewhere, keeps the place it was given.
TEST(LimbRig, ARunningBodySwingsItsLegsButLeavesFreedLimbsAlone) {
    RiggedBody b("Run");
    eng::Transform& freed = b.At(Limb::UpperArmL);
    eng::Rigidbody* freedBody = freed.gameObject().GetComponent<eng::Rigidbody>();
    freedBody->isKinematic = false;
    freedBody->useGravity = false;
    freed.SetPosition({5, 0.2f, 31});
    eng::Transform& moved = b.At(Limb::LowerArmR);
    moved.SetParent(nullptr, true);
    moved.SetPosition({-5, 0.2f, 29});

    b.Frame();
    const eng::Quat thigh = b.At(Limb::UpperLegL).LocalRotation();
    float swing = 0;
    for (int i = 0; i < 32; ++i) {  // a stride
        b.Frame();
        swing = std::max(swing, eng::QuatAngle(thigh, b.At(Limb::UpperLegL).LocalRotation()));
    }
    EXPECT_GT(swing, 60);
    EXPECT_LT(glm::length(freed.Position() - eng::Vec3(5, 0.2f, 31)), 1e-4f);
    EXPECT_LT(glm::length(moved.Position() - eng::Vec3(-5, 0.2f, 29)), 1e-4f);
}

}  // namespace
}  // namespace longbar
