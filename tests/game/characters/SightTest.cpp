#include <cmath>
#include <vector>

#include "CharactersFixture.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

using namespace CharactersTest;

TEST_F(CharactersFixture, SightAndReachHonourRadiusAngleAndWalls) {
    // A high wall to the south-east blocks both; a low wall to the south-west blocks reach
    // only.
    Wall("High", {2, 1, -2}, {1, 2, 1}, highWall);
    Wall("Low", {-2, 0.5f, -2}, {1, 1, 1}, lowWall);
    struct Case {
        const char* name;
        Vector3 target;
        float angle;
        bool seen, reached;  // sight radius 10, reach radius 6
    };
    const Case cases[] = {
        {"ahead, within reach", {0, 0, 4}, 90, true, true},
        {"ahead, beyond reach", {0, 0, 8}, 90, true, false},
        {"exactly at both radii", {0, 0, 6}, 90, true, true},
        {"exactly at the sight radius", {0, 0, 10}, 90, true, false},
        {"just outside the sight radius", {0, 0, 10.01f}, 90, false, false},
        {"exactly on the half angle", {4, 0, 0}, 180, false, false},
        {"just inside the half angle", {4, 0, 0.01f}, 180, true, true},
        {"height does not count", {0, 7, 4}, 90, true, true},
        {"behind a narrow cone", {0, 0, -4}, 90, false, false},
        {"behind, full circle", {0, 0, -4}, 360, true, true},
        {"exactly behind a 359 degree cone", {0, 0, -4}, 359, false, false},
        {"at the eye, below it", {0, -2, 0}, 90, true, true},
        {"at the eye, full circle", {0, 0, 0}, 360, true, true},
        {"behind the high wall", {4, 0, -4}, 360, false, false},
        {"behind the low wall", {-4, 0, -4}, 360, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fov->CanSee(c.target, 10.f, c.angle), c.seen);
        EXPECT_EQ(fov->CanAttack(c.target, 6.f, c.angle), c.reached);
    }
}

