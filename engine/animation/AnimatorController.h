// The authored side of an animator: layers (0 is the base; higher layers override the
// bones their clips animate, scaled by the layer weight), named states per layer (a clip,
// a speed, attached behaviours). A state without a clip is empty: it animates nothing, so
// an upper layer playing it lets the layers below show through. Every layer above 0 starts
// with a state named "empty". One controller serves many animators.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Engine {

class Animator;

struct AnimatorStateInfo {
    std::string_view name;
    int layer = 0;
    float length = 0.f;  // seconds of the clip (0 for an empty state)
    bool loop = false;
};

// Behaviour attached to controller states (shared by every animator of the controller).
class AnimatorStateBehaviour {
public:
    virtual ~AnimatorStateBehaviour() = default;
    // The animator entered a state carrying this behaviour (delivered in the animation
    // phase that first evaluates the state).
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

class AnimatorController {
public:
    inline static const std::string EmptyState = "empty";

    struct State {
        std::string name;
        const AnimationClip* clip = nullptr;
        float speed = 1.f;
        std::vector<AnimatorStateBehaviour*> behaviours;
    };
    struct Layer {
        std::string name;
        float defaultWeight = 1.f;
        int defaultState = 0;
        std::vector<State> states;
    };

    // Returns the new layer's index.
    int AddLayer(std::string name, float defaultWeight = 1.f);
    // Adds (or replaces the clip and speed of) a state. The first state of layer 0 is its
    // default state.
    State& AddState(int layer, std::string name, const AnimationClip* clip, float speed = 1.f);
    // Attaches a behaviour to a state; the controller keeps it.
    AnimatorStateBehaviour& AddBehaviour(int layer, std::string_view state,
                                         std::unique_ptr<AnimatorStateBehaviour> behaviour);
    void SetDefaultState(int layer, std::string_view state);

    int LayerCount() const { return static_cast<int>(layers_.size()); }
    const Layer& GetLayer(int i) const { return layers_[static_cast<size_t>(i)]; }
    // Index of the state on `layer`, or -1.
    int FindState(int layer, std::string_view name) const;

private:
    std::vector<Layer> layers_;
    std::vector<std::unique_ptr<AnimatorStateBehaviour>> behaviours_;
};

}  // namespace Engine
