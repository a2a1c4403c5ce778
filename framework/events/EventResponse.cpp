/*
 * Turns calls authored as text into C++ calls. One table for the whole program maps
 * "type.operation" names to functions; Invoke looks the name up, finds the receiver on the target
 * object, picks the argument and runs the function. Names are resolved at each call, so an
 * operation must be registered before the first response that uses it.
 */
#include "framework/events/EventResponse.h"

#include <map>
#include <stdexcept>
#include <string_view>

namespace Kestrune::Events {

namespace {
std::map<std::string, ResponseMethods::Call, std::less<>>& Table() {
    static std::map<std::string, ResponseMethods::Call, std::less<>> table = [] {
        std::map<std::string, ResponseMethods::Call, std::less<>> t;
        // The object itself is always a target.
        t["SceneObject.SetActive"] = [](Engine::Object& o, const ResponseArg& a) {
            // std::get accepts only a value stored as bool; an int32_t of 1 throws.
            static_cast<Engine::SceneObject&>(o).SetActive(std::get<bool>(a));
        };
        return t;
    }();
    return table;
}
}  // namespace

void ResponseMethods::Register(const std::string& type, const std::string& operation, Call call) {
    // Registering a name again replaces the earlier function.
    Table()[type + "." + operation] = std::move(call);
}

const ResponseMethods::Call* ResponseMethods::Find(const std::string& name) {
    auto it = Table().find(name);
    // Map entries do not move, so the pointer stays valid when more operations are registered.
    return it == Table().end() ? nullptr : &it->second;
}

void ResponseCall::Fields(Engine::FieldVisitor& f) {
    f("target", target);
    f("method", method);
    f("forwardValue", forwardValue);
    f("constant", constant);
    f("boolValue", boolValue);
    f("intValue", intValue);
    f("floatValue", floatValue);
    f("stringValue", stringValue);
}

ResponseArg ResponseCall::Constant() const {
    if (constant == "bool") return boolValue;
    if (constant == "int") return intValue;
    if (constant == "float") return floatValue;
    if (constant == "string") return stringValue;
    // Reached for "none" and for an unrecognised word alike.
    return std::monostate{};
}

void ResponseCall::Invoke(const ResponseArg& forwarded) const {
    Engine::SceneObject* object = target.Get();
    if (!object) throw std::logic_error("response call \"" + method + "\" has no target");
    const ResponseMethods::Call* call = ResponseMethods::Find(method);
    if (!call) throw std::logic_error("response call names unknown operation \"" + method + "\"");
    // "AudioSource.Play" gives "AudioSource". The view points into method, so it must not outlive
    // it.
    const std::string_view type = std::string_view(method).substr(0, method.find('.'));
    Engine::Object* receiver = nullptr;
    if (type == "SceneObject") {
        receiver = object;
    } else {
        // The first live component whose type name matches exactly is kept.
        for (auto& c : object->Components())
            if (!receiver && !c->IsDestroyed() && c->CachedTypeName() == type) receiver = c.get();
    }
    if (!receiver)
        throw std::logic_error("response target \"" + object->Name() + "\" has no " +
                               std::string(type));
    const ResponseArg arg = forwardValue ? forwarded : Constant();
    // Only a wrong kind of value is reworded; other exceptions from the operation pass through
    // unchanged.
    try {
        (*call)(*receiver, arg);
    } catch (const std::bad_variant_access&) {
        throw std::logic_error("response call \"" + method + "\" got a value of the wrong kind");
    }
}

}  // namespace Kestrune::Events
