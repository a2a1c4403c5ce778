// Easing curves for tweens: the standard set (linear, sine, quad, cubic, quart, quint, expo,
// circ, back, elastic, bounce) in their in, out and in-out forms. Every curve maps 0 to 0
// and 1 to 1; back and elastic overshoot in between. The default, used wherever no ease is
// given, is quadratic ease-out.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

inline constexpr Ease DefaultEase = Ease::OutQuad;

// The eased progress for t in [0, 1] (t outside is clamped).
float Evaluate(Ease ease, float t);
// "OutQuad", "InOutBack", ...; the names authored data uses.
const char* ToString(Ease ease);
// Parses a name written by ToString; false (out untouched) on anything else.
bool ParseEase(std::string_view name, Ease& out);

// Authored by name: `"ease": "OutBack"` (declared here so any field of type Ease reads it).
template <class E>
struct EnumNames;
template <>
struct EnumNames<Ease> {
    static std::span<const std::string_view> Get();
};

}  // namespace Engine
