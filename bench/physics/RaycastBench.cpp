// 10,000 ray casts against 200 boxes through PhysicsWorld, against the same casts made
// directly on a Bullet world holding the same boxes. Reports both and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "../support/BulletBoxes.h"
#include "engine/core/Application.h"
#include "engine/physics/PhysicsWorld.h"

using namespace Engine;
using BenchSupport::BoxDef;

namespace {
// One Cast call runs all kRays rays, which is why the times below are per 10,000 casts.
constexpr int kBoxes = 200;
constexpr int kRays = 10000;
constexpr float kRayLength = 60.f;

struct RayDef {
    Vector3 origin, dir;
};

// The fixed seed gives both worlds identical boxes. The centre's height is drawn separately from
// the box's own height, so boxes may float or sink below 0. Layers go round 0, 1, 2, which puts
// 67, 67 and 66 boxes on them.
std::vector<BoxDef> Boxes() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50.f, 50.f), size(0.5f, 4.f);
    std::vector<BoxDef> out;
    out.reserve(static_cast<size_t>(kBoxes));
    for (int i = 0; i < kBoxes; ++i)
        out.push_back(
            {{pos(rng), size(rng) * 0.5f, pos(rng)}, {size(rng), size(rng), size(rng)}, i % 3});
    return out;
}

// Level rays at height 1 in directions all around the circle. A box is in reach only if its
// vertical span includes that height: one centred at 0.25 and 0.5 high ends at 0.5 and is passed
// over.
std::vector<RayDef> Rays() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-50.f, 50.f), ang(0.f, 6.2831853f);
    std::vector<RayDef> out;
    for (int i = 0; i < kRays; ++i) {
        float a = ang(rng);
        out.push_back({{pos(rng), 1.f, pos(rng)}, {std::cos(a), 0.f, std::sin(a)}});
    }
    return out;
}

// The same boxes in a plain Bullet world, filtered the same way (group = layer bit).
struct DirectWorld : BenchSupport::DirectWorld {
    using BenchSupport::DirectWorld::DirectWorld;
    // Bullet casts between two points, so the end is worked out from the origin. The directions
    // have length 1, which makes the segment exactly kRayLength long.
    int Cast(const std::vector<RayDef>& rays, int mask) {
        int hits = 0;
        for (auto& r : rays) {
            btVector3 from(r.origin.x, r.origin.y, r.origin.z);
            btVector3 to = from + btVector3(r.dir.x, r.dir.y, r.dir.z) * kRayLength;
            hits += Hits(from, to, mask);
        }
        return hits;
    }
};

// Builds the boxes as scene objects with colliders. Bench layers 1 and 2 become engine layers 6
// and 7, and layer 0 stays 0. The registration, the SetLayer call and the mask in the benchmark
// all depend on this shift by 5.
struct OurWorld {
    Application app;
    explicit OurWorld(const std::vector<BoxDef>& boxes) {
        for (int l = 1; l < 3; ++l) Layers::RegisterAt(l + 5, "Bench" + std::to_string(l));
        for (auto& b : boxes) {
            auto& o = app.Scenes().ActiveScene().CreateObject("Box");
            o.SetPosition(b.center);
            o.SetLayer(b.layer == 0 ? 0 : b.layer + 5);
            o.AddComponent<BoxCollider>().SetSize(b.size);
        }
        // No simulation step runs in this benchmark, so the box positions are passed on explicitly
        // before the first cast.
        PhysicsWorld::Instance().SyncTransforms();
    }
    // Adds up the casts that hit something. Only the count is used; hit is overwritten from ray to
    // ray and is there so that filling in the result is part of the cost.
    int Cast(const std::vector<RayDef>& rays, LayerMask mask) {
        int hits = 0;
        PhysicsWorld& w = PhysicsWorld::Instance();
        RaycastHit hit;
        for (auto& r : rays)
            hits +=
                w.Raycast(r.origin, r.dir, &hit, kRayLength, mask, QueryTriggerInteraction::Ignore);
        return hits;
    }
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_Raycast10kOursVsBullet(benchmark::State& state) {
    auto boxes = Boxes();
    auto rays = Rays();
    OurWorld ours(boxes);
    DirectWorld direct(boxes);
    // Two of the three layers, the same in both worlds.
    LayerMask ourMask = LayerMask::Of(0) | LayerMask::Of(6);
    // Bits 0 and 1, the bench layers 0 and 1. They match engine layers 0 and 6 in ourMask; layer
    // 2, engine layer 7, is left out on both sides.
    int directMask = 1 | 2;
    // An untimed pass over both worlds checks that they do the same work before their times are
    // compared. The tolerance is 10,000 / 1,000, so up to 10 differing hits are accepted.
    int hitsOurs = ours.Cast(rays, ourMask), hitsDirect = direct.Cast(rays, directMask);
    // A grazing ray may fall either way after our direction normalisation.
    if (std::abs(hitsOurs - hitsDirect) > kRays / 1000) {
        state.SkipWithError(("the two worlds disagree on the hits: " + std::to_string(hitsOurs) +
                             " and " + std::to_string(hitsDirect))
                                .c_str());
        return;
    }
    state.counters["hits"] = hitsOurs;
    double tOurs = 0, tDirect = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        // Keeps the hit count in use, so the compiler cannot drop the casts.
        benchmark::DoNotOptimize(ours.Cast(rays, ourMask));
        auto b = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(direct.Cast(rays, directMask));
        auto c = std::chrono::steady_clock::now();
        tOurs += Seconds(b - a);
        tDirect += Seconds(c - b);
    }
    double n = static_cast<double>(state.iterations());
    // Seconds per iteration turned into milliseconds: 2 s over 400 iterations is 5 ms for the
    // 10,000 rays.
    state.counters["ours_ms_per_10k"] = tOurs / n * 1e3;
    state.counters["bullet_ms_per_10k"] = tDirect / n * 1e3;
    state.counters["ratio"] = tOurs / tDirect;
}
BENCHMARK(BM_Raycast10kOursVsBullet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Unlike the ray benchmark, one iteration is a single cast, so the time shown is per cast. The
// index wraps after the last ray, and the short distance of 4 keeps each sweep local.
void BM_SphereCast(benchmark::State& state) {
    auto boxes = Boxes();
    auto rays = Rays();
    OurWorld ours(boxes);
    RaycastHit hit;
    size_t i = 0;
    for (auto _ : state) {
        auto& r = rays[i++ % rays.size()];
        benchmark::DoNotOptimize(PhysicsWorld::Instance().SphereCast(r.origin, 0.5f, r.dir, &hit,
                                                                     4.f, LayerMask::Everything()));
    }
}
BENCHMARK(BM_SphereCast);
}  // namespace

BENCHMARK_MAIN();
