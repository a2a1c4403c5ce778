#include <cstring>

#include "PhysicsFixture.h"
#include "engine/log/Log.h"

using namespace PhysicsTest;

namespace {
struct BodyTest : PhysicsFixture {
    void SetUp() override {
        PhysicsFixture::SetUp();
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    }
    SceneObject& Crate(const std::string& name, Vector3 pos) {
        auto& o = Box(name, pos, {1, 1, 1});
        o.AddComponent<Rigidbody>();
        return o;
    }
};
}  // namespace

TEST_F(BodyTest, DynamicBodiesFallAndRestOnTheFloor) {
    auto& crate = Crate("Crate", {0, 3, 0});
    Step(100);
    EXPECT_NEAR(crate.Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(crate.GetComponent<Rigidbody>()->Velocity()), 0.f, 0.05f);
}

TEST_F(BodyTest, GravityOffAndKinematicBodiesStayWhereTheyAreHeld) {
    auto& floating = Crate("Floating", {0, 3, 0});
    floating.GetComponent<Rigidbody>()->SetUseGravity(false);
    auto& held = Crate("Held", {3, 3, 0});
    held.GetComponent<Rigidbody>()->SetKinematic(true);
    Step(20);
    EXPECT_FLOAT_EQ(floating.Position().y, 3.f);
    EXPECT_FLOAT_EQ(held.Position().y, 3.f);
    // A kinematic body follows its transform (the animated skeleton) and pushes others.
    held.SetPosition({3, 6, 0});
    Step();
    EXPECT_FLOAT_EQ(held.Position().y, 6.f);
    RaycastHit hit;
    ASSERT_TRUE(W().Raycast({3, 10, 0}, {0, -1, 0}, &hit, 20.f, LayerMask::Everything()));
    EXPECT_EQ(hit.object, &held);
    EXPECT_NEAR(hit.point.y, 6.5f, 1e-3f);
}

TEST_F(BodyTest, VelocityChangeIgnoresMassAndWaitsForDisabledColliders) {
    // A rag-doll bone: kinematic, collider off; then activated with a velocity change.
    auto& bone = Crate("Bone", {0, 5, 0});
    auto& rb = *bone.GetComponent<Rigidbody>();
    rb.SetKinematic(true);
    rb.SetMass(7.f);
    bone.GetComponent<Collider>()->SetEnabled(false);
    Step();
    rb.SetKinematic(false);
    rb.SetDrag(0.5f);
    bone.SetLayer(Layers::NameToLayer("Ragdoll"));
    rb.AddForce({4, 0, 0}, ForceMode::VelocityChange);
    bone.GetComponent<Collider>()->SetEnabled(true);
    EXPECT_NEAR(rb.Velocity().x, 4.f, 1e-4f);
    Step();
    // Drag 0.5 over one step of 0.02 s: 4 / (1 + 0.01).
    EXPECT_NEAR(rb.Velocity().x, 4.f / 1.01f, 1e-3f);
    EXPECT_GT(bone.Position().x, 0.07f);
}

TEST_F(BodyTest, CollisionMatrixDecidesWhoMeets) {
    int ragdoll = Layers::NameToLayer("Ragdoll");
    Layers::SetCollision(ragdoll, Layers::Default, false);
    auto& ghost = Crate("Ghost", {0, 1, 0});
    ghost.SetLayer(ragdoll);
    ghost.GetComponent<Collider>()->SetEnabled(false);
    ghost.GetComponent<Collider>()->SetEnabled(true);
    auto& solid = Crate("Solid", {3, 1, 0});
    Step(50);
    EXPECT_LT(ghost.Position().y, -2.f);  // fell through the Default floor
    EXPECT_NEAR(solid.Position().y, 0.5f, 0.03f);
    // Moving a body to another layer at run time re-files it at once.
    auto& mover = Crate("Mover", {6, 1, 0});
    Step(30);
    mover.SetLayer(ragdoll);
    Step(50);
    EXPECT_LT(mover.Position().y, -2.f);
}

TEST_F(BodyTest, RotationConstraintsKeepABodyUpright) {
    auto& tipped = Crate("Tipped", {0, 2, 0});
    auto& rb = *tipped.GetComponent<Rigidbody>();
    rb.SetConstraints(FreezeRotation);
    rb.SetAngularVelocity({5, 0, 5});
    Step(10);
    EXPECT_NEAR(Angle(tipped.Rotation(), Identity()), 0.f, 1e-3f);
}

TEST_F(BodyTest, TheSameSceneGivesTheSamePoses) {
    auto run = [this](const std::string& prefix) {
        std::vector<Vector3> out;
        std::vector<SceneObject*> crates;
        crates.reserve(8);
        for (int i = 0; i < 8; ++i)
            crates.push_back(&Crate(prefix + std::to_string(i),
                                    {0.3f * static_cast<float>(i % 3), 1.f + 1.1f * i, 50.f}));
        Step(120);
        for (auto* c : crates) {
            out.push_back(c->Position());
            Destroy(*c);
        }
        Step();
        return out;
    };
    auto a = run("a");
    auto b = run("b");
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)));
}

