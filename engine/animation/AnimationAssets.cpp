/*
 * Describes authored clips and controllers to a FieldVisitor and turns them into runtime objects.
 * Clip() and Controller() build on the first call and return the cached object afterwards, so
 * fields must be filled in before that call; later changes to them have no effect. Building a
 * controller calls Clip() on the clip assets its states name, which builds those in turn. Problems
 * with generators, default states or behaviours are logged, and the build goes on with what
 * remains.
 */
#include "engine/animation/AnimationAssets.h"

#include "engine/animation/AnimationGenerators.h"
#include "engine/core/Fields.h"
#include "engine/log/Log.h"

// The names follow the order of the Interpolation enum, so a new mode needs its name at the same
// position. The specialisation must stand before the first code that uses it for this enum.
template <>
struct Engine::EnumNames<Engine::Interpolation> {
    static std::span<const std::string_view> Get() {
        static const std::string_view names[] = {"Step", "Linear", "Smooth"};
        return names;
    }
};

namespace Engine {

// Serves float, vector and rotation keys alike. When BeginRecord returns false the key is left
// untouched and EndRecord isn't called; the overloads below follow the same pattern.
template <class T>
void VisitField(FieldVisitor& f, FieldKey k, Key<T>& key) {
    if (!f.BeginRecord(k)) return;
    f("time", key.time);
    if constexpr (std::is_same_v<T, Quaternion>) {
        // Designers write rotations as Euler degrees; the quaternion only changes when the
        // angles do, so reading a dump back gives the same rotation bit for bit.
        Vector3 before = EulerAngles(key.value), angles = before;
        f("value", angles);
        if (angles != before) key.value = Euler(angles);
    } else {
        f("value", key.value);
    }
    f.EndRecord();
}

// This and the next two overloads describe plain runtime structs that have no Fields method of
// their own.
inline void VisitField(FieldVisitor& f, FieldKey k, BoneCurve& c) {
    if (!f.BeginRecord(k)) return;
    f("bone", c.bone);
    f("position", c.position);
    f("rotation", c.rotation);
    f("scale", c.scale);
    f.EndRecord();
}

inline void VisitField(FieldVisitor& f, FieldKey k, FloatCurve& c) {
    if (!f.BeginRecord(k)) return;
    f("path", c.path);
    f("property", c.property);
    f("keys", c.keys);
    f.EndRecord();
}

inline void VisitField(FieldVisitor& f, FieldKey k, AnimationEvent& e) {
    if (!f.BeginRecord(k)) return;
    f("normalizedTime", e.normalizedTime);
    f("functionName", e.functionName);
    f("intParameter", e.intParameter);
    f("hasInt", e.hasInt);
    f.EndRecord();
}

const AnimationClip& AnimationClipAsset::Clip() {
    if (clip_) return *clip_;
    if (!generator.empty()) {
        const auto* make = AnimationGenerators::FindClip(generator);
        const AnimationClip* made = make ? (*make)() : nullptr;
        // An unregistered name and a generator that returns null end the same way: an error is
        // logged and the clip is built from the authored keys below.
        if (made) {
            // The asset keeps its own copy, so it doesn't depend on the generator's object.
            clip_ = std::make_unique<AnimationClip>(*made);
            return *clip_;
        }
        Log::Error("AnimationClipAsset '" + AssetName() + "': no clip generator '" + generator +
                   "'");
    }
    clip_ = std::make_unique<AnimationClip>();
    AnimationClip& c = *clip_;
    c.name = AssetName();
    c.length = length;
    c.frameRate = frameRate;
    c.loop = loop;
    c.interpolation = interpolation;
    // Copied as written, without the sorting that bone keys get below, so float keys must be
    // authored in time order for sampling to find them.
    c.floatCurves = floatCurves;
    // Through the adders, which keep keys and markers sorted by time.
    for (const BoneCurve& bc : curves) {
        // Creates the curve even if the record has no keys. Two records for the same bone merge
        // into one curve, and where their keys share a time the later one wins.
        c.Curve(bc.bone);
        for (auto& key : bc.position) c.AddPosition(bc.bone, key.time, key.value);
        for (auto& key : bc.rotation) c.AddRotation(bc.bone, key.time, key.value);
        for (auto& key : bc.scale) c.AddScale(bc.bone, key.time, key.value);
    }
    // The authored int counts only when `hasInt` is set; otherwise the event ends up with 0.
    for (const AnimationEvent& e : events)
        c.AddEvent(e.normalizedTime, e.functionName,
                   e.hasInt ? std::optional<int>(e.intParameter) : std::nullopt);
    return c;
}

// The quoted names are the keys used in content files, so renaming one breaks the files that use
// it.
void AnimationClipAsset::Fields(FieldVisitor& f) {
    NamedChoiceField(f, "generator", generator, AnimationGenerators::ClipNames());
    f("length", length);
    f("frameRate", frameRate);
    f("loop", loop);
    f("interpolation", interpolation);
    f("curves", curves);
    f("floatCurves", floatCurves);
    f("events", events);
}

void AnimatorStateRecord::Fields(FieldVisitor& f) {
    f("name", name);
    f("clip", clip);
    f("speed", speed);
}

void AnimatorLayerRecord::Fields(FieldVisitor& f) {
    f("name", name);
    f("defaultWeight", defaultWeight);
    f("defaultState", defaultState);
    f("states", states);
}

const AnimatorController& AnimatorControllerAsset::Controller() {
    if (controller_) return *controller_;
    controller_ = std::make_unique<AnimatorController>();
    // The generated controller is the base that the authored layers extend. If the name is
    // unknown, the fresh controller is used instead.
    if (!generator.empty()) {
        if (const auto* make = AnimationGenerators::FindController(generator))
            *controller_ = (*make)();
        else
            Log::Error("AnimatorControllerAsset '" + AssetName() + "': no controller generator '" +
                       generator + "'");
    }
    AnimatorController& c = *controller_;
    // Index of the first layer with this name, or -1.
    auto layerNamed = [&c](const std::string& name) {
        for (int i = 0; i < c.LayerCount(); ++i)
            if (c.GetLayer(i).name == name) return i;
        return -1;
    };
    for (const AnimatorLayerRecord& l : layers) {
        int li = layerNamed(l.name);
        // The authored weight applies only to a layer created here; one that the generator already
        // made keeps its own.
        if (li < 0) li = c.AddLayer(l.name, l.defaultWeight);
        for (const AnimatorStateRecord& s : l.states)
            c.AddState(li, s.name, s.clip ? &s.clip->Clip() : nullptr, s.speed);
        if (l.defaultState.empty()) continue;
        // Checked after the layer's states are added, so the default may be one of them or one
        // from the generator.
        if (c.FindState(li, l.defaultState) >= 0)
            c.SetDefaultState(li, l.defaultState);
        else
            Log::Error("AnimatorControllerAsset '" + AssetName() + "': layer '" + l.name +
                       "' has no state '" + l.defaultState + "' to start in");
    }
    // Behaviours come after all layers, so a record can refer to any state, whether generated or
    // authored.
    for (const AnimatorBehaviourRecord& b : behaviours) {
        int li = b.layer.empty() ? -1 : layerNamed(b.layer);
        // With no layer named, the lowest layer that has the state is chosen. A layer name that
        // matches nothing leaves `li` at -1 and ends in the error below.
        if (b.layer.empty())
            for (int i = 0; i < c.LayerCount() && li < 0; ++i)
                if (c.FindState(i, b.state) >= 0) li = i;
        const auto* make = AnimationGenerators::FindBehaviour(b.type);
        // The test for a negative `li` comes first, so FindState isn't called with that index.
        if (li < 0 || c.FindState(li, b.state) < 0 || !make) {
            Log::Error("AnimatorControllerAsset '" + AssetName() + "': cannot attach '" + b.type +
                       "' to state '" + b.state + "'" +
                       (make ? "" : " (no behaviour of that name)"));
            continue;
        }
        // The factory runs once per record, so each attachment makes its own call for a behaviour.
        c.AddBehaviour(li, b.state, (*make)());
    }
    return c;
}

void AnimatorBehaviourRecord::Fields(FieldVisitor& f) {
    f("layer", layer);
    f("state", state);
    NamedChoiceField(f, "type", type, AnimationGenerators::BehaviourNames());
}

void AnimatorControllerAsset::Fields(FieldVisitor& f) {
    NamedChoiceField(f, "generator", generator, AnimationGenerators::ControllerNames());
    f("layers", layers);
    f("behaviours", behaviours);
}

}  // namespace Engine
