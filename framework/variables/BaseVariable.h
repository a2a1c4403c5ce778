// BaseVariable<T>: an event asset that also holds one value. A memory-only variable starts
// every run from initializeValue; a savable one (isSavable, kinds the save file holds) keeps
// its value in GameData under its id, read with initializeValue as the default and written in
// memory until the next GameData::Save. Other kinds (vectors, objects) are always memory-only. With
// isRaiseEvent every write raises the variable with the written value, even when it did not change.
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/format/Format.h"
#include "framework/datatypes/ShortDouble.h"
#include "framework/events/BaseEvent.h"
#include "framework/events/Formatting.h"
#include "framework/storage/GameData.h"

namespace Kestrune::Variables {

namespace detail {
// The standard text of values the composite formatter has no form for: vectors and boxes
// with two decimals, objects by name ("null" for none).
inline std::string ValueText(const Engine::Vector3& v) {
    return Engine::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
}
inline std::string ValueText(const Engine::Vector2& v) {
    return Engine::Format("({0:F2}, {1:F2})", v.x, v.y);
}
inline std::string ValueText(const Engine::Rect& r) {
    return Engine::Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", r.x, r.y, r.width,
                          r.height);
}
inline std::string ValueText(const Engine::Bounds& b) {
    return "Center: " + ValueText(b.center) + ", Extents: " + ValueText(b.extents);
}
inline std::string ValueText(const Engine::Object* o) {
    if (!Engine::IsAlive(o)) return "null";
    if (auto* so = dynamic_cast<const Engine::SceneObject*>(o)) return so->Name();
    if (auto* c = dynamic_cast<const Engine::Component*>(o)) return c->Owner().Name();
    if (auto* a = dynamic_cast<const Engine::DataAsset*>(o)) return a->AssetName();
    return "null";
}
template <class T>
std::string ValueText(const Engine::Ref<T>& r) {
    return ValueText(static_cast<const Engine::Object*>(r.Get()));
}
template <class T>
concept HasValueText = requires(const T& v) {
    ValueText(v);
};
}  // namespace detail

// The kinds the save file holds.
template <class T>
concept SavableKind =
    std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, DataTypes::ShortDouble> || std::is_enum_v<T>;

template <class TType>
class IVariable {
public:
    virtual ~IVariable() = default;
    virtual TType Value() const = 0;
    virtual void SetValue(const TType& v) = 0;
};

template <class TType>
class BaseVariable : public Events::BaseEvent<TType>, public IVariable<TType> {
public:
    TType initializeValue{};
    bool isSavable = false;
    bool isRaiseEvent = false;
    TType runtimeValue{};

    TType Value() const override {
        if constexpr (SavableKind<TType>)
            if (isSavable) return DataStorage::GameData::Get<TType>(this->id, initializeValue);
        return runtimeValue;
    }
    void SetValue(const TType& v) override {
        bool saved = false;
        if constexpr (SavableKind<TType>) {
            if (isSavable) {
                DataStorage::GameData::Set(this->id, v);
                saved = true;
            }
        }
        if (!saved) runtimeValue = v;
        if (isRaiseEvent) this->Raise(v);
    }

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override { runtimeValue = initializeValue; }

    // The text of Value.
    std::string ToString() const {
        // Objects first: the formatter would take a pointer for a bool.
        if constexpr (std::is_convertible_v<TType, const Engine::Object*>)
            return detail::ValueText(static_cast<const Engine::Object*>(Value()));
        else if constexpr (detail::HasValueText<TType>)
            return detail::ValueText(Value());
        else if constexpr (Events::Formattable<TType>)
            return Events::DefaultText(Value());
        else
            return this->TypeName();  // a record with no text of its own
    }

    void Fields(Engine::FieldVisitor& f) override {
        Events::BaseEvent<TType>::Fields(f);
        if constexpr (!std::is_pointer_v<TType>) f("initializeValue", initializeValue);
        f("isSavable", isSavable);
        f("isRaiseEvent", isRaiseEvent);
    }
};

class IReference {
public:
    virtual ~IReference() = default;
};

// BaseReference<> is the untyped base; BaseReference<TType, TVariable> the typed reference.
template <class... A>
class BaseReference;

template <>
class BaseReference<> : public IReference {};

// Embedded by value: a constant typed by the designer, or a variable asset.
template <class TType, class TVariable>
class BaseReference<TType, TVariable> : public BaseReference<> {
public:
    bool useVariable = false;
    TType constantValue{};
    TVariable* variable = nullptr;

    TType Value() const { return useVariable ? Var().Value() : constantValue; }
    void SetValue(const TType& v) {
        if (useVariable)
            Var().SetValue(v);
        else
            constantValue = v;
    }
    std::string ToString() const { return Events::DefaultText(Value()); }

    void Fields(Engine::FieldVisitor& f) {
        f("useVariable", useVariable);
        // A constant object or camera is not authorable (objects are given by variables);
        // a sound clip is, by its asset.
        if constexpr (!std::is_pointer_v<TType> || Engine::detail::HasVisitField<TType>)
            f("constantValue", constantValue);
        f("variable", variable);
    }

private:
    TVariable& Var() const {
        if (!variable) throw std::logic_error("a reference uses a variable but has none");
        return *variable;
    }
};

}  // namespace Kestrune::Variables
