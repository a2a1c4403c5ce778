// How clip events reach code: the animator hands every event to the components of its own
// object that implement AnimationEventReceiver. AnimationEventMethods is the usual way to
// implement it: a table from method name ("OnDash", "OnHit") to a callback.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // True when this receiver has a method of the event's name.
    virtual bool ReceiveAnimationEvent(const AnimationEvent& e) = 0;
};

class AnimationEventMethods {
public:
    // A method without argument; an event's int (if any) is ignored.
    void Bind(std::string name, std::function<void()> fn);
    // A method taking the event's int (0 when the event carries none).
    void BindInt(std::string name, std::function<void(int)> fn);
    bool Has(std::string_view name) const;
    // Calls the method named by `e`; false when there is none.
    bool Dispatch(const AnimationEvent& e) const;

private:
    struct Method {
        std::string name;
        std::function<void()> plain;
        std::function<void(int)> withInt;
    };
    std::vector<Method> methods_;
};

// A float property a clip can drive on a component ("anchoredPosition.x" on a UI rect).
class AnimatedPropertyReceiver {
public:
    virtual ~AnimatedPropertyReceiver() = default;
    // True when the property exists and took the value.
    virtual bool SetAnimatedFloat(std::string_view property, float value) = 0;
};

}  // namespace Engine
