// 100 humanoid characters, each with two active layers (a gait on the base layer, carrying
// on layer 2) and a 0.1 s cross-fade always in flight on the base layer, bones written to
// their scene objects. Baseline: sampling the same four clips per character into poses
// with no blending, no events and no bone objects. Reports us per character, the ratio, and
// allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "content/art/HumanoidClips.h"
#include "content/art/HumanoidRig.h"
#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"

using namespace Engine;
namespace Art = Cragwatch::Art;

namespace {
constexpr int Characters = 100;
constexpr float Dt = 1.f / 60.f;
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}
}  // namespace

static void BM_HundredCharactersTwoLayersCrossFading(benchmark::State& state) {
    Application app;
    const auto& sk = Art::HumanoidSkeleton();
    std::vector<Animator*> animators;
    for (int i = 0; i < Characters; ++i) {
        auto& o = app.Scenes().ActiveScene().CreateObject("runner");
        Art::CreateBoneObjects(o, sk);
        auto& a = o.AddComponent<Animator>();
        a.Setup(Art::HumanoidController(), sk);
        a.BindBones();
        a.Play(Art::States::Run, 0, static_cast<float>(i) / Characters);
        a.Play(Art::States::Carry, 2);
        animators.push_back(&a);
    }
    const AnimationClip* clips[4] = {
        Art::FindHumanoidClip(Art::States::Run), Art::FindHumanoidClip(Art::States::Walk),
        Art::FindHumanoidClip(Art::States::Carry), Art::FindHumanoidClip(Art::States::Idle)};
    std::vector<Pose> plainPoses(Characters);
    for (auto& p : plainPoses) sk.BindPose(p);
    // The baseline samples with bone indices resolved up front, as the animator does.
    std::vector<std::vector<int>> bones;
    for (const AnimationClip* c : clips) {
        bones.emplace_back();
        for (const auto& curve : c->curves) bones.back().push_back(sk.Find(curve.bone));
    }
    auto step = [&](int frame) {
        for (auto* a : animators) {
            if (!a->IsInTransition(0))
                a->CrossFade(frame % 2 ? Art::States::Walk : Art::States::Run, 0.1f, 0);
            a->Update(Dt);
        }
    };
    for (int f = 0; f < 30; ++f) step(f);  // warm up
    double animTime = 0.0, plainTime = 0.0;
    long long frames = 0;
    float clock = 0.f;
    const auto allocBefore = Bench::Allocations();
    for (auto _ : state) {
        auto a = Clock::now();
        step(static_cast<int>(frames));
        auto b = Clock::now();
        clock += Dt;
        for (int i = 0; i < Characters; ++i) {
            Pose& pose = plainPoses[static_cast<size_t>(i)];
            for (size_t k = 0; k < 4; ++k) {
                const AnimationClip& c = *clips[k];
                const float t = c.WrapTime(clock + 0.01f * static_cast<float>(i));
                for (size_t ci = 0; ci < c.curves.size(); ++ci)
                    c.SampleCurve(c.curves[ci], t, pose[static_cast<size_t>(bones[k][ci])]);
            }
        }
        auto c = Clock::now();
        animTime += Seconds(a, b);
        plainTime += Seconds(b, c);
        ++frames;
        benchmark::DoNotOptimize(plainPoses.data());
    }
    const auto allocs = static_cast<long long>(Bench::Allocations() - allocBefore);
    state.counters["us_per_character"] = animTime / static_cast<double>(frames) / Characters * 1e6;
    state.counters["us_per_plain_4_samples"] =
        plainTime / static_cast<double>(frames) / Characters * 1e6;
    state.counters["ratio_vs_plain"] = animTime / plainTime;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_HundredCharactersTwoLayersCrossFading)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
