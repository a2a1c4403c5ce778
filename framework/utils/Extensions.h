// Stateless helpers on engine types that several parts of the game share: transform resets
// and copies, random rotations, the navigation arrival test, and dictionary copies and text.
#pragma once

#include <any>
#include <optional>
#include <string>

#include "engine/core/INavigationAgent.h"
#include "engine/core/SceneObject.h"
#include "engine/format/FormatArg.h"
#include "framework/utils/Dictionary.h"

namespace Kestrune::Utils {

// Local position zero, local rotation identity, local scale one.
void ResetLocal(Engine::SceneObject& transform);

// Copies from `other` only the parts whose flag is set: world position, world rotation, and
// into the local scale either the other's world scale (`otherLossyScale`) or its local one.
void Copy(Engine::SceneObject& transform, const Engine::SceneObject& other, bool position,
          bool rotation, bool scale, bool otherLossyScale);

// World (or local) rotation set to SimpleMath::RandomRotation(onlyY).
void RandomRotation(Engine::SceneObject& transform, bool onlyY);
void RandomLocalRotation(Engine::SceneObject& transform, bool onlyY);

// False while the agent's path is pending; then whether the remaining distance is less than
// the stopping distance plus `threshold`.
bool IsReachDestination(const Engine::INavigationAgent& agent, float threshold);

// The standard text of a payload value: numbers, bools and text as the formatter writes
// them, an empty payload as the empty text, anything else as its type name.
std::string AnyText(const std::any& value);

template <class V>
std::string ValueText(const V& value) {
    if constexpr (std::is_same_v<V, std::any>) {
        return AnyText(value);
    } else {
        return Engine::FormatArg(value).Text();
    }
}

// A new dictionary with the same pairs (the values themselves are not deep-copied);
// a missing dictionary gives none.
template <class V>
std::optional<OrderedDictionary<V>> Clone(const OrderedDictionary<V>* dictionary) {
    if (!dictionary) return std::nullopt;
    return *dictionary;
}

// "[key, value]" for each pair in enumeration order, joined by ", "; a missing dictionary
// gives the empty text.
template <class V>
std::string ToString(const OrderedDictionary<V>* dictionary) {
    std::string text;
    if (!dictionary) return text;
    for (const auto& [key, value] : *dictionary) {
        if (!text.empty()) text += ", ";
        text += "[" + key + ", " + ValueText(value) + "]";
    }
    return text;
}
template <class V>
std::string ToString(const OrderedDictionary<V>& dictionary) {
    return ToString(&dictionary);
}

}  // namespace Kestrune::Utils
