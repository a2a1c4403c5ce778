/*
 * Bakes the navigation mesh of its owner's scene on initialization, using the authored settings if
 * there are any.
 */
#include "game/world/NavMeshBake.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavigationSystem.h"

namespace Cragwatch {

void NavMeshBake::Initialize() {
    BaseMono::Initialize();
    Engine::Scene* scene = Owner().GetScene();
    // Without a scene nothing is baked: Baked() stays false and no error is logged.
    if (!scene) return;
    baked_ = settings ? settings->BakeScene(*scene)
                      : Engine::NavigationSystem::Instance().BakeScene(*scene);
    if (!baked_) Engine::Log::Error(Owner().Name() + ": the navigation mesh could not be baked");
}

void NavMeshBake::Fields(Engine::FieldVisitor& f) {
    BaseMono::Fields(f);
    f("settings", settings);
}

}  // namespace Cragwatch
