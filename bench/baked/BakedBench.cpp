// Baked crowds against skinned crowds of the same model, on the offscreen GL context
// (Mesa's software driver here): 1,000 baked characters playing different clips from
// different rows, drawn as one instanced call, against 1,000 skinned characters animated
// by their animators and skinned on the CPU. Each case reports the CPU cost of a whole
// frame (animation, skinning, culling, submission; the driver's rasterising is excluded),
// the frames per second with the rasterising included, the draw calls, and for the baked
// case the GPU memory of its animation texture. The summary gives skinned / baked.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/art/ArtGenerators.h"
#include "content/art/HumanoidClips.h"
#include "engine/animation/Animator.h"
#include "engine/authoring/SkinnedBody.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/log/Log.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Window.h"
#include "rendering/BakedSkinMesh/AnimationBaking.h"
#include "rendering/BakedSkinMesh/BakedAnimator.h"
#include "rendering/BakedSkinMesh/BakedMeshRenderer.h"

namespace {
using namespace Engine;
using namespace Kestrune::BakedSkinMesh;

constexpr int Count = 1000;
const char* const Clips[] = {"Idle", "Walk", "Run", "Victory"};
double g_cpuMs[4] = {0, 0, 0, 0};

struct World {
    Application app;
    Window window;
    Authoring::BodyAsset body;
    explicit World(DisplayMode mode)
        : window(WindowConfig{"bench", 640, 360, mode, true, /*rehearseDrawing=*/true}) {
        Cragwatch::Art::RegisterArtGenerators();
        body.generator = "Humanoid";
        body.SetAssetName("bench body");
        app.Scenes().Register("bench", [](Scene&) {});
        app.Scenes().LoadScene("bench");
        window.Attach(app);
        auto& cam = S().CreateObject("camera");
        cam.SetPosition({0, 28, -34});
        cam.LookAt({0, 0, 0});
        cam.AddComponent<Camera>().farClipPlane = 200.f;
    }
    Scene& S() { return app.Scenes().ActiveScene(); }
    static Vector3 Spot(int i) {
        return {static_cast<float>(i % 40) - 20.f, 0.f, static_cast<float>(i / 40) - 12.f};
    }
};

void Measure(benchmark::State& state, World& w, int which) {
    for (int i = 0; i < 10; ++i) w.app.RunFrame(1.f / 60.f);  // compile, upload, warm
    if (Gl::Available()) glFinish();
    double cpu = 0.0;
    auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        w.app.RunFrame(1.f / 60.f);
        cpu += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                   .count();
        state.PauseTiming();
        if (Gl::Available()) glFinish();  // the driver's rasterising is not the CPU's cost
        state.ResumeTiming();
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const FrameStats& s = Graphics::Instance().LastStats();
    g_cpuMs[which] = cpu / static_cast<double>(state.iterations());
    state.counters["cpu_frame_ms"] = g_cpuMs[which];
    state.counters["fps"] = static_cast<double>(state.iterations()) / wall;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instanced_draw_calls"] = s.instancedDrawCalls;
    state.counters["visible"] = s.visibleRenderers;
}

// Offscreen (index 0) or on the null backend (index 2: the same frame without the driver,
// which on a software rasteriser also shades the vertices on the calling thread).
void Skinned(benchmark::State& state, DisplayMode mode, int which) {
    World w(mode);
    if (mode != DisplayMode::Null && !w.window.HasGpu()) {
        state.SkipWithError("no GL context");
        return;
    }
    Material lit(&BuiltinShaders::Get(BuiltinShader::Lit), "lit");
    const auto& skeleton = w.body.GetBody().skeleton;
    for (int i = 0; i < Count; ++i) {
        auto& o = w.S().CreateObject("skinned");
        o.SetPosition(World::Spot(i));
        Authoring::BodyAsset* body = &w.body;
        o.AddConfiguredComponent<Authoring::SkinnedBody>(
            [body](Authoring::SkinnedBody& s) { s.body = body; });
        o.GetComponent<SkinnedMeshRenderer>()->SetSharedMaterial(&lit);
        auto& a = o.AddComponent<Animator>();
        a.Setup(Cragwatch::Art::HumanoidController(), skeleton);
        a.BindBones(o.Find("Rig"));
        a.Play(Clips[i % 4], 0, static_cast<float>(i % 17) / 17.f);
    }
    Measure(state, w, which);
}

void Baked(benchmark::State& state, DisplayMode mode, int which) {
    World w(mode);
    if (mode != DisplayMode::Null && !w.window.HasGpu()) {
        state.SkipWithError("no GL context");
        return;
    }
    // The same model and clips, baked here.
    auto& model = w.S().CreateObject("model");
    Authoring::BodyAsset* body = &w.body;
    model.AddConfiguredComponent<Authoring::SkinnedBody>(
        [body](Authoring::SkinnedBody& s) { s.body = body; });
    auto& baker = w.S().CreateObject("baker").AddComponent<AnimationToTexture>();
    AnimData d;
    d.dataName = "bench";
    d.target.Reset(&model);
    for (const char* c : Clips)
        d.clips.push_back({Cragwatch::Art::FindHumanoidClip(c), 1.f, false});
    baker.animDatas.push_back(std::move(d));
    Log::SetMinimumConsoleLevel(LogLevel::Warning);
    BakeOutput out = baker.Do();
    model.SetActive(false);
    BakedAnimationData& data = *out.models[0].data;
    Material mat(BuiltinShaders::Find("BakedVertex"), "baked");
    mat.SetColor("_BaseColor", Color(0.3f, 0.55f, 0.9f));
    for (int i = 0; i < Count; ++i) {
        auto& o = w.S().CreateObject("baked");
        o.SetPosition(World::Spot(i));
        auto& r = o.AddComponent<BakedMeshRenderer>();
        r.SetSharedMaterial(&mat);
        auto& a = o.AddComponent<BakedAnimator>();
        a.bakedData = &data;
        a.meshRenderer.Reset(&r);
        a.SetMaterials({&mat}, {});
        a.Initialize();
        a.Play(Clips[i % 4], 0.f);
        a.currentFrame += static_cast<float>(i % 17);
    }
    Measure(state, w, which);
    const Texture& t = *out.texture;
    state.counters["texture_kib"] =
        static_cast<double>(t.Width()) * t.Height() * BytesPerPixel(t.Format()) / 1024.0;
    state.counters["texture_w"] = t.Width();
    state.counters["texture_h"] = t.Height();
    if (g_cpuMs[which] > 0)
        state.counters["skinned_over_baked_cpu"] = g_cpuMs[which - 1] / g_cpuMs[which];
}

void BM_Skinned1000(benchmark::State& s) {
    Skinned(s, DisplayMode::Offscreen, 0);
}
void BM_Baked1000(benchmark::State& s) {
    Baked(s, DisplayMode::Offscreen, 1);
}
void BM_Skinned1000_NullBackend(benchmark::State& s) {
    Skinned(s, DisplayMode::Null, 2);
}
void BM_Baked1000_NullBackend(benchmark::State& s) {
    Baked(s, DisplayMode::Null, 3);
}
BENCHMARK(BM_Skinned1000)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Baked1000)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Skinned1000_NullBackend)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_Baked1000_NullBackend)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
