/*
 * Checks the axes, the parent-child placement and the change stamps of transforms. No test runs a
 * frame, so each result has to be right as soon as the setter returns. Angles are in degrees and
 * forward is +z, which a yaw of 90 turns into +x. The later tests build small hierarchies, change
 * a transform near the top and read the outcome further down.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace eng {
namespace {

// Compares each component on its own, because rotations leave small rounding errors in the floats.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Fixture {
    // Declared before engine, whose initialiser reads it.
    EngineConfig config = [] {
        EngineConfig c;
        c.logToStderr = false;
        return c;
    }();
    Engine engine{config};
};

TEST(Transform, YawTurnsForwardIntoRight) {
    Fixture f;
    Transform& t = f.engine.CreateGameObject("T")->transform();
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), kVec3Right);
    // The same quarter turn that takes forward to right takes right to backward.
    ExpectNear(t.Right(), -kVec3Forward);
    ExpectNear(t.Up(), kVec3Up);
    ExpectNear(t.EulerAngles(), {0, 90, 0});
}

TEST(Transform, EulerRoundTripsThroughTheQuaternion) {
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{-30, 45, 0}, Vec3{0, 0, 270}, Vec3{80, 190, 15}}) {
        const Quat q = QuatFromEuler(e);
        // Different angle triples can describe one rotation, so the way back may give other
        // numbers than e. The test therefore compares the two quaternions, not the angles.
        const Quat back = QuatFromEuler(EulerFromQuat(q));
        EXPECT_LT(QuatAngle(q, back), 0.1f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Transform, ChildFollowsParentPlacement) {
    Fixture f;
    Transform& parent = f.engine.CreateGameObject("P")->transform();
    Transform& child = f.engine.CreateGameObject("C", &parent)->transform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    // The local z of 1 is doubled by the scale, turned onto x by the yaw and moved by 10, which
    // gives 12.
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});
    // A direction is only turned and keeps its length of 1. TransformVector below also applies the
    // scale, so the same input comes out 2 long.
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});
}

TEST(Transform, SetParentKeepsOrKeepsNotTheWorldPlacement) {
    Fixture f;
    Transform& parent = f.engine.CreateGameObject("P")->transform();
    parent.SetPosition({5, 1, 0});
    parent.SetLocalScale({2, 1, 1});
    Transform& a = f.engine.CreateGameObject("A")->transform();
    a.SetPosition({7, 1, 3});
    a.SetParent(&parent, true);
    ExpectNear(a.Position(), {7, 1, 3});
    // World (7, 1, 3) less the parent's (5, 1, 0) is (2, 0, 3), and dividing x by the scale of 2
    // gives (1, 0, 3).
    ExpectNear(a.LocalPosition(), {1, 0, 3});
    ExpectNear(a.LossyScale(), {1, 1, 1});

    Transform& b = f.engine.CreateGameObject("B")->transform();
    b.SetPosition({1, 0, 0});
    b.SetParent(&parent, false);
    ExpectNear(b.LocalPosition(), {1, 0, 0});
    // With false the local numbers stay and the world placement moves: x is 5 + 2 * 1 = 7, and y
    // is the parent's 1.
    ExpectNear(b.Position(), {7, 1, 0});

    b.SetParent(nullptr, true);
    ExpectNear(b.Position(), {7, 1, 0});
    EXPECT_EQ(b.Parent(), nullptr);
}

TEST(Transform, FindsChildrenByPathAndRefusesCycles) {
    Fixture f;
    Transform& root = f.engine.CreateGameObject("Root")->transform();
    Transform& arm = f.engine.CreateGameObject("Arm", &root)->transform();
    Transform& hand = f.engine.CreateGameObject("Hand", &arm)->transform();
    EXPECT_EQ(root.Find("Arm/Hand"), &hand);
    // A path whose last name is missing gives null, not the deepest match.
    EXPECT_EQ(root.Find("Arm/Foot"), nullptr);
    // The engine's path starts with the root object's own name, while a transform's Find starts
    // with its children.
    EXPECT_EQ(f.engine.Find("Root/Arm/Hand"), &hand.gameObject());
    root.SetParent(&hand);  // would make a cycle: ignored
    EXPECT_EQ(root.Parent(), nullptr);
}

TEST(Transform, WorldChangeStampSeesParentMoves) {
    Fixture f;
    Transform& parent = f.engine.CreateGameObject("P")->transform();
    Transform& child = f.engine.CreateGameObject("C", &parent)->transform();
    // Only the order of two stamps is compared, never their size.
    const uint64_t before = child.WorldChangeStamp();
    parent.SetPosition({0, 1, 0});
    EXPECT_GT(child.WorldChangeStamp(), before);
}

// The stamp is pushed down as transforms change, so it must follow the
// hierarchy as it is now: a grandchild sees its grandparent move, a moved
// child sees its new parent and no longer its old one. The world placement
// kept with the stamp must follow the same way (the matrix is worked out
// afresh every time, so it tells a stale placement).
TEST(Transform, WorldChangeStampFollowsTheCurrentHierarchy) {
    Fixture f;
    Transform& a = f.engine.CreateGameObject("A")->transform();
    Transform& b = f.engine.CreateGameObject("B")->transform();
    Transform& child = f.engine.CreateGameObject("C", &a)->transform();
    Transform& grandchild = f.engine.CreateGameObject("G", &child)->transform();
    child.SetLocalPosition({0, 1, 0});
    grandchild.SetLocalPosition({1, 0, 0});
    // Column 3 of the matrix holds the world position and column 2 the local z axis in world
    // space. Normalising takes the scale out of that axis, so it can be compared with the kept
    // rotation applied to forward.
    auto placedAsTheMatrixSays = [&grandchild] {
        const Vec3 fromMatrix(grandchild.LocalToWorldMatrix()[3]);
        const Vec3 kept = grandchild.Position();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(kept[i], fromMatrix[i], 1e-5f);
        const Quat turned = grandchild.Rotation();
        const Vec3 ahead = glm::normalize(Vec3(grandchild.LocalToWorldMatrix()[2]));
        const Vec3 keptAhead = turned * kVec3Forward;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(keptAhead[i], ahead[i], 1e-5f);
    };
    placedAsTheMatrixSays();

    uint64_t seen = grandchild.WorldChangeStamp();
    // A sits at the origin, so doubling its scale carries the grandchild from (1, 1, 0) to (2, 2,
    // 0) although nothing below A was set.
    a.SetLocalScale({2, 2, 2});
    EXPECT_GT(grandchild.WorldChangeStamp(), seen);
    placedAsTheMatrixSays();

    seen = grandchild.WorldChangeStamp();
    b.SetPosition({0, 0, 7});
    // Keeps the local placement, so the grandchild leaves the scale of A behind and lands at (1,
    // 1, 7).
    child.SetParent(&b, false);
    EXPECT_GT(grandchild.WorldChangeStamp(), seen) << "re-parenting moves it in the world";
    placedAsTheMatrixSays();

    seen = grandchild.WorldChangeStamp();
    a.SetPosition({5, 0, 0});
    EXPECT_EQ(grandchild.WorldChangeStamp(), seen) << "the old parent is no longer above it";
    b.SetLocalRotation(QuatFromEuler({0, 90, 0}));
    EXPECT_GT(grandchild.WorldChangeStamp(), seen);
    // B has no parent, so its world stamp is just its own.
    EXPECT_EQ(b.WorldChangeStamp(), b.ChangeStamp());
    placedAsTheMatrixSays();

    seen = grandchild.WorldChangeStamp();
    child.SetLocalPositionAndRotation({0, 2, 1}, Quat(2, 0, 2, 0));  // not unit: kept normalised
    EXPECT_GT(grandchild.WorldChangeStamp(), seen);
    // The quaternion passed in has a length of about 2.83, the square root of 8.
    EXPECT_NEAR(glm::length(child.LocalRotation()), 1, 1e-6f);
    placedAsTheMatrixSays();
}

}  // namespace
}  // namespace eng
