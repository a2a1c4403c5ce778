// The `pools` field shared by BaseMono and BaseSO. The pool asset lives in a module built on
// this one, so core code recognises it by this marker instead of by its type.
#pragma once

#include "engine/core/Fields.h"

namespace Kestrune::Pools {
class Pools;
}

namespace Kestrune::Core {

class IPoolsAsset {
public:
    virtual ~IPoolsAsset() = default;
    virtual Kestrune::Pools::Pools* AsPools() = 0;
    virtual Engine::DataAsset* AsAsset() = 0;
};

// The upcast of a Pools pointer, done where the type is complete.
IPoolsAsset* AsPoolsAsset(Kestrune::Pools::Pools* p);

void VisitPoolsField(Engine::FieldVisitor& f, Kestrune::Pools::Pools*& field);

}  // namespace Kestrune::Core
