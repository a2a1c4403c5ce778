// Game time and realtime for the frame being run: scaled and unscaled deltas, time scale,
// frame count and the fixed step. The application loop is the only writer.
#pragma once

#include <cstdint>

namespace Engine {

class Time {
public:
    // Scaled seconds since the run started (frozen while the time scale is 0).
    static double TimeAsDouble() { return S().time; }
    static float GameTime() { return static_cast<float>(S().time); }
    // Unscaled seconds since the run started.
    static float Realtime() { return static_cast<float>(S().realtime); }
    static double RealtimeAsDouble() { return S().realtime; }
    static float DeltaTime() {
        return S().inFixedStep ? S().fixedDelta * S().timeScale : S().delta;
    }
    static float UnscaledDeltaTime() { return S().unscaledDelta; }
    static float TimeScale() { return S().timeScale; }
    static void SetTimeScale(float scale);
    static float FixedDeltaTime() { return S().fixedDelta; }
    static void SetFixedDeltaTime(float dt);
    static int64_t FrameCount() { return S().frame; }
    // Scaled seconds since the active scene was loaded.
    static float TimeSinceLevelLoad() { return static_cast<float>(S().time - S().levelLoadTime); }
    static bool InFixedStep() { return S().inFixedStep; }
    // Largest unscaled delta one frame may take (a debugger stop must not explode physics).
    static constexpr float MaxDelta = 1.f / 3.f;

    // Loop side.
    static void Reset();
    static void BeginFrame(float unscaledDelta);
    static void SetInFixedStep(bool v) { S().inFixedStep = v; }
    static void MarkLevelLoaded() { S().levelLoadTime = S().time; }

private:
    struct State;
    static State& S();
    struct State {
        double time = 0.0;
        double realtime = 0.0;
        double levelLoadTime = 0.0;
        float delta = 0.f;
        float unscaledDelta = 0.f;
        float timeScale = 1.f;
        float fixedDelta = 0.02f;
        int64_t frame = 0;
        bool inFixedStep = false;
    };
};

}  // namespace Engine
