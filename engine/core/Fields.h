// FieldVisitor: the one declaration of a component's or data asset's authored fields.
// Each type lists its fields once, in its Fields(visitor) member:
//
//     void Fields(Engine::FieldVisitor& f) override {
//         BaseMono::Fields(f);      // base fields first
//         f("delay", delay);
//         f("target", target);      // Ref<SceneObject>: an object path in the template
//         f("ticker", ticker);      // Ticker*: an asset id
//     }
//
// The content loader reads JSON through it, the debug dump writes JSON through it, and tests
// compare through it; no other list of field names exists (visitor pattern).
//
// Field kinds: bool, 32/64-bit integers, float, double, string, enumerations (by name or
// number), vectors, colours, rectangles, boxes, pointers to data assets (by id), object
// templates (by id), Ref<SceneObject> and Ref<Component type> (by object path), nested
// records with their own Fields member, and std::vector of any of these. Other value types
// take part by providing a free function VisitField(FieldVisitor&, FieldKey, T&) found by
// argument-dependent lookup.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace Engine {

class ObjectTemplate;

// A field's name inside an object, or its position inside an array.
struct FieldKey {
    static constexpr size_t npos = static_cast<size_t>(-1);
    std::string_view name;
    size_t index = npos;
    FieldKey(const char* n) : name(n) {}
    FieldKey(std::string_view n) : name(n) {}
    explicit FieldKey(size_t i) : index(i) {}
    bool IsIndex() const { return index != npos; }
};

// A pointer field to a data asset of some type, seen without its static type.
struct AssetSlot {
    DataAsset* current = nullptr;
    std::string_view expected;  // readable type name, for messages
    bool (*accepts)(DataAsset*) = nullptr;
    void (*assign)(void* field, DataAsset*) = nullptr;
    void* field = nullptr;
};

// A Ref field to an object or one of its components, seen without its static type.
struct ObjectSlot {
    Object* current = nullptr;  // for writing: the target now
    SceneObject* currentObject = nullptr;
    std::string_view expected;  // "SceneObject" or the component type
    // The target on `o` (the object itself or its component), or nullptr when it has none.
    Object* (*pick)(SceneObject& o) = nullptr;
    // Whether `c` is a target of this field (the loader checks paths before objects exist).
    bool (*acceptsComponent)(Component* c) = nullptr;
    void (*assign)(void* field, Object*) = nullptr;
    void* field = nullptr;
};

// The type's name without namespaces ("IntegerVariable"), template arguments kept.
std::string ShortTypeName(const std::type_info& info);

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Value(FieldKey k, bool& v) = 0;
    virtual void Value(FieldKey k, int32_t& v) = 0;
    virtual void Value(FieldKey k, int64_t& v) = 0;
    virtual void Value(FieldKey k, float& v) = 0;
    virtual void Value(FieldKey k, double& v) = 0;
    virtual void Value(FieldKey k, std::string& v) = 0;
    virtual void Value(FieldKey k, Vector2& v) = 0;
    virtual void Value(FieldKey k, Vector3& v) = 0;
    virtual void Value(FieldKey k, Color& v) = 0;
    // An enumeration: `names[i]` is the name of value i.
    virtual void Enum(FieldKey k, int32_t& v, std::span<const std::string_view> names) = 0;
    virtual void Asset(FieldKey k, AssetSlot& slot) = 0;
    virtual void Template(FieldKey k, const ObjectTemplate*& t) = 0;
    virtual void ObjectPath(FieldKey k, ObjectSlot& slot) = 0;
    // Nested record; false when the visitor has nothing for it (then it is skipped).
    virtual bool BeginRecord(FieldKey k) = 0;
    virtual void EndRecord() = 0;
    // Array; `count` comes in as the current size and goes out as the size to use.
    virtual bool BeginArray(FieldKey k, size_t& count) = 0;
    virtual void EndArray() = 0;

    template <class T>
    void operator()(FieldKey k, T& v);
};

// Enumerations list their value names by specialising this (values 0, 1, 2, ...).
template <class E>
struct EnumNames {
    static std::span<const std::string_view> Get() { return {}; }
};

inline void VisitField(FieldVisitor& f, FieldKey k, Rect& r) {
    if (!f.BeginRecord(k)) return;
    f.Value("x", r.x);
    f.Value("y", r.y);
    f.Value("width", r.width);
    f.Value("height", r.height);
    f.EndRecord();
}

