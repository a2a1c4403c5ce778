#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

void RegisterPhysicsTypes(Content::TypeRegistry& t) {
    t.Component<BoxCollider>();
    t.Component<SphereCollider>();
    t.Component<CapsuleCollider>();
    t.Component<MeshCollider>();
    t.Component<Rigidbody>();
    t.Component<HingeJoint>();
    t.Component<ConeJoint>();
    // Objects name their layer; the physics settings register the names as soon as they load.
    t.SetLayerLookup([](std::string_view name) { return Layers::NameToLayer(name); });
}

}  // namespace Engine
