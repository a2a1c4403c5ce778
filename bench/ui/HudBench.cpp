// A HUD-sized canvas (200 elements, 30 of them text labels): a frame where everything is
// rebuilt (every label's text changes, every graphic is dirty) against an unchanged frame,
// which must reuse the cached layouts and mesh. The ratio of the two is a counter of the
// paired benchmark, measured in the same process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UIRenderer.h"

using namespace Engine;
using namespace Engine::UI;
namespace UI = Engine::UI;

namespace {

struct Hud {
    Application app;
    Canvas* canvas = nullptr;
    std::vector<Graphic*> graphics;
    std::vector<Label*> labels;
    int flip = 0;

    Hud() {
        Screen::SetSize({1280, 720});
        auto& root = app.Scenes().ActiveScene().CreateObject("HUD");
        canvas = &root.AddComponent<Canvas>();
        auto& scaler = root.AddComponent<CanvasScaler>();
        scaler.referenceResolution = {1280, 720};
        const char* texts[] = {"<color=#FE3C3C>Bob</color> 加入!", "目标 (x3)   ",   "01:05",
                               "<color=#FF0000>3</color>/8",       "1250<sprite=0>", "x2"};
        // 10 panels of 20 elements: a background, 16 icons in a grid, 3 labels.
        for (int p = 0; p < 10; ++p) {
            SceneObject& panel = root.CreateChild("Panel");
            RectTransform& prt = RectOf(panel);
            prt.SetSizeDelta({240, 200});
            prt.SetAnchoredPosition({-500.f + (p % 5) * 250.f, p < 5 ? 150.f : -150.f});
            graphics.push_back(&panel.AddComponent<UI::Image>());
            SceneObject& grid = panel.CreateChild("Grid");
            RectOf(grid).SetSizeDelta({220, 120});
            auto& g = grid.AddComponent<GridLayoutGroup>();
            g.cellSize = {48, 24};
            g.spacing = {4, 4};
            for (int i = 0; i < 16; ++i) {
                SceneObject& icon = grid.CreateChild("Icon");
                RectOf(icon);
                graphics.push_back(&icon.AddComponent<UI::Image>());
            }
            for (int l = 0; l < 3; ++l) {
                SceneObject& t = panel.CreateChild("Label");
                RectOf(t).SetSizeDelta({220, 30});
                RectOf(t).SetAnchoredPosition({0.f, -60.f - l * 30.f});
                auto& label = t.AddComponent<Label>();
                label.SetText(texts[(p * 3 + l) % 6]);
                label.SetFontSize(20);
                labels.push_back(&label);
                graphics.push_back(&label);
            }
        }
        Canvas::UpdateAll();
    }
    // Everything changes: new texts (so every label lays out again) and dirty graphics.
    void Rebuild() {
        ++flip;
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->SetText("score " + std::to_string(i * 7 + flip % 2) + " 加入");
        for (Graphic* g : graphics) g->SetAllDirty();
        Canvas::UpdateAll();
    }
    void Unchanged() { Canvas::UpdateAll(); }
};

void BM_HudRebuilt(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) {
        hud.Rebuild();
        benchmark::DoNotOptimize(hud.canvas->Mesh().vertices.data());
    }
    state.counters["elements"] = static_cast<double>(hud.graphics.size());
    state.counters["labels"] = static_cast<double>(hud.labels.size());
}
BENCHMARK(BM_HudRebuilt)->Unit(benchmark::kMicrosecond);

void BM_HudUnchanged(benchmark::State& state) {
    Hud hud;
    hud.Unchanged();
    long before = static_cast<long>(Bench::Allocations());
    int64_t frames = 0;
    for (auto _ : state) {
        hud.Unchanged();
        benchmark::DoNotOptimize(hud.canvas->Mesh().vertices.data());
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        frames ? static_cast<double>(static_cast<long>(Bench::Allocations()) - before) /
                     static_cast<double>(frames)
               : 0.0;
}
BENCHMARK(BM_HudUnchanged)->Unit(benchmark::kMicrosecond);

// An unchanged frame plus handing its quads to the renderer's batch (null backend: the
// CPU side of drawing, without GL calls).
void BM_HudUnchangedAndSubmitted(benchmark::State& state) {
    Hud hud;
    hud.Unchanged();
    UIRenderer::Instance().Draw();
    uint64_t before = Bench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        hud.Unchanged();
        UIRenderer::Instance().Draw();
        ++frames;
    }
    state.counters["quads"] = static_cast<double>(UIRenderer::Instance().LastQuads());
    state.counters["allocations_per_frame"] =
        frames ? static_cast<double>(Bench::Allocations() - before) / static_cast<double>(frames)
               : 0.0;
}
BENCHMARK(BM_HudUnchangedAndSubmitted)->Unit(benchmark::kMicrosecond);

// Both kinds of frame, alternating batches in one benchmark, so the ratio is measured
// under the same conditions. Goal: rebuilt / unchanged >= 10.
void BM_HudRatio(benchmark::State& state) {
    Hud hud;
    using Clock = std::chrono::steady_clock;
    double rebuilt = 0, unchanged = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 10; ++i) hud.Rebuild();
        auto t1 = Clock::now();
        for (int i = 0; i < 10; ++i) hud.Unchanged();
        auto t2 = Clock::now();
        rebuilt += std::chrono::duration<double, std::micro>(t1 - t0).count();
        unchanged += std::chrono::duration<double, std::micro>(t2 - t1).count();
        frames += 10;
    }
    state.counters["rebuilt_us"] = rebuilt / static_cast<double>(frames);
    state.counters["unchanged_us"] = unchanged / static_cast<double>(frames);
    state.counters["rebuilt_over_unchanged"] = unchanged > 0 ? rebuilt / unchanged : 0.0;
}
BENCHMARK(BM_HudRatio)->Unit(benchmark::kMillisecond);

// The same with drawing: each frame also hands the canvas to the renderer (null backend),
// so an unchanged frame must reuse the batch built before, not only the canvas mesh.
void BM_HudRatioWithDrawing(benchmark::State& state) {
    Hud hud;
    using Clock = std::chrono::steady_clock;
    double rebuilt = 0, unchanged = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 10; ++i) {
            hud.Rebuild();
            UIRenderer::Instance().Draw();
        }
        auto t1 = Clock::now();
        for (int i = 0; i < 10; ++i) {
            hud.Unchanged();
            UIRenderer::Instance().Draw();
        }
        auto t2 = Clock::now();
        rebuilt += std::chrono::duration<double, std::micro>(t1 - t0).count();
        unchanged += std::chrono::duration<double, std::micro>(t2 - t1).count();
        frames += 10;
    }
    state.counters["rebuilt_us"] = rebuilt / static_cast<double>(frames);
    state.counters["unchanged_us"] = unchanged / static_cast<double>(frames);
    state.counters["rebuilt_over_unchanged"] = unchanged > 0 ? rebuilt / unchanged : 0.0;
}
BENCHMARK(BM_HudRatioWithDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