inline void VisitField(FieldVisitor& f, FieldKey k, Bounds& b) {
    if (!f.BeginRecord(k)) return;
    f.Value("center", b.center);
    f.Value("extents", b.extents);
    f.EndRecord();
}

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
concept HasFields = requires(T& t, FieldVisitor& f) {
    t.Fields(f);
};
template <class T>
concept HasVisitField = requires(T& t, FieldVisitor& f, FieldKey k) {
    VisitField(f, k, t);
};
template <class T>
concept Primitive = requires(FieldVisitor& f, FieldKey k, T& v) {
    f.Value(k, v);
};
}  // namespace detail

template <class T>
void FieldVisitor::operator()(FieldKey k, T& v) {
    if constexpr (std::is_same_v<T, int>) {
        int32_t x = v;
        Value(k, x);
        v = x;
    } else if constexpr (detail::Primitive<T>) {
        Value(k, v);
    } else if constexpr (std::is_enum_v<T>) {
        auto x = static_cast<int32_t>(v);
        Enum(k, x, EnumNames<T>::Get());
        v = static_cast<T>(x);
    } else if constexpr (std::is_same_v<T, const ObjectTemplate*>) {
        Template(k, v);
    } else if constexpr (detail::HasVisitField<T>) {
        // Before the pointer and vector cases, so a type can author a pointer to a value
        // that is not an asset itself (a sound clip made by its asset).
        VisitField(*this, k, v);
    } else if constexpr (std::is_pointer_v<T>) {
        using Target = std::remove_pointer_t<T>;
        static_assert(std::is_base_of_v<DataAsset, Target> || std::is_polymorphic_v<Target>,
                      "asset fields point at data assets");
        AssetSlot s;
        s.current = v ? dynamic_cast<DataAsset*>(v) : nullptr;
        static const std::string name = ShortTypeName(typeid(Target));
        s.expected = name;
        s.accepts = [](DataAsset* a) { return dynamic_cast<Target*>(a) != nullptr; };
        s.assign = [](void* field, DataAsset* a) {
            *static_cast<Target**>(field) = a ? dynamic_cast<Target*>(a) : nullptr;
        };
        s.field = &v;
        Asset(k, s);
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        ObjectSlot s;
        Target* cur = v.Get();
        s.current = cur;
        if constexpr (std::is_same_v<Target, SceneObject>) {
            s.currentObject = cur;
            s.expected = "SceneObject";
            s.pick = [](SceneObject& o) -> Object* { return &o; };
            s.acceptsComponent = nullptr;
        } else {
            static_assert(std::is_base_of_v<Component, Target>, "object paths name components");
            s.currentObject = cur ? &cur->Owner() : nullptr;
            static const std::string name = ShortTypeName(typeid(Target));
            s.expected = name;
            s.pick = [](SceneObject& o) -> Object* { return o.GetComponent<Target>(); };
            s.acceptsComponent = [](Component* c) { return dynamic_cast<Target*>(c) != nullptr; };
        }
        s.assign = [](void* field, Object* o) {
            static_cast<Ref<Target>*>(field)->Reset(o ? dynamic_cast<Target*>(o) : nullptr);
        };
        s.field = &v;
        ObjectPath(k, s);
    } else if constexpr (detail::IsVector<T>::value) {
        size_t n = v.size();
        if (!BeginArray(k, n)) return;
        if (n != v.size()) v.resize(n);
        for (size_t i = 0; i < n; ++i) (*this)(FieldKey(i), v[i]);
        EndArray();
    } else if constexpr (detail::HasFields<T>) {
        if (!BeginRecord(k)) return;
        v.Fields(*this);
        EndRecord();
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be an authored field");
    }
}

// A field kept behind a setter that validates it or tells a live system about it: the
// visitor sees a copy, and a changed value goes through `set` once the component sits on an
// object. Without an object (the loader's throwaway check copy) it is stored directly.
template <class T, class Set>
void SetterField(FieldVisitor& f, FieldKey k, const Component& c, T& member, Set&& set) {
    T v = member;
    f(k, v);
    if (v == member) return;
    if (c.HasOwner())
        set(v);
    else
        member = v;
}

}  // namespace Engine
