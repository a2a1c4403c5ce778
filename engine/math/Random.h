// The engine's seeded uniform generator (xoshiro128**): floats inclusive at both ends,
// integers exclusive at the top. One shared instance is the engine's service; code that
// needs its own stream makes its own Random.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace Engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull);
    void Seed(uint64_t seed);
    uint64_t SeedValue() const { return seed_; }

    uint32_t NextU32();
    // Uniform in [0, 1], both ends reachable.
    float Value();
    // Uniform in [min, max], both ends inclusive.
    float Range(float min, float max);
    // The value Range gives for the unit draw t in [0, 1]; never outside [min, max].
    static float RangeAt(float min, float max, float t);
    // Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int max);
    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    // Uniform angle in degrees, [0, 360).
    float Angle360();

    // The engine's shared generator.
    static Random& Shared();

private:
    uint32_t s_[4];
    uint64_t seed_ = 0;
};

}  // namespace Engine
