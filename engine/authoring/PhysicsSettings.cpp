/*
 * Registers the authored layers, then switches off collision for the authored pairs. The two loops
 * keep that order because pairs are looked up by name, and may name a layer the first loop has
 * just added. A bad entry is logged and the remaining ones still apply.
 */
#include "engine/authoring/PhysicsSettings.h"

#include "engine/core/Fields.h"
#include "engine/log/Log.h"
#include "engine/physics/Layers.h"

namespace Engine::Authoring {

void LayerRecord::Fields(FieldVisitor& f) {
    f("index", index);
    f("name", name);
}

void LayerPairRecord::Fields(FieldVisitor& f) {
    f("a", a);
    f("b", b);
}

void PhysicsSettings::Apply() const {
    const std::string context = "PhysicsSettings '" + AssetName() + "'";
    for (const LayerRecord& l : layers) {
        // A negative index leaves the choice to Register, while 8 goes to RegisterAt as given. An
        // index equal to Layers::Count is already out of range.
        if (l.index < 0) {
            Layers::Register(l.name);
        } else if (l.index >= Layers::Count) {
            Log::Error("Physics layer index " + std::to_string(l.index) + " of '" + l.name +
                           "' is out of range (0 to " + std::to_string(Layers::Count - 1) + ")",
                       context);
        } else {
            Layers::RegisterAt(l.index, l.name);
        }
    }
    for (const LayerPairRecord& p : ignoreCollisions) {
        int a = Layers::NameToLayer(p.a), b = Layers::NameToLayer(p.b);
        if (a < 0 || b < 0) {
            Log::Error("Cannot ignore collisions between '" + p.a + "' and '" + p.b +
                           "': no layer named '" + (a < 0 ? p.a : p.b) + "'",
                       context);
            continue;
        }
        Layers::SetCollision(a, b, false);
    }
}

void PhysicsSettings::Fields(FieldVisitor& f) {
    f("layers", layers);
    f("ignoreCollisions", ignoreCollisions);
}

}  // namespace Engine::Authoring
