/*
 * Builds the ready-made tweens. Each function takes a record from TweenManager and fills in its
 * end value, a setter and either a fixed start value or a getter, then returns the handle. Nothing
 * is applied here: the getter is first read when the tween starts, and the setter runs as the
 * manager advances or completes it. Whatever the type driven, values travel as a Vector4 between
 * these closures and the manager. The SceneObject helpers capture a plain pointer and set the
 * object as target.
 */
#include "engine/tween/Tweens.h"

#include "engine/tween/TweenManager.h"

namespace Engine::Tweens {

using Engine::detail::TweenData;
using Engine::detail::TweenKind;

namespace {
struct Made {
    Tween tween;
    TweenData& d;
};
// The lookup cannot miss, as the tween was created one line earlier with this generation. The
// reference stays valid when more tweens are made, because records do not move.
Made Make(TweenKind kind, float duration) {
    auto& m = TweenManager::Instance();
    Tween t = m.Create(kind, duration);
    return {t, *m.Get(t)};
}

Vector4 V4(const Vector3& v) {
    return {v.x, v.y, v.z, 0.f};
}
// Stores w last, the order in which the Rotation case of the manager reads and writes it; the
// Quaternion constructor takes w first.
Vector4 V4(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 V3(const Vector4& v) {
    return {v.x, v.y, v.z};
}
Quaternion Q(const Vector4& v) {
    return glm::normalize(Quaternion(v.w, v.x, v.y, v.z));
}
}  // namespace

// The start value is given, so fromSet keeps Start from looking for a getter. Only x is used.
Tween Float(float from, float to, float duration, std::function<void(float)> setter) {
    auto [t, d] = Make(TweenKind::Value, duration);
    d.from = {from, 0.f, 0.f, 0.f};
    d.fromSet = true;
    d.to = {to, 0.f, 0.f, 0.f};
    d.floatSetter = std::move(setter);
    return t;
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
         float duration) {
    auto [t, d] = Make(TweenKind::Value, duration);
    // An empty getter is left unwrapped. The wrapper itself would count as set, and Start would
    // then call an empty std::function, which throws.
    if (getter) d.cold->getter = [g = std::move(getter)] { return Vector4(g(), 0.f, 0.f, 0.f); };
    d.to = {to, 0.f, 0.f, 0.f};
    d.floatSetter = std::move(setter);
    return t;
}

Tween To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
         const Vector3& to, float duration) {
    auto [t, d] = Make(TweenKind::Value, duration);
    if (getter) d.cold->getter = [g = std::move(getter)] { return V4(g()); };
    d.to = V4(to);
    // The fourth component is only padding for a Vector3 and is dropped here.
    d.cold->setter = [s = std::move(setter)](const Vector4& v) { s(V3(v)); };
    return t;
}

Tween To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
         const Vector2& to, float duration) {
    auto [t, d] = Make(TweenKind::Value, duration);
    if (getter)
        d.cold->getter = [g = std::move(getter)] {
            Vector2 v = g();
            return Vector4(v.x, v.y, 0.f, 0.f);
        };
    d.to = {to.x, to.y, 0.f, 0.f};
    d.cold->setter = [s = std::move(setter)](const Vector4& v) { s(Vector2(v.x, v.y)); };
    return t;
}

// Runs on floats and is rounded at each step: from 0 to 3, an eased progress of 0.4 gives 1.2 and
// reports 1.
Tween Int(int from, int to, float duration, std::function<void(int)> setter) {
    auto [t, d] = Make(TweenKind::Int, duration);
    d.from = {static_cast<float>(from), 0.f, 0.f, 0.f};
    d.fromSet = true;
    d.to = {static_cast<float>(to), 0.f, 0.f, 0.f};
    d.cold->intSetter = std::move(setter);
    return t;
}

// All four components are blended, so alpha moves to that of the end colour too.
Tween ColorTo(std::function<Color()> getter, std::function<void(const Color&)> setter,
              const Color& to, float duration) {
    auto [t, d] = Make(TweenKind::Value, duration);
    if (getter) d.cold->getter = [g = std::move(getter)] { return g().ToVector(); };
    d.to = to.ToVector();
    d.cold->setter = [s = std::move(setter)](const Vector4& v) { s(Color(v.x, v.y, v.z, v.w)); };
    return t;
}

// Holds a reference to the caller's float, which must outlive the tween. No target is set, so it
// has to be stopped through its handle or KillAll.
Tween Value(float& value, float to, float duration) {
    return To([&value] { return value; }, [&value](float v) { value = v; }, to, duration);
}

Tween Move(SceneObject& o, const Vector3& to, float duration) {
    auto [t, d] = Make(TweenKind::Value, duration);
    SceneObject* p = &o;
    // Position is read at the start of the tween, so a move that waits in a sequence sets off from
    // wherever the object is by then.
    d.cold->getter = [p] { return V4(p->Position()); };
    d.cold->setter = [p](const Vector4& v) { p->SetPosition(V3(v)); };
    d.to = V4(to);
    t.SetTarget(&o);
    return t;
}

