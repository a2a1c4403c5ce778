// A rag-doll authored on the humanoid rig: thrown, its bones fly as one jointed body within
// their limits; switched off, the animator has the bones again.
#include "AuthoringFixture.h"
#include "content/art/ArtGenerators.h"
#include "engine/animation/Animator.h"
#include "engine/authoring/BoneRagdoll.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace Engine;
using namespace AuthoringTest;

namespace {
// Builds two identical humanoid runners and a floor from JSON, throws one runner as a rag-doll and
// keeps the other as the reference pose. The test goes through three stages that depend on their
// order: bodies and joints at rest, then Activate with two seconds of flight, then Deactivate with
// the animator back in charge. Joint counts come from the shared PhysicsWorld, so they cover both
// runners at once. Twelve bones are authored but only eleven joints, because the Hips entry names
// no joint and is the free root.
const Files kThrowable = {
    {"body.json", R"({"type": "BodyAsset", "id": "body", "generator": "Humanoid"})"},
    {"controller.json", R"({"type": "AnimatorControllerAsset", "id": "controller",
        "generator": "Humanoid"})"},
    {"runner.json", R"({"type": "ObjectTemplate", "id": "runner", "components": [
        {"type": "SkinnedBody", "body": "body", "controller": "controller"},
        {"type": "Animator"},
        {"type": "BoneRagdoll", "bonesRoot": "Rig", "drag": 0.2, "bones": [
          {"bone": "Hips", "radius": 0.14, "mass": 3},
          {"bone": "Spine", "radius": 0.12, "mass": 2, "joint": "Cone", "axis": [0, 1, 0],
           "swingLimit": 20, "twistLimit": 15},
          {"bone": "Chest", "radius": 0.13, "mass": 2, "joint": "Cone", "axis": [0, 1, 0],
           "swingLimit": 20, "twistLimit": 15},
          {"bone": "Head", "radius": 0.11, "joint": "Cone", "axis": [0, 1, 0],
           "swingLimit": 30, "twistLimit": 30},
          {"bone": "UpperArm.L", "radius": 0.05, "joint": "Cone", "swingLimit": 60,
           "twistLimit": 30},
          {"bone": "LowerArm.L", "radius": 0.045, "joint": "Hinge", "axis": [0, 0, 1],
           "lowLimit": -120, "highLimit": 0},
          {"bone": "UpperArm.R", "radius": 0.05, "joint": "Cone", "swingLimit": 60,
           "twistLimit": 30},
          {"bone": "LowerArm.R", "radius": 0.045, "joint": "Hinge", "axis": [0, 0, 1],
           "lowLimit": 0, "highLimit": 120},
          {"bone": "UpperLeg.L", "radius": 0.07, "mass": 1.5, "joint": "Cone", "swingLimit": 50,
           "twistLimit": 20},
          {"bone": "LowerLeg.L", "radius": 0.06, "joint": "Hinge", "axis": [1, 0, 0],
           "lowLimit": 0, "highLimit": 130},
          {"bone": "UpperLeg.R", "radius": 0.07, "mass": 1.5, "joint": "Cone", "swingLimit": 50,
           "twistLimit": 20},
          {"bone": "LowerLeg.R", "radius": 0.06, "joint": "Hinge", "axis": [1, 0, 0],
           "lowLimit": 0, "highLimit": 130}]}]})"},
    {"floor.json", R"({"type": "ObjectTemplate", "id": "floor", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]})"},
};

struct RagdollFixture : AuthoringFixture {
    // The body and controller assets name the generator "Humanoid", so the generators are
    // registered in the constructor, before a test can load the files.
    RagdollFixture() { Cragwatch::Art::RegisterArtGenerators(); }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame count. 0.1 / 0.02 may come out just under 5 in
        // floats, and plain truncation would then run 4 frames; 5.5 truncates to 5.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) app.RunFrame(0.02f);
    }
};
}  // namespace

