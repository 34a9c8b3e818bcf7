// The limb rig: a body's limb objects follow its pose while kinematic and are
// left alone once physics or another parent has them.

#include "game/runner/LimbRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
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

    // The widest swing between two frames of a stride, wherever in the
    // stride the body's phase starts it.
    std::vector<eng::Quat> thigh;
    for (int i = 0; i < 34; ++i) {
        b.Frame();
        thigh.push_back(b.At(Limb::UpperLegL).LocalRotation());
    }
    float swing = 0;
    for (const eng::Quat& p : thigh) {
        for (const eng::Quat& q : thigh) swing = std::max(swing, eng::QuatAngle(p, q));
    }
    EXPECT_GT(swing, 60);
    EXPECT_LT(glm::length(freed.Position() - eng::Vec3(5, 0.2f, 31)), 1e-4f);
    EXPECT_LT(glm::length(moved.Position() - eng::Vec3(-5, 0.2f, 29)), 1e-4f);
}

// The pose turns its joints with a cosine and sine it keeps; the limb bodies
// follow the frames into the physics, so anything but glm::rotate's own
// rounding would move them by a bit and change what the physics does.
TEST(RunnerPose, RotatedIsGlmRotateBitForBit) {
    const eng::Mat4 frames[] = {
        eng::Mat4(1),
        glm::rotate(glm::translate(eng::Mat4(1), {0.3f, 1.1f, -0.2f}), 0.7f,
                    glm::normalize(eng::Vec3(1, 2, 3))),
    };
    const eng::Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int checked = 0, differing = 0;
    auto check = [&](const eng::Mat4& m, float degrees, const eng::Vec3& axis) {
        const float a = glm::radians(degrees);
        const eng::Mat4 want = glm::rotate(m, a, axis);
        const eng::Mat4 got = RunnerPose::Rotated(m, std::cos(a), std::sin(a), axis);
        ++checked;
        if (std::memcmp(&want, &got, sizeof want) != 0 && ++differing == 1) {
            ADD_FAILURE() << "first difference at " << degrees << " degrees";
        }
    };
    for (const eng::Mat4& m : frames) {
        for (const eng::Vec3& axis : axes) {
            for (const float degrees : {0.0f, -0.0f, 90.0f, -90.0f, 180.0f, 360.0f, 1e-6f}) {
                check(m, degrees, axis);
            }
            for (int i = -20000; i <= 20000; ++i) check(m, static_cast<float>(i) * 0.0371f, axis);
        }
    }
    EXPECT_EQ(differing, 0) << "of " << checked;
}

// A body keeps its joints' angles from frame to frame; switching poses,
// holding a time and moving on must give exactly the frames a fresh start does.
TEST(RunnerPose, KeptTurnsPlaceTheSameFramesAsFreshOnes) {
    using Pose = RunnerPose::Pose;
    const Pose poses[] = {Pose::Run,  Pose::Idle,  Pose::Hang, Pose::Run,
                          Pose::Limp, Pose::Dance, Pose::Fall, Pose::Limp};
    RunnerPose::Turns kept;
    float time = 0;
    for (int step = 0; step < 800; ++step) {
        const Pose pose = poses[(step / 37) % std::size(poses)];
        if (step % 5 != 0) time += 0.0167f;  // every fifth frame holds its time
        RunnerPose::Frames carried, fresh;
        RunnerPose::Place(pose, time, carried, kept);
        RunnerPose::Place(pose, time, fresh);
        ASSERT_EQ(std::memcmp(&carried, &fresh, sizeof carried), 0) << "at step " << step;
    }
}

}  // namespace
}  // namespace longbar
