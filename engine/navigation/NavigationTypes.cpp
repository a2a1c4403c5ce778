/*
 * Adds the agent and obstacle component types to the registry the caller passes in.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationAgent.h"

namespace Engine {

void RegisterNavigationTypes(Content::TypeRegistry& t) {
    t.Component<NavigationAgent>();
    t.Component<NavMeshObstacle>();
}

}  // namespace Engine
