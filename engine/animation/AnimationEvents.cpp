/*
 * Binds names to callbacks in a plain list; lookup runs front to back, so when a name is bound
 * twice the earlier binding answers.
 */
#include "engine/animation/AnimationEvents.h"

namespace Engine {

void AnimationEventMethods::Bind(std::string name, std::function<void()> fn) {
    methods_.push_back({std::move(name), std::move(fn), nullptr});
}

void AnimationEventMethods::BindInt(std::string name, std::function<void(int)> fn) {
    methods_.push_back({std::move(name), nullptr, std::move(fn)});
}

bool AnimationEventMethods::Has(std::string_view name) const {
    for (const auto& m : methods_)
        if (m.name == name) return true;
    return false;
}

bool AnimationEventMethods::Dispatch(const AnimationEvent& e) const {
    for (const auto& m : methods_) {
        if (m.name != e.functionName) continue;
        if (m.withInt)
            m.withInt(e.intParameter);
        else if (m.plain)
            m.plain();
        // A match with an empty callback still counts as handled: nothing runs and the result is
        // true.
        return true;
    }
    return false;
}

}  // namespace Engine
