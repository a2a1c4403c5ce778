/*
 * Checks object transforms: rotation direction, how a child's world pose follows from its
 * parent's, and what reparenting does to pose and active state. Each test builds a small hierarchy
 * in a fresh Application and reads values back without running a frame, so changes have to show at
 * once.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"

using namespace Engine;

namespace {
// Compares each axis with an absolute tolerance, since rotations leave small rounding errors that
// exact equality would reject.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, PositiveYawTurnsForwardTowardsRight) {
    Application app;
    auto& o = app.Scenes().ActiveScene().CreateObject("o");
    o.SetLocalEulerAngles({0, 90, 0});
    ExpectNear(o.Forward(), Vec3::Right);
    ExpectNear(o.Up(), Vec3::Up);
    ExpectNear(o.LocalEulerAngles(), {0, 90, 0});
}

TEST(Transform, ChildWorldPoseFollowsParent) {
    Application app;
    auto& parent = app.Scenes().ActiveScene().CreateObject("p");
    auto& child = parent.CreateChild("c");
    parent.SetPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});
    // Scale applies first, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), the 90
    // degree yaw turns it to (2, 0, 0), and adding (10, 0, 0) gives (12, 0, 0).
    ExpectNear(child.Position(), {12, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.Position()), {0, 0, 1});
    parent.SetPosition({0, 0, 0});  // the cached world pose of the child must refresh
    ExpectNear(child.Position(), {2, 0, 0});
}

TEST(Transform, ReparentingKeepsOrResetsTheWorldPose) {
    Application app;
    auto& scene = app.Scenes().ActiveScene();
    auto& a = scene.CreateObject("a");
    a.SetPosition({5, 0, 0});
    a.SetLocalEulerAngles({0, 45, 0});
    auto& b = scene.CreateObject("b");
    b.SetPosition({1, 2, 3});

    // Passing true keeps the world pose, so the local values must be worked out anew against a's
    // offset and 45 degree yaw.
    b.SetParent(&a, true);
    ExpectNear(b.Position(), {1, 2, 3});
    EXPECT_EQ(b.Parent(), &a);

    b.SetParent(nullptr, true);
    ExpectNear(b.Position(), {1, 2, 3});
    EXPECT_EQ(b.GetScene(), &scene);

    b.SetLocalPosition({0, 0, 1});
    b.SetParent(&a, false);  // local values kept: now relative to a
    ExpectNear(b.LocalPosition(), {0, 0, 1});
    ExpectNear(b.Position(), a.TransformPoint({0, 0, 1}));
    // b is a child of a by now, so this would close a loop in the hierarchy and is refused.
    EXPECT_THROW(a.SetParent(&b), std::logic_error);
}

TEST(Transform, ReparentUnderInactiveParentDisablesComponents) {
    Application app;
    struct C : Component {};
    auto& scene = app.Scenes().ActiveScene();
    auto& off = scene.CreateObject("off");
    off.SetActive(false);
    auto& o = scene.CreateObject("o");
    auto& c = o.AddComponent<C>();
    EXPECT_TRUE(c.IsActiveAndEnabled());
    o.SetParent(&off);
    EXPECT_FALSE(o.ActiveInHierarchy());
    EXPECT_FALSE(c.IsActiveAndEnabled());
}
