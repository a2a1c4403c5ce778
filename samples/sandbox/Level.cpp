/*
 * Builds the arena and finds places for the boxes in it. BuildArena creates the floor and wall
 * objects and feeds the same shapes to the navigation bake; ScatterBoxes queries that bake, so it
 * has to run after BuildArena has succeeded. Renderers and materials get bare pointers to meshes,
 * textures and materials that SandboxAssets owns, so that component must last as long as they are
 * used.
 */
#include "samples/sandbox/Level.h"

#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Procedural.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Cragwatch::Sandbox {

using namespace Engine;

Material& SandboxAssets::MakeMaterial(BuiltinShader s, const Color& c, Texture* tex) {
    auto& m = Keep(std::make_unique<Material>(&BuiltinShaders::Get(s)));
    m.SetColor("_Color", c);
    if (tex) m.SetTexture("_MainTex", tex);
    return m;
}

// Ground points, each more than 2 m clear of the walls listed below. Check them again when a wall
// moves.
std::vector<Vector3> LevelLayout::Waypoints() {
    return {{-13.f, 0.f, 13.f},
            {13.f, 0.f, 13.f},
            {13.f, 0.f, 1.f},
            {2.f, 0.f, 2.f},
            {-13.f, 0.f, -1.f}};
}

int WallLayer() {
    return Layers::Register("Wall");
}
int ActorLayer() {
    return Layers::Register("Actor");
}

namespace {
struct Wall {
    Vector3 pos, size;
};
constexpr float H = LevelLayout::HalfSize;
// Centre and full size of each wall; a height of 2 centred at 1 stands it on the floor. The outer
// four are centred on the arena's edge, so their inner faces lie at 19.7, not 20.
const Wall Walls[] = {
    {{0, 1, H}, {2 * H, 2, 0.6f}},  {{0, 1, -H}, {2 * H, 2, 0.6f}}, {{H, 1, 0}, {0.6f, 2, 2 * H}},
    {{-H, 1, 0}, {0.6f, 2, 2 * H}}, {{-6, 1, 6}, {8, 2, 0.6f}},     {{7, 1, -4}, {0.6f, 2, 9}},
    {{-11, 1, -8}, {0.6f, 2, 7}},   {{10, 1, 10}, {7, 2, 0.6f}},
};

NavMeshBuildSettings ArenaNavSettings() {
    NavMeshBuildSettings s;
    s.agentRadius = 0.5f;
    s.cellSize = 0.25f;
    s.tileSize = 40;
    return s;
}
}  // namespace

bool BuildArena(Scene& scene, SandboxAssets& assets) {
    auto& checker = assets.Keep(
        Procedural::Checker(256, 8, Color(0.55f, 0.62f, 0.5f), Color(0.47f, 0.55f, 0.43f)));
    auto& plane = assets.Keep(Procedural::Plane(2 * H, 2 * H, 10.f));
    auto& cube = assets.Keep(Procedural::Box());
    auto& groundMat = assets.MakeMaterial(BuiltinShader::Lit, Color::White(), &checker);
    auto& wallMat = assets.MakeMaterial(BuiltinShader::Lit, Color(0.62f, 0.6f, 0.66f));

    auto& ground = scene.CreateObject("Ground");
    ground.AddComponent<MeshFilter>().SetSharedMesh(&plane);
    ground.AddComponent<MeshRenderer>().SetSharedMaterial(&groundMat);
    ground.GetComponent<MeshRenderer>()->castShadow = false;
    // The floor's collider is a slab under the drawn plane.
    auto& floor = ground.AddComponent<BoxCollider>();
    // One metre thick and centred at -0.5, which puts the top face at y 0, level with the plane.
    floor.SetSize({2 * H, 1.f, 2 * H});
    floor.SetCenter({0.f, -0.5f, 0.f});

    // The mesh is baked from the same shapes as the colliders: they only enter the physics
    // world once the whole scene is built, and the boxes are scattered before that.
    NavMeshGeometry geometry;
    geometry.AddBox({0.f, -0.5f, 0.f}, {2 * H, 1.f, 2 * H});
    int wallLayer = WallLayer();
    for (const Wall& w : Walls) {
        geometry.AddBox(w.pos, w.size, 0.f, false);
        auto& o = scene.CreateObject("Wall");
        o.SetPosition(w.pos);
        // Cube and collider both keep their default size and take the wall's size from this scale,
        // so drawn and solid walls agree only while those defaults match.
        o.SetLocalScale(w.size);
        o.SetLayer(wallLayer);
        o.AddComponent<MeshFilter>().SetSharedMesh(&cube);
        o.AddComponent<MeshRenderer>().SetSharedMaterial(&wallMat);
        o.AddComponent<BoxCollider>();
    }
    // When the bake fails, the objects created above stay in the scene.
    return NavigationSystem::Instance().Bake(geometry, ArenaNavSettings());
}

// Draws random points and keeps those that pass every test. Each try takes exactly two numbers
// from the generator, kept or not, so the same generator state and arena give the same spots;
// another draw in the loop would change every layout.
std::vector<Vector3> ScatterBoxes(Random& random, int count) {
    const NavigationSystem& nav = NavigationSystem::Instance();
    auto clear = [](const Vector3& p, const Vector3& c, float r) {
        return glm::distance(Vector2(p.x, p.z), Vector2(c.x, c.z)) >= r;
    };
    std::vector<Vector3> spots;
    // Bounded: a crowded arena gives fewer boxes rather than a hang.
    for (int tries = 0; tries < 400 && static_cast<int>(spots.size()) < count; ++tries) {
        float z = random.Range(-H + 2.f, H - 2.f);  // one draw a statement: a defined order
        float x = random.Range(-H + 2.f, H - 2.f);
        Vector3 p(x, 0.f, z);
        NavMeshHit hit;
        // On the mesh and a little away from its edges (walls).
        if (!nav.SamplePosition(p, hit, 0.3f)) continue;
        NavMeshHit edge;
        // A one-metre ray that meets a mesh edge rejects the point, so a kept spot has open floor
        // along both axes; diagonals are not tested.
        if (nav.Raycast(hit.position, hit.position + Vector3(1.f, 0, 0), edge) ||
            nav.Raycast(hit.position, hit.position - Vector3(1.f, 0, 0), edge) ||
            nav.Raycast(hit.position, hit.position + Vector3(0, 0, 1.f), edge) ||
            nav.Raycast(hit.position, hit.position - Vector3(0, 0, 1.f), edge))
            continue;
        // Height is ignored. The point x 0, z -8 is 8 m from the goal and passes there, but is
        // only 3 m from the start and is dropped.
        if (!clear(p, LevelLayout::GoalCenter(), 7.f) || !clear(p, LevelLayout::PlayerStart(), 4.f))
            continue;
        bool apart = true;
        for (const auto& s : spots) apart &= clear(p, s, 4.f);
        if (!apart) continue;
        NavMeshPath path;
        // A closed-off pocket of mesh can pass all the tests above; only a complete path shows
        // that the player can get there.
        if (!nav.CalculatePath(LevelLayout::PlayerStart(), hit.position, path) ||
            path.status != NavMeshPathStatus::Complete)
            continue;
        spots.push_back({hit.position.x, 0.f, hit.position.z});
    }
    if (static_cast<int>(spots.size()) < count)
        Log::Warning("sandbox: room for only " + std::to_string(spots.size()) + " boxes");
    return spots;
}

}  // namespace Cragwatch::Sandbox
