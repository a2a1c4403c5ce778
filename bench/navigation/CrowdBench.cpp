// A crowd of 10, 100 and 1,000 agents on a 100 × 100 map with 20 carving obstacles,
// stepped through NavigationSystem (agents as components, transforms moved and turned)
// against the same crowd stepped directly through Detour on the same mesh; and the time
// from a door's obstacle being disabled to a complete path through the doorway.
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "engine/core/Application.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/navigation/NavigationSystem.h"

using namespace Engine;

namespace {
// The capacity both crowds are created with. It has to cover the largest crowd registered below,
// 1,000 agents, and it stays the same for the small runs so that both sides scan equally many
// slots.
constexpr int kMaxAgents = 1000;
constexpr int kObstacles = 20;
constexpr float kDt = 1.f / 60.f;

// A flat 100 × 100 quad at height 0, centred on the origin.
NavMeshGeometry Floor() {
    NavMeshGeometry g;
    g.AddQuad({-50, 0, -50}, {50, 0, 50});
    return g;
}

// A fixed seed gives the same points on each call, so separate benchmarks can share a layout. The
// ±45 range keeps points at least 5 units from the floor's edge.
std::vector<Vector3> Points(unsigned seed, int n) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-45.f, 45.f);
    std::vector<Vector3> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back({pos(rng), 0.f, pos(rng)});
    return out;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Builds the map in order: mesh, obstacles, carving, agents. The pointers in agents refer to
// components of the scene inside app, so they are good only as long as the Map lives.
struct Map {
    Application app;
    std::vector<NavigationAgent*> agents;
    int count;
    explicit Map(int agentCount) : count(agentCount) {
        NavigationSystem& nav = NavigationSystem::Instance();
        nav.SetMaxAgents(kMaxAgents);
        // A failed bake leaves agents empty. The benchmark notices because their number then
        // differs from count.
        if (!nav.Bake(Floor())) return;
        for (auto& p : Points(3, kObstacles)) {
            auto& o = app.Scenes().ActiveScene().CreateObject("Obstacle");
            // Raised by 1 because the box is 2 high: centred at height 1 it spans 0 to 2 and
            // stands on the floor.
            o.SetPosition(p + Vector3(0, 1, 0));
            o.AddComponent<NavMeshObstacle>().SetSize({3, 2, 3});
        }
        // A zero time step lets the obstacles cut the mesh before there is any agent to move.
        nav.Update(0.f);  // carve
        for (auto& p : Points(5, count)) {
            auto& o = app.Scenes().ActiveScene().CreateObject("Agent");
            o.SetPosition(p);
            auto& a = o.AddComponent<NavigationAgent>();
            a.SetSpeed(3.5f);
            agents.push_back(&a);
        }
    }
};

// The same agents, the same parameters, in a crowd of our own on the same mesh.
struct DirectCrowd {
    // Owned here and released in the destructor.
    dtCrowd* crowd = dtAllocCrowd();
    explicit DirectCrowd(NavigationSystem& nav) {
        // The 2.0 is the largest agent radius. Detour derives its search box from it, and Retarget
        // reads that box back to place goals.
        crowd->init(kMaxAgents, 2.f, nav.Mesh().DetourMesh());
        dtCrowd* ours = nav.Crowd();
        // The agent parameters copied below refer to avoidance and filter slots by index, so slot
        // 0 has to hold the same values as in the system's crowd.
        crowd->setObstacleAvoidanceParams(0, ours->getObstacleAvoidanceParams(0));
        *crowd->getEditableFilter(0) = *ours->getFilter(0);
        // getAgentCount returns the crowd's capacity, not the number of agents in it, so unused
        // slots are skipped by their active flag. addAgent takes the first free slot, which packs
        // the copies into 0, 1, 2 and so on.
        for (int i = 0; i < ours->getAgentCount(); ++i) {
            const dtCrowdAgent* ag = ours->getAgent(i);
            if (ag->active) crowd->addAgent(ag->npos, &ag->params);
        }
    }
    ~DirectCrowd() { dtFreeCrowd(crowd); }
};

// Gives both crowds the same goals, so that they have the same planning to do. Goal i goes to
// component i on one side and to slot i on the other, which relies on the constructor having
// packed the slots from 0.
void Retarget(Map& m, DirectCrowd& d, unsigned seed) {
    auto goals = Points(seed, m.count);
    const dtNavMeshQuery* q = NavigationSystem::Instance().Mesh().DetourQuery();
    for (int i = 0; i < m.count; ++i) {
        m.agents[static_cast<size_t>(i)]->SetDestination(goals[static_cast<size_t>(i)]);
        dtPolyRef ref = 0;
        float nearest[3];
        // Detour wants a polygon and a point on it rather than a free position. Passing the
        // address of x reads the vector as three consecutive floats. When nothing lies within the
        // search box, ref stays 0 and requestMoveTarget refuses it, leaving that agent's earlier
        // target in place.
        q->findNearestPoly(&goals[static_cast<size_t>(i)].x, d.crowd->getQueryHalfExtents(),
                           d.crowd->getFilter(0), &ref, nearest);
        d.crowd->requestMoveTarget(i, ref, nearest);
    }
}

