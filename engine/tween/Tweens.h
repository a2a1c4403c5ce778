// Creating tweens. Generic tweens drive any value through a setter (and read their start
// value through a getter, or take it from From()); the SceneObject helpers move, scale,
// rotate and jump transforms and are targeted at the object, so they are killed with
// KillTarget(object) and stop by themselves when it is destroyed. Colour and alpha fades
// work on anything with a colour (Color() or GetColor(), SetColor()) or an alpha (Alpha()/
// SetAlpha() or an `alpha` field): images, texts, canvas groups.
// Every tween starts with the default ease (quadratic ease-out) and scaled time.
#pragma once

#include <concepts>
#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

namespace Engine::Tweens {

// Plain values.
Tween Float(float from, float to, float duration, std::function<void(float)> setter);
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
         float duration);
Tween To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
         const Vector3& to, float duration);
Tween To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
         const Vector2& to, float duration);
// The setter is called only when the rounded value changes (once per step).
Tween Int(int from, int to, float duration, std::function<void(int)> setter);
Tween ColorTo(std::function<Color()> getter, std::function<void(const Color&)> setter,
              const Color& to, float duration);
// A value that is updated every frame without a setter: `from` to `to` in `value`'s place.
Tween Value(float& value, float to, float duration);

// Transforms.
Tween Move(SceneObject& o, const Vector3& to, float duration);
Tween MoveLocal(SceneObject& o, const Vector3& to, float duration);
// One world axis only (0 = x, 1 = y, 2 = z); the others follow whatever else moves them.
Tween MoveAxis(SceneObject& o, int axis, float to, float duration);
inline Tween MoveY(SceneObject& o, float to, float duration) {
    return MoveAxis(o, 1, to, duration);
}
// Towards a point read again at every step (a target that moves while the tween runs).
Tween MoveToward(SceneObject& o, std::function<Vector3()> target, float duration);
Tween Scale(SceneObject& o, const Vector3& to, float duration);
inline Tween Scale(SceneObject& o, float to, float duration) {
    return Scale(o, Vector3(to), duration);
}
// One local scale axis only (0 = x, 1 = y, 2 = z).
Tween ScaleAxis(SceneObject& o, int axis, float to, float duration);
Tween Rotate(SceneObject& o, const Quaternion& to, float duration);
Tween RotateLocal(SceneObject& o, const Quaternion& to, float duration);
// An arc to the world point `to`: `jumps` hops of `height` above the straight line.
Tween Jump(SceneObject& o, const Vector3& to, float height, int jumps, float duration);

// An empty sequence; fill it with Append, AppendInterval and AppendCallback.
Tween Sequence();
// Calls `cb` after `seconds` (a tween with nothing to drive).
Tween DelayedCall(float seconds, std::function<void()> cb);

// Colour access either as Color()/SetColor() or GetColor()/SetColor().
template <class T>
concept HasColorGetter = requires(T& t, const Color& c) {
    { t.Color() } -> std::convertible_to<Engine::Color>;
    t.SetColor(c);
};
template <class T>
concept HasGetColor = requires(T& t, const Color& c) {
    { t.GetColor() } -> std::convertible_to<Engine::Color>;
    t.SetColor(c);
};
template <class T>
concept HasColor = HasColorGetter<T> || HasGetColor<T>;
// Alpha access as Alpha()/SetAlpha(), or a plain `alpha` field (canvas groups).
template <class T>
concept HasAlphaAccessors = requires(T& t, float a) {
    { t.Alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};
template <class T>
concept HasAlphaField = requires(T& t) {
    { t.alpha } -> std::convertible_to<float>;
};
template <class T>
concept HasAnchoredPosition = requires(T& t, Vector2 v) {
    { t.AnchoredPosition() } -> std::convertible_to<Vector2>;
    t.SetAnchoredPosition(v);
};

namespace detail {
template <class T>
void TargetAt(Tween& tw, T& t) {
    if constexpr (std::is_base_of_v<Object, T>)
        tw.SetTarget(&t);
    else
        tw.SetId(&t);
}
template <HasColor T>
Color ReadColor(T& t) {
    if constexpr (HasGetColor<T>)
        return t.GetColor();
    else
        return t.Color();
}
}  // namespace detail

// Colour tween on `t`, targeted at it.
template <HasColor T>
Tween ColorTo(T& t, const Color& to, float duration) {
    Tween tw = ColorTo([&t] { return detail::ReadColor(t); },
                       [&t](const Color& c) { t.SetColor(c); }, to, duration);
    detail::TargetAt(tw, t);
    return tw;
}
// Alpha fade, targeted at `t`: a group's alpha, or else the alpha of the colour.
template <class T>
requires HasAlphaAccessors<T> || HasAlphaField<T> || HasColor<T> Tween Fade(T& t, float alpha,
                                                                            float duration) {
    Tween tw;
    if constexpr (HasAlphaAccessors<T>) {
        tw = To([&t] { return float(t.Alpha()); }, [&t](float a) { t.SetAlpha(a); }, alpha,
                duration);
    } else if constexpr (HasAlphaField<T>) {
        tw = To([&t] { return float(t.alpha); }, [&t](float a) { t.alpha = a; }, alpha, duration);
    } else {
        tw = To([&t] { return float(detail::ReadColor(t).a); },
                [&t](float a) {
                    Color c = detail::ReadColor(t);
                    c.a = a;
                    t.SetColor(c);
                },
                alpha, duration);
    }
    detail::TargetAt(tw, t);
    return tw;
}
// Moves a UI rectangle's anchored position, targeted at it.
template <HasAnchoredPosition T>
Tween MoveAnchored(T& t, const Vector2& to, float duration) {
    Tween tw = To([&t] { return Vector2(t.AnchoredPosition()); },
                  [&t](const Vector2& v) { t.SetAnchoredPosition(v); }, to, duration);
    detail::TargetAt(tw, t);
    return tw;
}

}  // namespace Engine::Tweens
