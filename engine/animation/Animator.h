// Animator: plays an AnimatorController on a skeleton. Each layer has a current state and
// may be cross-fading from the state (or the frozen blend) it left, over a fixed number of
// seconds. Evaluation runs in the Animation frame phase on scaled time (or unscaled, for
// UI that must move while the game is paused): states advance by time x state speed x
// animator speed, clip events fire exactly once per pass (also when a frame skips over a
// marker, and once per loop when it skips several), entered states notify their
// behaviours, layers blend over the bones their clips animate, IK constraints apply, and
// the pose is written to the bone objects bound under the owner.
//
// Float curves of a layer's current state (a UI arrow's x, a scale) are set, unblended,
// through ApplyFloatProperty on the objects they name.
//
// Play and CrossFade switch at once (the state names and weights below reflect the call
// immediately); asking for a looping state that is already playing and not fading changes
// nothing unless a normalised start time is given, while asking for a one-shot (a clip that
// does not loop) that is already current starts it over, from the pose it had reached.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Engine {

class AnimatorControllerAsset;
class SceneObject;
class TwoBoneIKConstraint;

class Animator : public Component {
public:
    // Controller and skeleton must outlive the animator. Resets every layer to its default.
    void Setup(const AnimatorController& controller, const Skeleton& skeleton);
    // Finds the objects named like the bones below `root` (the owner when null) and writes
    // the pose to them after every evaluation.
    void BindBones(SceneObject* root = nullptr);
    const AnimatorController* Controller() const { return controller_; }
    const Skeleton* GetSkeleton() const { return skeleton_; }

    // `layer` -1: the first layer that has the state. `normalizedTime` >= 0 restarts there.
    void Play(std::string_view state, int layer = -1, float normalizedTime = -1.f);
    void CrossFade(std::string_view state, float seconds, int layer = -1,
                   float normalizedTime = -1.f);

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    float LayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    // Name of the state playing (or being faded to) on `layer`; empty when none.
    std::string_view CurrentStateName(int layer) const;
    bool IsInTransition(int layer) const;
    // Weight of the current state within its layer: the fade's progress, 1 when settled.
    float CurrentStateWeight(int layer) const;
    // Time of the current state in clip lengths (grows past 1 on loops).
    float NormalizedTime(int layer) const;

    float Speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    bool ApplyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool on) { applyRootMotion_ = on; }
    bool UnscaledTime() const { return unscaledTime_; }
    void SetUnscaledTime(bool on) { unscaledTime_ = on; }

    // Advances and evaluates by `dt` seconds (UpdateAll calls this).
    void Update(float dt);
    // The Animators frame system: every enabled animator, in the order they were enabled;
    // one enabled while this runs starts next frame.
    static void UpdateAll();
    // The last evaluated local pose and its skin matrices (model x inverse bind).
    const Pose& CurrentPose() const { return pose_; }
    const std::vector<Matrix4>& SkinMatrices();
    const std::vector<Matrix4>& ModelMatrices();

    void AddConstraint(TwoBoneIKConstraint& c);
    void RemoveConstraint(TwoBoneIKConstraint& c);

    // Authored: speed, applyRootMotion, unscaledTime, controller (an
    // AnimatorControllerAsset) and bones (the object whose descendants are the bones; the
    // owner when unset). An authored controller is set up at Awake, unless code set one up
    // first, on the skeleton of those objects (their poses then are the bind pose), and
    // bound to them.
    void Fields(FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Accum {
        std::vector<Vector3> position, scale;
        std::vector<Vector4> rotation;
        std::vector<float> coverage;
        void Resize(size_t n);
        void Clear();
    };
    struct LayerState {
        float weight = 1.f;
        int current = -1;
        float time = 0.f;
        float lastNorm = 0.f;
        bool fresh = true;  // entered, no evaluation yet (markers at 0 still due)
        int previous = -1;
        float previousTime = 0.f;
        float previousLastNorm = 0.f;
        bool fromFrozen = false;
        bool fading = false;
        float fadeDuration = 0.f;
        float fadeElapsed = 0.f;
        unsigned serial = 0;  // changes on every switch (events stop when it does)
        Pose frozen;
        std::vector<float> frozenCoverage;
        Pose result;  // the layer's own blend, kept for freezing
        Accum acc;
    };
    struct PendingEnter {
        int layer;
        int state;
        unsigned serial;
    };

    int ResolveLayer(std::string_view state, int layer, int& stateIndex) const;
    void Switch(int layer, int state, float normalizedTime, float fade);
    void DeliverEnters();
    // Fires the markers of `state` crossed between lastNorm and the new time; false when a
    // callback switched the layer or turned the animator off.
    bool FireEvents(int layer, int state, float& lastNorm, float time, bool& fresh);
    void Dispatch(const AnimationEvent& e);
    void Accumulate(LayerState& l, int state, float time, float w);
    void AccumulateFrozen(LayerState& l, float w);
    void Evaluate();
    void WriteBones();
    void ApplyProperties();
    bool Alive() const;

    const AnimatorController* controller_ = nullptr;
    const Skeleton* skeleton_ = nullptr;
    AnimatorControllerAsset* controllerAsset_ = nullptr;
    Ref<SceneObject> bonesRoot_;
    std::unique_ptr<Skeleton> ownSkeleton_;  // of an authored controller
    std::vector<LayerState> layers_;
    // Bone index of every curve, per layer and state, resolved once in Setup.
    std::vector<std::vector<std::vector<int>>> bindings_;
    // Target object of every float curve, per layer and state, found on first use.
    std::vector<std::vector<std::vector<Ref<SceneObject>>>> properties_;
    std::vector<PendingEnter> pending_;
    std::vector<PendingEnter> delivering_;
    std::vector<Ref<SceneObject>> boneObjects_;
    std::vector<TwoBoneIKConstraint*> constraints_;
    std::vector<std::string> unhandled_;  // event names already reported
    Pose pose_;
    Pose bind_;
    std::vector<Matrix4> model_, skin_;
    bool matricesDirty_ = true;
    float speed_ = 1.f;
    bool applyRootMotion_ = false;
    bool unscaledTime_ = false;
};

}  // namespace Engine
