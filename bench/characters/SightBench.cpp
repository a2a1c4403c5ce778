// Sight costs. One 90 degree cone rebuilt among walls, against the same number of ray casts
// made raw on a Bullet world holding the same walls; allocations per rebuilt frame once
// running; fifteen watchers asking CanSee about twenty runners, per query, and the share of
// that spent in the ray casts the queries issue.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "../support/BulletBoxes.h"
#include "AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"
#include "game/characters/FieldOfView.h"

using namespace Engine;
using BenchSupport::BoxDef;
using namespace Cragwatch::Characters;

namespace {
constexpr float kRadius = 12.f;
constexpr float kAngle = 90.f;
constexpr float kResolution = 1.f;  // rays per degree, as the authored watchers use
constexpr float kEyeLift = 0.5f;

// An arena of wall segments and pillars around the origin, so a cone meets faces and corners.
std::vector<BoxDef> Walls() {
    // The fixed seed gives both benchmarks the same layout on each run, so their figures can be
    // compared from one run to the next.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-20.f, 20.f), len(0.5f, 5.f);
    std::vector<BoxDef> out;
    for (int i = 0; i < 60; ++i) {
        Vector3 c(pos(rng), 1.f, pos(rng));
        // Boxes centred within 2.5 of the origin are dropped to leave room for the eyes, so fewer
        // than 60 can come back. The height is left out of the distance.
        if (glm::length(Vector3(c.x, 0, c.z)) < 2.5f) continue;
        bool alongX = i % 2 == 0;
        float l = len(rng);
        out.push_back({c, alongX ? Vector3(l, 2.f, 0.4f) : Vector3(0.4f, 2.f, l)});
    }
    return out;
}

// Holds the raw Bullet side of the comparison, built from the same boxes as the arena, so that
// both sides cast against equal geometry.
struct DirectWorld : BenchSupport::DirectWorld {
    using BenchSupport::DirectWorld::DirectWorld;
    // `count` rays from `origin` spread over the cone around `yaw`, as long as the cone.
    int Fan(const Vector3& origin, float yaw, int count) {
        int hits = 0;
        btVector3 from(origin.x, origin.y, origin.z);
        for (int i = 0; i < count; ++i) {
            // Dividing by count - 1 puts a ray on both borders of the cone: 91 rays at yaw 0 run
            // from -45 to 45 in steps of one degree. The count must be at least 2, or this divides
            // by zero.
            float a = yaw - kAngle / 2 + kAngle * static_cast<float>(i) / (count - 1);
            Vector3 d = DirFromAngle(a) * kRadius;
            btVector3 to = from + btVector3(d.x, d.y, d.z);
            hits += Hits(from, to, 2);
        }
        return hits;
    }
};

// Builds the engine's side of the walls. The application is declared first, so it exists before
// the layer is registered and before the constructor body fills the scene.
struct Arena {
    Application app;
    int wallLayer = Layers::Register("BenchWall");
    explicit Arena(const std::vector<BoxDef>& boxes) {
        for (auto& b : boxes) {
            auto& o = app.Scenes().ActiveScene().CreateObject("Wall");
            o.SetPosition(b.center);
            o.SetLayer(wallLayer);
            o.AddComponent<BoxCollider>().SetSize(b.size);
        }
        // Neither benchmark runs a frame, so the new positions are handed to the physics world
        // here, before the first cast.
        PhysicsWorld::Instance().SyncTransforms();
    }
    // The benchmarks keep pointers to the components returned here, which live in the arena's
    // scene, so the arena has to outlive those lists.
    FieldOfView& Eye(const Vector3& at, float yaw) {
        auto& o = app.Scenes().ActiveScene().CreateObject("Eye");
        o.SetPosition(at);
        o.SetRotation(Euler(0, yaw, 0));
        auto& f = o.AddComponent<FieldOfView>();
        // Both masks name the wall layer alone, the layer that the constructor gave to each box.
        f.highWallMask = f.allWallMask = LayerMask::Of(wallLayer);
        f.meshResolution = kResolution;
        f.edgeDstThreshold = 0.5f;
        f.edgeResolveIterations = 4;
        f.rayCastOriginYOffset = kEyeLift;
        f.maskCutawayDist = 0.1f;
        return f;
    }
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_ConeRebuildVsRawBullet(benchmark::State& state) {
    auto walls = Walls();
    Arena arena(walls);
    DirectWorld direct(walls);
    // Eight poses of the cone, turning and stepping, so corners come and go.
    std::vector<FieldOfView*> eyes;
    // The eyes stand at x from -4 to 3 and turn 45 degrees from one to the next: number 3 is at x
    // = -1 with a yaw of 135.
    for (int i = 0; i < 8; ++i)
        eyes.push_back(&arena.Eye({static_cast<float>(i) - 4.f, 0, 1.f}, 45.f * i));
    Mesh mesh("View Mesh");
    mesh.MarkDynamic();
    std::vector<int> rays(eyes.size());
    // This untimed pass lets first-use allocations happen before the count starts. It also records
    // how many rays each eye needed, and since neither eyes nor walls move, those numbers hold for
    // the whole timed loop.
    for (size_t i = 0; i < eyes.size(); ++i) {
        eyes[i]->DrawFieldOfView(mesh, kRadius, kAngle);
        rays[i] = eyes[i]->LastRayCount();
    }
    double tCone = 0, tRaw = 0;
    long raysPerRound = 0;
    for (int r : rays) raysPerRound += r;
    uint64_t allocsBefore = Bench::Allocations();
    long frames = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        for (FieldOfView* e : eyes) e->DrawFieldOfView(mesh, kRadius, kAngle);
        auto b = std::chrono::steady_clock::now();
        for (size_t i = 0; i < eyes.size(); ++i) {
            const SceneObject& o = eyes[i]->Owner();
            // The origin gets the same lift as the eye's own rays, and the ray count is the one
            // recorded for this pose. The hit total is consumed so the compiler can't discard the
            // casts.
            benchmark::DoNotOptimize(direct.Fan(o.Position() + Vector3(0, kEyeLift, 0),
                                                CompassAngle(o.Forward()), rays[i]));
        }
        auto c = std::chrono::steady_clock::now();
        tCone += Seconds(b - a);
        tRaw += Seconds(c - b);
        // This counts cones and not iterations, eight for each pass, so the divisions below give
        // costs per cone.
        frames += static_cast<long>(eyes.size());
    }
    // The difference is taken before the counters are filled, because inserting into that map
    // allocates as well.
    double allocs = static_cast<double>(Bench::Allocations() - allocsBefore);
    // The raw side allocates nothing of its own either: its callbacks live on the stack.
    state.counters["rays_per_cone"] = static_cast<double>(raysPerRound) / eyes.size();
    state.counters["cone_us"] = tCone / frames * 1e6;
    state.counters["raw_bullet_us"] = tRaw / frames * 1e6;
    state.counters["ratio"] = tCone / tRaw;
    state.counters["allocs_per_cone"] = allocs / frames;
}
BENCHMARK(BM_ConeRebuildVsRawBullet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_FifteenWatchersTwentyRunners(benchmark::State& state) {
    auto walls = Walls();
    Arena arena(walls);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> pos(-18.f, 18.f), yaw(0.f, 360.f);
    std::vector<FieldOfView*> watchers;
    for (int i = 0; i < 15; ++i) watchers.push_back(&arena.Eye({pos(rng), 0, pos(rng)}, yaw(rng)));
    std::vector<Vector3> runners;
    for (int i = 0; i < 20; ++i) runners.emplace_back(pos(rng), 0.f, pos(rng));
    // The rays the queries issue: those that pass the radius and angle tests.
    struct Ray {
        Vector3 origin, dir;
        float length;
    };
    // The list is worked out once, outside the timing. Watchers and runners stay where they are,
    // so it fits each iteration.
    std::vector<Ray> issued;
    for (FieldOfView* w : watchers)
        for (const Vector3& r : runners) {
            Vector3 eye = w->Owner().Position();
            Vector3 h(r.x - eye.x, 0, r.z - eye.z);
            float d = glm::length(h);
            // A runner standing exactly on the watcher has no direction, and h / d would divide by
            // zero.
            if (d > kRadius || d == 0.f) continue;
            // The angle is measured from the forward axis, so half the cone counts on each side: a
            // runner 50 degrees off is outside a 90 degree cone.
            if (Angle(w->Owner().Forward(), h / d) >= kAngle / 2) continue;
            // The ray stops at the runner and not at the cone's radius, so a runner 5 units away
            // costs a cast of length 5.
            issued.push_back({eye + Vector3(0, kEyeLift, 0), h / d, d});
        }
    PhysicsWorld& world = PhysicsWorld::Instance();
    const LayerMask mask = LayerMask::Of(arena.wallLayer);
    double tQueries = 0, tRays = 0;
    long queries = 0;
    int seen = 0;
    uint64_t allocsBefore = Bench::Allocations();
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        for (FieldOfView* w : watchers)
            for (const Vector3& r : runners) seen += w->CanSee(r, kRadius, kAngle);
        auto b = std::chrono::steady_clock::now();
        RaycastHit hit;
        for (const Ray& r : issued)
            benchmark::DoNotOptimize(world.Raycast(r.origin, r.dir, &hit, r.length, mask,
                                                   QueryTriggerInteraction::Ignore));
        auto c = std::chrono::steady_clock::now();
        tQueries += Seconds(b - a);
        tRays += Seconds(c - b);
        // Each pass adds 15 x 20 = 300 queries, including the pairs that have no ray in the list.
        queries += static_cast<long>(watchers.size() * runners.size());
    }
    // Using the sum keeps the compiler from dropping the CanSee calls as unused work.
    benchmark::DoNotOptimize(seen);
    double frames = static_cast<double>(state.iterations());
    // This is written by hand as 15 watchers times 20 runners, so it must change along with either
    // loop above.
    state.counters["queries_per_frame"] = 300;
    state.counters["rays_per_frame"] = static_cast<double>(issued.size());
    state.counters["ns_per_query"] = tQueries / queries * 1e9;
    state.counters["us_per_frame"] = tQueries / frames * 1e6;
    // The share is an estimate: the listed rays are cast again on their own and their time is
    // divided by that of the queries, with no timer inside CanSee.
    state.counters["ray_share"] = tRays / tQueries;
    state.counters["allocs_per_frame"] =
        static_cast<double>(Bench::Allocations() - allocsBefore) / frames;
}
BENCHMARK(BM_FifteenWatchersTwentyRunners)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