TEST_F(RagdollFixture, AThrownRagdollStaysInOnePieceWithinItsLimits) {
    ASSERT_EQ(Load(db, kThrowable), std::vector<std::string>{});
    Instantiate(*db.FindTemplate("floor"));
    SceneObject& thrown = Instantiate(*db.FindTemplate("runner"));
    // Stands 20 units along x on the same floor, which reaches x = 30, and is never activated. It
    // runs the same frames as the thrown one, so its pose can be compared at the end.
    SceneObject& still = Instantiate(*db.FindTemplate("runner"), Vector3(20, 0, 0), Quaternion());
    Run(0.1f);
    auto* ragdoll = thrown.GetComponent<Authoring::BoneRagdoll>();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_EQ(ragdoll->Bodies().size(), 12u);
    ASSERT_EQ(ragdoll->Joints().size(), 11u);
    EXPECT_EQ(PhysicsWorld::Instance().ActiveJointCount(), 0u) << "asleep before the throw";
    SceneObject& hips = ragdoll->Bodies().front()->Owner();
    // Copied by value before the throw, as the hips' own position changes while they fly.
    const Vector3 start = hips.Position();

    ragdoll->Activate(Vector3(6, 5, 0));
    Run(2.f);
    // Eleven and not 22: the runner that was not thrown adds no active joint.
    EXPECT_EQ(PhysicsWorld::Instance().ActiveJointCount(), 11u);
    EXPECT_GT(hips.Position().x - start.x, 2.f) << "the throw carried the body";
    EXPECT_EQ(hips.Layer(), Layers::NameToLayer("Ragdoll"));
    for (auto& j : ragdoll->Joints()) {
        const std::string name = j->Owner().Name();
        // Both anchors are the same point seen from the two joined bones, so the distance between
        // them is how far the joint has been pulled apart.
        EXPECT_LT(glm::distance(j->WorldAnchor(), j->ConnectedWorldAnchor()), 0.05f) << name;
        const float slack = 6.f;  // degrees the solver may overshoot for a moment
        if (auto* h = dynamic_cast<HingeJoint*>(j.Get())) {
            // With the slack, a lower leg limited to 0 to 130 degrees may read from -6 to 136.
            EXPECT_GE(h->Angle(), h->lowLimit - slack) << name;
            EXPECT_LE(h->Angle(), h->highLimit + slack) << name;
        } else {
            // The unchecked cast holds because the data authors only "Hinge" and "Cone" joints.
            // Another joint kind in kThrowable needs its own branch here.
            auto* c = static_cast<ConeJoint*>(j.Get());
            EXPECT_LE(c->Swing(), c->swingLimit + slack) << name;
            // Twist is signed and its limit holds both ways, hence the absolute value.
            EXPECT_LE(std::abs(c->Twist()), c->twistLimit + slack) << name;
        }
    }

    ragdoll->Deactivate();
    Run(0.1f);
    EXPECT_EQ(PhysicsWorld::Instance().ActiveJointCount(), 0u);
    for (auto& b : ragdoll->Bodies()) {
        EXPECT_TRUE(b->IsKinematic());
        // Passes for a body without a collider as well as for one whose collider has left the
        // world.
        EXPECT_FALSE(b->BodyCollider() && b->BodyCollider()->InWorld());
    }
    EXPECT_TRUE(thrown.GetComponent<Animator>()->Enabled());
    // The animator poses the bones again: the same local pose as a character never thrown.
    auto* stillRagdoll = still.GetComponent<Authoring::BoneRagdoll>();
    // Both lists come from the same template, so equal indices are the same bone. Index 0, the
    // hips, is left out; the other bones are compared in their parent's space, so the 20 units
    // between the runners do not matter.
    for (size_t i = 1; i < ragdoll->Bodies().size(); ++i) {
        const SceneObject& a = ragdoll->Bodies()[i]->Owner();
        const SceneObject& b = stillRagdoll->Bodies()[i]->Owner();
        EXPECT_LT(glm::distance(a.LocalPosition(), b.LocalPosition()), 1e-3f) << a.Name();
    }
}
