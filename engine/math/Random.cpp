#include "engine/math/Random.h"

#include <cmath>

namespace Engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
inline uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

Random::Random(uint64_t seed) {
    Seed(seed);
}

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

float Random::Value() {
    // 24 bits over [0, 2^24] inclusive so that 1.0 is reachable.
    uint32_t v = NextU32() % ((1u << 24) + 1u);
    return static_cast<float>(v) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) {
    return RangeAt(min, max, Value());
}

float Random::RangeAt(float min, float max, float t) {
    float span = max - min;
    // min + span * t can round past max (t = 1 with a span that is not exact); the ends are
    // where the range says. A span too wide for a float blends the ends instead.
    float v = std::isfinite(span) ? min + span * t : min * (1.f - t) + max * t;
    const float lo = std::fmin(min, max), hi = std::fmax(min, max);
    return std::fmin(std::fmax(v, lo), hi);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU32() % span));
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        // One statement per draw: the order of a call's arguments is up to the compiler, and
        // a seeded run must place things alike on every build. z, y, x is the order the
        // checked-in match states were made with.
        float z = Range(-1.f, 1.f);
        float y = Range(-1.f, 1.f);
        float x = Range(-1.f, 1.f);
        Vector3 p(x, y, z);
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        float y = Range(-1.f, 1.f);  // y first, as above
        float x = Range(-1.f, 1.f);
        Vector2 p(x, y);
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

float Random::Angle360() {
    float a = static_cast<float>(NextU32() >> 8) / static_cast<float>(1u << 24) * 360.f;
    return a >= 360.f ? 0.f : a;
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

}  // namespace Engine
