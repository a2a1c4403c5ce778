// BaseLauncher: the root component of every scene. Initialize creates the scene's content
// from `prefabs` and initialises every BaseMono in it in one fixed order, so no component
// depends on the engine's order of first frames:
//   1. pools->Initialize() (returns at once after the first scene)
//   2. each template in order: instantiate at the scene root (its components enable), and
//      collect every BaseMono of the instance, inactive ones included, depth first
//   3. Initialize on every collected component, in that order
// Not guarded: a failing Initialize leaves the rest uninitialised.
#pragma once

#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "framework/core/BaseMono.h"

namespace Kestrune::Core {

class BaseLauncher : public BaseMono {
public:
    std::vector<const Engine::ObjectTemplate*> prefabs;

    void Initialize() override;
    void Fields(Engine::FieldVisitor& f) override;
};

}  // namespace Kestrune::Core
