#include "framework/core/BaseLauncher.h"

#include <stdexcept>

#include "engine/core/Fields.h"
#include "framework/core/Pools.h"

namespace Kestrune::Core {

void BaseLauncher::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("prefabs", prefabs);
}

void BaseLauncher::Initialize() {
    BaseMono::Initialize();
    if (!pools) throw std::logic_error("launcher on \"" + Owner().Name() + "\" has no pools");
    pools->Initialize();
    // Everything is enabled before anything is initialised; Refs guard against a component
    // that an earlier Initialize destroyed.
    std::vector<Engine::Ref<BaseMono>> content;
    for (const Engine::ObjectTemplate* t : prefabs) {
        if (!t) continue;
        Engine::SceneObject& instance = Engine::Instantiate(*t);
        for (BaseMono* m : instance.GetComponentsInChildren<BaseMono>(true))
            content.emplace_back(m);
    }
    for (auto& m : content)
        if (m) m->Initialize();
}

}  // namespace Kestrune::Core