// Steps both crowds once per iteration and times each with its own clock readings. Retarget runs
// before the first reading, so it adds to the benchmark's overall time but not to the reported
// counters.
void BM_CrowdOursVsDetour(benchmark::State& state) {
    Map m(static_cast<int>(state.range(0)));
    NavigationSystem& nav = NavigationSystem::Instance();
    if (!nav.Crowd() || static_cast<int>(m.agents.size()) != m.count) {
        state.SkipWithError("the map could not be set up");
        return;
    }
    // Copied after the agents exist, since the constructor takes over their positions and
    // parameters as they are at this moment.
    DirectCrowd direct(nav);
    double tOurs = 0, tDirect = 0;
    int frame = 0;
    unsigned seed = 100;
    for (auto _ : state) {
        // New goals every five seconds keep the crowd walking and planning.
        if (frame++ % 300 == 0) Retarget(m, direct, seed++);
        auto a = std::chrono::steady_clock::now();
        nav.Update(kDt);
        auto b = std::chrono::steady_clock::now();
        direct.crowd->update(kDt, nullptr);
        auto c = std::chrono::steady_clock::now();
        tOurs += Seconds(b - a);
        tDirect += Seconds(c - b);
    }
    double n = static_cast<double>(state.iterations());
    // Seconds in total, divided by frames and agents, in microseconds: 0.15 s over 1,500 frames of
    // 100 agents is 1 µs.
    state.counters["ours_us_per_agent"] = tOurs / n / m.count * 1e6;
    state.counters["detour_us_per_agent"] = tDirect / n / m.count * 1e6;
    state.counters["ratio"] = tOurs / tDirect;
}
// 1,500 fixed steps are 25 seconds of crowd time, so each size walks through five sets of goals,
// set at frames 0, 300, 600, 900 and 1,200.
BENCHMARK(BM_CrowdOursVsDetour)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1500);

// A wall across the 100 × 100 map with one door; each iteration opens the door, runs one
// navigation update and asks for the path through it, then closes it again (untimed).
void BM_DoorOpenToPath(benchmark::State& state) {
    Application app;
    NavMeshGeometry g = Floor();
    // Each wall is 47 long: the first runs from z = -50 to -3, the second from 3 to 50. The gap of
    // 6 between them is exactly the length of the door's obstacle.
    g.AddBox({0, 1.5f, -26.5f}, {1, 3, 47});
    g.AddBox({0, 1.5f, 26.5f}, {1, 3, 47});
    NavigationSystem& nav = NavigationSystem::Instance();
    if (!nav.Bake(g)) {
        state.SkipWithError("bake failed");
        return;
    }
    auto& door = app.Scenes().ActiveScene().CreateObject("Door");
    door.SetPosition({0, 1.5f, 0});
    auto& obstacle = door.AddComponent<NavMeshObstacle>();
    obstacle.SetSize({1, 3, 6});
    // Closes the doorway before the loop, so the first iteration starts from the same state as the
    // later ones.
    nav.Update(0.f);
    NavMeshPath path;
    for (auto _ : state) {
        obstacle.SetEnabled(false);
        nav.Update(kDt);
        nav.CalculatePath({-20, 0, 0}, {20, 0, 0}, path);
        // A partial path ends on the near side of the wall, and timing it would not tell how long
        // the door takes to open.
        if (path.status != NavMeshPathStatus::Complete) {
            state.SkipWithError("the opened door did not free the path");
            break;
        }
        state.PauseTiming();
        obstacle.SetEnabled(true);
        nav.Update(kDt);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DoorOpenToPath)->Unit(benchmark::kMicrosecond);

// Bakes the same 20 positions as Map, from the same seed, but as solid geometry instead of carving
// obstacles. The geometry is built once outside the loop, while each iteration bakes into a new
// mesh, so its construction and destruction are timed too.
void BM_Bake100x100(benchmark::State& state) {
    NavMeshGeometry g = Floor();
    for (auto& p : Points(3, kObstacles)) g.AddBox(p + Vector3(0, 1, 0), {3, 2, 3});
    for (auto _ : state) {
        NavMesh mesh;
        benchmark::DoNotOptimize(mesh.Bake(g, {}));
    }
}
BENCHMARK(BM_Bake100x100)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
