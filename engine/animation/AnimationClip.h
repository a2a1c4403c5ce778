// Keyframed clips: per-bone position, rotation and scale curves, float curves for other
// animated properties, and event markers at normalised times (0 = start, 1 = end) that
// name a method of the animated object's event receiver, optionally with an int.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Skeleton.h"

namespace Engine {

enum class Interpolation { Step, Linear, Smooth };

template <class T>
struct Key {
    float time = 0.f;  // seconds
    T value{};
};

struct BoneCurve {
    std::string bone;  // bone name (or a slash path below the posed object)
    std::vector<Key<Vector3>> position;
    std::vector<Key<Quaternion>> rotation;
    std::vector<Key<Vector3>> scale;
};

// A float property of a component on the object at `path` (empty: the posed object).
struct FloatCurve {
    std::string path;
    std::string property;
    std::vector<Key<float>> keys;
};

struct AnimationEvent {
    float normalizedTime = 0.f;
    std::string functionName;
    int intParameter = 0;
    bool hasInt = false;
};

class AnimationClip {
public:
    std::string name;
    float length = 1.f;      // seconds
    float frameRate = 30.f;  // frames per second of the authored keys
    bool loop = false;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<BoneCurve> curves;
    std::vector<FloatCurve> floatCurves;

    // The curve of `bone`, added when missing.
    BoneCurve& Curve(std::string_view bone);
    const BoneCurve* FindCurve(std::string_view bone) const;
    // Keys at `time` seconds (kept sorted by time).
    void AddPosition(std::string_view bone, float time, const Vector3& v);
    void AddRotation(std::string_view bone, float time, const Quaternion& q);
    void AddScale(std::string_view bone, float time, const Vector3& s);
    void AddEvent(float normalizedTime, std::string functionName,
                  std::optional<int> intParameter = std::nullopt);
    const std::vector<AnimationEvent>& Events() const { return events_; }

    // Loops wrap, others clamp to [0, length].
    float WrapTime(float time) const;
    // Writes the channels `curve` has keys for; the others of `out` stay as they were.
    void SampleCurve(const BoneCurve& curve, float time, BoneTransform& out) const;
    float SampleFloat(const FloatCurve& curve, float time) const;
    // Bind pose with this clip's curves applied at `time` (bones matched by name).
    void SamplePose(const Skeleton& skeleton, float time, Pose& out) const;

private:
    std::vector<AnimationEvent> events_;  // sorted by normalised time
};

}  // namespace Engine
