// The authored fields of colliders and rigid bodies. Every value goes through its setter
// once the component is on an object, so a live body is rebuilt and bad values are refused
// the same way as from code.
#include <cstdint>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace {
enum class Axis { X, Y, Z };

// One name per authored constraint; the bits of each follow in the same order.
enum class Constraint {
    FreezePositionX,
    FreezePositionY,
    FreezePositionZ,
    FreezeRotationX,
    FreezeRotationY,
    FreezeRotationZ,
    FreezePosition,
    FreezeRotation,
    FreezeAll,
};
constexpr uint32_t ConstraintBits[] = {
    Engine::FreezePositionX, Engine::FreezePositionY, Engine::FreezePositionZ,
    Engine::FreezeRotationX, Engine::FreezeRotationY, Engine::FreezeRotationZ,
    Engine::FreezePosition,  Engine::FreezeRotation,  Engine::FreezeAll,
};

// The shortest list of names for `bits`: the groups first, then single axes.
std::vector<Constraint> ConstraintNames(uint32_t bits) {
    std::vector<Constraint> out;
    for (int i = static_cast<int>(Constraint::FreezeAll); i >= 0; --i) {
        uint32_t b = ConstraintBits[i];
        if ((bits & b) == b && b != 0) {
            out.insert(out.begin(), static_cast<Constraint>(i));
            bits &= ~b;
        }
    }
    return out;
}
}  // namespace

template <>
struct Engine::EnumNames<Axis> {
    static std::span<const std::string_view> Get() {
        static const std::string_view names[] = {"X", "Y", "Z"};
        return names;
    }
};

template <>
struct Engine::EnumNames<Constraint> {
    static std::span<const std::string_view> Get() {
        static const std::string_view names[] = {
            "FreezePositionX", "FreezePositionY", "FreezePositionZ",
            "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ",
            "FreezePosition",  "FreezeRotation",  "FreezeAll",
        };
        return names;
    }
};

namespace Engine {

void Collider::Fields(FieldVisitor& f) {
    SetterField(f, "isTrigger", *this, isTrigger_, [this](bool v) { SetTrigger(v); });
    SetterField(f, "center", *this, center_, [this](const Vector3& v) { SetCenter(v); });
}

void BoxCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    SetterField(f, "size", *this, size_, [this](const Vector3& v) { SetSize(v); });
}

void SphereCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    SetterField(f, "radius", *this, radius_, [this](float v) { SetRadius(v); });
}

void CapsuleCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    SetterField(f, "radius", *this, radius_, [this](float v) { SetRadius(v); });
    SetterField(f, "height", *this, height_, [this](float v) { SetHeight(v); });
    Axis axis = static_cast<Axis>(direction_);
    f("direction", axis);
    if (static_cast<int>(axis) == direction_) return;
    if (HasOwner())
        SetDirection(static_cast<int>(axis));
    else
        direction_ = static_cast<int>(axis);
}

void MeshCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    std::vector<int64_t> indices(indices_.begin(), indices_.end());
    std::vector<Vector3> vertices = vertices_;
    f("vertices", vertices);
    f("indices", indices);
    std::vector<uint32_t> narrow;
    narrow.reserve(indices.size());
    // A negative index becomes one past any vertex list, which the world refuses by name.
    for (int64_t i : indices)
        narrow.push_back(i < 0 || i > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(i));
    if (vertices == vertices_ && narrow == indices_) return;
    if (HasOwner()) {
        SetTriangles(std::move(vertices), std::move(narrow));
    } else {
        vertices_ = std::move(vertices);
        indices_ = std::move(narrow);
    }
}

void Rigidbody::Fields(FieldVisitor& f) {
    SetterField(f, "mass", *this, mass_, [this](float v) { SetMass(v); });
    SetterField(f, "drag", *this, drag_, [this](float v) { SetDrag(v); });
    SetterField(f, "angularDrag", *this, angularDrag_, [this](float v) { SetAngularDrag(v); });
    SetterField(f, "useGravity", *this, useGravity_, [this](bool v) { SetUseGravity(v); });
    SetterField(f, "isKinematic", *this, isKinematic_, [this](bool v) { SetKinematic(v); });
    std::vector<Constraint> names = ConstraintNames(constraints_);
    f("constraints", names);
    uint32_t bits = FreezeNone;
    for (Constraint c : names) bits |= ConstraintBits[static_cast<int>(c)];
    if (bits == constraints_) return;
    if (HasOwner())
        SetConstraints(bits);
    else
        constraints_ = bits;
}

}  // namespace Engine
