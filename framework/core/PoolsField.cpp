#include "framework/core/PoolsField.h"

#include "framework/pools/Pools.h"

namespace Kestrune::Core {

IPoolsAsset* AsPoolsAsset(Kestrune::Pools::Pools* p) {
    return p;
}

// Only casts that need the complete type, none that need the pool module's symbols.
void VisitPoolsField(Engine::FieldVisitor& f, Kestrune::Pools::Pools*& field) {
    Engine::AssetSlot s;
    s.current = field ? AsPoolsAsset(field)->AsAsset() : nullptr;
    s.expected = "Pools";
    s.accepts = [](Engine::DataAsset* a) { return dynamic_cast<IPoolsAsset*>(a) != nullptr; };
    s.assign = [](void* p, Engine::DataAsset* a) {
        auto* marker = a ? dynamic_cast<IPoolsAsset*>(a) : nullptr;
        *static_cast<Kestrune::Pools::Pools**>(p) = marker ? marker->AsPools() : nullptr;
    };
    s.field = &field;
    f.Asset("pools", s);
}

}  // namespace Kestrune::Core
