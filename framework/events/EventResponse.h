// Responses: the authored callback list a listener component invokes. Each authored call
// names a target object (a path in its template or scene) and an operation registered
// under "<component type>.<operation>" ("SceneObject.SetActive" for the object itself),
// and either forwards the listener's value or passes a constant authored with it. Code can
// append its own calls, which run after the authored ones.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "framework/events/IEvent.h"

namespace Kestrune::Events {

// What a registered operation receives: nothing, one plain value, an object (object and
// transform payloads; null allowed) or a sound clip.
using ResponseArg = std::variant<std::monostate, bool, int32_t, float, double, std::string,
                                 Engine::Object*, const Engine::AudioClip*>;

// The table of operations that authored calls may name.
class ResponseMethods {
public:
    // `call` receives the target: the SceneObject itself for "SceneObject", else the first
    // component of that type on the target object.
    using Call = std::function<void(Engine::Object& target, const ResponseArg& arg)>;
    static void Register(const std::string& type, const std::string& operation, Call call);
    static const Call* Find(const std::string& qualifiedName);
};

// One authored call.
struct ResponseCall {
    Engine::Ref<Engine::SceneObject> target;
    std::string method;        // "<type>.<operation>"
    bool forwardValue = true;  // false: pass the constant below that fits the operation
    bool boolValue = false;
    int32_t intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
    // Which constant to pass: "none", "bool", "int", "float" or "string".
    std::string constant = "none";

    void Fields(Engine::FieldVisitor& f);
    ResponseArg Constant() const;
    // Runs the call; a missing target or unknown operation is an authoring error (throws).
    void Invoke(const ResponseArg& forwarded) const;
};

template <class T>
ResponseArg ToResponseArg(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> ||
                  std::is_same_v<T, float> || std::is_same_v<T, double> ||
                  std::is_same_v<T, std::string>)
        return v;
    else if constexpr (std::is_class_v<T> && std::is_convertible_v<const T&, double>)
        return static_cast<double>(v);  // number types such as ShortDouble
    else if constexpr (std::is_convertible_v<T, Engine::Object*>)
        return ResponseArg(std::in_place_type<Engine::Object*>, static_cast<Engine::Object*>(v));
    else if constexpr (Engine::detail::IsRef<T>::value)
        return ResponseArg(std::in_place_type<Engine::Object*>,
                           static_cast<Engine::Object*>(v.Get()));
    else if constexpr (std::is_same_v<T, const Engine::AudioClip*>)
        return ResponseArg(std::in_place_type<const Engine::AudioClip*>, v);
    else
        return std::monostate{};
}

template <class... T>
class BaseEventResponse : public IEventResponse {
public:
    std::vector<ResponseCall> calls;

    void AddListener(std::function<void(const T&...)> cb) { code_.push_back(std::move(cb)); }
    void RemoveAllListeners() { code_.clear(); }
    // Set when it has any call at all.
    bool IsSet() const { return !calls.empty() || !code_.empty(); }

    void Invoke(const T&... value) const {
        ResponseArg arg;
        if constexpr (sizeof...(T) == 1) arg = (ToResponseArg(value), ...);
        for (const ResponseCall& c : calls) c.Invoke(arg);
        for (const auto& cb : code_) cb(value...);
    }

    void Fields(Engine::FieldVisitor& f) { f("calls", calls); }

private:
    std::vector<std::function<void(const T&...)>> code_;
};

}  // namespace Kestrune::Events