TEST_F(CharactersFixture, EscapeTriesStraightThenAlternatingStepsAndFallsBackToTheWish) {
    fov->viewAngle = 360.f;  // 36 candidates, 10 degrees apart
    struct Case {
        const char* name;
        float wished;
        std::vector<float> blocked;  // compass angles with a post in the way
        float expected;
    };
    const Case cases[] = {
        {"open", 0, {}, 0},
        {"straight blocked", 0, {0}, -10},
        {"then -1", 0, {0, -10}, 10},
        {"then +1", 0, {0, -10, 10}, -20},
        {"then -2", 0, {0, -10, 10, -20}, 20},
        {"a free side far off", 0, {0, -10, 10, -20, 20, -30}, 30},
        {"around another wish", 90, {90}, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SceneObject*> posts;
        for (float a : c.blocked)
            posts.push_back(&Wall("Post", DirFromAngle(a) * 2.5f + Vector3(0, 0.5f, 0),
                                  {0.3f, 2, 0.3f}, lowWall));
        Vector3 dir = fov->GetEscapeDirection(c.wished, 0.1f);
        EXPECT_NEAR(CompassAngle(dir), c.expected, 1e-3f);
        EXPECT_NEAR(dir.y, 0.f, 1e-6f);
        for (SceneObject* p : posts) Destroy(*p);
        app.RunFrame(0.f);
    }
}

TEST_F(CharactersFixture, EscapeWithEveryDirectionBlockedReturnsTheWish) {
    fov->viewAngle = 90.f;
    Wall("N", {0, 0.5f, 2}, {8, 2, 0.3f}, lowWall);
    Wall("E", {2, 0.5f, 0}, {0.3f, 2, 8}, lowWall);
    Wall("W", {-2, 0.5f, 0}, {0.3f, 2, 8}, lowWall);
    Wall("S", {0, 0.5f, -2}, {8, 2, 0.3f}, highWall);  // high walls stop escapes too
    EXPECT_NEAR(CompassAngle(fov->GetEscapeDirection(30.f, 0.2f)), 30.f, 1e-3f);
    EXPECT_NEAR(CompassAngle(fov->GetEscapeDirection(170.f, 0.2f)), 170.f, 1e-3f);
}

namespace {
float NearestTo(const std::vector<Vector3>& points, const Vector3& p) {
    float best = 1e9f;
    for (const Vector3& q : points) best = std::min(best, glm::length(q - p));
    return best;
}
}  // namespace

TEST_F(CharactersFixture, ConeOutlinePinsAWallCornerByBisection) {
    // A thin wall (x 1..5, z 3..3.2) whose left end is seen edge-on up to its far corner
    // (1, 3.2): the rays at 15 and 25 degrees fall on either side of it.
    Wall("Wall", {3, 1, 3.1f}, {4, 2, 0.2f}, highWall);
    const Vector3 corner(1, 0, 3.2f);
    fov->meshResolution = 0.1f;  // a ray every 10 degrees
    fov->edgeDstThreshold = 0.5f;
    struct Case {
        int iterations;
        float maxMiss, minMiss;  // distance of the nearest outline point to the corner
    };
    const Case cases[] = {{0, 1e9f, 0.3f}, {6, 0.05f, 0.f}, {10, 0.01f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iterations);
        fov->edgeResolveIterations = c.iterations;
        Mesh mesh;
        fov->DrawFieldOfView(mesh, 10.f, 90.f);
        float miss = NearestTo(fov->Outline(), corner);
        EXPECT_LE(miss, c.maxMiss);
        EXPECT_GE(miss, c.minMiss);
        // Ten arc rays and the bisection steps of two edges: the corner, and the face seen
        // ever more slantwise, whose hits at 35 and 45 degrees differ by more than 0.5.
        EXPECT_EQ(fov->LastRayCount(), 10 + 2 * c.iterations);
        // Lit only on the open side: what lies beyond the wall's face is left of the corner.
        const float cornerAngle = CompassAngle(corner);
        for (const Vector3& p : fov->Outline())
            if (p.z > 3.2f + 1e-3f) {
                EXPECT_LE(CompassAngle(p), cornerAngle + 0.2f);
            }
    }
}

TEST_F(CharactersFixture, ConeMeshIsAFanAroundTheEye) {
    struct Case {
        const char* name;
        float resolution, angle, yaw;
        size_t points;
        float firstAngle, lastAngle;
    };
    const Case cases[] = {
        {"open 90 degree cone", 0.2f, 90, 0, 19, -45, 45},
        {"turned cone", 0.2f, 90, 90, 19, 45, 135},
        {"full circle: first and last rays coincide", 0.1f, 360, 0, 37, 180, 180},
        // 0.001 x 90 rounds to no step at all: one step, the cone's two edge rays.
        {"resolution too low for the angle", 0.001f, 90, 0, 2, -45, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fov->meshResolution = c.resolution;
        fov->maskCutawayDist = 0.25f;
        fov->Owner().SetRotation(Euler(0, c.yaw, 0));
        Mesh mesh;
        fov->DrawFieldOfView(mesh, 5.f, c.angle);
        const auto& out = fov->Outline();
        ASSERT_EQ(out.size(), c.points);
        auto wrap = [](float a) { return std::fmod(a + 720.f, 360.f); };
        EXPECT_NEAR(wrap(CompassAngle(out.front())), wrap(c.firstAngle), 1e-2f);
        EXPECT_NEAR(wrap(CompassAngle(out.back())), wrap(c.lastAngle), 1e-2f);
        ASSERT_EQ(mesh.VertexCount(), c.points + 1);
        EXPECT_EQ(mesh.Triangles().size(), 3 * (c.points - 1));
        EXPECT_EQ(mesh.Vertices()[0], Vector3(0.f));
        // The cutaway pushes each point out; texture v is measured before the push.
        EXPECT_NEAR(glm::length(mesh.Vertices()[1]), 5.25f, 1e-3f);
        EXPECT_NEAR(mesh.UVs(0)[1].y, 1.f, 1e-4f);
    }
}

TEST_F(CharactersFixture, SetupMakesShowsAndDropsTheMeshes) {
    auto& holder = S().CreateObject("fov");
    auto& mask = S().CreateObject("fovMask");
    holder.AddComponent<MeshFilter>();
    mask.AddComponent<MeshFilter>();
    fov->fov.Reset(&holder);
    fov->fovMask.Reset(&mask);
    fov->Setup(true, true, 8.f, 120.f, 2.f);
    ASSERT_NE(fov->ViewMesh(), nullptr);
    EXPECT_EQ(fov->ViewMesh()->Name(), "View Mesh");
    EXPECT_EQ(fov->ViewMesh2()->Name(), "View Mesh 2");
    EXPECT_TRUE(fov->ViewMesh()->Dynamic());
    EXPECT_EQ(holder.GetComponent<MeshFilter>()->SharedMesh(), fov->ViewMesh());
    EXPECT_EQ(mask.GetComponent<MeshFilter>()->SharedMesh(), fov->ViewMesh());
    fov->LateTick();
    EXPECT_GT(fov->ViewMesh()->VertexCount(), 0u);
    EXPECT_GT(fov->ViewMesh2()->VertexCount(), 0u);
    fov->Setup(false, false, 8.f, 120.f, 2.f);
    EXPECT_EQ(fov->ViewMesh(), nullptr);
    EXPECT_EQ(fov->ViewMesh2(), nullptr);
    EXPECT_FALSE(holder.ActiveSelf());
    EXPECT_FALSE(mask.ActiveSelf());
}

TEST_F(CharactersFixture, ConesAreNotRebuiltWhenNobodySeesTheOutput) {
    // Headless runs: the cones only feed the picture, so their rays and meshes are skipped;
    // the sight queries still answer.
    Wall("High", {0, 1, 3}, {4, 2, 1}, highWall);
    fov->Setup(true, false, 8.f, 90.f, 2.f);
    Graphics::Instance().SetOutputUnseen(true);
    fov->LateTick();
    EXPECT_EQ(fov->ViewMesh()->VertexCount(), 0u);
    EXPECT_FALSE(fov->CanSee({0, 0, 5}, 8.f, 90.f));
    Graphics::Instance().SetOutputUnseen(false);
    fov->LateTick();
    EXPECT_GT(fov->ViewMesh()->VertexCount(), 0u);
}
