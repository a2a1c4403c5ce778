/*
 * Adds the tunnel to the shared collection on binding and removes it on unbinding; with no
 * collection set, just the base class's work is done.
 */
#include "game/world/Tunnel.h"

#include "engine/core/Fields.h"

namespace Cragwatch {

void Tunnel::BindVariable() {
    BaseMono::BindVariable();
    if (tunnelCollection) tunnelCollection->Add(this);
}

void Tunnel::UnbindVariable() {
    BaseMono::UnbindVariable();
    if (tunnelCollection) tunnelCollection->Remove(this);
}

void Tunnel::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("tunnelCollection", tunnelCollection);
    f("other", other);
}

}  // namespace Cragwatch
