// NavMeshBake: bakes the match's navigation mesh from the map's own colliders once the map
// stands (first frame), so the walkable area always matches the authored walls and floors;
// closed doors keep carving it through their obstacles until they open.
#pragma once

#include "engine/authoring/NavigationSettings.h"
#include "framework/core/BaseMono.h"

namespace Cragwatch {

class NavMeshBake : public Kestrune::Core::BaseMono {
public:
    Engine::Authoring::NavigationSettings* settings = nullptr;

    void Initialize() override;
    bool Baked() const { return baked_; }
    void Fields(Engine::FieldVisitor& f) override;

private:
    bool baked_ = false;
};

}  // namespace Cragwatch
