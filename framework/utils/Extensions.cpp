/*
 * Shared helpers for transforms, navigation agents and untyped values. The transform functions
 * forward to the engine's setters, with random rotations drawn through SimpleMath. AnyText tries a
 * fixed list of types one after another and falls back to the type's name.
 */
#include "framework/utils/Extensions.h"

#include <cstdint>

#include "engine/core/Component.h"
#include "framework/datatypes/ShortDouble.h"
#include "framework/utils/SimpleMath.h"

namespace Kestrune::Utils {

void ResetLocal(Engine::SceneObject& transform) {
    transform.ResetLocal();
}

void Copy(Engine::SceneObject& transform, const Engine::SceneObject& other, bool position,
          bool rotation, bool scale, bool otherLossyScale) {
    if (position) transform.SetPosition(other.Position());
    if (rotation) transform.SetRotation(other.Rotation());
    // The target's local scale is written in both cases, so a copied world scale is still
    // multiplied by the scale of the target's own parents.
    if (scale) transform.SetLocalScale(otherLossyScale ? other.LossyScale() : other.LocalScale());
}

void RandomRotation(Engine::SceneObject& transform, bool onlyY) {
    transform.SetRotation(SimpleMath::RandomRotation(onlyY));
}

void RandomLocalRotation(Engine::SceneObject& transform, bool onlyY) {
    transform.SetLocalRotation(SimpleMath::RandomRotation(onlyY));
}

bool IsReachDestination(const Engine::INavigationAgent& agent, float threshold) {
    if (agent.PathPending()) return false;
    // The comparison is strict: with a stopping distance and threshold of 0, a remaining distance
    // of 0 does not count as arrived.
    return agent.RemainingDistance() < agent.StoppingDistance() + threshold;
}

namespace {
template <class T>
bool TryText(const std::any& value, std::string& out) {
    // The pointer form of any_cast returns null on a mismatch instead of throwing. It matches the
    // exact type only, which is why int, long and long long are tried separately.
    if (const T* v = std::any_cast<T>(&value)) {
        out = Engine::FormatArg(*v).Text();
        return true;
    }
    return false;
}
}  // namespace

std::string AnyText(const std::any& value) {
    if (!value.has_value()) return {};
    std::string out;
    if (TryText<std::string>(value, out) || TryText<const char*>(value, out) ||
        TryText<int>(value, out) || TryText<long>(value, out) || TryText<long long>(value, out) ||
        TryText<unsigned>(value, out) || TryText<unsigned long>(value, out) ||
        TryText<unsigned long long>(value, out) || TryText<float>(value, out) ||
        TryText<double>(value, out) || TryText<bool>(value, out) || TryText<char>(value, out) ||
        TryText<std::string_view>(value, out) || TryText<DataTypes::ShortDouble>(value, out))
        return out;
    // A type outside the list ends up here, so a stored short prints its type name and not its
    // number.
    return Engine::Demangle(value.type());
}

}  // namespace Kestrune::Utils
