/*
 * Turns linear progress into eased progress with one closed formula per curve, and converts curves
 * to and from their names. Evaluate settles both ends first, so the formulas only see t strictly
 * between 0 and 1. Out and in-out forms are mirrored or half-scaled versions of the in form, or
 * the reverse for bounce. Names and enum values are tied together by position in one table, which
 * ToString, ParseEase and EnumNames share.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

namespace Engine {
namespace {

constexpr float Pi = 3.14159265358979323846f;
constexpr float BackS = 1.70158f;  // the classic 10% overshoot
// The in-out form halves its curve's height, which would shrink the overshoot too; the larger
// constant brings it back to about 10%.
constexpr float BackSInOut = BackS * 1.525f;

// Four parabolas of equal curvature: each branch shifts t to the middle of its arc and adds that
// arc's lowest value. For t = 0.5 the second branch gives 7.5625 * 0.04545² + 0.75, about 0.766.
// The limits must be tested in ascending order.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow(float b, int e) {
    float r = 1.f;
    for (int i = 0; i < e; ++i) r *= b;
    return r;
}

// The polynomial family (quad..quint) differs only in its power.
float PolyIn(float t, int p) {
    return Pow(t, p);
}
float PolyOut(float t, int p) {
    return 1.f - Pow(1.f - t, p);
}
// The factor 2^(p-1) makes the halves meet at 0.5. With p = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625, and t = 0.75 gives the mirrored 0.9375.
float PolyInOut(float t, int p) {
    return t < 0.5f ? Pow(2.f, p - 1) * Pow(t, p) : 1.f - Pow(-2.f * t + 2.f, p) * 0.5f;
}

// Indexed by the enum's value, so the order must match Ease exactly.
constexpr const char* kNames[] = {
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};
// Catches a missing or surplus name, but not two names in the wrong order.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Ease::Count));

}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f;  // also maps NaN to the start
    // Exact ends matter because some formulas miss them: InExpo at 0 would give 2^-10, about
    // 0.001. The range also keeps the square roots of the circular curves real.
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * Pi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * Pi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(Pi * t) - 1.f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            // Equals 1 - (1 - t)², so t = 0.5 gives 0.75.
            return t * (2.f - t);
        case Ease::InOutQuad:
            return PolyInOut(t, 2);
        case Ease::InCubic:
            return PolyIn(t, 3);
        case Ease::OutCubic:
            return PolyOut(t, 3);
        case Ease::InOutCubic:
            return PolyInOut(t, 3);
        case Ease::InQuart:
            return PolyIn(t, 4);
        case Ease::OutQuart:
            return PolyOut(t, 4);
        case Ease::InOutQuart:
            return PolyInOut(t, 4);
        case Ease::InQuint:
            return PolyIn(t, 5);
        case Ease::OutQuint:
            return PolyOut(t, 5);
        case Ease::InOutQuint:
            return PolyInOut(t, 5);
        case Ease::InExpo:
            return std::exp2(10.f * t - 10.f);
        case Ease::OutExpo:
            return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.f * t - 10.f) * 0.5f
                            : (2.f - std::exp2(-20.f * t + 10.f)) * 0.5f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) * 0.5f
                            : (std::sqrt(1.f - (-2.f * t + 2.f) * (-2.f * t + 2.f)) + 1.f) * 0.5f;
        case Ease::InBack:
            // Dips below 0 before rising: t = 0.5 gives about -0.088, so callers must accept
            // values outside 0 to 1.
            return (BackS + 1.f) * t * t * t - BackS * t * t;
        case Ease::OutBack: {
            float u = t - 1.f;
            return 1.f + (BackS + 1.f) * u * u * u + BackS * u * u;
        }
        case Ease::InOutBack: {
            float u = 2.f * t;
            if (t < 0.5f) return u * u * ((BackSInOut + 1.f) * u - BackSInOut) * 0.5f;
            u -= 2.f;
            return (u * u * ((BackSInOut + 1.f) * u + BackSInOut) + 2.f) * 0.5f;
        }
        case Ease::InElastic:
            // The sine has a period of 0.3 in t, and its phase puts it at -1 when t = 1, so the
            // curve arrives at 1.
            return -std::exp2(10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * (2.f * Pi / 3.f));
        case Ease::OutElastic:
            return std::exp2(-10.f * t) * std::sin((t * 10.f - 0.75f) * (2.f * Pi / 3.f)) + 1.f;
        case Ease::InOutElastic: {
            // A period of 0.225 in t; at t = 0.5 the sine is -1 and both halves give 0.5.
            constexpr float c = 2.f * Pi / 4.5f;
            return t < 0.5f
                       ? -(std::exp2(20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c)) * 0.5f
                       : std::exp2(-20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c) * 0.5f +
                             1.f;
        }
        case Ease::InBounce:
            return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height: t = 0.25 gives (1 -
            // 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f
                            : (1.f + OutBounce(2.f * t - 1.f)) * 0.5f;
        case Ease::Count:
            break;
    }
    // Reached for Count or a value outside the enum, which therefore behaves as linear.
    return t;
}

// An out-of-range value yields "Linear", matching Evaluate's fallback, so the table is not read
// past its end.
const char* ToString(Ease ease) {
    auto i = static_cast<size_t>(ease);
    return i < static_cast<size_t>(Ease::Count) ? kNames[i] : "Linear";
}

// The match is exact and case-sensitive, tried in enum order.
bool ParseEase(std::string_view name, Ease& out) {
    for (size_t i = 0; i < static_cast<size_t>(Ease::Count); ++i) {
        if (name == kNames[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

std::span<const std::string_view> EnumNames<Ease>::Get() {
    // The span refers to this static array, so it stays valid after the call.
    static const auto names = [] {
        std::array<std::string_view, static_cast<size_t>(Ease::Count)> n{};
        for (size_t i = 0; i < n.size(); ++i) n[i] = kNames[i];
        return n;
    }();
    return names;
}

}  // namespace Engine
