// Creating tweens. Generic tweens drive any value through a setter (and read their start
// value through a getter, or take it from From()); the SceneObject helpers move, scale,
// rotate and jump transforms and are targeted at the object, so they are killed with
// KillTarget(object) and stop by themselves when it is destroyed. Colour and alpha fades
// work on anything with Color()/SetColor() or Alpha()/SetAlpha() (images, texts, groups).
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

template <class T>
concept HasColor = requires(T& t, const Color& c) {
    { t.Color() } -> std::convertible_to<Engine::Color>;
    t.SetColor(c);
};
template <class T>
concept HasAlpha = requires(T& t, float a) {
    { t.Alpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};

namespace detail {
inline void TargetIfObject(Tween& tw, const void* p, const Object* o) {
    if (o)
        tw.SetTarget(o);
    else
        tw.SetId(p);
}
template <class T>
const Object* AsObject(T& t) {
    if constexpr (std::is_base_of_v<Object, T>)
        return &t;
    else
        return nullptr;
}
}  // namespace detail

// Colour tween on `t`, targeted at it.
template <HasColor T>
Tween ColorTo(T& t, const Color& to, float duration) {
    Tween tw = ColorTo([&t] { return Color(t.Color()); }, [&t](const Color& c) { t.SetColor(c); },
                       to, duration);
    detail::TargetIfObject(tw, &t, detail::AsObject(t));
    return tw;
}
// Alpha fade: a group's alpha, or else the alpha of the colour.
template <class T>
requires HasAlpha<T> || HasColor<T> Tween Fade(T& t, float alpha, float duration) {
    Tween tw;
    if constexpr (HasAlpha<T>) {
        tw = To([&t] { return float(t.Alpha()); }, [&t](float a) { t.SetAlpha(a); }, alpha,
                duration);
    } else {
        tw = To([&t] { return float(t.Color().a); },
                [&t](float a) {
                    Color c = t.Color();
                    c.a = a;
                    t.SetColor(c);
                },
                alpha, duration);
    }
    detail::TargetIfObject(tw, &t, detail::AsObject(t));
    return tw;
}

}  // namespace Engine::Tweens