// Works in the parent's space, so the object still follows its parent while it moves.
Tween MoveLocal(SceneObject& o, const Vector3& to, float duration) {
    auto [t, d] = Make(TweenKind::Value, duration);
    SceneObject* p = &o;
    d.cold->getter = [p] { return V4(p->LocalPosition()); };
    d.cold->setter = [p](const Vector4& v) { p->SetLocalPosition(V3(v)); };
    d.to = V4(to);
    t.SetTarget(&o);
    return t;
}

Tween MoveAxis(SceneObject& o, int axis, float to, float duration) {
    // Out-of-range axes are pulled in, so -1 means x and 5 means z; the value is used as an index
    // below.
    axis = std::clamp(axis, 0, 2);
    SceneObject* p = &o;
    Tween t = To([p, axis] { return p->Position()[axis]; },
                 [p, axis](float v) {
                     // Reads the whole position afresh and changes one component, so tweens on
                     // different axes of one object can run together.
                     Vector3 pos = p->Position();
                     pos[axis] = v;
                     p->SetPosition(pos);
                 },
                 to, duration);
    t.SetTarget(&o);
    return t;
}

Tween MoveToward(SceneObject& o, std::function<Vector3()> target, float duration) {
    // The target is called once here for a first end point. Without one, the end is the object's
    // position at this moment.
    Tween t = Move(o, target ? target() : o.Position(), duration);
    if (target) {
        TweenData& d = *TweenManager::Instance().Get(t);
        d.cold->endGetter = [g = std::move(target)] { return V4(g()); };
        // ApplyValue looks at this flag, not at the getter, so the two must be set together. The
        // start point stays fixed while the end moves, so the object meets the target when the
        // duration is up.
        d.hasEndGetter = true;
    }
    return t;
}

Tween Scale(SceneObject& o, const Vector3& to, float duration) {
    auto [t, d] = Make(TweenKind::Value, duration);
    SceneObject* p = &o;
    d.cold->getter = [p] { return V4(p->LocalScale()); };
    d.cold->setter = [p](const Vector4& v) { p->SetLocalScale(V3(v)); };
    d.to = V4(to);
    t.SetTarget(&o);
    return t;
}

Tween ScaleAxis(SceneObject& o, int axis, float to, float duration) {
    axis = std::clamp(axis, 0, 2);
    SceneObject* p = &o;
    Tween t = To([p, axis] { return p->LocalScale()[axis]; },
                 [p, axis](float v) {
                     // As in MoveAxis, the other two components are read back at each step and
                     // left to whatever else drives them.
                     Vector3 s = p->LocalScale();
                     s[axis] = v;
                     p->SetLocalScale(s);
                 },
                 to, duration);
    t.SetTarget(&o);
    return t;
}

Tween Rotate(SceneObject& o, const Quaternion& to, float duration) {
    // The Rotation kind turns along the arc between the two quaternions; the Value kind would
    // blend their components one by one.
    auto [t, d] = Make(TweenKind::Rotation, duration);
    SceneObject* p = &o;
    d.cold->getter = [p] { return V4(p->Rotation()); };
    d.cold->setter = [p](const Vector4& v) { p->SetRotation(Q(v)); };
    d.to = V4(to);
    t.SetTarget(&o);
    return t;
}

Tween RotateLocal(SceneObject& o, const Quaternion& to, float duration) {
    auto [t, d] = Make(TweenKind::Rotation, duration);
    SceneObject* p = &o;
    d.cold->getter = [p] { return V4(p->LocalRotation()); };
    d.cold->setter = [p](const Vector4& v) { p->SetLocalRotation(Q(v)); };
    d.to = V4(to);
    t.SetTarget(&o);
    return t;
}

Tween Jump(SceneObject& o, const Vector3& to, float height, int jumps, float duration) {
    auto [t, d] = Make(TweenKind::Jump, duration);
    SceneObject* p = &o;
    d.cold->getter = [p] { return V4(p->Position()); };
    d.cold->setter = [p](const Vector4& v) { p->SetPosition(V3(v)); };
    d.to = V4(to);
    d.cold->jumpHeight = height;
    // At least one hop, so 0 or a negative count still gives a single arc. The height is added on
    // y, over the eased line to the end point.
    d.cold->jumpCount = std::max(jumps, 1);
    t.SetTarget(&o);
    return t;
}

Tween Sequence() {
    // Starts with no length; each adopted tween adds its delay and duration. Left empty, it ends
    // on its first step.
    auto made = Make(TweenKind::Sequence, 0.f);
    made.d.ease = Ease::Linear;  // a sequence's own timeline runs straight; items ease
    return made.tween;
}

// The callback hangs on completion, so killing the tween without complete drops the call. It has
// no target, so KillTarget does not find it unless the caller sets one.
Tween DelayedCall(float seconds, std::function<void()> cb) {
    Tween t = Sequence();
    t.AppendInterval(seconds).OnComplete(std::move(cb));
    return t;
}

}  // namespace Engine::Tweens
