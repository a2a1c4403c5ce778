#include "framework/sceneflow/SceneFlowTypes.h"

#include "framework/sceneflow/BlackScreen.h"
#include "framework/sceneflow/Launcher.h"
#include "framework/sceneflow/LoadingScreen.h"

namespace Kestrune::Core {

void RegisterSceneFlowTypes(Engine::Content::TypeRegistry& t) {
    t.Component<LoadingScreen>();
    t.Component<BlackScreen>();
    t.Component<ScreenBlocker>();
    t.Component<Launcher>();
    t.Component<HomeLauncher>();
}

}  // namespace Kestrune::Core
