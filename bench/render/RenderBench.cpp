// Renderer costs on the offscreen GL context (Mesa's software driver here):
//  - 1,000 boxes of one mesh and material drawn as one instanced call versus 1,000 separate
//    draws (instancing off): CPU time of the frame renderer, draw calls and allocations
//    per frame, GPU time where the driver has timer queries;
//  - a 2,000-vertex sight cone rebuilt and re-uploaded every frame: cost per vertex and
//    allocations per frame once warm, against a plain copy of the same vertex data.
// The summary at the end prints each case as a ratio to its baseline from this run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Procedural.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {
std::atomic<long> g_allocs{0};
}

// Counting allocator: malloc/free pairs, so the sized delete is matched.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {
using namespace Engine;

struct World {
    Application app;
    Window window;
    std::unique_ptr<Mesh> box = Procedural::Box(Vector3(0.4f));
    Material material{&BuiltinShaders::Get(BuiltinShader::Unlit), "unlit"};
    explicit World(DisplayMode mode = DisplayMode::Offscreen)
        : window(WindowConfig{"bench", 640, 360, mode}) {
        app.Scenes().Register("bench", [](Scene&) {});
        app.Scenes().LoadScene("bench");
        auto& cam = app.Scenes().ActiveScene().CreateObject("camera");
        cam.SetPosition({0, 30, -30});
        cam.LookAt({0, 0, 0});
        cam.AddComponent<Camera>();
    }
    void Boxes(int n, Mesh* mesh = nullptr) {
        if (!mesh) mesh = box.get();
        for (int i = 0; i < n; ++i) {
            auto& o = app.Scenes().ActiveScene().CreateObject("box");
            const int row = i / 40;
            o.SetPosition({(i % 40) - 20.f, 0.f, static_cast<float>(row) - 12.f});
            o.AddComponent<MeshFilter>().SetSharedMesh(mesh);
            o.AddComponent<MeshRenderer>().SetSharedMaterial(&material);
        }
    }
};

void Boxes(benchmark::State& state, bool instanced, DisplayMode mode = DisplayMode::Offscreen,
           int count = 1000, bool triangle = false) {
    World w(mode);
    if (!w.window.HasGpu() && mode != DisplayMode::Null) {
        state.SkipWithError("no GL context");
        return;
    }
    // One small triangle per object: the driver's per-vertex work all but vanishes and what
    // is left is submission cost.
    std::unique_ptr<Mesh> tri = Procedural::Cone(0.3f, 60.f, 1);
    w.Boxes(count, triangle ? tri.get() : nullptr);
    Graphics& g = Graphics::Instance();
    g.SetInstancing(instanced);
    g.SetGpuTiming(true);
    for (int i = 0; i < 5; ++i) g.RenderFrame();  // compile shaders, upload buffers
    if (Gl::Available()) glFinish();
    long before = g_allocs.load();
    for (auto _ : state) {
        g.RenderFrame();
        state.PauseTiming();
        if (Gl::Available()) glFinish();  // the driver's rasterising is not the renderer's cost
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = g.LastStats().drawCalls;
    state.counters["gpu_ms"] = g.LastStats().gpuMs;  // -1: the driver has no timer queries
    state.counters["triangles"] = static_cast<double>(g.LastStats().triangles);
    g.SetInstancing(true);
}
void BM_Boxes1000_Separate(benchmark::State& s) {
    Boxes(s, false);
}
void BM_Boxes1000_Instanced(benchmark::State& s) {
    Boxes(s, true);
}
// The renderer's own share (culling, sorting, batching) without any GL calls.
void BM_Boxes1000_NullBackend(benchmark::State& s) {
    Boxes(s, true, DisplayMode::Null);
}
BENCHMARK(BM_Boxes1000_NullBackend)->Unit(benchmark::kMicrosecond);
// A frame with only the clear: the fixed cost both box cases include.
void BM_EmptyFrame(benchmark::State& s) {
    Boxes(s, true, DisplayMode::Offscreen, 0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Boxes1000_Separate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Boxes1000_Instanced)->Unit(benchmark::kMicrosecond);
void BM_Triangles1000_Separate(benchmark::State& s) {
    Boxes(s, false, DisplayMode::Offscreen, 1000, true);
}
void BM_Triangles1000_Instanced(benchmark::State& s) {
    Boxes(s, true, DisplayMode::Offscreen, 1000, true);
}
BENCHMARK(BM_Triangles1000_Separate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Triangles1000_Instanced)->Unit(benchmark::kMicrosecond);

constexpr int ConeSteps = 1998;  // apex + 1999 rim points = 2,000 vertices

void BM_ConeCopyBaseline(benchmark::State& state) {
    std::vector<Vector3> src(ConeSteps + 2, Vector3(1.f)), dst;
    std::vector<Vector2> uvSrc(ConeSteps + 2), uvDst;
    for (auto _ : state) {
        dst.assign(src.begin(), src.end());
        uvDst.assign(uvSrc.begin(), uvSrc.end());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (ConeSteps + 2));
}
BENCHMARK(BM_ConeCopyBaseline);

void BM_DynamicCone2000(benchmark::State& state) {
    World w;
    if (!w.window.HasGpu()) {
        state.SkipWithError("no GL context");
        return;
    }
    Mesh mesh("View Mesh");
    mesh.MarkDynamic();
    std::vector<Vector3> verts;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> tris;
    float angle = 90.f;
    for (int i = 0; i < 3; ++i) {  // warm: vectors and buffers reach their size
        Procedural::BuildCone(mesh, 10.f, angle, ConeSteps, verts, uvs, tris);
        mesh.Bind();
    }
    long before = g_allocs.load();
    for (auto _ : state) {
        angle = angle > 120.f ? 60.f : angle + 0.5f;
        Procedural::BuildCone(mesh, 10.f, angle, ConeSteps, verts, uvs, tris);
        mesh.Bind();  // uploads the rewritten streams
    }
    glFinish();
    state.counters["vertices"] = static_cast<double>(mesh.VertexCount());
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(mesh.VertexCount()));
}
BENCHMARK(BM_DynamicCone2000);

// Prints each case against its baseline once every benchmark has run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs) times_[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* a, const char* b, const char* what) {
            if (times_.count(a) && times_.count(b) && times_[b] > 0)
                std::printf("%s: %.2fx\n", what, times_[a] / times_[b]);
        };
        ratio("BM_Boxes1000_Separate", "BM_Boxes1000_Instanced",
              "separate draws / instanced (CPU, higher is better for instancing)");
        ratio("BM_Triangles1000_Separate", "BM_Triangles1000_Instanced",
              "same with one triangle per object (submission cost)");
        ratio("BM_DynamicCone2000", "BM_ConeCopyBaseline",
              "dynamic cone rebuild+upload / plain copy of its vertices");
    }

private:
    std::map<std::string, double> times_;
};
}  // namespace

int main(int argc, char** argv) {
    if (!Engine::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