TEST_F(BodyTest, DegenerateShapesAndPosesAreReportedAndLeftOut) {
    LogCapture log;
    auto& flat = Box("Flat", {0, 5, 0}, {0, 0, 0});
    EXPECT_FALSE(flat.GetComponent<Collider>()->InWorld());
    auto& dot = Ball("Dot", {0, 5, 0}, 0.f);
    EXPECT_FALSE(dot.GetComponent<Collider>()->InWorld());
    auto& mesh = S().CreateObject("EmptyMesh").AddComponent<MeshCollider>();
    EXPECT_FALSE(mesh.InWorld());
    EXPECT_TRUE(log.Contains("'Flat' has a zero or invalid size"));
    EXPECT_TRUE(log.Contains("'Dot' has a zero or invalid radius"));
    EXPECT_TRUE(log.Contains("'EmptyMesh' has no triangles"));
    // A valid size later brings it in.
    flat.GetComponent<BoxCollider>()->SetSize({1, 1, 1});
    EXPECT_TRUE(flat.GetComponent<Collider>()->InWorld());

    auto& lost = Box("Lost", {5, 0.5f, 0}, {1, 1, 1});
    Step();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    lost.SetPosition({nan, 0, 0});
    Step(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u);  // the bad pose is told once
    RaycastHit hit;
    ASSERT_TRUE(W().Raycast({5, 10, 0}, {0, -1, 0}, &hit, 20.f, LayerMask::Everything()));
    EXPECT_EQ(hit.object, &lost);  // still at its last good pose
}

TEST_F(BodyTest, StaticTriangleMeshesAreHitAndCarryBodies) {
    auto& ramp = S().CreateObject("Ramp");
    ramp.SetPosition({30, 0, 30});
    ramp.AddComponent<MeshCollider>().SetTriangles({{-2, 1, -2}, {2, 1, -2}, {2, 1, 2}, {-2, 1, 2}},
                                                   {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(W().Raycast({30, 5, 30}, {0, -1, 0}, &hit, 10.f, LayerMask::Everything()));
    EXPECT_EQ(hit.object, &ramp);
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
    EXPECT_NEAR(std::abs(hit.normal.y), 1.f, 1e-3f);
    auto& ball = Ball("Ball", {30, 3, 30}, 0.5f);
    ball.AddComponent<Rigidbody>();
    Step(100);
    EXPECT_NEAR(ball.Position().y, 1.5f, 0.05f);
}

TEST_F(BodyTest, ABodyAtRestStillAnswersWhateverMovesIt) {
    // Long enough on the floor to fall asleep; each of these must set it going again.
    struct Case {
        const char* what;
        void (*act)(SceneObject& crate, SceneObject& pusher);
        Vector3 (*moved)(Vector3 from, Vector3 to);
    };
    auto up = [](Vector3 from, Vector3 to) { return to - from; };
    const Case cases[] = {
        {"an impulse",
         [](SceneObject& c, SceneObject&) {
             c.GetComponent<Rigidbody>()->AddForce({0, 6, 0}, ForceMode::VelocityChange);
         },
         up},
        {"a velocity",
         [](SceneObject& c, SceneObject&) {
             c.GetComponent<Rigidbody>()->SetVelocity({0, 6, 0});
         },
         up},
        {"a teleport into the air",
         [](SceneObject& c, SceneObject&) { c.SetPosition(c.Position() + Vector3(0, 4, 0)); },
         // It falls back from the lifted pose.
         [](Vector3 from, Vector3 to) { return Vector3(0, from.y + 4.f - to.y, 0); }},
        {"a kinematic push",
         [](SceneObject& c, SceneObject& p) { p.SetPosition(c.Position() + Vector3(-0.6f, 0, 0)); },
         [](Vector3 from, Vector3 to) { return Vector3(0, to.x - from.x, 0); }},
    };
    std::vector<SceneObject*> crates, pushers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        float x = 6.f * static_cast<float>(i);
        crates.push_back(&Crate(std::string("Crate") + cases[i].what, {x, 0.6f, 0}));
        pushers.push_back(&Crate(std::string("Pusher") + cases[i].what, {x - 3.f, 0.5f, 0}));
        pushers.back()->GetComponent<Rigidbody>()->SetKinematic(true);
    }
    Step(250);
    std::vector<Vector3> rest;
    for (SceneObject* c : crates) rest.push_back(c->Position());
    for (size_t i = 0; i < std::size(cases); ++i) cases[i].act(*crates[i], *pushers[i]);
    Step(10);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_GT(cases[i].moved(rest[i], crates[i]->Position()).y, 0.05f);
    }
    // A change of gravity reaches sleepers too.
    Step(250);
    Vector3 before = crates[0]->Position();
    W().SetGravity({0, 9.81f, 0});
    Step(10);
    EXPECT_GT(crates[0]->Position().y, before.y + 0.05f);
    W().SetGravity({0, -9.81f, 0});
}
