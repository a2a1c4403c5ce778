/*
 * Stores keyframes and event markers in time order and samples them into poses. The adders go
 * through Insert, which keeps each channel sorted; sampling depends on that order, because it
 * finds the surrounding keys by binary search. SamplePose wraps the time once and then samples
 * each curve, while SampleCurve and SampleFloat take the time as given, so their callers must
 * apply WrapTime themselves if they want looping.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// upper_bound finds the first key later than `time`, so a key at exactly the same time can only be
// the one just before it.
template <class T>
void Insert(std::vector<Key<T>>& keys, float time, const T& v) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key<T>& k) { return t < k.time; });
    if (it != keys.begin() && std::prev(it)->time == time) {
        std::prev(it)->value = v;  // a key at the same time replaces the old one
        return;
    }
    keys.insert(it, Key<T>{time, v});
}

// Index of the last key at or before `time` (0 when before the first).
template <class T>
size_t Segment(const std::vector<Key<T>>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key<T>& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// Passes through p1 at u = 0 and p2 at u = 1, with p0 and p3 shaping the slopes. Between the keys
// the curve can go beyond both values.
template <class T>
T CatmullRom(const T& p0, const T& p1, const T& p2, const T& p3, float u) {
    float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.f * p1) + (-p0 + p2) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u2 +
                   (-p0 + 3.f * p1 - 3.f * p2 + p3) * u3);
}

template <class T>
T SampleKeys(const std::vector<Key<T>>& keys, float time, Interpolation mode) {
    // `keys` must not be empty, which the callers check. Outside the keyed range the first or last
    // value is held, and past these two returns a key after `i` is certain to exist.
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = Segment(keys, time);
    const Key<T>& a = keys[i];
    const Key<T>& b = keys[i + 1];
    float span = b.time - a.time;
    float u = span > 0.f ? (time - a.time) / span : 0.f;
    switch (mode) {
        case Interpolation::Step:
            return a.value;
        case Interpolation::Linear:
            return a.value + (b.value - a.value) * u;
        case Interpolation::Smooth: {
            // At either end of the curve the missing neighbour is replaced by the nearest key.
            const T& p0 = i > 0 ? keys[i - 1].value : a.value;
            const T& p3 = i + 2 < keys.size() ? keys[i + 2].value : b.value;
            return CatmullRom(p0, a.value, b.value, p3, u);
        }
    }
    return a.value;
}

Quaternion SampleRotation(const std::vector<Key<Quaternion>>& keys, float time,
                          Interpolation mode) {
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = Segment(keys, time);
    const Key<Quaternion>& a = keys[i];
    const Key<Quaternion>& b = keys[i + 1];
    float span = b.time - a.time;
    float u = span > 0.f ? (time - a.time) / span : 0.f;
    if (mode == Interpolation::Step) return a.value;
    // Rotations ease between two keys instead of using the spline: u = 0.25 becomes about 0.156.
    // The motion therefore slows to a stop at each key.
    if (mode == Interpolation::Smooth) u = u * u * (3.f - 2.f * u);
    return Engine::Lerp(a.value, b.value, u);
}

}  // namespace

// The reference lasts only until another curve is added, since growing the vector can move its
// elements.
BoneCurve& AnimationClip::Curve(std::string_view bone) {
    for (auto& c : curves)
        if (c.bone == bone) return c;
    curves.push_back(BoneCurve{std::string(bone), {}, {}, {}});
    return curves.back();
}

const BoneCurve* AnimationClip::FindCurve(std::string_view bone) const {
    for (auto& c : curves)
        if (c.bone == bone) return &c;
    return nullptr;
}

void AnimationClip::AddPosition(std::string_view bone, float time, const Vector3& v) {
    Insert(Curve(bone).position, time, v);
}
void AnimationClip::AddRotation(std::string_view bone, float time, const Quaternion& q) {
    // Normalised on entry, so stored rotations are unit quaternions.
    Insert(Curve(bone).rotation, time, glm::normalize(q));
}
void AnimationClip::AddScale(std::string_view bone, float time, const Vector3& s) {
    Insert(Curve(bone).scale, time, s);
}

void AnimationClip::AddEvent(float normalizedTime, std::string functionName,
                             std::optional<int> intParameter) {
    AnimationEvent e;
    e.normalizedTime = std::clamp(normalizedTime, 0.f, 1.f);
    e.functionName = std::move(functionName);
    e.hasInt = intParameter.has_value();
    e.intParameter = intParameter.value_or(0);
    // Unlike keys, markers at the same time don't replace each other; they stay in the order they
    // were added.
    auto it =
        std::upper_bound(events_.begin(), events_.end(), e.normalizedTime,
                         [](float t, const AnimationEvent& x) { return t < x.normalizedTime; });
    events_.insert(it, std::move(e));
}

float AnimationClip::WrapTime(float time) const {
    // Also keeps fmod from dividing by zero.
    if (length <= 0.f) return 0.f;
    if (loop) {
        // fmod keeps the sign of `time`: with a length of 2, -0.5 stays -0.5 and is lifted to 1.5.
        // A time of exactly 2 wraps to 0, whereas a clip that doesn't loop stays at its end.
        float t = std::fmod(time, length);
        return t < 0.f ? t + length : t;
    }
    return std::clamp(time, 0.f, length);
}

void AnimationClip::SampleCurve(const BoneCurve& curve, float time, BoneTransform& out) const {
    // The empty checks leave unkeyed channels alone and also meet the samplers' need for at least
    // one key.
    if (!curve.position.empty()) out.position = SampleKeys(curve.position, time, interpolation);
    if (!curve.rotation.empty()) out.rotation = SampleRotation(curve.rotation, time, interpolation);
    if (!curve.scale.empty()) out.scale = SampleKeys(curve.scale, time, interpolation);
}

float AnimationClip::SampleFloat(const FloatCurve& curve, float time) const {
    return curve.keys.empty() ? 0.f : SampleKeys(curve.keys, time, interpolation);
}

void AnimationClip::SamplePose(const Skeleton& skeleton, float time, Pose& out) const {
    // Must come first: it fills in the bones and channels this clip doesn't animate.
    skeleton.BindPose(out);
    float t = WrapTime(time);
    for (const auto& c : curves) {
        int b = skeleton.Find(c.bone);
        // Curves for bones this skeleton lacks are skipped, so a clip can play on skeletons that
        // share only some bone names.
        if (b >= 0) SampleCurve(c, t, out[static_cast<size_t>(b)]);
    }
}

}  // namespace Engine
