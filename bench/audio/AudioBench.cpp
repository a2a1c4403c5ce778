// Starting a sound on the game thread: a one-shot through the null device (a headless run)
// with 16 ms of real time gone since the last call, as it is from frame to frame, against
// starting one in a bare mixer (the least it can cost). Reports microseconds per start and
// their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/time/Time.h"

using namespace Engine;

namespace {
constexpr float FrameTime = 1.f / 60.f;

AudioClipPtr Tone() {
    std::vector<float> s(44100 / 2);  // half a second
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 50) % 2 ? 0.2f : -0.2f;
    return AudioClip::Make("tone", 44100, 1, std::move(s));
}

void BM_PlayOneShotPerFrame(benchmark::State& state) {
    AudioSystem& audio = AudioSystem::Instance();
    audio.OpenNull();
    AudioClipPtr clip = Tone();
    AudioMixer bare(44100, 32);
    double system = 0, plain = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Time::BeginFrame(FrameTime);  // the real-time clock moves on as in a frame
        auto a = Clock::now();
        audio.PlayOneShot(clip, 0.5f);
        auto b = Clock::now();
        bare.Play(clip, 0.5f);
        auto c = Clock::now();
        system += std::chrono::duration<double, std::micro>(b - a).count();
        plain += std::chrono::duration<double, std::micro>(c - b).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["us_per_start"] = system / n;
    state.counters["bare_mixer_us"] = plain / n;
    state.counters["ratio"] = plain > 0 ? system / plain : 0.0;
    audio.Close();
}
}  // namespace

BENCHMARK(BM_PlayOneShotPerFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

BENCHMARK_MAIN();
