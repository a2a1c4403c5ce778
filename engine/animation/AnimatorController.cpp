/*
 * Builds an animation controller layer by layer and finds its states by linear search on their
 * names. Layers and states are addressed by their position in vectors, and nothing here removes or
 * reorders an entry, so an index stays valid once it has been returned. A layer must exist before
 * its states, and a state before a behaviour or a default refers to it. FindState answers a miss
 * with -1, which the other methods turn into an exception.
 */
#include "engine/animation/AnimatorController.h"

#include <stdexcept>

namespace Engine {

int AnimatorController::AddLayer(std::string name, float defaultWeight) {
    Layer l;
    l.name = std::move(name);
    l.defaultWeight = defaultWeight;
    layers_.push_back(std::move(l));
    int idx = LayerCount() - 1;
    // The empty state lands at index 0, which is also the initial defaultState, so an upper layer
    // has a valid default at once. Layer 0 gets no state here.
    if (idx > 0) AddState(idx, EmptyState, nullptr);
    return idx;
}

AnimatorController::State& AnimatorController::AddState(int layer, std::string name,
                                                        const AnimationClip* clip, float speed) {
    if (layer < 0 || layer >= LayerCount())
        throw std::out_of_range("AnimatorController: no layer " + std::to_string(layer));
    auto& states = layers_[static_cast<size_t>(layer)].states;
    for (auto& s : states) {
        if (s.name == name) {
            // Replacing in place keeps the state's index and its attached behaviours.
            s.clip = clip;
            s.speed = speed;
            return s;
        }
    }
    states.push_back(State{std::move(name), clip, speed, {}});
    // The reference holds until a later AddState on this layer makes the vector reallocate.
    return states.back();
}

AnimatorStateBehaviour& AnimatorController::AddBehaviour(
    int layer, std::string_view state, std::unique_ptr<AnimatorStateBehaviour> behaviour) {
    int s = FindState(layer, state);
    if (s < 0 || !behaviour)
        throw std::invalid_argument("AnimatorController: no state '" + std::string(state) +
                                    "' on layer " + std::to_string(layer));
    AnimatorStateBehaviour& ref = *behaviour;
    // The state keeps a plain pointer while behaviours_ owns the object; moving the unique_ptr
    // leaves the object's address unchanged.
    layers_[static_cast<size_t>(layer)].states[static_cast<size_t>(s)].behaviours.push_back(&ref);
    behaviours_.push_back(std::move(behaviour));
    return ref;
}

void AnimatorController::SetDefaultState(int layer, std::string_view state) {
    int s = FindState(layer, state);
    if (s < 0)
        throw std::invalid_argument("AnimatorController: no state '" + std::string(state) + "'");
    layers_[static_cast<size_t>(layer)].defaultState = s;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= LayerCount()) return -1;
    const auto& states = layers_[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace Engine
